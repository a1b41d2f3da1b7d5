/*
 * Runs the panel that shows the preview's colour under the cursor before and after the frame's
 * corrections, as a tab page of the scan-control window or in a floating window. Measuring stores
 * the sample taken from the preview's render image with its position; refreshing corrects it and
 * writes the values, the swatch and the gamut mark, unless the cache shows that nothing changed.
 * The channel masks and the output switch also feed a colour table that the preview fetches
 * through a callback. A change of place destroys the page and builds it anew, while the state in
 * the scan-control window's object lives on.
 */
#include "host/densitometer_panel.h"

#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "color/colour_state.h"
#include "color/proof_profile_manager.h"
#include "colorcorrect/output_preview_lut.h"
#include "core/resource_file.h"
#include "host/colour_engines.h"
#include "host/densitometer_cmyk.h"
#include "host/densitometer_rules.h"
#include "host/host_callbacks.h"
#include "host/help_system.h"
#include "host/main_window_state.h"
#include "host/own_colour_conversions.h"
#include "host/loupe_frame_image.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window_options.h"
#include "host/scan_window_state.h"
#include "host/scan_window_view.h"
#include "pipeline/chain_services.h"
#include "pipeline/orientation.h"
#include "pipeline/processing_run.h"
#include "pipeline/sample_correction.h"
#include "pipeline/preview_rendering.h"
#include "pipeline/preview_store.h"
#include "ui/colour_swatch.h"
#include "ui/dialog_items.h"
#include "ui/dib_colour_passes.h"
#include "ui/dib_section.h"
#include "ui/drawing_helpers.h"
#include "ui/gdi_handles.h"
#include "ui/help_line.h"
#include "ui/module_resources.h"
#include "ui/resource_ids.h"
#include "ui/tooltips.h"
#include "ui/visual_styles.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

// The item tables below are indexed by row, 0 to 4, so one index names the label, both values, the
// arrow and the middle item of the same row.
constexpr int kRowCount = 5;
constexpr std::array<int, kRowCount> kLabelItems{IDC_DENSITO_LABEL_1, IDC_DENSITO_LABEL_2,
                                                 IDC_DENSITO_LABEL_3, IDC_DENSITO_LABEL_4,
                                                 IDC_DENSITO_LABEL_5};
constexpr std::array<int, kRowCount> kBeforeItems{IDC_DENSITO_BEFORE_1, IDC_DENSITO_BEFORE_2,
                                                  IDC_DENSITO_BEFORE_3, IDC_DENSITO_BEFORE_4,
                                                  IDC_DENSITO_BEFORE_5};
constexpr std::array<int, kRowCount> kAfterItems{IDC_DENSITO_AFTER_1, IDC_DENSITO_AFTER_2,
                                                 IDC_DENSITO_AFTER_3, IDC_DENSITO_AFTER_4,
                                                 IDC_DENSITO_AFTER_5};
constexpr std::array<int, kRowCount> kArrowItems{IDC_DENSITO_ARROW_1, IDC_DENSITO_ARROW_2,
                                                 IDC_DENSITO_ARROW_3, IDC_DENSITO_ARROW_4,
                                                 IDC_DENSITO_ARROW_5};
constexpr std::array<int, kRowCount> kMiddleItems{IDC_DENSITO_MIDDLE_1, IDC_DENSITO_MIDDLE_2,
                                                  IDC_DENSITO_MIDDLE_3, IDC_DENSITO_MIDDLE_4,
                                                  IDC_DENSITO_MIDDLE_5};
// Menu names of the colour models, in model order.
constexpr std::array<int, 7> kModelNames{
    IDS_CHANNEL_RGB,       IDS_CHANNEL_CMYK,       IDS_DENSITO_MODEL_LAB, IDS_DENSITO_MODEL_CMY,
    IDS_DENSITO_MODEL_HSL, IDS_DENSITO_MODEL_GREY, IDS_DENSITO_MODEL_LCH};
constexpr int kRgbChannels = 3;
constexpr int kCmykChannels = 4;
constexpr int kLoupeFrame = 2;  // the sunken frame lies this far outside the loupe
constexpr int kCentreMark = 4;  // the inverted square at the loupe's centre
constexpr int kFaceLightening = 8;
constexpr int kPositionSlot = 22;
constexpr int kCloseCommand = 40007;
constexpr UINT kPlaceBesideScanWindow = WM_APP + 1;

// Where the panel stood: 'PalI' 128 "Palette Info", three bytes, the last one docked.
constexpr FourCC kPlacementType = MakeFourCC("PalI");
constexpr std::int32_t kPlacementId = 128;
constexpr const char* kPlacementName = "Palette Info";
// The panel's state, kept in the scan-control window's object (host/scan_window_state.h);
// null without that window, when the public functions below do nothing and answer "none".
DensitometerPanelState* FindPanel() {
  ScanControlWindow* const scan = RunningScanWindow();
  return scan == nullptr ? nullptr : &scan->densitometer;
}
// For what runs only once a public function or a message of the panel's windows found it.
DensitometerPanelState& Panel() { return OwningScanWindow().densitometer; }

OptionsRecord& Options() { return ScanOptions(); }
DensitometerMode Mode() { return DensitometerModeFrom(Options().General_Colour_Model); }
// The option behind the hold button, which flips it between 0 and 1. While it is set, measuring
// leaves the magnified region alone.
bool LoupeHeld() { return Options().Internal_ShowRotate != 0; }
bool RgbOutput() { return Options().General_Colour_Model_RGBModel != 0; }
void TitlesChanged() {
  DensitometerPanelState& panel = Panel();
  if (panel.titlesChanged != nullptr) panel.titlesChanged();
}
// The output modes whose inks the panel can show.
bool OutputShowsInks() {
  const OutputColourMode mode = ScanOutputMode();
  return mode == OutputColourMode::ColourMatching || mode == OutputColourMode::TableCmyk;
}

// Loads a bitmap on first use and keeps it in the panel's map, which owns it, so callers must not
// delete what they get. A null handle from a failed load is kept as well and not tried again until
// the map is cleared.
HBITMAP PanelBitmap(int id) {
  DensitometerPanelState& panel = Panel();
  auto found = panel.bitmaps.find(id);
  if (found == panel.bitmaps.end()) {
    // Docked, the page shows the tab's texture, and so do its pictures.
    const HBITMAP bitmap = LoadPageBitmap(ModuleInstance(), MAKEINTRESOURCEA(id), panel.docked);
    found = panel.bitmaps.emplace(id, GdiObject<HBITMAP>(bitmap)).first;
  }
  return found->second.Get();
}

// Searches by handle to tell the map's bitmaps from copies that an item made. Deleting one of the
// map's own would leave a dead handle behind for the next item that asks for it.
bool IsPanelBitmap(HBITMAP bitmap) {
  DensitometerPanelState& panel = Panel();
  return std::any_of(panel.bitmaps.begin(), panel.bitmaps.end(),
                     [bitmap](const auto& entry) { return entry.second.Get() == bitmap; });
}

