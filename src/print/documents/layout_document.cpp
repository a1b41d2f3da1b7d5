/*
 * Converts the print layout between its working state, a flat list of items that carry page
 * numbers, and the document form, where pages own their items. Saving runs from LayoutPages
 * through PrintLayout and an XML tree to text, which then replaces the file. Loading takes the
 * same path backwards and gives up at the first step that fails. Several values are brought into
 * range on the way in, so a document with odd page numbers, alignments or scales still gives
 * usable pages.
 */
#include "print/documents/layout_document.h"

#include <algorithm>
#include <cstdio>

#include "core/file_replacement.h"
#include "print/documents/meta_elements.h"

namespace vq {
namespace {

// Checks the range before the cast, so a number outside 1 to 4 falls back to kBelow instead of
// becoming an unnamed enum value.
TextPlacement PlacementOf(std::int32_t value) {
  return value >= 1 && value <= 4 ? static_cast<TextPlacement>(value) : TextPlacement::kBelow;
}

TextAlignment AlignmentOf(std::int32_t value) {
  return value >= 1 && value <= 3 ? static_cast<TextAlignment>(value) : TextAlignment::kCentre;
}

bool SameFont(const TextFont& a, const TextFont& b) {
  return a.version == b.version && a.size == b.size && a.style == b.style &&
         a.underline == b.underline && a.strikeout == b.strikeout && a.faceName == b.faceName &&
         a.colour == b.colour && a.forcedHeight == b.forcedHeight;
}

// Compares with a default-constructed block, so a change to TextBlock's defaults also changes
// which overlay texts ItemOf writes.
bool IsUntouched(const TextBlock& block) {
  const TextBlock fresh;
  return block.richText == fresh.richText && block.placement == fresh.placement &&
         block.alignment == fresh.alignment && block.mirrorH == 0 && block.mirrorV == 0 &&
         block.quarterTurns == 0 && SameFont(block.font, fresh.font);
}

PlacedItemText TextOf(const TextBlock& block) {
  return {TerminatedRichText(block.richText, kTextBlockBytes - 1),
          static_cast<std::int32_t>(block.placement),
          static_cast<std::int32_t>(block.alignment),
          block.font,
          block.mirrorH,
          block.mirrorV,
          block.quarterTurns};
}

void ApplyText(const PlacedItemText& text, TextBlock& block) {
  // Empty text is replaced by the default rich text, so a block loaded from a document without
  // text is not left blank.
  block.SetRichText(text.text.empty() ? DefaultRichText() : text.text);
  block.placement = PlacementOf(text.placement);
  block.alignment = AlignmentOf(text.alignment);
  block.font = text.font;
  block.mirrorH = text.flipH != 0 ? 1 : 0;
  block.mirrorV = text.flipV != 0 ? 1 : 0;
  // The remainder is taken twice because it keeps the sign in C++: -1 gives -1, then 3, and stays
  // 3, while 5 gives 1, then 5, and ends as 1.
  block.quarterTurns = static_cast<std::int16_t>(((text.rotate % 4) + 4) % 4);
}

PlacedItem ItemOf(const PlacedImageState& s) {
  PlacedItem item;
  item.originId = s.originId;
  item.selectable = 1;
  item.selected = s.base.selected;
  item.x = s.positionMm.x;
  item.y = s.positionMm.y;
  item.width = s.positionMm.width;
  item.height = s.positionMm.height;
  item.cropMode = s.cropMode;
  std::copy(std::begin(s.frames), std::end(s.frames), item.frames);
  item.freeText = s.freeText;
  const PlacedItemText text = TextOf(s.blocks[0]);
  item.text = text.text;
  item.textPlacement = text.placement;
  item.textAlignment = text.alignment;
  item.font = text.font;
  item.textFlipH = text.flipH;
  item.textFlipV = text.flipV;
  item.textRotate = text.rotate;
  item.textHeightWarning = s.heightWarning;
  // An overlay still at its defaults is not stored. StateOf then leaves the second block as
  // constructed, which gives the same state back.
  if (!IsUntouched(s.blocks[1])) item.overlayText = TextOf(s.blocks[1]);
  item.templateThumb = s.templateSlot;
  item.uniqueId = s.uniqueId;
  item.templatePartnerId = s.partnerId;
  item.thumbRect = s.base.pictureRect;
  item.frameRect = s.base.itemRect;
  // Written for the document only: StateOf does not read it back but derives isPicture from the
  // free-text and template flags.
  item.readable = s.base.isPicture;
  item.externalScale = s.base.scale;
  item.pictureName = s.base.path;
  item.flipH = s.base.flipH;
  item.flipV = s.base.flipV;
  item.angle = s.base.angle;  // the angle holds any quarter turn: no turn flag on top
  return item;
}

PlacedImageState StateOf(const PlacedItem& item, std::int16_t page) {
  PlacedImageState s;
  s.page = page;
  // Keeps at most kOriginIdBytes - 1 characters; a shorter id passes whole.
  s.originId = item.originId.substr(0, kOriginIdBytes - 1);
  s.base.selected = item.selected != 0 ? 1 : 0;
  s.positionMm = {item.x, item.y, item.width, item.height};
  s.cropMode = item.cropMode;
  std::copy(std::begin(item.frames), std::end(item.frames), s.frames);
  s.freeText = item.freeText != 0 ? 1 : 0;
  ApplyText({item.text, item.textPlacement, item.textAlignment, item.font, item.textFlipH,
             item.textFlipV, item.textRotate},
            s.blocks[0]);
  if (item.overlayText) ApplyText(*item.overlayText, s.blocks[1]);
  s.heightWarning = item.textHeightWarning;
  s.templateSlot = item.templateThumb != 0 ? 1 : 0;
  s.uniqueId = item.uniqueId;
  s.partnerId = item.templatePartnerId;
  s.base.pictureRect = item.thumbRect;
  s.base.itemRect = item.frameRect;
  // Text boxes and empty slots have no picture, whatever the document names.
  if (s.freeText == 0 && s.templateSlot == 0) {
    s.base.path = item.pictureName;
    s.base.isPicture = 1;
  }
  // Zero, negative and NaN scales all fail the comparison and become 1.
  s.base.scale = item.externalScale > 0 ? item.externalScale : 1.0f;
  s.base.flipH = item.flipH != 0 ? 1 : 0;
  s.base.flipV = item.flipV != 0 ? 1 : 0;
  s.base.angle = item.angle;
  return s;
}

}  // namespace

PrintLayout LayoutDocumentOf(const LayoutPages& content) {
  PrintLayout layout;
  layout.activeFrame = content.currentPage;
  // The lower bound is applied while the count is still signed. Converted first, -1 would become a
  // huge size and be cut to kMaxPrintPages instead of 0.
  layout.pages.resize(
      std::min<std::size_t>(std::max<std::int16_t>(content.pageCount, 0), kMaxPrintPages));
  for (const PlacedImageState& s : content.items) {
    // Items on a page outside the layout are left out of the document. Testing for less than 1
    // first keeps the cast from wrapping and the index below from underflowing.
    if (s.page < 1 || static_cast<std::size_t>(s.page) > layout.pages.size()) continue;
    layout.pages[static_cast<std::size_t>(s.page) - 1].items.emplace_back(ItemOf(s));
  }
  layout.grid = content.grid;
  layout.guides = content.guides;
  return layout;
}

LayoutPages LayoutPagesOf(const PrintLayout& layout) {
  LayoutPages content;
  const std::size_t pages = std::min(layout.pages.size(), kMaxPrintPages);
  content.pageCount = static_cast<std::int16_t>(std::max<std::size_t>(pages, 1));  // never none
  for (std::size_t p = 0; p < pages; ++p) {
    const PrintPage& page = layout.pages[p];
    // A page's own number wins when it lies within the page count, otherwise its position is used:
    // the third of three pages, numbered 7, becomes page 3. Two pages with the same number have
    // their items merged on that page.
    const std::int16_t number = page.number >= 1 && page.number <= pages
                                    ? static_cast<std::int16_t>(page.number)
                                    : static_cast<std::int16_t>(p + 1);
    for (const auto& item : page.items) {
      // Entries can be empty, so they are tested before being dereferenced.
      if (item) content.items.push_back(StateOf(*item, number));
    }
  }
  // Must follow the assignment of pageCount, whose minimum of 1 keeps the clamp bounds in order.
  // With three pages, an active frame of 9 becomes 3 and 0 becomes 1.
  content.currentPage =
      static_cast<std::int16_t>(std::clamp<std::int32_t>(layout.activeFrame, 1, content.pageCount));
  content.grid = layout.grid;
  for (const LayoutGuide& guide : layout.guides) {
    // Guides are filtered on loading only; LayoutDocumentOf copies them unchecked.
    if (guide.page >= 1 && guide.page <= pages) content.guides.push_back(guide);
  }
  return content;
}

Result<std::string> LayoutDocumentText(const LayoutPages& content,
                                       std::span<const std::string> sources,
                                       std::span<const std::string> copies, bool pictureExport) {
  PrefXmlDocument document;
  // Any result other than Complete is reported as NotFound, and no text is returned.
  if (WritePrintLayoutDocument(document, LayoutDocumentOf(content), sources, copies,
                               pictureExport) != PrintLayoutWrite::Complete) {
    return Status(StatusCode::NotFound);
  }
  return document.Serialize(CurrentDocumentTime());
}

Result<LayoutPages> ReadLayoutDocumentText(std::string_view text, const PrintGrid& currentGrid,
                                           const std::string& exportFolder) {
  PrefXmlDocument document;
  // The parser keeps what it read before a fault, so returning here stops a partial tree from
  // being taken for a layout.
  if (!document.ParseXmlText(text).IsOk()) return Status(StatusCode::BadData);
  const auto layout = ReadPrintLayoutDocument(document, currentGrid, exportFolder);
  if (!layout) return Status(StatusCode::Unsupported);
  return LayoutPagesOf(*layout);
}

Result<LayoutPages> LoadLayoutDocumentFile(const std::string& path, const PrintGrid& currentGrid) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return Status(StatusCode::NotFound);
  std::string text;
  char buffer[1 << 14];
  bool failed = false, tooLarge = false;
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    // Tested before appending, so the text never grows past the limit; a file of exactly
    // kMaxLayoutFileBytes is still accepted.
    if (text.size() + n > kMaxLayoutFileBytes) {
      tooLarge = true;
      break;
    }
    text.append(buffer, n);
  }
  // fread returns 0 both at the end of the file and on an error, so the error flag tells them
  // apart. It has to be read before fclose.
  failed = std::ferror(file) != 0;
  std::fclose(file);
  if (tooLarge) return Status(StatusCode::TooLarge);
  if (failed) return Status(StatusCode::ReadFailed);
  // The export folder is the file's own, with its trailing separator: "C:\a\b.xml" gives "C:\a\",
  // and a bare file name gives an empty string.
  const std::size_t cut = path.find_last_of("\\/");
  return ReadLayoutDocumentText(text, currentGrid,
                                cut == std::string::npos ? std::string() : path.substr(0, cut + 1));
}

Status SaveLayoutDocumentFile(const std::string& path, const LayoutPages& content,
                              std::span<const std::string> sources,
                              std::span<const std::string> copies, bool pictureExport) {
  // The whole text is built before the file is touched, so a layout that cannot be written leaves
  // the existing file as it was.
  const auto text = LayoutDocumentText(content, sources, copies, pictureExport);
  if (!text) return text.GetStatus();
  return ReplaceFileContents(
      path.c_str(), std::span(reinterpret_cast<const unsigned char*>(text->data()), text->size()));
}

}  // namespace vq
