/*
 * Runs a palette dialog with one block of colour readouts for each fixed preview point. Its state
 * lives in the main window's session and is looked up again by each entry point. A refresh maps
 * every set marker to the render image, averages the pixels around it, applies the frame's
 * corrections and rewrites a block only if its samples, model or tool-dialog state changed;
 * clearing a block's `valid` flag forces the rewrite. Layout works from the control rectangles
 * recorded when the dialog starts, so it depends on OnInit having run.
 */
#include "host/fixed_pipette_palette.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "color/colour_space_math.h"
#include "color/colour_state.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "host/densitometer_panel.h"
#include "host/densitometer_rules.h"
#include "host/main_window_frames.h"
#include "host/main_window_state.h"
#include "host/own_colour_conversions.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window_view.h"
#include "pipeline/frame_outlines.h"
#include "raw/picture_settings_window.h"
#include "tone/resource_ids.h"
#include "ui/colour_swatch.h"
#include "ui/dialog_items.h"
#include "ui/dib_colour_passes.h"
#include "ui/dib_section.h"
#include "ui/drawing_helpers.h"
#include "ui/help_line.h"
#include "ui/module_resources.h"
#include "ui/tooltips.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

constexpr int kRows = 5;
// Restoring at the start and saving after a move must use the same slot, or the palette would not
// come back where it was left.
constexpr int kPositionSlot = 27;
constexpr int kCloseCommand = 40007;
constexpr int kBelowLowerSeparator = 10;  // pixels of window below the last block
constexpr int kSwatchFrame = 2;
constexpr COLORREF kSelectedLabel = RGB(255, 0, 0);

// The controls of one point's block.
struct PointControls {
  // Index r in each column is readout row r. A visible row has either its middle cell or its
  // arrow, never both.
  std::array<int, kRows> label, before, middle, after, arrow;
  int swatch, gamut, number;
};

// The index here is also the index of the point in the markers, the stored models and the
// per-point arrays of the palette state, so the order of the blocks must stay as it is.
constexpr std::array<PointControls, kFixedMarkerCount> kPoints{{
    {{IDC_FIXED_PIPETTE_1_LABEL_1, IDC_FIXED_PIPETTE_1_LABEL_2, IDC_FIXED_PIPETTE_1_LABEL_3,
      IDC_FIXED_PIPETTE_1_LABEL_4, IDC_FIXED_PIPETTE_1_LABEL_5},
     {IDC_FIXED_PIPETTE_1_BEFORE_1, IDC_FIXED_PIPETTE_1_BEFORE_2, IDC_FIXED_PIPETTE_1_BEFORE_3,
      IDC_FIXED_PIPETTE_1_BEFORE_4, IDC_FIXED_PIPETTE_1_BEFORE_5},
     {IDC_FIXED_PIPETTE_1_MIDDLE_1, IDC_FIXED_PIPETTE_1_MIDDLE_2, IDC_FIXED_PIPETTE_1_MIDDLE_3,
      IDC_FIXED_PIPETTE_1_MIDDLE_4, IDC_FIXED_PIPETTE_1_MIDDLE_5},
     {IDC_FIXED_PIPETTE_1_AFTER_1, IDC_FIXED_PIPETTE_1_AFTER_2, IDC_FIXED_PIPETTE_1_AFTER_3,
      IDC_FIXED_PIPETTE_1_AFTER_4, IDC_FIXED_PIPETTE_1_AFTER_5},
     {IDC_FIXED_PIPETTE_1_ARROW_1, IDC_FIXED_PIPETTE_1_ARROW_2, IDC_FIXED_PIPETTE_1_ARROW_3,
      IDC_FIXED_PIPETTE_1_ARROW_4, IDC_FIXED_PIPETTE_1_ARROW_5},
     IDC_FIXED_PIPETTE_1_SWATCH,
     IDC_FIXED_PIPETTE_1_GAMUT,
     IDC_FIXED_PIPETTE_1_NUMBER},
    {{IDC_FIXED_PIPETTE_2_LABEL_1, IDC_FIXED_PIPETTE_2_LABEL_2, IDC_FIXED_PIPETTE_2_LABEL_3,
      IDC_FIXED_PIPETTE_2_LABEL_4, IDC_FIXED_PIPETTE_2_LABEL_5},
     {IDC_FIXED_PIPETTE_2_BEFORE_1, IDC_FIXED_PIPETTE_2_BEFORE_2, IDC_FIXED_PIPETTE_2_BEFORE_3,
      IDC_FIXED_PIPETTE_2_BEFORE_4, IDC_FIXED_PIPETTE_2_BEFORE_5},
     {IDC_FIXED_PIPETTE_2_MIDDLE_1, IDC_FIXED_PIPETTE_2_MIDDLE_2, IDC_FIXED_PIPETTE_2_MIDDLE_3,
      IDC_FIXED_PIPETTE_2_MIDDLE_4, IDC_FIXED_PIPETTE_2_MIDDLE_5},
     {IDC_FIXED_PIPETTE_2_AFTER_1, IDC_FIXED_PIPETTE_2_AFTER_2, IDC_FIXED_PIPETTE_2_AFTER_3,
      IDC_FIXED_PIPETTE_2_AFTER_4, IDC_FIXED_PIPETTE_2_AFTER_5},
     {IDC_FIXED_PIPETTE_2_ARROW_1, IDC_FIXED_PIPETTE_2_ARROW_2, IDC_FIXED_PIPETTE_2_ARROW_3,
      IDC_FIXED_PIPETTE_2_ARROW_4, IDC_FIXED_PIPETTE_2_ARROW_5},
     IDC_FIXED_PIPETTE_2_SWATCH,
     IDC_FIXED_PIPETTE_2_GAMUT,
     IDC_FIXED_PIPETTE_2_NUMBER},
    {{IDC_FIXED_PIPETTE_3_LABEL_1, IDC_FIXED_PIPETTE_3_LABEL_2, IDC_FIXED_PIPETTE_3_LABEL_3,
      IDC_FIXED_PIPETTE_3_LABEL_4, IDC_FIXED_PIPETTE_3_LABEL_5},
     {IDC_FIXED_PIPETTE_3_BEFORE_1, IDC_FIXED_PIPETTE_3_BEFORE_2, IDC_FIXED_PIPETTE_3_BEFORE_3,
      IDC_FIXED_PIPETTE_3_BEFORE_4, IDC_FIXED_PIPETTE_3_BEFORE_5},
     {IDC_FIXED_PIPETTE_3_MIDDLE_1, IDC_FIXED_PIPETTE_3_MIDDLE_2, IDC_FIXED_PIPETTE_3_MIDDLE_3,
      IDC_FIXED_PIPETTE_3_MIDDLE_4, IDC_FIXED_PIPETTE_3_MIDDLE_5},
     {IDC_FIXED_PIPETTE_3_AFTER_1, IDC_FIXED_PIPETTE_3_AFTER_2, IDC_FIXED_PIPETTE_3_AFTER_3,
      IDC_FIXED_PIPETTE_3_AFTER_4, IDC_FIXED_PIPETTE_3_AFTER_5},
     {IDC_FIXED_PIPETTE_3_ARROW_1, IDC_FIXED_PIPETTE_3_ARROW_2, IDC_FIXED_PIPETTE_3_ARROW_3,
      IDC_FIXED_PIPETTE_3_ARROW_4, IDC_FIXED_PIPETTE_3_ARROW_5},
     IDC_FIXED_PIPETTE_3_SWATCH,
     IDC_FIXED_PIPETTE_3_GAMUT,
     IDC_FIXED_PIPETTE_3_NUMBER},
    {{IDC_FIXED_PIPETTE_4_LABEL_1, IDC_FIXED_PIPETTE_4_LABEL_2, IDC_FIXED_PIPETTE_4_LABEL_3,
      IDC_FIXED_PIPETTE_4_LABEL_4, IDC_FIXED_PIPETTE_4_LABEL_5},
     {IDC_FIXED_PIPETTE_4_BEFORE_1, IDC_FIXED_PIPETTE_4_BEFORE_2, IDC_FIXED_PIPETTE_4_BEFORE_3,
      IDC_FIXED_PIPETTE_4_BEFORE_4, IDC_FIXED_PIPETTE_4_BEFORE_5},
     {IDC_FIXED_PIPETTE_4_MIDDLE_1, IDC_FIXED_PIPETTE_4_MIDDLE_2, IDC_FIXED_PIPETTE_4_MIDDLE_3,
      IDC_FIXED_PIPETTE_4_MIDDLE_4, IDC_FIXED_PIPETTE_4_MIDDLE_5},
     {IDC_FIXED_PIPETTE_4_AFTER_1, IDC_FIXED_PIPETTE_4_AFTER_2, IDC_FIXED_PIPETTE_4_AFTER_3,
      IDC_FIXED_PIPETTE_4_AFTER_4, IDC_FIXED_PIPETTE_4_AFTER_5},
     {IDC_FIXED_PIPETTE_4_ARROW_1, IDC_FIXED_PIPETTE_4_ARROW_2, IDC_FIXED_PIPETTE_4_ARROW_3,
      IDC_FIXED_PIPETTE_4_ARROW_4, IDC_FIXED_PIPETTE_4_ARROW_5},
     IDC_FIXED_PIPETTE_4_SWATCH,
     IDC_FIXED_PIPETTE_4_GAMUT,
     IDC_FIXED_PIPETTE_4_NUMBER},
}};