// Sets a picture item; a copy the item made of an earlier picture is its own to delete.
void SetPicture(HWND page, int item, int bitmapId) {
  // An id of 0 stands for no picture and empties the item.
  const HBITMAP bitmap = bitmapId != 0 ? PanelBitmap(bitmapId) : nullptr;
  const HWND control = GetDlgItem(page, item);
  // An item that already holds the picture is left alone, which spares it a repaint on each
  // refresh. A themed static control can hold its own copy of a bitmap with alpha; then the
  // handles differ, the picture is set again and the old copy comes back below as `previous`.
  if (control == nullptr ||
      reinterpret_cast<HBITMAP>(SendMessageA(control, STM_GETIMAGE, IMAGE_BITMAP, 0)) == bitmap) {
    return;
  }
  const auto previous = reinterpret_cast<HBITMAP>(
      SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  if (previous != nullptr && !IsPanelBitmap(previous)) {
    // The temporary owner deletes the handle at the end of this block.
    const GdiObject<HBITMAP> taken(previous);
  }
}

void ShowItem(HWND page, int item, bool shown) {
  if (HWND control = GetDlgItem(page, item)) ShowWindow(control, shown ? SW_SHOWNA : SW_HIDE);
}

// The item's screen rectangle in the page's client coordinates; the call maps its two corners as
// two points.
RECT ItemRectOnPage(HWND page, int item) {
  RECT rect{};
  (void)ItemWindowRect(page, item, &rect);
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The frame lies on the page and not in the item, 2 pixels out on each side: an item from 10 to
// 110 gets a frame from 8 to 112. Erasing the page therefore wipes it, and the page's WM_PAINT has
// to draw it again.
void FrameItem(HWND page, int item) {
  const RECT r = ItemRectOnPage(page, item);
  DrawSunkenFrame(page, 0, r.left - kLoupeFrame, r.top - kLoupeFrame, r.right + kLoupeFrame,
                  r.bottom + kLoupeFrame);
}

COLORREF ToColour(RgbSample s) { return RGB(s.red, s.green, s.blue); }
RgbSample FromColourRef(ColourRef c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }

// The main window's preview when both its images exist; null otherwise.
const PreviewContext* PreviewWithImages() {
  const PreviewContext* const preview = RunningPreview();
  return preview != nullptr && preview->store.renderImage && preview->store.displayImage ? preview
                                                                                         : nullptr;
}

bool PreviewImagesExist() { return PreviewWithImages() != nullptr; }

// The loupe with nothing to show: the button face lightened, framed, with its centre mark.
void PaintEmptyLoupe(HWND page) {
  const HWND loupe = GetDlgItem(page, IDC_DENSITO_LOUPE);
  RECT client{};
  if (loupe == nullptr || !GetClientRect(loupe, &client)) return;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // The cap keeps a light face colour from wrapping round to dark: 240 becomes 248, but 250
  // becomes 255.
  const auto lighten = [](int c) { return std::min(c + kFaceLightening, 255); };
  FillItemRect(page, IDC_DENSITO_LOUPE, nullptr, &client,
               RGB(lighten(GetRValue(face)), lighten(GetGValue(face)), lighten(GetBValue(face))));
}

void MarkLoupeCentre(HWND page) {
  RECT client{};
  if (!ItemClientRect(page, IDC_DENSITO_LOUPE, &client)) return;
  // Half the mark is taken off the middle, so in a loupe 100 pixels wide the square runs from 48
  // to 52.
  const int x = client.right / 2 - kCentreMark / 2;
  const int y = client.bottom / 2 - kCentreMark / 2;
  WindowDc dc(GetDlgItem(page, IDC_DENSITO_LOUPE), nullptr);
  if (!dc) return;
  const RECT mark{x, y, x + kCentreMark, y + kCentreMark};
  // Inverting shows the mark on light and dark pixels alike, but a second pass over the same
  // pixels would remove it. It has to follow a fresh drawing of the region, as it does in
  // PaintLoupe.
  InvertRect(dc.Get(), &mark);
}

// The loupe as it is now: the magnified region, or the current frame while the loupe holds.
void PaintLoupe(HWND page) {
  DensitometerPanelState& panel = Panel();
  if (LoupeHeld()) {
    // This call also refreshes the readout on its way. The refresh paints the swatch but not the
    // loupe, so the two do not call each other in a circle.
    PaintLoupeFrameImage(nullptr);
    return;
  }
  const PreviewContext* const preview = PreviewWithImages();
  // The region is valid while the last measured point lay on the preview. Without a valid region,
  // without the images or when the stretch fails, the empty loupe is painted instead.
  if (panel.loupeValid && preview != nullptr &&
      StretchDibToItem(
          preview->store.displayImage, page, IDC_DENSITO_LOUPE,
          DibRect{panel.loupe.left, panel.loupe.top, panel.loupe.right, panel.loupe.bottom})) {
    MarkLoupeCentre(page);
  } else {
    PaintEmptyLoupe(page);
  }
  FrameItem(page, IDC_DENSITO_LOUPE);
}

// The swatch: the left half before, the right half after, its lower right quarter the
// colour printed instead while the after colour lies outside the output's gamut.
void PaintSwatch(HWND page) {
  DensitometerPanelState& panel = Panel();
  RECT client{};
  if (!ItemClientRect(page, IDC_DENSITO_SWATCH, &client)) return;
  if (!panel.sampled) {
    FillItemRect(page, IDC_DENSITO_SWATCH, nullptr, &client, GetSysColor(COLOR_BTNFACE));
    FrameItem(page, IDC_DENSITO_SWATCH);
    return;
  }
  // The halves share this edge, so no gap is left at an odd width: of 41 pixels the left half gets
  // 20 and the right half 21. The colours are those of the last refresh, already grey for a grey
  // model or frame, so a plain repaint agrees with the numbers beside it.
  const int middle = client.right / 2;
  PaintColorSwatch(page, IDC_DENSITO_SWATCH, RECT{0, 0, middle, client.bottom},
                   ToColour(panel.shownBefore));
  PaintColorSwatch(page, IDC_DENSITO_SWATCH, RECT{middle, 0, client.right, client.bottom},
                   ToColour(panel.shownAfter));
  // Painted last, because it covers the lower half of the after colour drawn just before.
  if (panel.gamutWarning) {
    PaintColorSwatch(page, IDC_DENSITO_SWATCH,
                     RECT{middle, client.bottom / 2, client.right, client.bottom},
                     ToColour(panel.warningColour));
  }
  FrameItem(page, IDC_DENSITO_SWATCH);
}

// The loupe and the swatch are painted by the panel over their frames.
constexpr UINT_PTR kLoupeSubclass = 1;
// The id tells the shared procedure which of the two items it paints, and the same id must be
// given when the subclass is removed.
constexpr UINT_PTR kSwatchSubclass = 2;

LRESULT PaintedItemMessage(HWND item, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                           DWORD_PTR) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    // The empty pair marks the item as painted; without it Windows would go on sending WM_PAINT.
    // The painting functions get no paint context from here and draw the whole item, not just the
    // part that was uncovered.
    BeginPaint(item, &paint);
    EndPaint(item, &paint);
    if (id == kLoupeSubclass) {
      PaintLoupe(GetParent(item));
    } else {
      PaintSwatch(GetParent(item));
    }
    return 0;
  }
  // Reports the erasing as done, so the background does not flash up before the item is painted
  // over.
  if (message == WM_ERASEBKGND) return 1;
  return DefSubclassProc(item, message, wParam, lParam);
}

constexpr auto kPaintedItemProc =
    Guarded<"DensitometerPaintedItemProc", PaintedItemMessage, 0>::Proc;

// A sample of the preview at `position` through the frame's corrections.
RgbSample CorrectedThroughFrame(RgbSample before, const FrameSettings& frame, PixelPoint position,
                                const IntRect& sampleRect) {
  std::optional<SampleCorrectionRoad> road = CurrentSampleCorrectionRoad();
  // Without a running preview, a current frame, or the preview's source and options there is no
  // road, and the sample comes back as it went in.
  if (!road) return before;
  RgbSample8 pixel{before.red, before.green, before.blue};
  CorrectColourSample(&pixel, frame, road->settings, &road->services, position, sampleRect);
  return {pixel[0], pixel[1], pixel[2]};
}

