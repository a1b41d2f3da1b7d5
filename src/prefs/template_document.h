#pragma once
// The print-template document: root "Template" with its name, type, paper size and placed
// elements, each with five image frames.
#include <cstdint>
#include <optional>
#include <vector>

#include "prefs/xml_document.h"

namespace vq {

// One border of a placed image or template element.
struct ImageFrame {
  std::uint8_t on;
  std::uint32_t size;
  std::int32_t distance;
  std::uint16_t red, green, blue;  // 0 to 65535
};

inline constexpr int kImageFramesPerItem = 5;
inline constexpr std::size_t kFontStyleBytes = 1026;  // at most 1,023 characters and a NUL

struct TemplateItem {
  double boxX, boxY, boxH, boxV;  // boxH is the width, boxV the height
  double angle;
  std::int16_t eleType;
  char eleFontStyle[kFontStyleBytes];
  ImageFrame frames[kImageFramesPerItem];
};

struct TemplateRecord {
  char nameStr[256];
  std::int32_t nameId;  // string-table id of a built-in name, 0 for none
  std::int16_t type;
  std::int32_t paperWidth, paperHeight;
  std::vector<TemplateItem> elements;
};

inline constexpr std::size_t kMaxTemplateElements = 128;

Status WriteTemplateDocument(PrefXmlDocument& document, const TemplateRecord& printTemplate);
// A valid template of the document, or nothing.
[[nodiscard]] std::optional<TemplateRecord> ReadTemplateDocument(const PrefXmlDocument& document);

}  // namespace vq
