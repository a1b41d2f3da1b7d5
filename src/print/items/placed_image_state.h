#pragma once
// The value state of one item of a print-layout page (a picture, a text box or an empty
// template slot) apart from its window: what undo snapshots store and restore. Also the
// operations on a page's list of items that need no window: unique ids, partner links of
// slots and their pictures, and the reading order of slots.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/short_rect.h"
#include "pipeline/orientation.h"
#include "prefs/print_layout_document.h"

namespace vq {

inline constexpr std::size_t kTextBlockBytes = 8192;  // plain and rich text, NUL included
inline constexpr std::size_t kOriginIdBytes = 256;

enum class TextPlacement : std::int32_t { kLeft = 1, kRight = 2, kAbove = 3, kBelow = 4 };
enum class TextAlignment : std::int32_t { kLeft = 1, kCentre = 2, kRight = 3 };

// The empty rich text every new text block starts with.
[[nodiscard]] const std::string& DefaultRichText();
// A frame border that is off, in the default colour.
[[nodiscard]] ImageFrame DefaultImageFrame();

// A caption beside the picture or a text over it; a text box's text.
struct TextBlock {
  std::string plainText;  // at most 8,191 characters
  TextPlacement placement = TextPlacement::kBelow;
  TextAlignment alignment = TextAlignment::kCentre;
  std::uint8_t mirrorH = 0, mirrorV = 0;
  std::int16_t quarterTurns = 0;  // 0..3 clockwise
  std::int16_t fontVersionDefault = 1;
  TextFont font;
  std::string richText = DefaultRichText();  // at most 8,192 bytes

  void SetPlainText(std::string_view text);
  void SetRichText(std::string_view text);
};

// What the item keeps of its light-table entry.
struct PlacedPicture {
  std::string path;                 // the picture file, at most 259 characters
  IntRect pictureRect{0, 0, 0, 0};  // view pixels
  IntRect itemRect{0, 0, 0, 0};
  double angle = 0;  // degrees, 0 to below 360
  std::uint8_t selected = 0, marked = 0, bandMarked = 0;
  std::uint8_t isPicture = 0;
  std::int16_t quarterTurns = 0;
  std::uint8_t flipH = 0, flipV = 0;
  float scale = 1.0f;
};

struct PlacedImageState {
  PlacedPicture base;
  std::int16_t page = 0;  // from 1; 0 before placing
  std::int16_t reserved[2] = {0, 0};
  RectD positionMm{0, 0, 0, 0};
  std::uint8_t cropMode = 0;
  TextBlock blocks[2];
  std::uint8_t freeText = 0;
  std::uint8_t heightWarning = 1;
  std::uint8_t templateSlot = 0;
  std::int32_t currentBlock = 0;
  std::int16_t orientationCode = 0;
  std::uint32_t uniqueId = 0;
  std::uint32_t partnerId = 0;
  std::string originId;  // at most 255 characters
  ImageFrame frames[kImageFramesPerItem] = {DefaultImageFrame(), DefaultImageFrame(),
                                            DefaultImageFrame(), DefaultImageFrame(),
                                            DefaultImageFrame()};

  // An empty slot of a template, as opposed to a text box.
  [[nodiscard]] bool IsTemplateSlot() const { return templateSlot != 0 && freeText == 0; }
  // Takes `source`'s state, its unique id and its origin id included: undo and reopening
  // restore items through this, and the origin id names the picture in saved layouts.
  // The height-warning flag stays the target's.
  void CopyFrom(const PlacedImageState& source);
};

// A unique id for a new item among `items`: below the smallest or above the largest in
// use; 0 when neither is free (the caller renumbers, then asks again).
[[nodiscard]] std::uint32_t NextUniqueId(std::span<const PlacedImageState> items);
// Ids 1..n in list order, partner links rewritten to follow; links to no item stay.
void RenumberItems(std::span<PlacedImageState> items);

// The item with the unique id; nothing for 0 or an id no item has.
[[nodiscard]] std::optional<std::size_t> FindItemById(std::span<const PlacedImageState> items,
                                                      std::uint32_t id);
// The item whose unique id is the item's partner id; nothing without a partner.
[[nodiscard]] std::optional<std::size_t> PartnerOf(std::span<const PlacedImageState> items,
                                                   std::size_t index);
void UnlinkPartner(std::span<PlacedImageState> items, std::size_t index);
// Puts every slot directly before the picture that fills it, keeping the order otherwise.
void RelinkPartners(std::vector<PlacedImageState>& items);
// Appends `item`, then restores the slot-before-picture order.
void AddItemKeepingPartners(std::vector<PlacedImageState>& items, PlacedImageState item);

// The reading-order key of a slot at (x, y) mm on paper `paperHeightMm` high: y * k + x
// with k the paper height / 40 cut to a whole number.
[[nodiscard]] double SlotOrderKey(const RectD& positionMm, double paperHeightMm);

struct SlotFilter {
  std::int16_t page = 0;
  bool selectedOnly = false;
  bool emptyOnly = false;
};
// The slot of rank `n` (0 first) in reading order among the slots passing `filter`.
[[nodiscard]] std::optional<std::size_t> FindTemplateSlot(std::span<const PlacedImageState> items,
                                                          std::size_t n, const SlotFilter& filter,
                                                          double paperHeightMm);
[[nodiscard]] std::size_t CountTemplateSlots(std::span<const PlacedImageState> items,
                                             std::int16_t page, bool selectedOnly);

}  // namespace vq