// The after sample: the before sample through the current frame's corrections.
RgbSample CorrectedSample(RgbSample before) {
  const DensitometerPanelState& panel = Panel();
  return CorrectDensitometerSample(before, panel.position, panel.sampleRect);
}

// A colour mode other than Color counts as grey. Without a current frame the answer is no, so the
// RGB labels and the RGB mask keep working.
bool FrameIsGrey() {
  const FrameSettings* frame = CurrentScanFrame();
  return frame != nullptr && frame->colorMode != FrameColorMode::Color;
}

void ShowOutputIndicator(HWND page) {
  DensitometerPanelState& panel = Panel();
  ShowItem(page, IDC_DENSITO_OUTPUT_MODE, OutputShowsInks());
  // Asks about the panel's own switch alone, so a running proof does not change the indicator's
  // picture.
  const bool separation = IsCmykReadoutActive(true);
  const int bitmap = RgbOutput()
                         ? (separation ? IDB_DENSITO_OUTPUT_RGB_PROOF : IDB_DENSITO_OUTPUT_RGB)
                         : (separation ? IDB_DENSITO_OUTPUT_CMYK_PROOF : IDB_DENSITO_OUTPUT_CMYK);
  SetPicture(page, IDC_DENSITO_OUTPUT_MODE, bitmap);
  SetPicture(page, IDC_DENSITO_GAMUT,
             panel.gamutWarning ? IDB_DENSITO_GAMUT_ON : IDB_DENSITO_GAMUT_OFF);
}

CmykReadoutSettings CmykSettings() {
  CmykReadoutSettings settings;
  settings.outputMode = ScanOutputMode();
  settings.separationOn = Options().CMS_Separation_On != 0;
  settings.rgbOutput = RgbOutput();
  settings.workingGamma = WorkingSpaceGammaOr18(Options().WorkingSpaceGamma);
  // A proof shows the press it simulates, and so do the inks.
  if (IsProofActive() && HasProofTransforms()) {
    settings.proofToPress = GetToReferenceTransform();
    settings.proofFromPress = GetFromReferenceTransform();
  }
  return settings;
}

HostCmykServices HostCmyk() {
  HostCmykServices host;
  host.toCmyk = [](const std::uint8_t rgb[3], std::uint8_t cmyk[4], bool* outOfGamut) {
    // Starts at 0, so a call that leaves it unset counts as in gamut.
    std::uint8_t outside = 0;
    (void)HostRgbToCmyk(rgb, cmyk, &outside);
    *outOfGamut = outside != 0;
  };
  host.toRgb = [](const std::uint8_t cmyk[4], std::uint8_t rgb[3]) {
    (void)HostCmykToRgb(cmyk, rgb);
  };
  return host;
}

// The values of a column; the after column's colour also decides the gamut warning.
DensitometerValues Readout(DensitometerMode mode, RgbSample sample, bool afterColumn) {
  DensitometerPanelState& panel = Panel();
  std::optional<RgbSample> printable;
  const DensitometerValues values = DensitometerColumnValues(mode, sample, afterColumn, &printable);
  // The warning is only ever set here, and RefreshDensitometer clears it before the values are
  // written. `printable` is filled for an after colour in the CMYK model alone, so the before
  // column and the other models leave the warning as it is.
  if (printable) {
    panel.gamutWarning = true;
    panel.warningColour = *printable;
  }
  return values;
}

void WriteValues(HWND page, DensitometerMode mode, RgbSample after, RgbSample before) {
  const DensitometerValues a = Readout(mode, after, true);
  const DensitometerValues b = Readout(mode, before, false);
  const int rows = DensitometerRows(mode);
  for (int row = 0; row < rows; ++row) {
    const auto index = static_cast<std::size_t>(row);
    (void)SetItemLongIfChanged(page, kBeforeItems[index], b[index], true);
    (void)SetItemLongIfChanged(page, kAfterItems[index], a[index], true);
  }
}

