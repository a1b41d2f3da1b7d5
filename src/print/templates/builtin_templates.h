#pragma once
// The templates written into the templates folder when it has none of its own: image and
// text layouts, basic layouts and the photo sizes, each set in its sub-folder.
#include <cstdint>
#include <span>
#include <string_view>

#include "prefs/template_document.h"

namespace vq {

// One frame of a template without its borders: box, angle, kind and text.
struct LayoutElement {
  double x = 0, y = 0, h = 0, v = 0;  // h the width, v the height
  double angle = 0;
  std::int16_t eleType = 0;  // 1 image frame, 2 text frame
  std::string_view text;
};

inline constexpr std::int16_t kImageElement = 1;
inline constexpr std::int16_t kTextElement = 2;

struct BuiltinTemplate {
  std::string_view name;
  std::uint16_t nameId;  // string-table id of the name shown and written
  std::int16_t type;
  std::int32_t paperWidthMm, paperHeightMm;
  std::span<const LayoutElement> elements;
};

struct BuiltinTemplateSet {
  std::string_view folder;  // below the templates folder
  std::span<const BuiltinTemplate> templates;
};

// The four sets in the order they are written.
[[nodiscard]] std::span<const BuiltinTemplateSet> BuiltinTemplateSets();

// The record of a header and its elements: every item gets five frames that are off.
[[nodiscard]] TemplateRecord ConvertLayoutElements(std::string_view name, std::int32_t nameId,
                                                   std::int16_t type, std::int32_t paperWidthMm,
                                                   std::int32_t paperHeightMm,
                                                   std::span<const LayoutElement> elements);

}  // namespace vq
