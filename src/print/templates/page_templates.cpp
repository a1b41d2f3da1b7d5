/*
 * Moves frames between templates and pages: a template's items become slots, pictures are fitted
 * into those slots, and a page's items become a template record again. Slots and pictures live in
 * the same item list and are paired by unique ids held on both sides, so a pair is unlinked before
 * one of its members is removed or paired anew. Applying a template clears the page's old slots
 * first and then adds the new ones; filling them is a separate call. The grid functions at the end
 * work without a page: a cell is computed from the counts, then named and wrapped in a one-frame
 * template.
 */
#include "print/templates/page_templates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "print/page/template_slot_fit.h"
#include "print/templates/builtin_templates.h"
#include "print/templates/template_store.h"

namespace vq {
namespace {

constexpr std::int16_t kFallbackCount = 2;
constexpr std::string_view kGridLayoutTitle = "Auto Generated Layout";
// Text cut to this length leaves three bytes of the field unwritten, the same limit as in
// ConvertLayoutElements.
constexpr std::size_t kTemplateTextChars = kFontStyleBytes - 3;  // 1,023

// A caption slot has both flags set and is no text box here, so it stays on the page when the page
// is saved as a template.
bool IsTextBox(const PlacedImageState& item) {
  return item.freeText != 0 && item.templateSlot == 0;
}

// A picture that fills a slot: the slot is saved for it.
bool IsPictureInSlot(const PlacedImageState& item) {
  // A picture with partnerId 0 is free and is saved as a frame of its own.
  return item.templateSlot == 0 && item.freeText == 0 && item.partnerId != 0;
}

// The unique id is not set here; ApplyTemplateToPage assigns it just before the slot joins the
// list.
PlacedImageState SlotOf(const TemplateItem& e, std::int16_t page, const TextFont& font) {
  PlacedImageState slot;
  slot.page = page;
  slot.templateSlot = 1;
  slot.freeText = e.eleType == kTextElement ? 1 : 0;
  slot.positionMm = {e.boxX, e.boxY, e.boxH, e.boxV};
  slot.base.angle = e.angle;
  for (TextBlock& block : slot.blocks) {
    block.font = font;
    block.font.colour = 0;  // a slot's texts are black
  }
  // The text comes from eleFontStyle. strnlen bounds the read to the field in case a record fills
  // it without a terminator.
  slot.blocks[0].SetPlainText(
      std::string_view(e.eleFontStyle, strnlen(e.eleFontStyle, kFontStyleBytes)));
  std::copy(std::begin(e.frames), std::end(e.frames), slot.frames);
  return slot;
}

// The reverse of SlotOf. The box stays in millimetres, and page, ids and links are dropped. Text
// is taken from the first block and for text items alone, so a picture's own texts are not saved.
TemplateItem ItemOf(const PlacedImageState& item) {
  TemplateItem e{};
  e.boxX = item.positionMm.x;
  e.boxY = item.positionMm.y;
  e.boxH = item.positionMm.width;
  e.boxV = item.positionMm.height;
  e.angle = item.base.angle;
  e.eleType = item.freeText != 0 ? kTextElement : kImageElement;
  if (item.freeText != 0) {
    const std::string& text = item.blocks[0].plainText;
    text.copy(e.eleFontStyle, std::min(text.size(), kTemplateTextChars));
  }
  std::copy(std::begin(item.frames), std::end(item.frames), e.frames);
  return e;
}

// Caption slots are passed over: they take text, not pictures.
std::optional<std::size_t> FirstEmptyImageSlot(const PageItems& items, std::int16_t page,
                                               double paperHeightMm) {
  // Asks for the slot at n = 0, 1, 2 and so on until one takes pictures or none is left. If n = 0
  // gives a caption slot, the search goes on with n = 1.
  for (std::size_t n = 0;; ++n) {
    const auto slot = FindTemplateSlot(items, n, {page, false, true}, paperHeightMm);
    if (!slot || items[*slot].IsTemplateSlot()) return slot;
  }
}

// True for inverted rectangles as well as for those without area.
bool IsEmpty(const IntRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// A box at 10, 10 of 40 x 20 becomes one at 20, 0 of 20 x 40; the centre stays at 30, 20.
RectD SwapExtentAboutCentre(const RectD& r) {
  return {r.x + (r.width - r.height) / 2, r.y + (r.height - r.width) / 2, r.height, r.width};
}

}  // namespace

// Works in two stages: lookups and fitting come first and change nothing, so a false return leaves
// the items as they were. Links and geometry are written after that.
bool FillTemplateSlot(PageItems& items, std::uint32_t slotId, std::uint32_t pictureId,
                      const SlotFilling& filling) {
  const auto s = FindItemById(items, slotId), p = FindItemById(items, pictureId);
  // Pictures go into image slots; a caption slot takes text only.
  if (!s || !p || *s == *p || !items[*s].IsTemplateSlot()) return false;
  const PlacedImageState& slot = items[*s];
  const PlacedImageState& picture = items[*p];
  SlotFitInput in;
  in.slot = MmToViewRect(slot.positionMm, filling.scale);
  in.slotAngle = slot.base.angle;
  // A picture without a usable view rectangle is measured by its millimetre box, converted at the
  // same scale as the slot.
  in.picture = IsEmpty(picture.base.pictureRect) ? MmToViewRect(picture.positionMm, filling.scale)
                                                 : picture.base.pictureRect;
  in.pictureAngle = picture.base.angle;
  const double w = in.picture.right - in.picture.left, h = in.picture.bottom - in.picture.top;
  // Without a callback the ratio is that of the rectangle, 300 x 200 giving 1.5, and 0 when the
  // height is not positive.
  in.bitmapRatio = filling.bitmapRatio ? filling.bitmapRatio(picture) : (h > 0 ? w / h : 0);
  in.pictureCrop = picture.cropMode != 0;
  in.rotateToFit = filling.rotateToFit;
  in.cropToFill = filling.cropToFill;
  const auto fit = FitPictureIntoSlot(in);
  if (!fit) return false;

  // Both sides drop their former partners before the new link is written, or a former partner
  // would go on naming one of them. The positions found above are used again afterwards, so
  // unlinking must not add, remove or move items.
  UnlinkPartner(items, *s);
  UnlinkPartner(items, *p);
  PlacedImageState& filledSlot = items[*s];
  PlacedImageState& placed = items[*p];
  if (fit->slot) {  // the slot turned to the picture
    // The millimetre box must turn along with the view rectangles, because the next fitting starts
    // from positionMm.
    filledSlot.positionMm = SwapExtentAboutCentre(filledSlot.positionMm);
    filledSlot.base.itemRect = filledSlot.base.pictureRect = *fit->slot;
  }
  filledSlot.base.angle = fit->slotAngle;
  placed.base.pictureRect = fit->picture;
  placed.base.itemRect = fit->item;
  placed.base.angle = fit->pictureAngle;
  // Taken from the item rectangle, not the picture rectangle, so that positionMm and itemRect
  // describe the same box.
  placed.positionMm = ViewRectToMm(fit->item, filling.scale);
  placed.page = filledSlot.page;
  // Both ids have to be in place before RelinkPartners runs on the list.
  filledSlot.partnerId = placed.uniqueId;
  placed.partnerId = filledSlot.uniqueId;
  RelinkPartners(items);
  return true;
}

std::size_t FillTemplateSlots(PageItems& items, std::int16_t page, const SlotFilling& filling) {
  // The ids are collected beforehand because filling changes the partner links that this test
  // reads.
  std::vector<std::uint32_t> pictures;
  for (const PlacedImageState& item : items) {
    if (item.page == page && item.templateSlot == 0 && item.freeText == 0 && item.partnerId == 0)
      pictures.push_back(item.uniqueId);
  }
  std::size_t placed = 0;
  for (const std::uint32_t id : pictures) {
    // Searched anew for each picture, so a slot that refused one is offered to the next. With two
    // slots and pictures A, B and C, of which B cannot be fitted, A and C are placed and the
    // result is 2.
    const auto slot = FirstEmptyImageSlot(items, page, filling.paperHeightMm);
    if (!slot) break;
    if (FillTemplateSlot(items, items[*slot].uniqueId, id, filling)) ++placed;
  }
  return placed;
}

void DeleteTemplateSlots(PageItems& items, std::int16_t page) {
  // Unlinking comes before erasing; otherwise a picture would keep the id of a slot that is gone.
  // Caption slots go too, along with any text in them.
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (items[k].page == page && items[k].templateSlot != 0) UnlinkPartner(items, k);
  }
  std::erase_if(items, [page](const PlacedImageState& item) {
    return item.page == page && item.templateSlot != 0;
  });
}

std::vector<PlacedImageState> TemplateSlotsForPage(const PrintTemplate& t,
                                                   const TemplatePaper& paper, std::int16_t page,
                                                   const TextFont& captionFont) {
  PrintTemplate laid = t;  // the store's template keeps its stored form
  // Without room for a single frame there are no slots at all, rather than one that overhangs the
  // content rectangle.
  if (laid.Kind() == TemplateKind::kFixedSize && !laid.RegenerateGrid(paper)) return {};
  std::vector<PlacedImageState> slots;
  for (std::size_t i = 0; i < laid.ItemCount(); ++i) {
    if (const auto item = laid.GetItem(i, paper)) slots.push_back(SlotOf(*item, page, captionFont));
  }
  return slots;
}

std::size_t ApplyTemplateToPage(PageItems& items, std::int16_t page, const PrintTemplate* t,
                                const TemplatePaper& paper, const TextFont& captionFont) {
  // The old slots go before anything else is decided, so a result of 0 can also mean that the page
  // lost its slots and the new template had no frame that fits.
  DeleteTemplateSlots(items, page);
  if (t == nullptr) return 0;
  std::size_t added = 0;
  for (PlacedImageState& slot : TemplateSlotsForPage(*t, paper, page, captionFont)) {
    // The id is drawn inside the loop, after the previous slot has joined the list, so that it
    // takes that slot into account. An id of 0 means none was to be had; the items are then
    // renumbered and the id is drawn again.
    slot.uniqueId = NextUniqueId(items);
    if (slot.uniqueId == 0) {
      RenumberItems(items);
      slot.uniqueId = NextUniqueId(items);
    }
    AddItemKeepingPartners(items, std::move(slot));
    ++added;
  }
  return added;
}

TemplateRecord SavePageAsTemplate(PageItems& items, std::int16_t page, std::string_view name,
                                  std::int32_t paperWidthMm, std::int32_t paperHeightMm) {
  TemplateRecord record{};
  name.copy(record.nameStr, std::min(name.size(), sizeof record.nameStr - 1));
  // The boxes are stored as they lie on this page, and the paper size beside them is what GetItem
  // later scales them from.
  record.type = static_cast<std::int16_t>(TemplateKind::kRelativeToPaper);
  record.paperWidth = paperWidthMm;
  record.paperHeight = paperHeightMm;
  for (const PlacedImageState& item : items) {
    if (item.page != page || IsPictureInSlot(item)) continue;
    if (record.elements.size() >= kMaxTemplateElements) break;  // what a reader takes back
    record.elements.push_back(ItemOf(item));
  }
  // Runs after the record is complete, since the text is read from these boxes. Going backwards
  // keeps the positions still to be visited valid while items are erased.
  for (std::size_t k = items.size(); k-- > 0;) {
    if (items[k].page == page && IsTextBox(items[k])) {
      UnlinkPartner(items, k);
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  return record;
}

// Sizes and distance are cut to whole millimetres and divided as integers, then half a millimetre
// is taken off. A content of 190.7 x 277.3 with distance 5 and 2 x 3 cells gives (190 - 5) / 2 =
// 92 and (277 - 10) / 3 = 89, so 91.5 x 88.5.
GridLayoutCell GridLayoutCellSize(const RectD& contentMm, double distanceMm, std::int16_t countX,
                                  std::int16_t countY) {
  const auto width = static_cast<std::int32_t>(contentMm.width);
  const auto height = static_cast<std::int32_t>(contentMm.height);
  const auto distance = static_cast<std::int32_t>(distanceMm);
  GridLayoutCell cell;
  // Counts below 1 become 1, which also keeps the divisions below from dividing by zero.
  cell.countX = std::max<std::int16_t>(countX, 1);
  cell.countY = std::max<std::int16_t>(countY, 1);
  cell.widthMm = (width - distance * (cell.countX - 1)) / cell.countX - 0.5;
  cell.heightMm = (height - distance * (cell.countY - 1)) / cell.countY - 0.5;
  // One failing axis resets both. At width 20, distance 5 and 10 columns, (20 - 45) / 10 gives -2,
  // less 0.5, so the grid becomes 2 x 2.
  if (cell.widthMm <= 0 || cell.heightMm <= 0) {
    cell.fellBack = true;
    cell.countX = cell.countY = kFallbackCount;
    cell.widthMm = (width - distance) / kFallbackCount;
    cell.heightMm = (height - distance) / kFallbackCount;
  }
  return cell;
}

std::string GridLayoutName(const GridLayoutCell& cell) {
  char name[64];
  std::snprintf(name, sizeof name, "%.1f x %.1f cm", (cell.widthMm + 0.5) / 10,
                (cell.heightMm + 0.5) / 10);
  return name;
}

// The local frame may go out of scope because the conversion copies its values and text into the
// record. Its box starts at 0, 0, but its size keeps it from being read as the end of the list.
TemplateRecord GridLayoutTemplate(const GridLayoutCell& cell) {
  const LayoutElement frame{0, 0, cell.widthMm, cell.heightMm, 0, kImageElement, "Text"};
  return ConvertLayoutElements(GridLayoutName(cell), 0,
                               static_cast<std::int16_t>(TemplateKind::kFixedSize), 0, 0,
                               std::span(&frame, 1));
}

std::string ProposedTemplateName(std::uint32_t tickCount) {
  return "Template_" + std::to_string(tickCount);
}

// Folder and title are both constants, so generated grids share one path.
std::string GridLayoutTemplatePath() {
  return *TemplateFilePath(kUserTemplateFolder, kGridLayoutTitle);
}

}  // namespace vq