// The floating window keeps its top edge and fits the rows of the model.
void FitFloatingWindow() {
  DensitometerPanelState& panel = Panel();
  // Nothing to do while docked, or before OpenPanel has stored the template height from which the
  // new height is calculated.
  if (panel.floating == nullptr || panel.floatingTemplateHeight == 0) return;
  RECT rect{};
  GetWindowRect(panel.floating, &rect);
  const int height =
      FloatingDensitometerHeight(Mode(), panel.floatingTemplateHeight, panel.rowPitch);
  if (rect.bottom - rect.top != height) {
    SetWindowPos(panel.floating, nullptr, 0, 0, rect.right - rect.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The preview drawn again with the channels that the masks now keep.
void ShowPreviewChannelsAnew() {
  // The preview learns of the masks through PreviewChannelTable, which CreateDensitometerPanel
  // hands to it as a callback; nothing is passed along here.
  if (PreviewContext* const preview = RunningPreview()) RerenderPreview(*preview, true, true, true);
  NotifyFrameChanged();
}

void SetModel(DensitometerMode mode) {
  DensitometerPanelState& panel = Panel();
  // Must be read before the option changes, because the end of the function compares the old model
  // with the new one. With a channel hidden, going from RGB to Lab draws the preview again so that
  // the channel comes back, while going from Lab to HSL changes nothing in it.
  const bool rgbMaskShown = Mode() == DensitometerMode::Rgb;
  Options().General_Colour_Model = static_cast<std::int32_t>(mode);
  panel.cache.valid = false;
  FitFloatingWindow();
  RefreshDensitometer(true);
  TitlesChanged();
  // The preview hides the deselected RGB channels only while the readout is RGB.
  if (panel.rgbMask != kAllChannelsShown && rgbMaskShown != (mode == DensitometerMode::Rgb)) {
    ShowPreviewChannelsAnew();
  }
}

void ShowModelMenu(HWND page, POINT screen) {
  const UniqueMenu menu(CreatePopupMenu());
  if (!menu) return;
  for (std::size_t i = 0; i < kModelNames.size(); ++i) {
    const UINT flags =
        MF_STRING | (static_cast<int>(i) == static_cast<int>(Mode()) ? MF_CHECKED : 0);
    // The command id is the first model id plus the model's number, and HandleDensitometerCommand
    // subtracts it again. The names must therefore stay in the order of DensitometerMode: the
    // third entry, index 2, selects model 2.
    AppendMenuA(menu.Get(), flags, IDM_DENSITO_MODEL_FIRST + i,
                LoadModuleString(kModelNames[i]).c_str());
  }
  // The choice is not returned here but reaches the page as a WM_COMMAND.
  TrackPopupMenu(menu.Get(), TPM_RIGHTBUTTON, screen.x, screen.y, 0, page, nullptr);
}

bool OverValueGrid(HWND page, POINT screen) {
  RECT first{};
  RECT last{};
  if (!ItemWindowRect(page, IDC_DENSITO_LABEL_1, &first) ||
      !ItemWindowRect(page, IDC_DENSITO_AFTER_4, &last)) {
    return false;
  }
  // One rectangle from the top left of the first label to the bottom right of the fourth after
  // value, in screen coordinates like the point. The gaps between the items count as part of the
  // grid.
  const RECT grid{first.left, first.top, last.right, last.bottom};
  return PtInRect(&grid, screen) != FALSE;
}

void ChangeOrientation(OrientationButton button) {
  DensitometerPanelState& panel = Panel();
  FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr) return;
  // The undo copy has to be taken before the frame is touched, and after the check above, so that
  // no undo step is made when there is no frame to change.
  SaveForUndo();
  const FrameOrientation now{frame->flipHorizontal != 0, frame->flipVertical != 0,
                             frame->quarterTurns};
  const FrameOrientation next = ApplyOrientationButton(now, button);
  frame->flipHorizontal = next.flipHorizontal ? 1 : 0;
  frame->flipVertical = next.flipVertical ? 1 : 0;
  frame->quarterTurns = static_cast<std::int16_t>(next.quarterTurns);
  RefreshOrientationIcons(panel.page);
  RefreshFrameTab();
  PaintLoupeFrameImage(nullptr);
}

// The channel masks that the preview applies: the CMYK one while it shows the output's inks,
// the RGB one while the readout shows RGB.
bool CmykMaskApplies() { return IsCmykReadoutActive(false) && !RgbOutput(); }

void ClickChannel(int row, bool doubleClick) {
  DensitometerPanelState& panel = Panel();
  const bool cmyk = CmykMaskApplies();
  // A reference, so the click changes the panel's own mask and not a copy.
  std::int16_t& mask = cmyk ? panel.cmykMask : panel.rgbMask;
  const DensitometerMode wanted = cmyk ? DensitometerMode::Cmyk : DensitometerMode::Rgb;
  const int count = cmyk ? kCmykChannels : kRgbChannels;
  // A click counts only while the model on show is the one whose mask the preview applies;
  // otherwise it would hide a channel that the labels do not name. A grey frame has no RGB
  // channels to pick from.
  if (Mode() != wanted || (!cmyk && FrameIsGrey())) return;
  const std::int16_t before = mask;
  // A double click, or a click on a row below the channels, brings all channels back: with RGB,
  // rows 0 to 2 are channels and row 3 resets. The first click of a double click has already gone
  // through the other branch, so the mask may have changed once before.
  if (doubleClick || row >= count) {
    mask = kAllChannelsShown;
  } else {
    mask = ClickChannelLabel(mask, row, count);
  }
  // Drawing the preview again is the costly part, so a click that leaves the mask as it was stops
  // here.
  if (mask != before) {
    TitlesChanged();
    SetDensitometerChannelLabels(panel.page);
    ShowPreviewChannelsAnew();
  }
}

bool HandleDensitometerCommand(HWND page, int id, int code) {
  DensitometerPanelState& panel = Panel();
  if (id >= IDM_DENSITO_MODEL_FIRST &&
      id < IDM_DENSITO_MODEL_FIRST + static_cast<int>(kModelNames.size())) {
    SetModel(static_cast<DensitometerMode>(id - IDM_DENSITO_MODEL_FIRST));
    return true;
  }
  // The row of an item within one of the tables, or -1 when the item is not in it.
  const auto row = [](const auto& items, int item) {
    const auto found = std::find(items.begin(), items.end(), item);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
  };
  switch (id) {
    case IDC_DENSITO_FLOATING:
    case kCloseCommand:
      // Posted and not sent, so the command is handled after this function has returned. Changing
      // the panel's place destroys the page whose message is being handled right now.
      if (panel.scanWindow != nullptr)
        PostMessageA(panel.scanWindow, WM_COMMAND, IDM_DENSITO_DOCK_OR_FLOAT, 0);
      return true;
    case IDC_DENSITO_FLIP_VERTICAL:
      ChangeOrientation(OrientationButton::MirrorVertical);
      return true;
    case IDC_DENSITO_FLIP_HORIZONTAL:
      ChangeOrientation(OrientationButton::MirrorHorizontal);
      return true;
    case IDC_DENSITO_TURNS:
      // The high bit of GetKeyState tells that Shift was down at the click, which turns the frame
      // the other way.
      ChangeOrientation((GetKeyState(VK_SHIFT) & 0x8000) != 0 ? OrientationButton::TurnBack
                                                              : OrientationButton::Turn);
      return true;
    case IDC_DENSITO_HOLD:
      Options().Internal_ShowRotate = LoupeHeld() ? 0 : 1;
      RefreshOrientationIcons(page);
      PaintLoupe(page);
      return true;
    case IDC_DENSITO_HELP: {
      POINT cursor{};
      GetCursorPos(&cursor);
      const HelpLink link = InitHelpLink(HelpType::Movie, "MovieDensitometer", 0, 0, false);
      ShowHelpMenu(std::span<const HelpLink>(&link, 1), cursor, page);
      return true;
    }
    case IDC_DENSITO_OUTPUT_MODE:
      panel.proofPreview = !panel.proofPreview;
      // The cache does not record this switch. With an unchanged colour the refresh would
      // otherwise stop early and keep the old channel labels.
      panel.cache.valid = false;
      // Called here as well, because RefreshDensitometer returns before it reaches the indicator
      // when nothing has been sampled yet.
      ShowOutputIndicator(page);
      RefreshDensitometer(true);
      TitlesChanged();
      ShowPreviewChannelsAnew();  // the output's inks, or the working colours again
      return true;
    default:
      break;
  }
  if (const int label = row(kLabelItems, id); label >= 0) {
    ClickChannel(label, code == STN_DBLCLK);
    return true;
  }
  if (row(kBeforeItems, id) >= 0 || row(kAfterItems, id) >= 0 || row(kArrowItems, id) >= 0 ||
      row(kMiddleItems, id) >= 0) {
    // A single click on a value, an arrow or a middle item steps to the next model. Their other
    // notifications, double clicks included, are taken as handled without effect.
    if (code == STN_CLICKED) SetModel(NextDensitometerMode(Mode()));
    return true;
  }
  return false;
}

void InitDensitometerPanel(HWND page) {
  for (std::size_t i = 0; i < kRowCount; ++i) {
    SetPicture(page, kArrowItems[i], IDB_DENSITO_ARROW);
    // The arrows sit in the middle column, which itself stays hidden.
    const RECT place = ItemRectOnPage(page, kMiddleItems[i]);
    RECT arrow = ItemRectOnPage(page, kArrowItems[i]);
    // Moves the arrow by the difference of the two top left corners and keeps its size: an arrow
    // at 50, 20 with a middle item at 60, 18 shifts by 10 and -2.
    OffsetRect(&arrow, place.left - arrow.left, place.top - arrow.top);
    (void)MoveItemToRect(page, kArrowItems[i], arrow, false, false);
    ShowItem(page, kMiddleItems[i], false);
  }
  SetDensitometerChannelLabels(page);
}

INT_PTR OnInitPage(HWND page) {
  DensitometerPanelState& panel = Panel();
  // WM_INITDIALOG arrives before CreateDialogParamA has returned the handle. The refresh below
  // looks the page up in the state and would do nothing if it were not stored here first.
  panel.page = page;
  if (panel.docked) EnableDialogTexture(page);
  if (HBITMAP help = PanelBitmap(IDB_DIALOG_BITMAP)) {
    SendDlgItemMessageA(page, IDC_DENSITO_HELP, STM_SETIMAGE, IMAGE_BITMAP,
                        reinterpret_cast<LPARAM>(help));
  }
  InitDensitometerPanel(page);
  SetWindowSubclass(GetDlgItem(page, IDC_DENSITO_LOUPE), kPaintedItemProc, kLoupeSubclass, 0);
  SetWindowSubclass(GetDlgItem(page, IDC_DENSITO_SWATCH), kPaintedItemProc, kSwatchSubclass, 0);
  // With an RGB output the page opens with the output's inks switched off. That also holds after
  // each change between docked and floating, since the page is then created again.
  if (RgbOutput()) panel.proofPreview = false;
  ShowOutputIndicator(page);
  RefreshOrientationIcons(page);
  panel.cache.valid = false;
  RefreshDensitometer(true);
  AddDialogTooltips(IDD_DENSITOMETER_PAGE, page);
  // The floating page looks for the item under the cursor on its own timer; docked, it sets none.
  if (!panel.docked) SetTimer(page, kHelpLineTimer, kHelpLineTimerMs, nullptr);
  // FALSE tells the dialog manager not to move the keyboard focus to the page's first control.
  return FALSE;
}

// Visits one child of the page and empties it if it is a static item with a bitmap. TRUE is
// returned on each path, because FALSE would end the enumeration and leave later items with their
// pictures.
BOOL ReleasePanelPicture(HWND item, LPARAM) {
  char className[16] = {};
  GetClassNameA(item, className, sizeof className);
  if (lstrcmpiA(className, "Static") != 0 ||
      (GetWindowLongA(item, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP)
    return TRUE;
  // Setting a null picture hands back the one the item held. A bitmap of the map stays there for
  // later use, while a copy made by the item has no other owner and is deleted here.
  const auto picture = reinterpret_cast<HBITMAP>(SendMessageA(item, STM_SETIMAGE, IMAGE_BITMAP, 0));
  if (picture != nullptr && !IsPanelBitmap(picture)) {
    const GdiObject<HBITMAP> taken(picture);
  }
  return TRUE;
}

// WM_DESTROY reaches a window before its children are destroyed, so the items still exist and can
// be unhooked and emptied.
void OnDestroyPage(HWND page) {
  DensitometerPanelState& panel = Panel();
  RemoveDialogTooltips(IDD_DENSITOMETER_PAGE, page);
  KillTimer(page, kHelpLineTimer);
  RemoveWindowSubclass(GetDlgItem(page, IDC_DENSITO_LOUPE), kPaintedItemProc, kLoupeSubclass);
  RemoveWindowSubclass(GetDlgItem(page, IDC_DENSITO_SWATCH), kPaintedItemProc, kSwatchSubclass);
  // The pictures are the panel's: the items give them back before the cache deletes them.
  EnumChildWindows(page, Guarded<"ReleasePanelPicture", ReleasePanelPicture, TRUE>::Proc, 0);
  // From here on measuring and refreshing return early, since both test the page handle first.
  panel.page = nullptr;
}

INT_PTR HandlePageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (FindPanel() == nullptr) return FALSE;  // a floating page outliving the scan window
  DensitometerPanelState& panel = Panel();
  switch (message) {
    case WM_INITDIALOG:
      return OnInitPage(page);
    case WM_COMMAND: {
      constexpr WORD kFromAccelerator = 1;
      if (HandleDensitometerCommand(page, LOWORD(wParam), HIWORD(wParam))) return TRUE;
      // The other keys of the window's table are the scan-control window's.
      if (HIWORD(wParam) == kFromAccelerator && panel.scanWindow != nullptr) {
        SendMessageA(panel.scanWindow, WM_COMMAND, wParam, lParam);
        return TRUE;
      }
      return FALSE;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      // BeginPaint lets the background be erased and the pair marks the page as painted. The two
      // frames come afterwards, because the erasing would wipe them.
      BeginPaint(page, &paint);
      EndPaint(page, &paint);
      FrameItem(page, IDC_DENSITO_LOUPE);
      FrameItem(page, IDC_DENSITO_SWATCH);
      return TRUE;
    }
    case WM_CONTEXTMENU: {
      POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // A menu asked for with the keyboard comes with -1, -1 in place of a position, so the
      // cursor's position is used.
      if (screen.x == -1 && screen.y == -1) GetCursorPos(&screen);
      if (OverValueGrid(page, screen)) {
        ShowModelMenu(page, screen);
      } else if (panel.scanWindow != nullptr) {
        // Outside the grid the scan-control window shows its own menu. It gets the original
        // lParam, so it can still tell a keyboard request by its -1, -1.
        SendMessageA(panel.scanWindow, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(page), lParam);
      }
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code != TTN_GETDISPINFOA) return FALSE;
      SupplyTooltipText(IDD_DENSITOMETER_PAGE, page, header);
      return TRUE;
    }
    case WM_TIMER:
      if (wParam == kHelpLineTimer) ShowHelpUnderCursor(page, IDD_DENSITOMETER_PAGE, nullptr);
      return TRUE;
    case WM_DESTROY:
      OnDestroyPage(page);
      return FALSE;
    default:
      return FALSE;
  }
}

// A place that the scan-control window would hide (the built-in one lies beside a narrower
// window) gives way to one just below it.
void KeepScanWindowUncovered() {
  DensitometerPanelState& panel = Panel();
  RECT own{};
  RECT scan{};
  RECT overlap{};
  // Also stops when there is no floating window, since GetWindowRect then fails. Two windows that
  // merely touch at an edge have an empty intersection and stay where they are.
  if (panel.scanWindow == nullptr || !GetWindowRect(panel.floating, &own) ||
      !GetWindowRect(panel.scanWindow, &scan) || IntersectRect(&overlap, &own, &scan) == FALSE) {
    return;
  }
  // The left edges are aligned and the size is kept: below a window with its left at 100 and its
  // bottom at 700, the panel's top left corner goes to 100, 700.
  SetWindowPos(panel.floating, nullptr, scan.left, scan.bottom, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR FloatingMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (FindPanel() == nullptr) return FALSE;  // its owner, the main window, went first
  DensitometerPanelState& panel = Panel();
  switch (message) {
    case WM_INITDIALOG:
      MoveToSavedPosition(window, kPositionSlot);
      // The scan-control window takes its own place only once it is made: look then.
      PostMessageA(window, kPlaceBesideScanWindow, 0, 0);
      return TRUE;
    case kPlaceBesideScanWindow:
      KeepScanWindowUncovered();
      return TRUE;
    case WM_COMMAND:
      // IDCANCEL is what the dialog manager makes of the Esc key, so Esc asks for the same change
      // of place as the close command.
      if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == kCloseCommand) {
        if (panel.scanWindow != nullptr)
          PostMessageA(panel.scanWindow, WM_COMMAND, IDM_DENSITO_DOCK_OR_FLOAT, 0);
        return TRUE;
      }
      return FALSE;
    // The window does not destroy itself but asks the scan-control window to change the panel's
    // place. TRUE matters here: the default dialog handling would turn WM_CLOSE into IDCANCEL, and
    // the branch above would then post the command a second time.
    case WM_CLOSE:
      if (panel.scanWindow != nullptr)
        PostMessageA(panel.scanWindow, WM_COMMAND, IDM_DENSITO_DOCK_OR_FLOAT, 0);
      return TRUE;
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(kPositionSlot, lParam);
      return FALSE;
    case WM_DESTROY:  // also when its owner, the main window, goes first
      // Compared first, so that the end of an older window cannot clear the handle of a newer one.
      if (panel.floating == window) panel.floating = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

// A point of the preview item on the preview image (stretched over the whole item, shown
// with the preview's orientation); nothing outside the item.
std::optional<PixelPoint> ImagePointOf(const PreviewEnvironment& env, POINT item, int width,
                                       int height) {
  RECT client{};
  GetClientRect(env.previewItem, &client);
  const OrientationSwitches switches = env.orientation.Switches();
  IntRect bounds{0, 0, client.right, client.bottom};
  // A quarter turn shows the image on its side, so the bounds before the turn have width and
  // height exchanged: an item of 300 by 200 gives bounds of 200 by 300.
  if (switches.exchange) SwapRectExtent(&bounds);
  // The right and bottom edges are already outside the item. The test of the bounds keeps the
  // divisions below from dividing by zero when the item has no area.
  if (item.x < 0 || item.y < 0 || item.x >= client.right || item.y >= client.bottom ||
      bounds.right <= 0 || bounds.bottom <= 0) {
    return std::nullopt;
  }
  const PixelPoint unoriented = UnorientPoint({item.x, item.y}, bounds, switches);
  // Scales from the bounds to the image's pixels, rounding down. In bounds of 200 by 300 the point
  // 100, 150 becomes 200, 300 on an image of 400 by 600, and the last column, 199, becomes 398,
  // still within the image.
  return PixelPoint{unoriented.x * width / bounds.right, unoriented.y * height / bounds.bottom};
}

// What the preview passes the frames' colours through: the output's inks while it shows
// them (the CMYK mask picking the plates), or the working space's channels that the RGB
// mask keeps while the readout is RGB; null while neither applies.
std::unique_ptr<ColourLut3D> PreviewChannelTable() {
  // The preview calls this through its environment, so it has to cope with the panel's state being
  // gone. Null means that the colours pass unchanged.
  if (FindPanel() == nullptr) return nullptr;
  DensitometerPanelState& panel = Panel();
  OutputPreviewSettings settings;
  const bool rgbMaskShown = Mode() == DensitometerMode::Rgb && !FrameIsGrey();
  if (IsCmykReadoutActive(false)) {
    settings.proofActive = IsProofActive() && HasProofTransforms();
    settings.toReference = GetToReferenceTransform();
    settings.fromReference = GetFromReferenceTransform();
    // This branch also runs for a proof alone. The mode then keeps the default of
    // OutputPreviewSettings, because the output itself has no inks to show.
    if (OutputShowsInks()) settings.mode = ScanOutputMode();
    const ColourState& state = GlobalColourState();
    constexpr int kToPrinter = static_cast<int>(StateTransform::InternalToPrinter);
    constexpr int kFromPrinter = static_cast<int>(StateTransform::PrinterToInternal);
    settings.colourManagement = state.available;
    settings.outputCmyk = !RgbOutput();
    if (state.active[kToPrinter]) settings.toOutput = state.transforms[kToPrinter].get();
    if (state.active[kFromPrinter]) settings.fromOutput = state.transforms[kFromPrinter].get();
    // An option of 0 or below leaves the default gamma of the settings in place.
    if (Options().WorkingSpaceGamma > 0) settings.conversionGamma = Options().WorkingSpaceGamma;
    settings.cmykPlates = panel.cmykMask;
    // With a CMYK output the RGB mask is left out, as the plates are then picked by the CMYK mask
    // alone.
    if (RgbOutput() && rgbMaskShown) settings.rgbPlates = panel.rgbMask;
    return BuildOutputPreviewLut(settings);
  }
  // With all channels kept the table would change nothing, so none is built. The CMYK mask plays
  // no part here, since no inks are shown.
  if (!rgbMaskShown || panel.rgbMask == kAllChannelsShown) return nullptr;
  settings.rgbPlates = panel.rgbMask;
  return BuildOutputPreviewLut(settings);
}

HWND TabControl() {
  DensitometerPanelState& panel = Panel();
  return panel.scanWindow != nullptr ? GetDlgItem(panel.scanWindow, IDC_SCAN_TABS) : nullptr;
}

// This index is used to insert the tab, to test whether it is selected and to delete it. A change
// in the order of the tabs in front of it has to change this number and the next one too.
constexpr int kDensitometerTab = 2;
constexpr int kFrameTab = 1;

void AddDensitometerTab() {
  // The tab structure takes a pointer to writable text, hence a string of its own that is not
  // const. It has to live until the message returns, by which time the tab control has copied it.
  std::string text = LoadModuleString(IDS_TAB_SCAN_DENSITOMETER);
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = text.data();
  SendMessageA(TabControl(), TCM_INSERTITEMA, kDensitometerTab, reinterpret_cast<LPARAM>(&item));
}

// The row pitch of the floating window: between the bottoms of value rows 3 and 4.
int MeasureRowPitch(HWND page) {
  return ItemRectOnPage(page, IDC_DENSITO_LABEL_4).bottom -
         ItemRectOnPage(page, IDC_DENSITO_LABEL_3).bottom;
}

void OpenPanel() {
  DensitometerPanelState& panel = Panel();
  if (panel.docked) {
    AddDensitometerTab();
    // OnInitPage runs inside this call and has already stored the page; the assignment repeats the
    // same handle, or stores null when the creation fails.
    panel.page = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_DENSITOMETER_PAGE),
                                    panel.scanWindow,
                                    DialogProc<"DensitometerPageProc", HandlePageMessage>, 0);
    return;
  }
  panel.floating = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_DENSITOMETER_WINDOW),
                                      panel.mainWindow,
                                      DialogProc<"FloatingDensitometerProc", FloatingMessage>, 0);
  // Without the window there is nothing to put the page into, and both handles stay null, so the
  // panel counts as closed.
  if (panel.floating == nullptr) return;
  // The page is a child of the floating window and goes down with it. Its handle reaches the state
  // through OnInitPage, so the local one is just for the layout below.
  const HWND page =
      CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_DENSITOMETER_PAGE), panel.floating,
                         DialogProc<"DensitometerPageProc", HandlePageMessage>, 0);
  RECT rect{};
  GetWindowRect(panel.floating, &rect);
  // Measured before FitFloatingWindow changes the height, since each later height is calculated
  // from this one. Taking it after a fit would make the error grow with each change of model.
  panel.floatingTemplateHeight = rect.bottom - rect.top;
  if (page != nullptr) {
    panel.rowPitch = MeasureRowPitch(page);
    SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  }
  FitFloatingWindow();
  // Shown without being activated, so the keyboard focus stays in the window the user was working
  // in.
  ShowWindow(panel.floating, SW_SHOWNA);
}

