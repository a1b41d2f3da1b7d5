#pragma once
// Templates and pages: a template's frames laid on a page as empty slots, a page saved as
// a template, and the grid template made from the X and Y counts. Boxes are millimetres
// from the paper's top-left corner.
#include <cstdint>
#include <functional>
#include <string>

#include "print/page/page_items.h"
#include "print/templates/print_template.h"

namespace vq {

// Removes the page's template slots; pictures that filled them stay, unlinked.
void DeleteTemplateSlots(PageItems& items, std::int16_t page);

// The empty slots of `t` on `page`: a fixed-size template gives as many copies of its
// frame as fit. Text frames are text slots in `captionFont`.
[[nodiscard]] std::vector<PlacedImageState> TemplateSlotsForPage(const PrintTemplate& t,
                                                                 const TemplatePaper& paper,
                                                                 std::int16_t page,
                                                                 const TextFont& captionFont);

// Replaces the page's slots by those of `t` (none: the page only loses its slots), each
// with a unique id; the number of slots added. The pictures then go into the slots.
std::size_t ApplyTemplateToPage(PageItems& items, std::int16_t page, const PrintTemplate* t,
                                const TemplatePaper& paper, const TextFont& captionFont);

// How pictures go into slots: the placement options, the view the rectangles are in, the
// paper's height for the slots' reading order and the proportion of a picture's bitmap
// (the picture rectangle's when not given).
struct SlotFilling {
  bool rotateToFit = false;
  bool cropToFill = false;
  ViewScale scale;
  double paperHeightMm = 0;
  std::function<double(const PlacedImageState&)> bitmapRatio;
};

// The picture with unique id `pictureId` fitted into the slot with id `slotId` and linked to
// it, each leaving a former partner; false, nothing changed, when either is missing or
// empty.
bool FillTemplateSlot(PageItems& items, std::uint32_t slotId, std::uint32_t pictureId,
                      const SlotFilling& filling);
// The page's free pictures, in list order, into its empty slots in reading order, until
// the slots run out; a picture that cannot be fitted is passed over. The number placed.
std::size_t FillTemplateSlots(PageItems& items, std::int16_t page, const SlotFilling& filling);

// A template of the page's slots, free pictures and text boxes, relative to the paper.
// Pictures in slots are left out (their slot stands for them); text boxes become text
// frames and leave the page, to come back as text slots when the template is applied.
[[nodiscard]] TemplateRecord SavePageAsTemplate(PageItems& items, std::int16_t page,
                                                std::string_view name, std::int32_t paperWidthMm,
                                                std::int32_t paperHeightMm);

// The cell of a grid of countX x countY frames in the content rectangle with `distanceMm`
// between them. Cells that do not fit fall back to 2 x 2 (the caller beeps and shows it).
struct GridLayoutCell {
  double widthMm = 0, heightMm = 0;
  std::int16_t countX = 2, countY = 2;
  bool fellBack = false;
};
[[nodiscard]] GridLayoutCell GridLayoutCellSize(const RectD& contentMm, double distanceMm,
                                                std::int16_t countX, std::int16_t countY);
// "%.1f x %.1f cm" of the cell.
[[nodiscard]] std::string GridLayoutName(const GridLayoutCell& cell);
// A fixed-size template of one frame of the cell.
[[nodiscard]] TemplateRecord GridLayoutTemplate(const GridLayoutCell& cell);
// The name proposed for a template made from a page: "Template_" and the tick count.
[[nodiscard]] std::string ProposedTemplateName(std::uint32_t tickCount);

// Where the generated layout is saved: "Userdefined\Auto Generated Layout.xml".
[[nodiscard]] std::string GridLayoutTemplatePath();

}  // namespace vq
