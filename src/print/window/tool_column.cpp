// The page window's tool column.
#include "print/window/tool_column.h"

#include <cmath>

#include "core/module_instance.h"
#include "print/resource_ids.h"

namespace vq {

namespace {

// Stands for a gap in kColumn, where Layout adds spacing instead of placing a button. It has to
// differ from every control id in the column, since Layout tells them apart by value alone.
constexpr int kGap = -1;
// Top to bottom; the text-box button and its gap stay hidden (the text menu offers it).
constexpr int kColumn[] = {IDC_PRINT_PAGE_PLACE,
                           IDC_PRINT_PAGE_REMOVE,
                           kGap,
                           IDC_PRINT_PAGE_TO_TOP,
                           IDC_PRINT_PAGE_TO_BOTTOM,
                           kGap,
                           IDC_PRINT_PAGE_ROTATE,
                           IDC_PRINT_PAGE_FLIP_VERTICAL,
                           IDC_PRINT_PAGE_FLIP_HORIZONTAL,
                           IDC_PRINT_PAGE_CENTRE,
                           IDC_PRINT_PAGE_FIT,
                           IDC_PRINT_PAGE_FRAME,
                           kGap,
                           IDC_PRINT_PAGE_CROP,
                           kGap,
                           IDC_PRINT_PAGE_TEXT_EDIT,
                           kGap,
                           IDC_PRINT_PAGE_LAYOUT_FILE,
                           kGap,
                           kGap,
                           IDC_PRINT_PAGE_ABOUT,
                           IDC_PRINT_PAGE_HELP_DOCUMENT,
                           IDC_PRINT_PAGE_HELP_MENU};

// Every picture the column can show. Show finds pictures only among those loaded from this list,
// so a picture that is named elsewhere but absent here would leave its button unchanged.
constexpr int kPictures[] = {IDB_PRINT_TOOL_PLACE,
                             IDB_PRINT_TOOL_PLACE_OFF,
                             IDB_PRINT_TOOL_PLACE_SLOT,
                             IDB_PRINT_TOOL_REMOVE,
                             IDB_PRINT_TOOL_REMOVE_OFF,
                             IDB_PRINT_TOOL_TURN_0,
                             IDB_PRINT_TOOL_TURN_1,
                             IDB_PRINT_TOOL_TURN_2,
                             IDB_PRINT_TOOL_TURN_3,
                             IDB_PRINT_TOOL_TURN_OFF,
                             IDB_PRINT_TOOL_FLIP_V_ON,
                             IDB_PRINT_TOOL_FLIP_V,
                             IDB_PRINT_TOOL_FLIP_V_OFF,
                             IDB_PRINT_TOOL_FLIP_H_ON,
                             IDB_PRINT_TOOL_FLIP_H,
                             IDB_PRINT_TOOL_FLIP_H_OFF,
                             IDB_PRINT_TOOL_CENTRE,
                             IDB_PRINT_TOOL_CENTRE_OFF,
                             IDB_PRINT_TOOL_FIT,
                             IDB_PRINT_TOOL_FIT_OFF,
                             IDB_PRINT_TOOL_CROP_ON,
                             IDB_PRINT_TOOL_CROP,
                             IDB_PRINT_TOOL_CROP_OFF,
                             IDB_PRINT_TOOL_TEXT,
                             IDB_PRINT_TOOL_TEXT_ON,
                             IDB_PRINT_TOOL_TO_TOP,
                             IDB_PRINT_TOOL_TO_TOP_OFF,
                             IDB_PRINT_TOOL_TO_BOTTOM,
                             IDB_PRINT_TOOL_TO_BOTTOM_OFF,
                             IDB_PRINT_TOOL_HELP_DOCUMENT,
                             IDB_PRINT_TOOL_ABOUT,
                             IDB_PRINT_TOOL_HELP_MENU,
                             IDB_PRINT_TOOL_LAYOUT_FILE,
                             IDB_PRINT_TOOL_FRAME,
                             IDB_PRINT_LOGO};

}  // namespace

// Derives the pictures from the page and the inputs alone and changes neither. Eight of the eleven
// pictures hang on `one`, the single selected item; it stays null when nothing or more than one
// item is selected, and those eight then show their disabled form.
ToolPictures PicturesFor(const LayoutPages& pages, const ToolColumnInputs& in) {
  const std::int16_t page = pages.currentPage;
  const std::size_t selected = CountSelectedOnPage(pages.items, page, true);
  const PlacedImageState* one = nullptr;
  std::size_t oneIndex = 0;
  // The index is kept beside the pointer because ItemPositionOnPage takes an index. Both hold only
  // while pages.items is unchanged.
  if (selected == 1) {
    for (std::size_t i = 0; i < pages.items.size(); ++i) {
      if (pages.items[i].page == page && pages.items[i].base.selected != 0) {
        one = &pages.items[i];
        oneIndex = i;
      }
    }
  }
  const bool slot = one != nullptr && one->IsTemplateSlot();
  const bool text = one != nullptr && one->freeText != 0;
  const bool partnered = one != nullptr && one->partnerId != 0;
  ToolPictures p;
  // Template slots take over the place button when no files are chosen or Shift is held. With
  // templates shown, 0 files give the slot picture, 3 files the ordinary one, and 3 files with
  // Shift the slot picture again.
  const bool slotsShown = in.templatesShown && (in.selectedFiles == 0 || in.shift);
  p.place = slotsShown ? IDB_PRINT_TOOL_PLACE_SLOT
                       : (in.selectedFiles > 0 ? IDB_PRINT_TOOL_PLACE : IDB_PRINT_TOOL_PLACE_OFF);
  // Unlike the pictures that need `one`, this is enabled for a selection of several items too.
  p.remove = selected > 0 ? IDB_PRINT_TOOL_REMOVE : IDB_PRINT_TOOL_REMOVE_OFF;
  // Only a slot that has a partner is barred from turning; a slot without one and a text box can
  // turn.
  const bool canTurn = one != nullptr && !(slot && partnered);
  // Rounds the angle to the nearest quarter turn and folds a full turn back to 0: 270 gives 3,
  // while 360 gives 4 and then 0. The result is added to IDB_PRINT_TOOL_TURN_0, so the four turn
  // ids must be consecutive and in order.
  const int quarter = one != nullptr ? static_cast<int>(std::lround(one->base.angle / 90)) % 4 : 0;
  p.turn = canTurn ? IDB_PRINT_TOOL_TURN_0 + quarter : IDB_PRINT_TOOL_TURN_OFF;
  // Flipping and cropping share this condition. It also implies that `one` is set, which the
  // dereferences in the next three choices rely on.
  const bool canFlip = one != nullptr && !slot && !text;
  p.flipV = !canFlip ? IDB_PRINT_TOOL_FLIP_V_OFF
                     : (one->base.flipV != 0 ? IDB_PRINT_TOOL_FLIP_V_ON : IDB_PRINT_TOOL_FLIP_V);
  p.flipH = !canFlip ? IDB_PRINT_TOOL_FLIP_H_OFF
                     : (one->base.flipH != 0 ? IDB_PRINT_TOOL_FLIP_H_ON : IDB_PRINT_TOOL_FLIP_H);
  p.crop = !canFlip ? IDB_PRINT_TOOL_CROP_OFF
                    : (one->cropMode != 0 ? IDB_PRINT_TOOL_CROP_ON : IDB_PRINT_TOOL_CROP);
  p.centre = one != nullptr ? IDB_PRINT_TOOL_CENTRE : IDB_PRINT_TOOL_CENTRE_OFF;
  p.fit = one != nullptr ? IDB_PRINT_TOOL_FIT : IDB_PRINT_TOOL_FIT_OFF;
  // The comparisons below take rank as 1 for the bottom item and onPage for the top one. Of three
  // items, the one at rank 3 can only go to the bottom, the one at rank 1 only to the top, and the
  // one at rank 2 either way.
  const std::size_t rank = one != nullptr ? ItemPositionOnPage(pages.items, oneIndex) : 0;
  const std::size_t onPage = CountItemsOnPage(pages.items, page, true);
  p.toTop =
      one != nullptr && !slot && rank < onPage ? IDB_PRINT_TOOL_TO_TOP : IDB_PRINT_TOOL_TO_TOP_OFF;
  p.toBottom =
      one != nullptr && !slot && rank > 1 ? IDB_PRINT_TOOL_TO_BOTTOM : IDB_PRINT_TOOL_TO_BOTTOM_OFF;
  p.text = in.textBoxTool ? IDB_PRINT_TOOL_TEXT_ON : IDB_PRINT_TOOL_TEXT;
  return p;
}

// Loads all bitmaps before the first Show, which can only use what is already in bitmaps_. The
// pictures set here do not depend on the selection, so Refresh leaves them alone.
ToolColumn::ToolColumn(HWND page) : page_(page) {
  for (const int id : kPictures) {
    // A size of 0 by 0 without LR_DEFAULTSIZE keeps each bitmap's own size. A failed load leaves
    // an empty handle in the map, which Show tests for.
    bitmaps_[id] = GdiObject<HBITMAP>(static_cast<HBITMAP>(
        LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
  }
  Show(IDC_PRINT_PAGE_FRAME, IDB_PRINT_TOOL_FRAME);
  Show(IDC_PRINT_PAGE_LAYOUT_FILE, IDB_PRINT_TOOL_LAYOUT_FILE);
  Show(IDC_PRINT_PAGE_ABOUT, IDB_PRINT_TOOL_ABOUT);
  Show(IDC_PRINT_PAGE_HELP_DOCUMENT, IDB_PRINT_TOOL_HELP_DOCUMENT);
  Show(IDC_PRINT_PAGE_HELP_MENU, IDB_PRINT_TOOL_HELP_MENU);
  Show(IDC_PRINT_PAGE_LOGO, IDB_PRINT_LOGO);
}

// Neighbouring buttons start 27 pixels apart (22 + 5), and each gap entry adds 5 more, so the
// double gap before the about button makes 37. The logo is not in kColumn and is not moved here.
int ToolColumn::Layout(int x, int y) {
  int bottom = y;
  for (const int id : kColumn) {
    if (id == kGap) {
      y += kSpacing;
      continue;
    }
    SetWindowPos(GetDlgItem(page_, id), nullptr, x, y, kButtonSide, kButtonSide,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Kept apart from y, which already includes the spacing for a next button, so that the
    // returned value ends at the last button itself.
    bottom = y + kButtonSide;
    y = bottom + kSpacing;
  }
  return bottom;
}

// Sends a picture to a control only when it differs from the one recorded in shown_, which spares
// needless repainting when Refresh runs often. The bitmap stays owned by bitmaps_.
void ToolColumn::Show(int controlId, int bitmapId) {
  auto& shown = shown_[controlId];
  if (shown == bitmapId) return;
  const auto found = bitmaps_.find(bitmapId);
  if (found == bitmaps_.end() || !found->second) return;
  // Recorded only once a usable bitmap is found; after a failed lookup the old picture and its
  // record stay in step.
  shown = bitmapId;
  SendDlgItemMessageA(page_, controlId, STM_SETIMAGE, IMAGE_BITMAP,
                      reinterpret_cast<LPARAM>(found->second.Get()));
}

// Brings the selection-dependent buttons up to date; call it after a change to the page, its
// selection or the inputs.
void ToolColumn::Refresh(const LayoutPages& pages, const ToolColumnInputs& in) {
  const ToolPictures p = PicturesFor(pages, in);
  Show(IDC_PRINT_PAGE_PLACE, p.place);
  Show(IDC_PRINT_PAGE_REMOVE, p.remove);
  Show(IDC_PRINT_PAGE_TO_TOP, p.toTop);
  Show(IDC_PRINT_PAGE_TO_BOTTOM, p.toBottom);
  Show(IDC_PRINT_PAGE_ROTATE, p.turn);
  Show(IDC_PRINT_PAGE_FLIP_VERTICAL, p.flipV);
  Show(IDC_PRINT_PAGE_FLIP_HORIZONTAL, p.flipH);
  Show(IDC_PRINT_PAGE_CENTRE, p.centre);
  Show(IDC_PRINT_PAGE_FIT, p.fit);
  Show(IDC_PRINT_PAGE_CROP, p.crop);
  Show(IDC_PRINT_PAGE_TEXT_EDIT, p.text);
}

}  // namespace vq