void ClosePanel() {
  DensitometerPanelState& panel = Panel();
  if (panel.docked) {
    const HWND tabs = TabControl();
    // A selected tab is left before it goes, so that the scan-control window is not left on a page
    // that no longer exists.
    if (tabs != nullptr && SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == kDensitometerTab) {
      SelectScanWindowTab(kFrameTab);
    }
    // Destroying the page runs OnDestroyPage, which takes the pictures off the items and stops the
    // timer. The tab is deleted after that.
    if (panel.page != nullptr) DestroyWindow(panel.page);
    if (tabs != nullptr) SendMessageA(tabs, TCM_DELETEITEM, kDensitometerTab, 0);
  } else if (panel.floating != nullptr) {
    DestroyWindow(panel.floating);  // with the page inside it
  }
  panel.floating = nullptr;
  panel.page = nullptr;
}

}  // namespace

// Gathers what one colour needs to pass through the corrections outside a full run: the engine's
// services, the tone settings built from the preview's own source and options, and the grey
// settings of the chain. It gives nothing when the preview, the current frame, the source or the
// options are missing.
std::optional<SampleCorrectionRoad> CurrentSampleCorrectionRoad() {
  const PreviewContext* const preview = RunningPreview();
  if (preview == nullptr || CurrentScanFrame() == nullptr) return std::nullopt;
  const PreviewEnvironment& env = preview->env;
  if (env.source == nullptr || env.options == nullptr) return std::nullopt;
  SampleCorrectionRoad road{
      {}, EngineSampleCorrection(ApplicationSampleCorrection(env.mode.transparency))};
  road.settings.tone =
      ContextForSource(*env.source, *env.options, env.mode.transparency, true).tone;
  // Has to follow the assignment above, which replaces the whole tone part and would overwrite it.
  road.settings.tone.sixteenBitPreview = true;
  road.settings.grey = ChainGreySettings();
  return road;
}

