#pragma once
// The print-layout document: root "PrintDialog" with the layout's pages, every placed
// picture and text box on them, the grid and the guides. A picture export writes the same
// document beside the exported pictures, with their names relative to the export folder.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/short_rect.h"
#include "prefs/template_document.h"
#include "prefs/xml_document.h"

namespace vq {

// The font of a text item.
struct TextFont {
  std::uint16_t version = 1;
  std::uint16_t size = 8;
  std::int32_t style = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeout = 0;
  std::string faceName = "Arial";  // at most 257 characters
  std::int32_t colour = 0;
  std::int16_t forcedHeight = 0;

  bool operator==(const TextFont&) const = default;
};

// A text block as the document keeps it.
struct PlacedItemText {
  std::string text;
  std::int32_t placement = 0, alignment = 0;
  TextFont font;
  std::uint8_t flipH = 0, flipV = 0;
  std::int16_t rotate = 0;
};

struct PlacedItem {
  std::string originId;  // at most 255 characters
  std::uint8_t selectable = 0, selected = 0, selectedTemp = 0;
  double x = 0, y = 0, width = 0, height = 0;
  std::uint8_t cropMode = 0;
  ImageFrame frames[kImageFramesPerItem] = {};
  std::uint8_t freeText = 0;
  // Text box.
  std::string text;
  std::int32_t textPlacement = 0, textAlignment = 0;
  TextFont font;
  std::uint8_t textFlipH = 0, textFlipV = 0;
  std::int16_t textRotate = 0;
  std::uint8_t textHeightWarning = 0;
  // The text over a picture, in an element of its own after the current text that readers
  // which do not know it pass over; written only when there is one.
  std::optional<PlacedItemText> overlayText;
  std::uint8_t templateThumb = 0;
  std::uint32_t uniqueId = 0, templatePartnerId = 0;
  // Picture.
  IntRect thumbRect, frameRect;
  std::int32_t preferSaveSpec = 0, doubleFileFlag = 0, loadPriority = 0, needLoadThumbnail = 0;
  std::int32_t markType = 0;
  std::uint8_t readable = 0;
  float externalScale = 0;
  std::string pictureName;  // at most 255 characters
  std::string saveName;
  std::string comment;
  std::uint8_t flipH = 0, flipV = 0, rotate = 0;
  double angle = 0;  // degrees
};

struct PrintPage {
  std::vector<std::optional<PlacedItem>> items;  // numbered from 1; an empty slot stays empty
  std::uint32_t number = 0;  // the page number the document gives; 0 when it gives none
};

struct LayoutGuide {
  std::uint8_t used = 0, horizontal = 0;
  std::uint16_t page = 0;
  double positionMm = 0;
};

struct PrintGrid {
  std::uint8_t active = 0;
  std::int32_t type = 0, units = 0;
  double offsetX = 0, offsetY = 0, valueX = 0, valueY = 0;
  std::uint8_t red = 0, green = 0, blue = 0;
  std::uint8_t textBoxesActive = 0, templatesActive = 0, guidesActive = 0;
};

struct PrintLayout {
  std::uint8_t pictureExport = 0;
  std::int16_t activeFrame = 0;
  std::vector<PrintPage> pages;
  PrintGrid grid;
  std::vector<LayoutGuide> guides;
};

inline constexpr std::size_t kMaxPrintPages = 1280;
inline constexpr std::size_t kMaxItemsPerPage = 1280;

enum class PrintLayoutWrite : std::uint8_t {
  Complete,
  // During a picture export a picture's path was not among the exported sources: the tree
  // holds what was built before it and must not be saved as a whole export.
  PathMissing,
};

// With `pictureExport`, each picture's path is looked up in `sourcePaths`; the matching
// entry of `exportNames` (file name only) becomes its name and the path its save name.
[[nodiscard]] PrintLayoutWrite WritePrintLayoutDocument(PrefXmlDocument& document,
                                                        const PrintLayout& layout,
                                                        std::span<const std::string> sourcePaths,
                                                        std::span<const std::string> exportNames,
                                                        bool pictureExport);

// Frame distances are written as "ImageFrame_Distance" when not 0, a child that readers
// which do not know it pass over.
// The layout of the document, its current grid as the start of the grid; nothing for a
// document of another root (the caller's layout then stays as it is). Picture names of an
// export are file names only, placed in `exportFolder`.
[[nodiscard]] std::optional<PrintLayout> ReadPrintLayoutDocument(const PrefXmlDocument& document,
                                                                 const PrintGrid& currentGrid,
                                                                 const std::string& exportFolder);

// The part of a path after its last backslash or slash; empty for "." and "..".
[[nodiscard]] std::string FileNamePart(const std::string& path);

}  // namespace vq
