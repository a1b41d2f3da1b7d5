/*
 * Turns the current frame's settings into a column of tool buttons: which picture each one
 * carries, whether it can be clicked, whether it is shown and how far it moves up. The bitmap
 * tables, the palette table and the popup flag all live in the running main window's session, so
 * most entry points do nothing, or return null, zero or false, while no session exists.
 * LoadMainWindowBitmaps fills the tables that the classic look draws from. LayoutToolPalette
 * places and enables the items, and RefreshToolPaletteIcons then picks pictures through ImageFor.
 * In the themed look a button just remembers a picture id, which DrawPaletteButton reads back when
 * painting.
 */
#include "host/tool_palette.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "core/win32_handles.h"
#include "core/module_instance.h"
#include "host/button_faces.h"
#include "jobs/hotfolder/hot_folder_service.h"
#include "host/colour_engines.h"
#include "host/companion_bridge.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "pipeline/current_source.h"
#include "ui/dib_section.h"
#include "ui/gdi_bitmaps.h"
#include "ui/resource_ids.h"
#include "ui/visual_styles.h"

namespace vq {
namespace {

// Every image the palette shows, loaded once per main window.
constexpr std::int32_t kPaletteBitmapIds[] = {
    IDB_PAL_ABOUT,
    IDB_PAL_QUICK_HELP,
    IDB_PAL_ROTATE,
    IDB_PAL_FLIP,
    IDB_PAL_GUIDE,
    IDB_PAL_WORKROSTER,
    IDB_PAL_EJECT,
    IDB_PAL_DEVICE_STATE,
    IDB_PAL_BROWSER,
    IDB_PAL_STRIP_OFFSET,
    IDB_PAL_DELETE_FRAME,
    IDB_PAL_FRAME_INFO,
    IDB_PAL_PRINT,
    IDB_PAL_IPTC,
    IDB_PAL_HOT_FOLDER,
    IDB_PAL_FULL_SCREEN,
    IDB_PAL_SLIDE_PREVIOUS,
    IDB_PAL_SLIDE_NEXT,
    IDB_PAL_FIND_FRAMES,
    IDB_PAL_CALIBRATION_ON,
    IDB_PAL_CALIBRATION_OFF,
    IDB_PAL_GRAIN_ON,
    IDB_PAL_GRAIN_OFF,
    IDB_PAL_EXPOSURE_ON,
    IDB_PAL_EXPOSURE_OFF,
    IDB_PAL_FOCUS_OFF,
    IDB_PAL_FOCUS_ON,
    IDB_PAL_FOCUS_AUTO,
    IDB_PAL_FOCUS_SETTING,
    IDB_PAL_FOCUS_CONTROL,
    IDB_PAL_MEDIUM_64,
    IDB_PAL_MEDIUM_66,
    IDB_PAL_MEDIUM_67,
    IDB_PAL_MEDIUM_69,
    IDB_PAL_35MM,
    IDB_PAL_35MM_P,
    IDB_PAL_PRINTER_WIZARD,
    IDB_PAL_IT8_OFF,
    IDB_PAL_IT8_ON,
    IDB_PAL_INFRARED_OFF,
    IDB_PAL_INFRARED_CLEAN,
    IDB_PAL_INFRARED_FINE,
    IDB_PAL_INFRARED_SIX,
    IDB_PAL_SOFTWARE_DUST_OFF,
    IDB_PAL_SOFTWARE_DUST_INFRARED,
    IDB_PAL_SOFTWARE_DUST_ON,
    IDB_PAL_SOFTWARE_DUST_IR_SOFT,
    IDB_PAL_SOFTWARE_DUST_IR_FINE,
    IDB_PAL_DUST_DIALOG,
    IDB_PAL_DUST_DIALOG_INFRARED,
    IDB_PAL_MULTI_1,
    IDB_PAL_MULTI_2,
    IDB_PAL_MULTI_4,
    IDB_PAL_MULTI_8,
    IDB_PAL_MULTI_16,
    IDB_PAL_MULTI_OFF,
    IDB_PAL_HDR_OFF,
    IDB_PAL_HDR_ONE,
    IDB_PAL_HDR_TWO,
    IDB_PAL_SIX_COLOUR_OFF,
    IDB_PAL_SIX_COLOUR_ON,
    IDB_PAL_CONTRAST_OFF,
    IDB_PAL_CONTRAST_ON,
    IDB_PAL_PICTURE_CORRECTION,
    IDB_PAL_RED_EYE,
    IDB_PAL_RED_EYE_REGION,
    IDB_PAL_CLONING,
    IDB_PAL_CLONING_ON,
    IDB_PAL_FOCUS_VALUE,
    IDB_DIALOG_BITMAP,
};

// The images of the buttons whose picture does not follow the frame.
constexpr std::pair<std::int32_t, std::int32_t> kFixedImages[] = {
    {IDC_MAIN_ABOUT, IDB_PAL_ABOUT},
    {IDC_MAIN_QUICK_HELP, IDB_PAL_QUICK_HELP},
    {IDC_MAIN_ROTATE, IDB_PAL_ROTATE},
    {IDC_MAIN_FLIP, IDB_PAL_FLIP},
    {IDC_MAIN_GUIDE, IDB_PAL_GUIDE},
    {IDC_MAIN_WORKROSTER, IDB_PAL_WORKROSTER},
    {IDC_MAIN_EJECT, IDB_PAL_EJECT},
    {IDC_MAIN_DEVICE_STATE, IDB_PAL_DEVICE_STATE},
    {IDC_MAIN_BROWSER, IDB_PAL_BROWSER},
    {IDC_MAIN_STRIP_OFFSET, IDB_PAL_STRIP_OFFSET},
    {IDC_MAIN_DELETE_FRAME, IDB_PAL_DELETE_FRAME},
    {IDC_MAIN_FRAME_INFO, IDB_PAL_FRAME_INFO},
    {IDC_MAIN_PRINT, IDB_PAL_PRINT},
    {IDC_MAIN_IPTC, IDB_PAL_IPTC},
    {IDC_MAIN_HOT_FOLDER, IDB_PAL_HOT_FOLDER},
    {IDC_MAIN_FULL_SCREEN, IDB_PAL_FULL_SCREEN},
    {IDC_MAIN_SLIDE_PREVIOUS, IDB_PAL_SLIDE_PREVIOUS},
    {IDC_MAIN_SLIDE_NEXT, IDB_PAL_SLIDE_NEXT},
    {IDC_MAIN_FIND_FRAMES, IDB_PAL_FIND_FRAMES},
    {IDC_MAIN_MOVIE, IDB_DIALOG_BITMAP},
    {IDC_MAIN_RED_EYE, IDB_PAL_RED_EYE},
    {IDC_MAIN_PIXEL_CLONING, IDB_PAL_CLONING},
    {IDC_MAIN_PRINTER_WIZARD, IDB_PAL_PRINTER_WIZARD},
};

// The tools whose windows or engines exist in this version.
constexpr std::int32_t kAvailableTools[] = {
    IDC_MAIN_ABOUT,          IDC_MAIN_QUICK_HELP,     IDC_MAIN_MOVIE,
    IDC_MAIN_FRAME_INFO,     IDC_MAIN_ROTATE,         IDC_MAIN_FLIP,
    IDC_MAIN_DELETE_FRAME,   IDC_MAIN_GRAIN,          IDC_MAIN_AUTO_EXPOSURE,
    IDC_MAIN_DEVICE_REFRESH, IDC_MAIN_DEVICE_STATE,   IDC_MAIN_DEVICE_KEY_1,
    IDC_MAIN_DEVICE_KEY_2,   IDC_MAIN_DEVICE_KEY_3,   IDC_MAIN_PICTURE_INDEX,
    IDC_MAIN_MULTI_SAMPLING, IDC_MAIN_MULTI_EXPOSURE, IDC_MAIN_SIX_COLOUR,
    IDC_MAIN_STRIP_OFFSET,   IDC_MAIN_MEDIUM_HOLDER,  IDC_MAIN_35MM_HOLDER,
    IDC_MAIN_PRINTER_WIZARD, IDC_MAIN_GUIDE,          IDC_MAIN_ADAPTIVE_CONTRAST,
    IDC_MAIN_SOFTWARE_DUST,  IDC_MAIN_INFRARED_DUST,  IDC_MAIN_DUST_DIALOG,
    IDC_MAIN_FIND_FRAMES,    IDC_MAIN_PIXEL_CLONING,  IDC_MAIN_RED_EYE,
    IDC_MAIN_BROWSER,        IDC_MAIN_IPTC,           IDC_MAIN_WORKROSTER,
    IDC_MAIN_PRINT,          IDC_MAIN_FULL_SCREEN,
};
// The calibration of the input, with the colour management.
constexpr std::int32_t kCalibrationTools[] = {IDC_MAIN_IT8};

using BitmapTable = std::map<std::int32_t, GdiObject<HBITMAP>>;

// The loaded pictures and their pale grey copies for disabled tools, kept in the running main
// window's session; none while no main window exists.
BitmapTable* Bitmaps() {
  // Looked up on each call rather than cached, so no pointer to the table outlives the session
  // that owns it.
  MainWindowSession* const run = RunningMainWindow();
  return run == nullptr ? nullptr : &run->paletteBitmaps;
}

BitmapTable* GreyBitmaps() {
  MainWindowSession* const run = RunningMainWindow();
  return run == nullptr ? nullptr : &run->paletteGreyBitmaps;
}

// The table keeps ownership of the returned handle, so callers must not delete it. A null table,
// an id that was not loaded and a failed load all give null.
HBITMAP FindBitmap(const BitmapTable* table, std::int32_t bitmapId) {
  if (table == nullptr) return nullptr;
  const auto it = table->find(bitmapId);
  return it == table->end() ? nullptr : it->second.Get();
}

std::int32_t FocusImage(FocusMode mode) {
  switch (mode) {
    case FocusMode::AutoCentre:
      return IDB_PAL_FOCUS_ON;
    case FocusMode::AutoManual:
      return IDB_PAL_FOCUS_AUTO;
    case FocusMode::ManualSetting:
      return IDB_PAL_FOCUS_SETTING;
    case FocusMode::ManualControl:
      return IDB_PAL_FOCUS_CONTROL;
    // Any mode without a picture of its own falls back to the off picture, so a button is not left
    // blank by an unexpected value.
    default:
      return IDB_PAL_FOCUS_OFF;
  }
}

// The device's own infrared cleaning; the software's modes leave the device's tool off.
std::int32_t InfraredDustImage(DustRemovalMode mode) {
  switch (mode) {
    case DustRemovalMode::DeviceInfraredClean:
      return IDB_PAL_INFRARED_CLEAN;
    case DustRemovalMode::DeviceInfraredFine:
      return IDB_PAL_INFRARED_FINE;
    case DustRemovalMode::DeviceInfraredSix:
      return IDB_PAL_INFRARED_SIX;
    default:
      return IDB_PAL_INFRARED_OFF;
  }
}

// The source's infrared plane lets the dust buttons offer the infrared-guided removal.
bool SourceHasInfraredPlane() { return CurrentSourceImage().InfraredPlaneOfSource().has_value(); }

// Gives the picture id for an item in the given frame, or 0 when the item has no picture; both
// callers skip an item on 0. Items whose picture depends on state have their own case, and the
// rest are looked up in kFixedImages. A new picture also has to be listed in kPaletteBitmapIds, or
// the classic look finds no bitmap for it.
std::int32_t ImageFor(std::int32_t itemId, const FrameSettings& f) {
  switch (itemId) {
    case IDC_MAIN_GRAIN:
      return f.grainSwitch != 0 ? IDB_PAL_GRAIN_ON : IDB_PAL_GRAIN_OFF;
    case IDC_MAIN_CALIBRATION:
      return IDB_PAL_CALIBRATION_OFF;
    case IDC_MAIN_AUTO_EXPOSURE:
      return f.deviceToolSwitch != 0 ? IDB_PAL_EXPOSURE_ON : IDB_PAL_EXPOSURE_OFF;
    case IDC_MAIN_FOCUS:
      return FocusImage(f.focusMode);
    case IDC_MAIN_MEDIUM_HOLDER:
      return IDB_PAL_MEDIUM_64;
    case IDC_MAIN_35MM_HOLDER:
      return IDB_PAL_35MM;
    case IDC_MAIN_IT8:
      return InputIsCalibrated(f) ? IDB_PAL_IT8_ON : IDB_PAL_IT8_OFF;
    case IDC_MAIN_INFRARED_DUST:
      // The same descratchMode drives this button and the software dust button. Each shows an
      // active picture for its own modes alone, so the two are not lit together.
      return InfraredDustImage(f.descratchMode);
    case IDC_MAIN_SOFTWARE_DUST:
      switch (f.descratchMode) {
        case DustRemovalMode::Software:
          return IDB_PAL_SOFTWARE_DUST_ON;
        case DustRemovalMode::InfraredAutomatic:
          return IDB_PAL_SOFTWARE_DUST_IR_SOFT;
        case DustRemovalMode::InfraredWithSets:
          return IDB_PAL_SOFTWARE_DUST_IR_FINE;
        default:
          // No software mode is chosen here, which includes the device's infrared modes. The
          // picture then tells whether the source carries an infrared plane.
          return SourceHasInfraredPlane() ? IDB_PAL_SOFTWARE_DUST_INFRARED
                                          : IDB_PAL_SOFTWARE_DUST_OFF;
      }
    case IDC_MAIN_DUST_DIALOG:
      return SourceHasInfraredPlane() ? IDB_PAL_DUST_DIALOG_INFRARED : IDB_PAL_DUST_DIALOG;
    case IDC_MAIN_RED_EYE:
      // An empty region name means no region is set, so the plain picture is used.
      return f.regionName[0] != '\0' ? IDB_PAL_RED_EYE_REGION : IDB_PAL_RED_EYE;
    case IDC_MAIN_MULTI_SAMPLING: {
      static constexpr std::int32_t kMulti[] = {IDB_PAL_MULTI_1, IDB_PAL_MULTI_2, IDB_PAL_MULTI_4,
                                                IDB_PAL_MULTI_8, IDB_PAL_MULTI_16};
      // The setting is an index, not a sample count: 0 gives the picture for 1, 3 gives the one
      // for 8 and 4 the one for 16. From 5 upwards the bound check chooses the off picture instead
      // of reading past the array.
      return f.multiExposure < std::size(kMulti) ? kMulti[f.multiExposure] : IDB_PAL_MULTI_OFF;
    }
    case IDC_MAIN_SIX_COLOUR:
      // Both conditions must hold: a frame outside colour mode shows the tool as off even while
      // its six-colour switch is still on.
      return f.colorMode == FrameColorMode::Color && f.sixColourMode == SixColourMode::On
                 ? IDB_PAL_SIX_COLOUR_ON
                 : IDB_PAL_SIX_COLOUR_OFF;
    case IDC_MAIN_MULTI_EXPOSURE:
      switch (f.hdrMultiExposure) {
        case HdrMultiExposure::One:
          return IDB_PAL_HDR_ONE;
        case HdrMultiExposure::Two:
          return IDB_PAL_HDR_TWO;
        default:
          return IDB_PAL_HDR_OFF;
      }
    case IDC_MAIN_ADAPTIVE_CONTRAST:
      return f.adaptiveContrastOn != 0 ? IDB_PAL_CONTRAST_ON : IDB_PAL_CONTRAST_OFF;
    case IDC_MAIN_PICTURE_CORRECTION:
      return IDB_PAL_PICTURE_CORRECTION;
    case IDC_MAIN_FOCUS_VALUE:
      return IDB_PAL_FOCUS_VALUE;
    default:
      for (const auto& [item, image] : kFixedImages) {
        if (item == itemId) {
          return image;
        }
      }
      // Zero stands for "no picture", so it must not be used as a picture id in the tables above.
      return 0;
  }
}

// What an image-file source offers among the device-dependent tools.
bool ImageFileOffers(std::int32_t itemId) {
  return itemId == IDC_MAIN_BROWSER || itemId == IDC_MAIN_IT8 || itemId == IDC_MAIN_SOFTWARE_DUST ||
         itemId == IDC_MAIN_GUIDE;
}

RECT ClientRectOf(HWND window, HWND item) {
  RECT r{};
  GetWindowRect(item, &r);
  // A null source window means screen coordinates. The rectangle is passed as two points, so both
  // corners are converted in one call.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Records where the items stand before any layout has moved them. It must run before the first
// MoveItem, and the arranged flag keeps it from running again: a later capture would take shifted
// positions for home ones. Entry i belongs to item i of PaletteItemOrder, so the table needs at
// least as many entries as that order has items.
void CaptureHomeRects(HWND window, PaletteTable& table) {
  const auto order = PaletteItemOrder();
  for (std::size_t i = 0; i < order.size(); ++i) {
    PaletteEntry& e = table.entries[i];
    e.itemId = order[i];
    // An item missing from the window keeps its entry and id but gets no measured rectangle.
    if (HWND item = GetDlgItem(window, e.itemId)) {
      const RECT r = ClientRectOf(window, item);
      e.home = {r.left, r.top, r.right, r.bottom};
    }
  }
  // Runs after the loop because it works on the whole column and needs every measured rectangle in
  // place.
  ArrangePaletteColumn(table.entries, VisualStylesActive());
  table.arranged = true;
}

// Collects what PaletteItemVisibility needs to decide on an item. It is built afresh for each
// layout, so a change of frame takes effect at the next LayoutToolPalette.
PaletteConditions ConditionsNow() {
  const FrameSettings& f = MainCurrentFrame();
  PaletteConditions c;
  c.colourManagement = true;
  c.dustRemoval = true;
  c.dustRemovalMode = f.descratchMode;
  c.focusMode = f.focusMode;
  for (const std::int16_t v : f.hueCorrection) {
    // One nonzero value is enough: 0, 0, -5 counts as set, while all zeros count as unset.
    c.pictureCorrectionSet = c.pictureCorrectionSet || v != 0;
  }
  c.deviceOffers = ImageFileOffers;
  c.printerWizardBound = IsPrinterWizardAvailable();
  return c;
}

void MoveItem(HWND window, const PaletteEntry& e) {
  if (HWND item = GetDlgItem(window, e.itemId)) {
    // Redrawing is suppressed because a layout may move an item twice; LayoutToolPalette
    // invalidates the whole area once at the end. Z-order and activation stay untouched, so the
    // tab order and the focus do not change.
    SetWindowPos(item, nullptr, e.current.left, e.current.top, e.current.right - e.current.left,
                 e.current.bottom - e.current.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
}

}  // namespace

void LoadMainWindowBitmaps() {
  BitmapTable* const bitmaps = Bitmaps();
  BitmapTable* const greys = GreyBitmaps();
  // A filled table makes a second call return at once. To load again, for instance after the
  // system's button colour has changed, FreeMainWindowBitmaps has to run first, since the grey
  // copies are made against that colour.
  if (bitmaps == nullptr || greys == nullptr || !bitmaps->empty()) {
    return;
  }
  const HMODULE module = PluginState().moduleInstance;
  for (const std::int32_t id : kPaletteBitmapIds) {
    // A picture that fails to load is left out and the loop goes on; PaletteBitmap then returns
    // null for its id. A grey copy can be missing on its own in the same way.
    if (HBITMAP b = LoadDialogBitmap(module, MAKEINTRESOURCEA(id))) {
      (*bitmaps)[id].Reset(b);
      if (GdiObject<HBITMAP> g = GreyedBitmapCopy(b, GetSysColor(COLOR_BTNFACE))) {
        (*greys)[id] = std::move(g);
      }
    }
  }
}

// Must run while the session still exists, because without it both tables come back null and
// nothing is cleared. Handles obtained earlier from PaletteBitmap or PaletteGreyBitmap must not be
// used afterwards.
void FreeMainWindowBitmaps() {
  for (BitmapTable* table : {Bitmaps(), GreyBitmaps()}) {
    if (table != nullptr) table->clear();
  }
}

HBITMAP PaletteBitmap(std::int32_t bitmapId) { return FindBitmap(Bitmaps(), bitmapId); }

HBITMAP PaletteGreyBitmap(std::int32_t bitmapId) { return FindBitmap(GreyBitmaps(), bitmapId); }

void SetPaletteIcon(HWND window, std::int32_t itemId, std::int32_t bitmapId) {
  HWND item = GetDlgItem(window, itemId);
  if (item == nullptr) {
    return;
  }
  if (VisualStylesActive()) {
    // The themed button holds no bitmap, just the id. The invalidation leads to a repaint, in
    // which DrawPaletteButton reads the id from here.
    SetWindowLongPtrA(item, GWLP_USERDATA, bitmapId);
    InvalidateRect(item, nullptr, FALSE);
    return;
  }
  // The enabled state is read at this moment, so enabling or disabling an item later does not swap
  // its picture by itself. In the classic look the icons therefore need setting again after a
  // layout has changed that state.
  HBITMAP image = IsWindowEnabled(item) ? PaletteBitmap(bitmapId) : PaletteGreyBitmap(bitmapId);
  // Without a bitmap the item keeps both its earlier picture and its earlier remembered id, so the
  // two still match.
  if (image == nullptr) {
    return;
  }
  SetWindowLongPtrA(item, GWLP_USERDATA, bitmapId);
  const auto previous = reinterpret_cast<HBITMAP>(
      SendMessageA(item, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image)));
  // The item hands back a copy of its own only when it made one; shared images stay.
  bool shared = previous == nullptr;
  // Both tables are searched because the item may have shown the coloured or the grey picture
  // before. Deleting a handle found in either would destroy a picture that other calls still hand
  // out.
  for (const BitmapTable* table : {Bitmaps(), GreyBitmaps()}) {
    if (table == nullptr) continue;
    for (const auto& [id, bitmap] : *table) {
      shared = shared || bitmap.Get() == previous;
    }
  }
  if (!shared) {
    // Takes ownership of the item's private copy so that it is released at the end of this block.
    const GdiObject<HBITMAP> taken(previous);
  }
}

void RefreshToolPaletteIcons(HWND window) {
  if (window == nullptr) {
    return;
  }
  const FrameSettings& frame = MainCurrentFrame();
  for (const std::int32_t id : PaletteItemOrder()) {
    if (const std::int32_t image = ImageFor(id, frame); image != 0) {
      SetPaletteIcon(window, id, image);
    }
  }
}

bool IsPaletteToolAvailable(std::int32_t itemId) {
  // Hot folders have no interface but the companion library's dialog.
  if (itemId == IDC_MAIN_HOT_FOLDER) return HotFolderServiceAvailable();
  for (const std::int32_t id : kAvailableTools) {
    if (id == itemId) {
      return true;
    }
  }
  // An id found in neither list gives false, and LayoutToolPalette then disables that item even
  // where it stays visible.
  return std::find(std::begin(kCalibrationTools), std::end(kCalibrationTools), itemId) !=
         std::end(kCalibrationTools);
}

// Works in three passes: put every item back at its home place, decide on visibility and collapse
// the hidden ones in the table, then move the windows to the result. Starting from home each time
// keeps the shifts of earlier layouts from adding up, and lets a tool that is shown again regain
// its place.
void LayoutToolPalette(HWND window) {
  if (window == nullptr) {
    return;
  }
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) {
    return;
  }
  PaletteTable& table = g->palette;
  if (!table.arranged) {
    CaptureHomeRects(window, table);
  }
  for (PaletteEntry& e : table.entries) {
    e.current = e.home;
    MoveItem(window, e);
  }
  const PaletteConditions conditions = ConditionsNow();
  for (PaletteEntry& e : table.entries) {
    HWND item = GetDlgItem(window, e.itemId);
    const PaletteVisibility v = PaletteItemVisibility(e.itemId, conditions);
    // Collapsing changes the table, not the windows, which is why the moves wait for the loop
    // below. It happens even when the item's window is missing, so the column closes up either
    // way.
    if (v == PaletteVisibility::Hide) {
      (void)CollapsePaletteItem(table.entries, e.itemId);
      if (item != nullptr) {
        ShowWindow(item, SW_HIDE);
      }
    } else if (v == PaletteVisibility::Show && item != nullptr) {
      ShowWindow(item, SW_SHOW);
    }
    // Enabling is separate from visibility: a result that is neither Hide nor Show leaves the item
    // shown or hidden as it was, yet still updates this.
    if (item != nullptr) {
      EnableWindow(item, IsPaletteToolAvailable(e.itemId) ? TRUE : FALSE);
    }
  }
  for (const PaletteEntry& e : table.entries) {
    MoveItem(window, e);
  }
  for (const int marker : {IDC_MAIN_MARKER_A, IDC_MAIN_MARKER_B}) {
    if (HWND item = GetDlgItem(window, marker)) {
      ShowWindow(item, SW_HIDE);
    }
  }
  // The area is built from the home rectangles, not the current ones, so it also covers places
  // that items have just left and their old pixels get erased.
  RECT area{table.entries[0].home.left, table.entries[0].home.top, table.entries[0].home.right, 0};
  for (const PaletteEntry& e : table.entries) {
    area.right = std::max<LONG>(area.right, e.home.right);
    area.bottom = std::max<LONG>(area.bottom, e.home.bottom);
  }
  if (HWND zoom = GetDlgItem(window, IDC_MAIN_ZOOM)) {
    // Stops short of the zoom control so that it is not repainted: with home edges down to 620 and
    // the zoom control's top at 600, the bottom becomes 599.
    area.bottom = std::min<LONG>(area.bottom, ClientRectOf(window, zoom).top - 1);
  }
  InvalidateRect(window, &area, TRUE);
}

std::int32_t CurrentPaletteBottom() {
  const MainWindowSession* const g = RunningMainWindow();
  // Before the first layout the table holds no positions, so 0 is returned and callers must expect
  // it.
  if (g == nullptr || !g->palette.arranged) {
    return 0;
  }
  const PaletteTable& table = g->palette;
  const FrameSettings& f = MainCurrentFrame();
  PaletteReserve reserve;
  bool correction = false;
  for (const std::int16_t v : f.hueCorrection) {
    correction = correction || v != 0;
  }
  reserve.pictureCorrectionHidden = !correction;
  // Space for the dust dialog is reserved in every mode except Software and InfraredWithSets.
  reserve.dustDialogReserved = f.descratchMode != DustRemovalMode::Software &&
                               f.descratchMode != DustRemovalMode::InfraredWithSets;
  return PaletteBottom(table.entries, reserve);
}

void DrawPaletteButton(HWND button, HDC dc, const RECT& rect, UINT state) {
  const auto id = static_cast<std::int32_t>(GetWindowLongPtrA(button, GWLP_USERDATA));
  if (IsWindowEnabled(button)) {
    // An enabled button passes the id and no bitmap; the greyed path below does the reverse, with
    // id 0 and its own bitmap.
    DrawAlphaBitmap(dc, rect, state, id, nullptr, POINT{}, nullptr);
    return;
  }
  // Greyed from the picture as the resources hold it, whose key colour stays transparent.
  const GdiObject<HBITMAP> picture(static_cast<HBITMAP>(
      LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0)));
  const GdiObject<HBITMAP> greyed =
      picture ? GreyedBitmapCopy(picture.Get(), kButtonFaceKeyColour) : GdiObject<HBITMAP>{};
  // If loading or greying fails, nothing is drawn. Both bitmaps are temporary and are released on
  // return, so each paint of a disabled button makes them anew.
  if (greyed) DrawAlphaBitmap(dc, rect, state, 0, nullptr, POINT{}, greyed.Get());
}

void RecreateThemedPaletteButtons(HWND window) {
  if (!VisualStylesActive()) {
    return;
  }
  for (const std::int32_t id : PaletteItemOrder()) {
    const std::int32_t image = ImageFor(id, MainCurrentFrame());
    if (image == 0) {
      continue;  // labels and the spin control stay as they are
    }
    RecreateThemedButton(window, id, 0, 0);
    // The item is looked up again after the recreation, and its picture id stored then, because
    // DrawPaletteButton depends on the id held by the window that now exists.
    SetWindowLongPtrA(GetDlgItem(window, id), GWLP_USERDATA, image);
  }
}

// Popup menus open only over the main window's run.
void SetPopupMenuActive(bool active) {
  // Without a session the call has no effect, and IsPopupMenuActive then reports false.
  if (MainWindowSession* session = RunningMainWindow()) session->popupMenuActive = active;
}
bool IsPopupMenuActive() {
  const MainWindowSession* session = RunningMainWindow();
  return session != nullptr && session->popupMenuActive;
}

}  // namespace vq