RgbSample CorrectDensitometerSample(RgbSample before, PixelPoint position, IntRect imageRect) {
  const FrameSettings* frame = CurrentScanFrame();
  return frame == nullptr ? before : CorrectedThroughFrame(before, *frame, position, imageRect);
}

DensitometerValues DensitometerColumnValues(DensitometerMode mode, RgbSample sample, bool gamutTest,
                                            std::optional<RgbSample>* printable) {
  const std::uint8_t rgb[3] = {sample.red, sample.green, sample.blue};
  // CMYK and HSL need the output's or the host's conversions and are handled here; the other
  // models are worked out by DensitometerReadout from the sample and the working gamma.
  switch (mode) {
    case DensitometerMode::Cmyk: {
      const CmykReading reading = ReadCmykInks(sample, gamutTest, CmykSettings(), HostCmyk());
      // Written only for a colour out of gamut, so the caller has to start with an empty optional
      // to read the answer from it. Null is allowed for callers that do not want it.
      if (gamutTest && reading.outOfGamut && printable != nullptr) *printable = reading.printable;
      return CmykInkReadout(reading.inks);
    }
    case DensitometerMode::Hsl: {
      std::int16_t hue = 0;
      std::uint8_t saturation = 0;
      std::uint8_t lightness = 0;
      (void)HostRgbToHsl(rgb, &hue, &saturation, &lightness);
      // A column has five values in every model; HSL fills three, and the rest are 0. The parts
      // start at 0 too, so a conversion that gives no answer shows zeros.
      return {hue, saturation, lightness, 0, 0};
    }
    default:
      return DensitometerReadout(mode, sample, DensitometerWorkingGamma());
  }
}