// Indexed by the numeric value of DensitometerMode: ShowModelMenu casts the index to the mode, so
// the names must follow the order of that enumeration.
constexpr std::array<int, 7> kModelNames{
    IDS_CHANNEL_RGB,       IDS_CHANNEL_CMYK,       IDS_DENSITO_MODEL_LAB, IDS_DENSITO_MODEL_CMY,
    IDS_DENSITO_MODEL_HSL, IDS_DENSITO_MODEL_GREY, IDS_DENSITO_MODEL_LCH};

// Every control of a block, in the order of the point table.
std::vector<int> BlockControls(int point) {
  const PointControls& p = kPoints[static_cast<std::size_t>(point)];
  std::vector<int> ids;
  // Five columns of five rows and three single controls make 28 ids for a block.
  for (const auto* column : {&p.label, &p.before, &p.middle, &p.after, &p.arrow})
    ids.insert(ids.end(), column->begin(), column->end());
  ids.insert(ids.end(), {p.swatch, p.gamut, p.number});
  return ids;
}

// Ids that belong to no block, such as the separators, give no value, and HandleCommand then
// ignores them.
std::optional<int> BlockOfControl(int id) {
  for (int point = 0; point < kFixedMarkerCount; ++point) {
    const std::vector<int> ids = BlockControls(point);
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return point;
  }
  return std::nullopt;
}

MainWindowSession* Run() { return RunningMainWindow(); }

FixedPipettePaletteState* State() {
  MainWindowSession* const g = Run();
  return g != nullptr ? &g->fixedPipettes : nullptr;
}

// The markers are part of the preview's view, so both the preview and its view must exist; the
// callers treat null as having no points.
PreviewMarkers* Markers() {
  FramePreview* const preview = CurrentFramePreview();
  return preview != nullptr && preview->view != nullptr ? &preview->view->markers : nullptr;
}

// SetModel assigns through this result, so FixedPointModels has to refer to the storage in the
// options; with a copy the user's choice would be lost.
FixedPointModels Models() { return PluginState().settings.options.Internal_fixPipColMod; }

DensitometerMode ModelOf(int point) {
  return DensitometerModeFrom(Models()[static_cast<std::size_t>(point)]);
}

bool ToolDialogRunning() {
  const MainWindowSession* const g = Run();
  return g != nullptr && g->toolDialogRunning;
}