double DensitometerWorkingGamma() { return WorkingSpaceGammaOr18(Options().WorkingSpaceGamma); }

void CreateDensitometerPanel(HWND scanWindow, HWND mainWindow, void (*titlesChanged)()) {
  if (FindPanel() == nullptr) return;
  DensitometerPanelState& panel = Panel();
  panel.scanWindow = scanWindow;
  panel.mainWindow = mainWindow;
  panel.titlesChanged = titlesChanged;
  DensitometerPlacement stored;
  std::uint32_t size = 0;
  const ResourceFile store = PluginState().preferencesStore;
  // The stored record is taken only when its size matches the structure exactly and the read
  // succeeds. Otherwise the placement already in the state stays in force.
  if (GetRecordSize(store, kPlacementType, kPlacementId, &size) && size == sizeof stored &&
      ReadRecord(store, kPlacementType, kPlacementId, &stored, sizeof stored)) {
    panel.placement = stored;
  }
  panel.docked = panel.placement.docked != 0;
  // From here the preview can ask the panel for its channel table; DestroyDensitometerPanel takes
  // the callback away again.
  if (PreviewContext* const preview = RunningPreview()) {
    preview->env.separationPreview = PreviewChannelTable;
  }
  OpenPanel();
}

void DestroyDensitometerPanel() {
  // A null scan window marks a panel that was not created or is already destroyed, so a second
  // call neither saves nor closes anything.
  if (FindPanel() == nullptr || Panel().scanWindow == nullptr) return;
  DensitometerPanelState& panel = Panel();
  panel.placement.docked = panel.docked ? 1 : 0;
  (void)AddRecord(PluginState().preferencesStore, kPlacementType, kPlacementId, &panel.placement,
                  sizeof panel.placement, kPlacementName);
  ClosePanel();
  if (PreviewContext* const preview = RunningPreview()) preview->env.separationPreview = nullptr;
  // Must come after ClosePanel. Until the page is gone its items still show these bitmaps, and
  // clearing the map deletes them.
  panel.bitmaps.clear();
  panel.scanWindow = panel.mainWindow = nullptr;
  panel.titlesChanged = nullptr;
  // The region and the sample are dropped, so a panel created later starts empty instead of
  // showing values from the old preview.
  panel.loupeValid = false;
  panel.sampled = false;
}

void ToggleDensitometerPlacement() {
  if (FindPanel() == nullptr || Panel().scanWindow == nullptr) return;
  DensitometerPanelState& panel = Panel();
  // Closed while `docked` still has its old value, because ClosePanel uses it to choose between
  // removing the tab and destroying the window. Flipped first, it would leave the old page
  // standing.
  ClosePanel();
  panel.docked = !panel.docked;
  panel.bitmaps.clear();  // their background follows the page's new place
  OpenPanel();
  InvalidateRect(panel.scanWindow, nullptr, TRUE);
}

HWND DensitometerPage() {
  const DensitometerPanelState* const panel = FindPanel();
  return panel == nullptr ? nullptr : panel->page;
}
HWND GetFloatingDensitometer() {
  const DensitometerPanelState* const panel = FindPanel();
  return panel == nullptr || panel->docked ? nullptr : panel->floating;
}
bool DensitometerDocked() {
  const DensitometerPanelState* const panel = FindPanel();
  return panel != nullptr && panel->page != nullptr && panel->docked;
}
std::int16_t DensitometerRgbMask() {
  const DensitometerPanelState* const panel = FindPanel();
  return panel == nullptr ? kAllChannelsShown : panel->rgbMask;
}
std::int16_t DensitometerCmykMask() {
  const DensitometerPanelState* const panel = FindPanel();
  return panel == nullptr ? kAllChannelsShown : panel->cmykMask;
}

bool DensitometerShowsSeparation() {
  const DensitometerPanelState* const panel = FindPanel();
  return panel != nullptr && panel->proofPreview;
}

// True for either of two reasons: the panel's switch is on and the output has inks to show, or,
// unless previewOnly is set, a proof runs with its transforms. With a proof on and the switch off,
// passing false gives true and passing true gives false.
bool IsCmykReadoutActive(bool previewOnly) {
  if (DensitometerShowsSeparation() && OutputShowsInks()) return true;
  return !previewOnly && IsProofActive() && HasProofTransforms();
}

void MeasureDensitometerAtCursor() {
  if (FindPanel() == nullptr) return;
  DensitometerPanelState& panel = Panel();
  POINT cursor{};
  if (panel.mainWindow == nullptr || !GetCursorPos(&cursor)) return;
  // MeasureDensitometerAt takes its point in the main window's client coordinates.
  ScreenToClient(panel.mainWindow, &cursor);
  MeasureDensitometerAt(cursor);
}

void MeasureDensitometerAt(POINT point, const POINT* fixedPoint) {
  if (FindPanel() == nullptr) return;
  DensitometerPanelState& panel = Panel();
  const PreviewContext* const preview = PreviewWithImages();
  const HWND page = panel.page;
  // A locked panel keeps its last sample and its last loupe region.
  if (panel.locked || page == nullptr || preview == nullptr || preview->env.previewItem == nullptr)
    return;
  const PreviewEnvironment& env = preview->env;
  // Only the moving point is converted from the main window to the preview item. A fixed point
  // must already be in the item's coordinates, since it goes to ImagePointOf as it is.
  MapWindowPoints(panel.mainWindow, env.previewItem, &point, 1);
  const PreviewImageStore& store = preview->store;
  // The lock gives access to the pixels and is held until the function ends; the reads below go
  // through its view.
  DibLock before(store.renderImage);
  if (!before) return;
  const int width = before.View().width;
  const int height = before.View().height;
  const std::optional<PixelPoint> image = ImagePointOf(env, point, width, height);
  if (!LoupeHeld()) {
    // Off the preview the loupe turns empty, but the last sample stays and its values remain on
    // show, because the function then returns before storing a new one.
    panel.loupeValid = image.has_value();
    if (image) {
      RECT loupe{};
      (void)ItemClientRect(page, IDC_DENSITO_LOUPE, &loupe);
      panel.loupe =
          LoupeRegionAround(image->x, image->y, loupe.right, loupe.bottom, 1, width, height);
    }
    PaintLoupe(page);
  }
  // A fixed point is read as one pixel; the mouse reads the options' square around it.
  const std::optional<PixelPoint> sample =
      fixedPoint != nullptr ? ImagePointOf(env, *fixedPoint, width, height) : image;
  if (!sample) return;
  // A negative option counts as 0, which reads a single pixel.
  const int radius = fixedPoint != nullptr ? 0 : std::max<int>(Options().General_Densio_Radius, 0);
  panel.before = FromColourRef(AverageDibColor(before.View(), sample->x, sample->y, radius));
  panel.position = *sample;
  // The corrections get the whole image as the sample's surroundings, together with the position
  // in it. All three are kept, so a later refresh can correct the same sample anew after the
  // frame's settings have changed.
  panel.sampleRect = {0, 0, width, height};
  panel.sampled = true;
  RefreshDensitometer();
}