// Both preview images exist: what a reading needs.
const PreviewContext* MeasurablePreview() {
  const PreviewContext* const preview = RunningPreview();
  if (preview == nullptr || !preview->store.renderImage || !preview->store.displayImage)
    return nullptr;
  return preview;
}

// MapWindowPoints takes the rectangle as two points and moves both from screen to client
// coordinates. A missing item gives an empty rectangle at 0, 0.
RECT RectInClient(HWND window, int id) {
  RECT r{};
  if (const HWND item = GetDlgItem(window, id)) {
    GetWindowRect(item, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}

void Show(HWND window, int id, bool shown) {
  if (const HWND item = GetDlgItem(window, id)) ShowWindow(item, shown ? SW_SHOWNA : SW_HIDE);
}

// Loads a bitmap at its first use and keeps it in the map, which owns it until OnDestroy clears
// the map. Several controls may show the same handle, so callers must not delete it.
HBITMAP PaletteBitmap(FixedPipettePaletteState& s, int id) {
  auto it = s.bitmaps.find(id);
  if (it == s.bitmaps.end()) {
    const HBITMAP bitmap = LoadPageBitmap(ModuleInstance(), MAKEINTRESOURCEA(id), false);
    it = s.bitmaps.emplace(id, GdiObject<HBITMAP>(bitmap)).first;
  }
  return it->second.Get();
}

// Tells the shared pictures from copies: a static control may replace a bitmap that has an alpha
// channel with a copy of its own, and only such a copy may be deleted by the code that takes it
// out.
bool IsPaletteBitmap(const FixedPipettePaletteState& s, HBITMAP bitmap) {
  return std::any_of(s.bitmaps.begin(), s.bitmaps.end(),
                     [bitmap](const auto& entry) { return entry.second.Get() == bitmap; });
}

// Sets a picture item; a copy the item made of an earlier picture is its own to delete.
void SetPicture(FixedPipettePaletteState& s, int item, int bitmapId) {
  const HBITMAP bitmap = bitmapId != 0 ? PaletteBitmap(s, bitmapId) : nullptr;
  const HWND control = GetDlgItem(s.window, item);
  // An unchanged picture is not set again, which saves a repaint. If the control holds a copy of
  // its own, the handles differ and the picture is set anew.
  if (control == nullptr ||
      reinterpret_cast<HBITMAP>(SendMessageA(control, STM_GETIMAGE, IMAGE_BITMAP, 0)) == bitmap)
    return;
  const auto previous = reinterpret_cast<HBITMAP>(
      SendMessageA(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  if (previous != nullptr && !IsPaletteBitmap(s, previous)) {
    // The owner object deletes the copy when this block ends.
    const GdiObject<HBITMAP> taken(previous);
  }
}

// The sampling square's mean at a point of the given image; black when it cannot be read.
RgbSample SampleAt(const PackedDib& image, PixelPoint at) {
  const DibLock lock(image);
  if (!lock) return {};
  // A negative stored radius counts as 0.
  const int radius = std::max<int>(PluginState().settings.options.General_Densio_Radius, 0);
  const DibView& view = lock.View();
  // Only the upper limits are applied here, because ImagePositionOf already keeps both coordinates
  // at 0 or above.
  const ColourRef c = AverageDibColor(view, std::min(at.x, view.width - 1),
                                      std::min(at.y, view.height - 1), radius);
  return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

// A point of the preview item on the preview image, as the densitometer maps it.
std::optional<std::pair<PixelPoint, IntRect>> ImagePositionOf(int index) {
  // No value comes back for an unset marker, a missing preview image, a failed lock or a preview
  // without extent. A refresh then skips the point and leaves its block as it was.
  const PreviewMarkers* markers = Markers();
  const PreviewContext* preview = MeasurablePreview();
  FramePreview* const frames = CurrentFramePreview();
  if (markers == nullptr || preview == nullptr || frames == nullptr ||
      markers->set[static_cast<std::size_t>(index)] == 0) {
    return std::nullopt;
  }
  const DibLock lock(preview->store.renderImage);
  if (!lock) return std::nullopt;
  const IntRect bounds = UnorientedClientRect(*frames);
  const int w = bounds.right - bounds.left;
  const int h = bounds.bottom - bounds.top;
  if (w <= 0 || h <= 0) return std::nullopt;
  const PixelPoint p = markers->pixel[static_cast<std::size_t>(index)];
  const int width = lock.View().width;
  const int height = lock.View().height;
  // Integer scaling from the preview's client area to the render image: x = 150 in a client 400
  // wide gives 150 * 1000 / 400 = 375 on an image 1000 wide. A marker at x = 400 would give 1000,
  // one past the last column, so the clamp makes it 999. The rectangle returned beside it is the
  // whole image.
  return std::pair{PixelPoint{std::clamp(p.x * width / w, 0, width - 1),
                              std::clamp(p.y * height / h, 0, height - 1)},
                   IntRect{0, 0, width, height}};
}

// The corrected sample of a point: its uncorrected one through the frame's corrections.
RgbSample CorrectedAt(const FixedPointMeasurement& m) {
  return CorrectDensitometerSample(m.colour, m.position, m.imageRect);
}

// Holds the shared Lab tables for one refresh, taken when the first readout needs them.
class LabTablesForRefresh {
 public:
  LabTablesForRefresh() = default;
  ~LabTablesForRefresh() {
    if (held_) ReleaseLabTables();
  }
  // A copy would release the same tables a second time in its destructor.
  LabTablesForRefresh(const LabTablesForRefresh&) = delete;
  LabTablesForRefresh& operator=(const LabTablesForRefresh&) = delete;
  // Takes the tables (once) for a model that converts through Lab.
  void HoldFor(DensitometerMode mode) {
    // Once the tables are held, further calls return here, so one acquisition is matched by the
    // one release in the destructor. A refresh that shows none of these three models never takes
    // the tables.
    if (held_ || (mode != DensitometerMode::Lab && mode != DensitometerMode::Lch &&
                  mode != DensitometerMode::Cmyk)) {
      return;
    }
    AcquireLabTables(DensitometerWorkingGamma());
    held_ = true;
  }
  // Takes the tables itself if no earlier call did, because LabOfHeldTables needs them to be held.
  LabValues Lab(RgbSample s) {
    HoldFor(DensitometerMode::Lab);
    return LabOfHeldTables(s.red, s.green, s.blue);
  }

 private:
  bool held_ = false;
};

// A grey sample as the display shows grey through the grey input's transform, while it is
// active; as it is otherwise.
RgbSample GreyThroughTransform(RgbSample grey) {
  const ColourState& state = GlobalColourState();
  constexpr int kGrey = static_cast<int>(StateTransform::GreyToInternal);
  const TransformHandle transform = state.transforms[kGrey].get();
  if (!state.active[kGrey] || transform == nullptr) return grey;
  // The result goes to a separate buffer, so a failed transform leaves the sample intact and it is
  // returned just as it is for an inactive transform.
  std::uint8_t rgb[3] = {grey.red, grey.green, grey.blue};
  if (!TransformGreyRowsToDisplay(transform, &grey.red, rgb, 1, 1, 1, 1, 3, 3, 1)) return grey;
  return {rgb[0], rgb[1], rgb[2]};
}

// Lab and Lch are worked out here with the tables of this refresh and fill three of the five
// values, the rest being 0. The other models go to DensitometerColumnValues. Only that path gets
// `printable`, so for Lab and Lch it keeps what the caller put there.
DensitometerValues ColumnValues(DensitometerMode mode, RgbSample sample, bool gamutTest,
                                std::optional<RgbSample>* printable, LabTablesForRefresh& lab) {
  if (mode == DensitometerMode::Lab) {
    const LabValues v = lab.Lab(sample);
    return {v.lightness, v.a, v.b, 0, 0};
  }
  if (mode == DensitometerMode::Lch) {
    const LabValues v = lab.Lab(sample);
    const Lch lch = LabToLch(v.lightness, v.a, v.b);
    return {lch.lightness, lch.chroma, lch.hue, 0, 0};
  }
  return DensitometerColumnValues(mode, sample, gamutTest, printable);
}

void SetReadoutLayout(FixedPipettePaletteState& s, int point, DensitometerMode mode,
                      bool toolDialog) {
  const PointControls& p = kPoints[static_cast<std::size_t>(point)];
  const DensitometerLabels labels = DensitometerLabelBitmaps(mode, 0, false);
  // This choice settles which rows appear and whether the middle cells or the arrows stand between
  // before and after. Labels are loaded only for visible rows, so a hidden row keeps its old
  // picture until a model shows it again.
  const FixedPointCells cells = FixedPointCellsFor(mode, toolDialog);
  for (std::size_t r = 0; r < kRows; ++r) {
    const bool row = cells.row[r];
    if (row) SetPicture(s, p.label[r], labels[r]);
    Show(s.window, p.label[r], row);
    Show(s.window, p.before[r], row);
    Show(s.window, p.after[r], row);
    Show(s.window, p.middle[r], row && cells.middle);
    Show(s.window, p.arrow[r], row && !cells.middle);
  }
}

// Paints from the values the last UpdateDensitometer stored and measures nothing, so a repaint
// needs no access to the image. The tool-dialog state is the stored one too, so the division of
// the swatch matches the colours in it.
void PaintSwatch(FixedPipettePaletteState& s, int point) {
  const PointControls& p = kPoints[static_cast<std::size_t>(point)];
  const HWND item = GetDlgItem(s.window, p.swatch);
  if (item == nullptr || !IsWindowVisible(item)) return;
  RECT client{};
  GetClientRect(item, &client);
  const bool dialog = s.drawn[static_cast<std::size_t>(point)].toolDialogRunning;
  const FixedPointSamples& shown = s.shown[static_cast<std::size_t>(point)];
  const std::array<int, 3> edges = FixedPointSwatchEdges(client.right, dialog);
  const auto colour = [](RgbSample c) { return RGB(c.red, c.green, c.blue); };
  PaintColorSwatch(item, 0, {0, 0, edges[0], client.bottom}, colour(shown.before));
  if (dialog)
    PaintColorSwatch(item, 0, {edges[0], 0, edges[1], client.bottom}, colour(shown.reference));
  PaintColorSwatch(item, 0, {edges[1], 0, edges[2], client.bottom}, colour(shown.after));
  // Painted last because it covers the upper half of the after strip: the printable colour then
  // stands above the corrected one. Without a printable colour the strip stays whole.
  if (const auto& printable = s.printable[static_cast<std::size_t>(point)]) {
    PaintColorSwatch(item, 0, {edges[1], 0, edges[2], client.bottom / 2}, colour(*printable));
  }
}

void WriteColumn(HWND window, const std::array<int, kRows>& items, const DensitometerValues& values,
                 int rows) {
  for (int r = 0; r < rows; ++r) {
    (void)SetItemLongIfChanged(window, items[static_cast<std::size_t>(r)],
                               values[static_cast<std::size_t>(r)], true);
  }
}

// One point's readout: its three samples, drawn only when they or the model changed.
void UpdateDensitometer(FixedPipettePaletteState& s, int point, const FixedPointMeasurement& m,
                        LabTablesForRefresh& lab) {
  const auto index = static_cast<std::size_t>(point);
  const RgbSample before = m.colour;
  const FrameSettings& frame = MainCurrentFrame();
  const DensitometerMode mode = ModelOf(point);
  const bool dialog = ToolDialogRunning();
  // Any colour mode other than Color counts as grey here.
  const bool greyFrame = frame.colorMode != FrameColorMode::Color;
  FixedPointSamples samples =
      ReduceFixedPointSamples({before, s.reference[index], CorrectedAt(m)}, mode, greyFrame);
  // The Grey model keeps the sample's own grey value. The other models read the grey as the
  // display shows it, so all three samples take the same transform.
  if (greyFrame && mode != DensitometerMode::Grey) {
    for (RgbSample* sample : {&samples.before, &samples.reference, &samples.after})
      *sample = GreyThroughTransform(*sample);
  }
  // The comparison uses the reduced and transformed samples, which are what the block displays.
  // The stored model and dialog state take part as well, since either can change the layout while
  // the colours stay the same.
  if (FixedPointUnchanged(s.drawn[index], mode, dialog, samples)) return;
  s.drawn[index] = {true, mode, dialog, samples};
  s.shown[index] = samples;
  // Cleared before the columns are written because only the after column, the one with the gamut
  // test, can fill it. A value left from an earlier sample would otherwise light the gamut picture
  // and split the swatch.
  s.printable[index].reset();
  SetReadoutLayout(s, point, mode, dialog);
  const PointControls& p = kPoints[index];
  const int rows = DensitometerRows(mode);
  lab.HoldFor(mode);  // the output tables' inks convert through Lab too
  WriteColumn(s.window, p.before, ColumnValues(mode, samples.before, false, nullptr, lab), rows);
  if (dialog) {
    WriteColumn(s.window, p.middle, ColumnValues(mode, samples.reference, false, nullptr, lab),
                rows);
  }
  WriteColumn(s.window, p.after, ColumnValues(mode, samples.after, true, &s.printable[index], lab),
              rows);
  // Has to follow the after column, whose gamut test decides whether there is a printable colour.
  SetPicture(s, p.gamut, s.printable[index] ? IDB_DENSITO_GAMUT_ON : IDB_DENSITO_GAMUT_OFF);
  // Only marks the swatch for painting; its subclass procedure draws it from the stored values
  // when WM_PAINT arrives.
  InvalidateRect(GetDlgItem(s.window, p.swatch), nullptr, FALSE);
}

// The label colour is chosen in WM_CTLCOLORSTATIC, which is sent when a label paints, so a new
// selection becomes visible only through this repaint. All labels are included, which covers both
// the old and the new selection.
void RedrawLabels(FixedPipettePaletteState& s) {
  for (const PointControls& p : kPoints)
    InvalidateRect(GetDlgItem(s.window, p.number), nullptr, TRUE);
}

void Select(FixedPipettePaletteState& s, int point) {
  if (s.selected == point) return;
  s.selected = point;
  RedrawLabels(s);
}

// The bottom of the last before cell that the rows of the given points show.
int LastRowBottom(const FixedPipettePaletteState& s, std::initializer_list<int> points) {
  // Neighbouring points share a separator, so the longer readout decides: models with 3 and 4 rows
  // give rows = 4, and the fourth before cell (index 3) of each point is looked up. The rectangles
  // are the recorded ones, so the result does not depend on earlier moves.
  int rows = 1;
  for (int point : points) rows = std::max(rows, DensitometerRows(ModelOf(point)));
  int bottom = 0;
  for (int point : points) {
    const int id =
        kPoints[static_cast<std::size_t>(point)].before[static_cast<std::size_t>(rows - 1)];
    bottom = std::max<int>(bottom, s.templateRects.at(id).bottom);
  }
  return bottom;
}

// Starts from the recorded rectangle and not from the present place, so repeated layouts do not
// add up. `bottom` is an absolute value that replaces the shifted one. An id that OnInit did not
// record makes `at` throw.
void MoveControl(FixedPipettePaletteState& s, int id, int dy, std::optional<int> bottom = {}) {
  RECT r = s.templateRects.at(id);
  OffsetRect(&r, 0, dy);
  if (bottom) r.bottom = *bottom;
  (void)MoveItemToRect(s.window, id, r, true, false);
}

// A place that another own window covers (the built-in one lies on the scan-control
// window's tools) gives way to the first free one below the scan-control window, the
// floating densitometer or the main window that fits on the work area.
void KeepOwnWindowsUncovered(HWND window) {
  RECT own{};
  GetWindowRect(window, &own);
  // Hidden windows are left out because they cover nothing. The order of the list is also the
  // order in which the places below the windows are tried.
  std::vector<RECT> others;
  for (const HWND other :
       {ScanWindowHandle(), GetFloatingDensitometer(), PluginState().mainWindow}) {
    RECT r{};
    if (other != nullptr && IsWindowVisible(other) && GetWindowRect(other, &r)) others.push_back(r);
  }
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const auto free = [&](const RECT& place) {
    RECT overlap{};
    return place.right <= work.right && place.bottom <= work.bottom &&
           std::none_of(others.begin(), others.end(), [&](const RECT& r) {
             // IntersectRect gives FALSE for rectangles that only share an edge, so a place that
             // begins exactly at another window's bottom counts as free.
             return IntersectRect(&overlap, &place, &r) != FALSE;
           });
  };
  // A window that covers nothing stays where the user or the saved position put it.
  if (free(own)) return;
  for (const RECT& r : others) {
    RECT place = own;
    // Lines the palette up with the other window's left edge and puts it directly below: from left
    // 50, top 60 to a window with left 200, bottom 400 the offsets are 150 and 340. If no such
    // place is free, the palette is not moved.
    OffsetRect(&place, r.left - own.left, r.bottom - own.top);
    if (!free(place)) continue;
    SetWindowPos(window, nullptr, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
}

// The window for the point count: the separators cut to the rows shown, the lower blocks
// moved up to them, and the window fitted around the blocks in use.
void LayoutPalette(FixedPipettePaletteState& s) {
  const PreviewMarkers* markers = Markers();
  const int n = markers != nullptr ? FixedPointCount(*markers) : 0;
  // Without a point there is nothing to fit, and n - 1 below would select point -1.
  if (s.window == nullptr || n == 0) return;
  // The selection falls back to the last remaining point when the selected one is gone.
  if (s.selected >= n) Select(s, n - 1);
  const RECT upper = s.templateRects.at(IDC_FIXED_PIPETTE_UPPER_SEPARATOR);
  const int upperBottom = n >= 2 ? LastRowBottom(s, {0, 1}) : LastRowBottom(s, {0});
  // Normally negative: if the separator ends at 150 in the template and the last row in use ends
  // at 120, dy is -30 and everything below moves up by 30 pixels.
  const int dy = upperBottom - upper.bottom;
  // No shift here: the top stays in place and only the bottom is cut to the last row shown.
  MoveControl(s, IDC_FIXED_PIPETTE_UPPER_SEPARATOR, 0, upperBottom);
  MoveControl(s, IDC_FIXED_PIPETTE_HORIZONTAL_SEPARATOR, dy);
  for (int point : {2, 3})
    for (int id : BlockControls(point)) MoveControl(s, id, dy);
  // LastRowBottom answers in template coordinates, so dy is added to get the bottom after the
  // lower blocks have moved.
  const int lowerBottom = (n >= 4 ? LastRowBottom(s, {2, 3}) : LastRowBottom(s, {2})) + dy;
  MoveControl(s, IDC_FIXED_PIPETTE_LOWER_SEPARATOR, dy, lowerBottom);
  for (int point = 0; point < kFixedMarkerCount; ++point) {
    const bool shown = point < n;
    Show(s.window, kPoints[static_cast<std::size_t>(point)].number, shown);
    Show(s.window, kPoints[static_cast<std::size_t>(point)].swatch, shown);
    Show(s.window, kPoints[static_cast<std::size_t>(point)].gamut, shown);
    if (shown) {
      // The readout cells are not shown here, because which ones appear depends on the model. The
      // cleared flag makes the next refresh rewrite the block, and SetReadoutLayout then shows
      // them.
      s.drawn[static_cast<std::size_t>(point)].valid = false;
    } else {
      for (int id : BlockControls(point)) Show(s.window, id, false);
    }
  }
  Show(s.window, IDC_FIXED_PIPETTE_LOWER_SEPARATOR, n >= 3);
  Show(s.window, IDC_FIXED_PIPETTE_HORIZONTAL_SEPARATOR, n >= 3);
  RECT client{0, 0, s.templateClient.cx, 0};
  // Read after the separator was moved above, since its present top is the lower edge of a window
  // with one or two points.
  const RECT horizontal = RectInClient(s.window, IDC_FIXED_PIPETTE_HORIZONTAL_SEPARATOR);
  // A single point needs only the left column, so the window ends where the vertical separator
  // begins.
  if (n == 1) client.right = upper.left;
  client.bottom = n >= 3 ? lowerBottom + kBelowLowerSeparator : horizontal.top;
  const auto style = static_cast<DWORD>(GetWindowLongA(s.window, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongA(s.window, GWL_EXSTYLE));
  // Turns the client rectangle into the outer one. Its left and top may become negative, which is
  // why width and height are taken as differences below.
  AdjustWindowRectEx(&client, style, FALSE, exStyle);
  RECT now{};
  GetWindowRect(s.window, &now);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // Only a change of size resizes the window and looks for a free place, so a palette the user has
  // moved is not pushed about by each layout.
  if (now.right - now.left != width || now.bottom - now.top != height) {
    SetWindowPos(s.window, nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    KeepOwnWindowsUncovered(s.window);
  }
  // The WM_PAINT that follows frames the swatches and refreshes every block, which brings up the
  // cells left out above.
  InvalidateRect(s.window, nullptr, TRUE);
}

void SetModel(FixedPipettePaletteState& s, int point, DensitometerMode mode) {
  // Stored first because both the refresh and the layout read the model from the options. The
  // layout comes last: another model can have a different number of rows, which moves the
  // separators and changes the window height.
  Models()[static_cast<std::size_t>(point)] = static_cast<std::int32_t>(mode);
  s.drawn[static_cast<std::size_t>(point)].valid = false;
  (void)RefreshFixedPipettePalette();
  LayoutPalette(s);
}

void ShowModelMenu(FixedPipettePaletteState& s, int point, POINT screen) {
  const UniqueMenu menu(CreatePopupMenu());
  if (!menu) return;
  for (std::size_t i = 0; i < kModelNames.size(); ++i) {
    const auto mode = static_cast<DensitometerMode>(i);
    const UINT flags = MF_STRING | (mode == ModelOf(point) ? MF_CHECKED : 0);
    // The command id holds both the point and the model, so the choice can be decoded in
    // HandleCommand without remembering which block opened the menu.
    AppendMenuA(menu.Get(), flags, static_cast<UINT_PTR>(FixedPipetteModelCommand(point, mode)),
                LoadModuleString(kModelNames[i]).c_str());
  }
  // The choice arrives at the palette as WM_COMMAND, since no flag asks for it as the return
  // value.
  TrackPopupMenu(menu.Get(), TPM_RIGHTBUTTON, screen.x, screen.y, 0, s.window, nullptr);
}

// The block under a screen point: from its first row label to its last after cell.
std::optional<int> HitTestPointBlock(const FixedPipettePaletteState& s, POINT screen) {
  if (s.window == nullptr || !IsWindowVisible(s.window)) return std::nullopt;
  for (int point = 0; point < kFixedMarkerCount; ++point) {
    const PointControls& p = kPoints[static_cast<std::size_t>(point)];
    RECT first{}, last{};
    if (!ItemWindowRect(s.window, p.label[0], &first) ||
        !ItemWindowRect(s.window, p.after[kRows - 1], &last))
      continue;
    // Item rectangles and the tested point are both in screen coordinates, so no conversion is
    // needed. The block reaches across all columns and rows, whether or not the model shows them.
    const RECT block{first.left, first.top, last.right, last.bottom};
    if (PtInRect(&block, screen)) return point;
  }
  return std::nullopt;
}

void HandleCommand(FixedPipettePaletteState& s, int id, int code) {
  const MainWindowSession* const g = Run();
  // While the main window is busy, commands from controls and menu are dropped, cancelling
  // included.
  if (g != nullptr && g->busy != BusyState::Idle) return;
  if (id == IDCANCEL || id == kCloseCommand) {
    // This ends in the destruction of the palette window, so nothing may follow that still uses
    // it.
    ClearFixedPipettes();
    return;
  }
  if (const auto choice = DecodeFixedPipetteModelCommand(id)) {
    SetModel(s, choice->point, choice->mode);
    return;
  }
  const std::optional<int> point = BlockOfControl(id);
  // On a double click the static control sends STN_DBLCLK for the second press, so accepting both
  // codes lets quick clicks advance the model one step each.
  if (!point || (code != STN_CLICKED && code != STN_DBLCLK)) return;
  // The number label selects the point; any other control of the block moves its model on to the
  // next one.
  if (id == kPoints[static_cast<std::size_t>(*point)].number) {
    Select(s, *point);
  } else {
    SetModel(s, *point, NextDensitometerMode(ModelOf(*point)));
  }
}

LRESULT SwatchMessage(HWND item, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR point,
                      DWORD_PTR) {
  FixedPipettePaletteState* s = State();
  if (message == WM_PAINT && s != nullptr && s->window != nullptr) {
    // This pair only validates the item, as PaintSwatch does not use the paint's device context.
    // Without it the region would stay invalid and WM_PAINT would keep coming.
    PAINTSTRUCT paint{};
    BeginPaint(item, &paint);
    EndPaint(item, &paint);
    PaintSwatch(*s, static_cast<int>(point));
    return 0;
  }
  // Claims the background as erased, so the swatch does not flash before its colours are painted.
  if (message == WM_ERASEBKGND) return 1;
  return DefSubclassProc(item, message, wParam, lParam);
}

constexpr auto kSwatchProc = Guarded<"FixedPipetteSwatchProc", SwatchMessage, 0>::Proc;

// The frame lies two pixels outside each swatch and thus belongs to the dialog's own surface, so
// it is drawn again in the dialog's WM_PAINT. Swatches of unused points are hidden and get none.
void FrameSwatches(const FixedPipettePaletteState& s) {
  for (const PointControls& p : kPoints) {
    if (!IsWindowVisible(GetDlgItem(s.window, p.swatch))) continue;
    const RECT r = RectInClient(s.window, p.swatch);
    DrawSunkenFrame(s.window, 0, r.left - kSwatchFrame, r.top - kSwatchFrame,
                    r.right + kSwatchFrame, r.bottom + kSwatchFrame);
  }
}

BOOL NoteTemplateRect(HWND item, LPARAM state) {
  auto* s = reinterpret_cast<FixedPipettePaletteState*>(state);
  s->templateRects[GetDlgCtrlID(item)] = RectInClient(s->window, GetDlgCtrlID(item));
  return TRUE;
}

INT_PTR OnInit(HWND window) {
  FixedPipettePaletteState* s = State();
  if (s == nullptr) return FALSE;
  // Set before anything else because NoteTemplateRect and SetPicture below reach the controls
  // through it.
  s->window = window;
  RECT client{};
  GetClientRect(window, &client);
  s->templateClient = {client.right, client.bottom};
  // The rectangles must be recorded before the first layout, while the controls still stand where
  // the dialog template puts them.
  EnumChildWindows(window, Guarded<"NoteTemplateRect", NoteTemplateRect, TRUE>::Proc,
                   reinterpret_cast<LPARAM>(s));
  for (int point = 0; point < kFixedMarkerCount; ++point) {
    const PointControls& p = kPoints[static_cast<std::size_t>(point)];
    // The subclass id carries the point's index to SwatchMessage.
    SetWindowSubclass(GetDlgItem(window, p.swatch), kSwatchProc, static_cast<UINT_PTR>(point), 0);
    for (int arrow : p.arrow) SetPicture(*s, arrow, IDB_DENSITO_ARROW);
    s->drawn[static_cast<std::size_t>(point)].valid = false;
  }
  MoveToSavedPosition(window, kPositionSlot);
  LayoutPalette(*s);
  // LayoutPalette makes this check only when it changes the size, so a restored position with a
  // fitting size is checked here.
  KeepOwnWindowsUncovered(window);
  AddDialogTooltips(IDD_FIXED_PIPETTE, window);
  SetTimer(window, kHelpLineTimer, kHelpLineTimerMs, nullptr);
  // FALSE keeps the dialog manager from setting the keyboard focus to a control.
  return FALSE;
}

void OnDestroy(HWND window) {
  FixedPipettePaletteState* s = State();
  for (const PointControls& p : kPoints)
    RemoveWindowSubclass(GetDlgItem(window, p.swatch), kSwatchProc, 0);
  RemoveDialogTooltips(IDD_FIXED_PIPETTE, window);
  KillTimer(window, kHelpLineTimer);
  // The steps above need only the window, so they also run when the session is already gone.
  if (s == nullptr) return;
  // The pictures are the palette's: the items let go of them before they are deleted.
  for (const auto& [id, rect] : s->templateRects) {
    const HWND item = GetDlgItem(window, id);
    if (item == nullptr) continue;
    const auto previous =
        reinterpret_cast<HBITMAP>(SendMessageA(item, STM_SETIMAGE, IMAGE_BITMAP, 0));
    if (previous != nullptr && !IsPaletteBitmap(*s, previous)) {
      const GdiObject<HBITMAP> taken(previous);
    }
  }
  // Only after the loop: the map is what tells the palette's bitmaps from the copies made by
  // controls.
  s->bitmaps.clear();
  s->templateRects.clear();
  // The null handle makes ShowFixedPipettePalette create a new window the next time.
  s->window = nullptr;
}

INT_PTR PaletteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  FixedPipettePaletteState* s = State();
  switch (message) {
    case WM_INITDIALOG:
      return OnInit(window);
    case WM_COMMAND:
      if (s != nullptr) HandleCommand(*s, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      // Closing gives up the points themselves; the window then goes because no point is in use.
      ClearFixedPipettes();
      return TRUE;
    case WM_PAINT: {
      if (s == nullptr) return FALSE;
      PAINTSTRUCT paint{};
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      FrameSwatches(*s);
      // A paint may have wiped any part of the window, so all blocks are marked stale and
      // unchanged ones are rewritten too.
      for (FixedPointDrawn& drawn : s->drawn) drawn.valid = false;
      (void)RefreshFixedPipettePalette();
      return TRUE;
    }
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(kPositionSlot, lParam);
      // FALSE leaves the message to the default handling, which produces WM_MOVE and WM_SIZE from
      // it.
      return FALSE;
    case WM_CONTEXTMENU: {
      if (s == nullptr) return FALSE;
      POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Windows sends -1, -1 when the menu is asked for from the keyboard; the block under the
      // cursor is used then.
      if (screen.x == -1 && screen.y == -1) GetCursorPos(&screen);
      if (const std::optional<int> point = HitTestPointBlock(*s, screen))
        ShowModelMenu(*s, *point, screen);
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code != TTN_GETDISPINFOA) return FALSE;
      SupplyTooltipText(IDD_FIXED_PIPETTE, window, header);
      return TRUE;
    }
    case WM_TIMER:
      if (wParam != kHelpLineTimer) return FALSE;
      ShowHelpUnderCursor(window, IDD_FIXED_PIPETTE, nullptr);
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      if (s == nullptr) return FALSE;
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      // Other static controls return FALSE and keep their default colours.
      if (id != kPoints[static_cast<std::size_t>(s->selected)].number) return FALSE;
      const auto dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, kSelectedLabel);
      SetBkColor(dc, GetSysColor(COLOR_MENU));
      // Has the same colour as the text background, so the label shows no box. System brushes are
      // shared and must not be deleted.
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_MENU));
    }
    case WM_DESTROY:
      OnDestroy(window);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

HWND FixedPipettePaletteWindow() {
  const FixedPipettePaletteState* s = State();
  return s != nullptr ? s->window : nullptr;
}

void ShowFixedPipettePalette() {
  FixedPipettePaletteState* s = State();
  const PreviewMarkers* markers = Markers();
  if (s == nullptr) return;
  const bool inUse = markers != nullptr && AnyFixedPointInUse(*markers);
  if (!inUse) {
    // DestroyWindow sends WM_DESTROY before it returns, so OnDestroy has already reset the state's
    // window handle.
    if (s->window != nullptr) DestroyWindow(s->window);
    return;
  }
  if (s->window == nullptr) {
    // WM_INITDIALOG runs inside this call: OnInit stores the window in the state and lays it out,
    // so a new palette needs no further layout here.
    const HWND window = CreateDialogParamA(
        ModuleInstance(), MAKEINTRESOURCEA(IDD_FIXED_PIPETTE), PluginState().mainWindow,
        DialogProc<"FixedPipettePaletteProc", PaletteMessage>, 0);
    if (window == nullptr) return;
    // Shown without activation, so the window the user is working in keeps the focus.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return;
  }
  LayoutPalette(*s);
}

void ClearFixedPipettes() {
  PreviewMarkers* markers = Markers();
  FramePreview* const preview = CurrentFramePreview();
  if (markers != nullptr && preview != nullptr) {
    // Each flag is cleared before its marker is redrawn, so the drawing code finds the point as no
    // longer set.
    for (int i = kFixedMarkerCount - 1; i >= 0; --i) {
      if (markers->set[static_cast<std::size_t>(i)] == 0) continue;
      markers->set[static_cast<std::size_t>(i)] = 0;
      DrawPreviewMarkers(*preview, static_cast<std::int16_t>(i));
    }
    markers->active = false;
    // Paints what is pending in the main window at once, before the palette is taken away.
    UpdateWindow(PluginState().mainWindow);
  }
  ShowFixedPipettePalette();
}

void MeasureFixedPipettes() {
  FixedPipettePaletteState* s = State();
  if (s == nullptr) return;
  for (int point = 0; point < kFixedMarkerCount; ++point) {
    // The corrected colour becomes the reference that the middle column and swatch strip show
    // while a tool dialog runs. A point that cannot be measured keeps its earlier reference.
    if (const auto m = MeasureFixedPoint(point))
      s->reference[static_cast<std::size_t>(point)] = CorrectedAt(*m);
  }
}

std::optional<FixedPointMeasurement> MeasureFixedPoint(int index) {
  // Checked first because ImagePositionOf indexes the marker arrays without a test of its own.
  if (index < 0 || index >= kFixedMarkerCount) return std::nullopt;
  const auto at = ImagePositionOf(index);
  const PreviewContext* preview = MeasurablePreview();
  if (!at || preview == nullptr) return std::nullopt;
  return FixedPointMeasurement{SampleAt(preview->store.renderImage, at->first), at->first,
                               at->second};
}

std::optional<FixedPointMeasurement> MeasureSelectedFixedPoint() {
  const FixedPipettePaletteState* s = State();
  return s != nullptr ? MeasureFixedPoint(s->selected) : std::nullopt;
}

bool RefreshFixedPipettePalette() {
  FixedPipettePaletteState* s = State();
  if (s == nullptr || s->window == nullptr || MeasurablePreview() == nullptr) return false;
  {
    // The inner scope ends the hold on the Lab tables before the picture settings preview is
    // invalidated.
    LabTablesForRefresh lab;
    for (int point = 0; point < kFixedMarkerCount; ++point) {
      if (const auto m = MeasureFixedPoint(point)) UpdateDensitometer(*s, point, *m, lab);
    }
  }
  InvalidatePictureSettingsPreview();
  return true;
}

void SelectPreviousFixedPoint() {
  FixedPipettePaletteState* s = State();
  // Stops at the first point and does not wrap round to the last.
  if (s != nullptr && s->selected > 0) Select(*s, s->selected - 1);
}

}  // namespace vq