// Stores a third colour beside the before and after samples, taken either from the display image
// or by correcting the before sample. It needs an earlier measurement for the position and does
// not refresh the panel itself.
void SetDensitometerReference(bool displayed) {
  if (FindPanel() == nullptr) return;
  DensitometerPanelState& panel = Panel();
  const PreviewContext* const preview = PreviewWithImages();
  if (!panel.sampled || preview == nullptr) return;
  if (!displayed) {
    panel.third = CorrectedSample(panel.before);
    return;
  }
  const DibLock shown(preview->store.displayImage);
  if (!shown) return;
  const int radius = std::max<int>(Options().General_Densio_Radius, 0);
  // The position was found on the render image and is used unchanged on the display image, so both
  // images must have the same size for the colours to belong together.
  panel.third =
      FromColourRef(AverageDibColor(shown.View(), panel.position.x, panel.position.y, radius));
}

void PaintLoupeFrameImage(const RECT* paint) {
  const HWND page = DensitometerPage();
  if (page == nullptr) return;
  // Whatever changed the frame's picture may also have changed its corrections, so the after
  // column is brought up to date first. An unchanged colour costs little, as the cache ends the
  // refresh early.
  RefreshDensitometer();
  DrawLoupeFrameImage(page, paint);
}

void RefreshDensitometer(bool force) {
  if (FindPanel() == nullptr) return;
  DensitometerPanelState& panel = Panel();
  const HWND page = panel.page;
  if (panel.locked || page == nullptr) return;
  // Without images or a sample the labels still follow the model and the masks, while the values
  // and the swatch are left alone.
  if (!PreviewImagesExist() || !panel.sampled) {
    SetDensitometerChannelLabels(page);
    return;
  }
  const DensitometerMode mode = Mode();
  RgbSample before = panel.before;
  RgbSample third = panel.third;
  // The corrections get the sample in colour; the reduction to grey below is applied to their
  // result. Greying first would hide from them the colour they work on.
  RgbSample after = CorrectedSample(before);
  if (mode == DensitometerMode::Grey || FrameIsGrey()) {
    after = GreySample(after, true);
    before = GreySample(before, true);
    third = GreySample(third, false);
  }
  if (force) panel.cache.valid = false;
  // The cache covers the model, the kind of output and the three colours as shown. Anything else
  // that alters the readout, such as the output switch or the separation options, has to clear it
  // or pass `force`.
  if (DensitometerUnchanged(panel.cache, mode, RgbOutput(), after, before, third)) return;
  panel.cache = {true, mode, RgbOutput(), after, before, third};
  panel.gamutWarning = false;
  SetDensitometerChannelLabels(page);
  WriteValues(page, mode, after, before);
  // Stored before the swatch is painted, since PaintSwatch takes its colours from the state and
  // also runs later on its own WM_PAINT.
  panel.shownBefore = before;
  panel.shownAfter = after;
  PaintSwatch(page);
  // Comes after WriteValues, which decides whether the gamut picture shows the warning.
  ShowOutputIndicator(page);
}

void SetDensitometerChannelLabels(HWND page) {
  if (page == nullptr || FindPanel() == nullptr) return;
  DensitometerPanelState& panel = Panel();
  const DensitometerMode mode = Mode();
  const bool rgbFrame = !FrameIsGrey();
  const bool cmykActive = IsCmykReadoutActive(false) && !RgbOutput();
  std::uint32_t hidden = 0;
  bool grey = false;
  // The labels mark hidden channels just where the preview applies that mask: for RGB on a colour
  // frame, while no inks are shown or the output is RGB. In the other cases `hidden` stays 0, even
  // if the mask still leaves channels out.
  if (mode == DensitometerMode::Rgb && rgbFrame && (!IsCmykReadoutActive(false) || RgbOutput())) {
    hidden = HiddenChannels(panel.rgbMask, kRgbChannels);
    grey = true;
  } else if (mode == DensitometerMode::Cmyk && cmykActive) {
    hidden = HiddenChannels(panel.cmykMask, kCmykChannels);
    grey = true;
  }
  const DensitometerLabels labels = DensitometerLabelBitmaps(mode, hidden, grey);
  const int rows = DensitometerRows(mode);
  for (std::size_t i = 0; i < kRowCount; ++i) {
    const int row = static_cast<int>(i) + 1;
    // Rows 2 and 3 appear from three values on, and rows 4 and 5 together from four on. A model
    // with one value keeps row 1 alone.
    const bool shown = row == 1 || (row <= 3 && rows >= 3) || (row >= 4 && rows >= 4);
    SetPicture(page, kLabelItems[i], labels[i]);
    for (int item : {kLabelItems[i], kBeforeItems[i], kAfterItems[i]}) ShowItem(page, item, shown);
    ShowItem(page, kArrowItems[i], shown || row == 1);
    ShowItem(page, kMiddleItems[i], false);
  }
}

void RefreshOrientationIcons(HWND page) {
  if (page == nullptr || FindPanel() == nullptr) return;
  const FrameSettings* frame = CurrentScanFrame();
  // Without a frame the icons show an image that is neither turned nor mirrored, but the hold icon
  // still follows its option.
  const OrientationIcons icons =
      frame != nullptr ? OrientationIconBitmaps(frame->quarterTurns, frame->flipHorizontal != 0,
                                                frame->flipVertical != 0, LoupeHeld())
                       : OrientationIconBitmaps(0, false, false, LoupeHeld());
  SetPicture(page, IDC_DENSITO_TURNS, icons.turns);
  SetPicture(page, IDC_DENSITO_FLIP_HORIZONTAL, icons.flipHorizontal);
  SetPicture(page, IDC_DENSITO_FLIP_VERTICAL, icons.flipVertical);
  SetPicture(page, IDC_DENSITO_HOLD, icons.loupeHold);
}

// The selective colour dialog's pick.
std::optional<RgbSample> CorrectedPreviewSampleAt(POINT screen, const FrameSettings& frame) {
  // Works from a screen position and needs no panel, just the preview and its images. The
  // corrections are those of the frame handed in, not of the current one, yet a current frame must
  // exist, or the sample comes back uncorrected.
  const PreviewContext* const preview = PreviewWithImages();
  if (preview == nullptr || preview->env.previewItem == nullptr) return std::nullopt;
  const PreviewEnvironment& env = preview->env;
  POINT item = screen;
  ScreenToClient(env.previewItem, &item);
  DibLock before(preview->store.renderImage);
  if (!before) return std::nullopt;
  const int width = before.View().width;
  const int height = before.View().height;
  const std::optional<PixelPoint> image = ImagePointOf(env, item, width, height);
  // A point beside the preview gives no colour at all, so the caller can tell it from a black
  // pixel.
  if (!image) return std::nullopt;
  const RgbSample sample = FromColourRef(AverageDibColor(before.View(), image->x, image->y, 0));
  return CorrectedThroughFrame(sample, frame, *image, {0, 0, width, height});
}

}  // namespace vq
