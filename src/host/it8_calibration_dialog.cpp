/*
 * Runs the calibration window over the main window's preview: it finds a colour target in the
 * picture, samples its patches against a reference file, fits a profile and enters it in the
 * options for the current material. A timer posts each follow-up step as a command, so the
 * automatic run and the buttons share OnCommand. The steps work on the session's first frame and
 * on application-wide options and calibration data, which are saved at opening and put back unless
 * an export was completed. RunIt8Calibration resets the frame beforehand and afterwards restores
 * it with the edited geometry.
 */
#include "host/it8_calibration_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "color/calibration_export.h"
#include "color/camera_target_measurement.h"
#include "color/colour_service.h"
#include "color/colour_space_math.h"
#include "color/it8_fit.h"
#include "color/it8_measurement.h"
#include "color/it8_reference.h"
#include "color/it8_target_overlay.h"
#include "color/it8_target_view.h"
#include "color/profile_refs.h"
#include "color/resource_ids.h"
#include "core/app_folders.h"
#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "host/colour_engines.h"
#include "host/frame_contexts.h"
#include "host/main_window_frames.h"
#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/own_windows.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window_tools.h"
#include "host/web_services.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_init.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/frame_polygon.h"
#include "pipeline/frame_recompute.h"
#include "retouch/polygon_frame_finder.h"
#include "tone/tone_context.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/file_dialogs.h"
#include "ui/help_line.h"
#include "ui/message_ids.h"
#include "ui/modeless_dialog.h"
#include "ui/owner_state_accessors.h"
#include "ui/module_resources.h"
#include "ui/progress_window.h"
#include "ui/thread_mouse_watch.h"
#include "ui/tooltips.h"
#include "ui/window_state_records.h"
#include "ui/window_state_store.h"

namespace vq {

namespace {

// Window property of the main window that holds the open dialog's pointer. TargetMouse finds the
// dialog through it, and its presence keeps a second calibration from opening.
constexpr char kEditorProperty[] = "VqIt8TargetEditor";
constexpr double kCmPerInch = 2.54;
constexpr double kDefaultInset = 0.05;  // of the image on each side

// The order of the values matters: AfterStep reaches the next step by adding one.
enum class Step { Search = 0, Measure = 1, Export = 2, Done = 3 };

// The resource text may hold one %s and no other conversion, since one string is passed. The
// buffer then suffices: a 10-character format with a 5-character value gives 13 characters in 16
// bytes.
std::string Formatted(int textId, const std::string& value) {
  const std::string format = LoadModuleString(textId);
  std::vector<char> text(format.size() + value.size() + 1);
  std::snprintf(text.data(), text.size(), format.c_str(), value.c_str());
  return text.data();
}

// The length search stops at the field's size, so a field filled to its last byte without a
// terminator is still read within its bounds.
std::string OptionName(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}
// Zeroes the whole field, then copies at most N - 1 bytes, so the text stays terminated: with N =
// 64 a name of 70 characters is cut to 63. An empty text clears the field.
template <std::size_t N>
void SetOptionName(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// The target's corners on the preview, as the frame stores them (scan units).
CornerQuad StoredCorners(const FrameSettings& f) {
  CornerQuad q{};
  for (int i = 0; i < 4; ++i) q.corners[i] = {f.it8Outline[i][0], f.it8Outline[i][1]};
  return q;
}
void StoreCorners(FrameSettings& f, const CornerQuad& q) {
  for (int i = 0; i < 4; ++i) {
    f.it8Outline[i][0] = q.corners[i].x;
    f.it8Outline[i][1] = q.corners[i].y;
  }
}

// The render image's pixels of the corners: the space the finder and the sums work in.
PreviewSpace ImageSpace(MainWindowSession& g, const DibView& image) {
  return {&g.frameView, image.width, image.height, {}};
}
// Maps the stored outline to pixels of the render image. If the mapping gives fewer than four
// points, the remaining corners stay at 0,0.
CornerQuad CornersOnImage(MainWindowSession& g, const DibView& image, const FrameSettings& f) {
  const Polygon quad =
      QuadFromFrameOutline(f.it8Outline, ImageSpace(g, image), {0, 0, 0, 0}, false);
  CornerQuad q{};
  for (std::size_t i = 0; i < 4 && i < quad.points.size(); ++i) {
    q.corners[i] = {double(quad.points[i].x), double(quad.points[i].y)};
  }
  return q;
}

// The breakpoints of an exported profile: the grey balance that the measurement found, per
// channel (1..3).
void CalibrationBreakpoints(std::uint16_t* table, std::int32_t entries, int channel,
                            std::int32_t maximum) {
  // The channel comes in counted from 1 and goes on counted from 0. A negative entry count becomes
  // an empty span.
  FillCalibrationBreakpoints(ApplicationCalibration().data,
                             {table, static_cast<std::size_t>(std::max(0, entries))}, channel - 1,
                             maximum);
}

// Sampling, tone curves and export all take their gamma from here, so that they agree. A zero or
// negative choice is replaced by the reflective default of a fresh WorkingGammaOptions.
double WorkingGamma() {
  const OptionsRecord& o = PluginState().settings.options;
  WorkingGammaOptions gammas{o.General_Gamma_R, o.General_Gamma_T, o.General_Gamma_DC};
  const double gamma = SelectWorkingGamma(gammas, PluginState().transparencyMode != 0,
                                          CurrentSourceImage().IsCameraRaw());
  return gamma > 0 ? gamma : WorkingGammaOptions{}.reflective;
}

// The folder that holds the reference files of the maker's targets (in the product data
// folder, else the current folder, else the system drive), and its sub-folder for a barcode;
// each level is made when missing.
std::filesystem::path ReferenceRoot() {
  std::string data;
  // The error_code overloads keep a missing or write-protected folder from throwing. A folder that
  // could not be made shows up later, as a reference file that is not found in it.
  std::error_code ignored;
  std::filesystem::path root = GetProductDataFolder(data) && !data.empty()
                                   ? std::filesystem::path(data)
                                   : std::filesystem::current_path(ignored);
  if (root.empty()) root = "C:\\";
  root /= "IT8 Reference Files";
  std::filesystem::create_directories(root, ignored);
  return root;
}
std::filesystem::path ReferenceFolder(const std::filesystem::path& root, const std::string& code) {
  std::filesystem::path folder = root / "Morvellan Imaging";
  const std::string_view sub = It8ReferenceSubFolder(code);
  // A barcode without a sub-folder of its own keeps its file in the maker's folder itself.
  if (!sub.empty()) folder /= std::string(sub);
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

class It8CalibrationDialog;

// The corner or whole-target drag of the mouse on the preview while the dialog edits it.
struct TargetDrag {
  bool dragging = false;
  bool moving = false;
  int corner = 0;
  // The press in client pixels of the preview item. Each move is measured from here and not from
  // the previous move, so rounding does not add up over a long drag.
  POINT press{};
  // The corners' pixels at the time of the press, which stay fixed during the drag.
  PointD pixels[4]{};
  // How far the whole target may shift before a corner leaves the item. Corners from x = 40 to 300
  // in an item 400 wide allow -40 to 99.
  LONG minDx = 0, maxDx = 0, minDy = 0, maxDy = 0;
};

class It8CalibrationDialog final : public ModelessDialog {
 public:
  // The automatic run opens with a search pending and the buttons greyed; the manual one opens at
  // Measure and waits for the button.
  It8CalibrationDialog(HWND mainWindow, MainWindowSession& g, bool automatic)
      : ModelessDialog(mainWindow, IDD_IT8_CALIBRATION, false),
        main_(mainWindow),
        g_(g),
        manual_(!automatic),
        step_(automatic ? Step::Search : Step::Measure),
        pending_(automatic),
        busy_(automatic) {}

  // The mouse on the main window, which is disabled under the dialog; true when consumed.
  bool Mouse(WPARAM message, POINT screen);

 protected:
  bool OnInitDialog() override;
  bool OnCommand(WPARAM idParam, WPARAM codeParam) override;
  bool OnNotify(WPARAM, NMHDR* header) override {
    SupplyTooltipText(IDD_IT8_CALIBRATION, Window(), header);
    return false;
  }
  bool OnTimer(UINT_PTR timerId) override;
  bool OnPositionChanged(WINDOWPOS* position) override {
    SetSavedPosition(static_cast<int>(PositionSlotId::It8Calibration), position->x, position->y);
    return false;
  }
  bool OnDestroy() override {
    RemoveDialogTooltips(IDD_IT8_CALIBRATION, Window());
    KillTimer(Window(), kHelpLineTimer);
    return true;
  }

 private:
  // The frame list must not be empty here. RunIt8Calibration refuses to open on an empty list, and
  // Mouse checks before it asks for the frame.
  FrameSettings& Frame() { return g_.frames.Head(); }
  FramePreview& Preview() { return g_.framePreview; }
  // The layout is read from the options record at each call, so the check box acts at once on the
  // picture, the overlay and the next measurement.
  [[nodiscard]] bool CameraTarget() const {
    return PluginState().settings.options.CMS_Scanner_Calib_For_Quibo != 0;
  }
  void Status(const std::string& text) { SetDlgItemTextA(Window(), IDC_IT8_STATE, text.c_str()); }
  void Status(int textId) { Status(LoadModuleString(textId)); }
  void UpdateControls();
  void ShowPicture();
  void RedrawGrid();
  void DefaultCorners(bool always);
  void SwitchInputMatchingOff();
  void RestoreInputMatching();

  void FindTarget();
  std::int16_t RunMeasurement();
  std::optional<std::string> FindReferenceFile();
  bool MeasureOnPreview();
  void ExportProfile();
  void Close(bool ok);
  void AfterStep(std::int16_t result, bool advance);

  void DrawOutline() { ToggleFrameOutline(Preview()); }
  // The frame's old area is shaded like the rest outside it, its new one shown corrected.
  void FrameMoved(const FrameSettings& before) {
    // Callers pass a copy of the frame taken before they changed its area; without it the old area
    // could not be told from the new one.
    RecomputeFlags restore;
    restore.restore = true;
    (void)RecomputePreview(Preview(), before, restore);
    ShowCurrentFrameCorrected();
  }

  HWND main_;
  MainWindowSession& g_;
  bool manual_;
  // The step that the next timer tick starts while pending_ is set. Close reads it too: any value
  // but Done makes it restore the options and the calibration data.
  Step step_;
  bool pending_;
  // Greys Measure, OK and Cancel. It stays set between two steps that follow each other, so that
  // the user cannot interfere while the next one waits for the timer.
  bool busy_;
  bool error_ = false;
  // Set by the search and by a measurement that worked, cleared when a measurement starts or an
  // export fails.
  bool success_ = false;
  bool closing_ = false;
  // Filled by the fit in ExportProfile and shown in the closing message.
  double meanDeltaE_ = 0;
  GdiObject<HBITMAP> it8Picture_, cameraPicture_;
  TargetDrag drag_;
  // Put back at Cancel, or unless the export succeeded.
  std::int16_t savedInputMode_ = 0;
  std::string savedReflective_, savedTransparent_;
  It8CalibrationData savedCalibration_;
  CornerQuad savedCorners_{};
};

bool It8CalibrationDialog::OnInitDialog() {
  MoveToSavedPosition(Window(), static_cast<int>(PositionSlotId::It8Calibration));
  SwitchInputMatchingOff();
  savedCalibration_ = ApplicationCalibration().data;
  // ShowPicture only hands these bitmaps' handles to the picture control, so both must live as
  // long as the dialog does.
  it8Picture_.Reset(static_cast<HBITMAP>(
      LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(IDB_IT8_TARGET), IMAGE_BITMAP, 0, 0, 0)));
  cameraPicture_.Reset(static_cast<HBITMAP>(
      LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(IDB_CAMERA_TARGET), IMAGE_BITMAP, 0, 0, 0)));
  DefaultCorners(false);
  // Taken after the default corners are set, so Cancel goes back to corners inside the image and
  // not to the zeros of a frame that never had a target.
  savedCorners_ = StoredCorners(Frame());
  Preview().calibrationTargetMode = true;
  Preview().smallTarget = CameraTarget();
  // The camera-target layout needs the preview held at 16 bits; without it the buttons take
  // the check box's row.
  if (!UseHighBitPreview()) {
    ShowWindow(GetDlgItem(Window(), IDC_IT8_CAMERA_TARGET), SW_HIDE);
    const RECT box = ItemRectInParent(Window(), IDC_IT8_CAMERA_TARGET);
    const RECT start = ItemRectInParent(Window(), IDC_IT8_MEASURE);
    // The distance between the two rows: with tops at 120 and 150 it is 30, so the buttons move up
    // by 30 and the window becomes 30 shorter.
    const int rise = start.top - box.top;
    for (int item : {IDC_IT8_MEASURE, IDOK, IDCANCEL, IDC_IT8_DELETE, IDC_IT8_EXPORT}) {
      MoveItemBy(Window(), item, 0, -rise);
    }
    GrowWindowBy(Window(), 0, -rise);
  }
  SetDlgItemTextA(Window(), IDC_IT8_CAMERA_TARGET, LoadModuleString(IDS_IT8_CAMERA_TARGET).c_str());
  SetWindowTextA(Window(), LoadModuleString(IDS_IT8_CALIBRATION).c_str());
  ShowPicture();
  RedrawGrid();
  Status(manual_ ? IDS_IT8_CHECK_MASK : IDS_IT8_AUTOMATIC);
  UpdateControls();
  AddDialogTooltips(IDD_IT8_CALIBRATION, Window());
  // This timer also starts the pending steps, so an automatic run begins with its first tick.
  SetTimer(Window(), kHelpLineTimer, kHelpLineTimerMs, nullptr);
  return true;
}

// The target is measured as the device delivers it: input matching off until the end.
void It8CalibrationDialog::SwitchInputMatchingOff() {
  OptionsRecord& o = PluginState().settings.options;
  // The three options are saved before they are overwritten below. ExportProfile and
  // RestoreInputMatching both depend on these copies.
  savedInputMode_ = o.CMS_Input_to_Internal;
  savedReflective_ = OptionName(o.CMS_Profile_Scan_R, sizeof o.CMS_Profile_Scan_R);
  savedTransparent_ = OptionName(o.CMS_Profile_Scan_T, sizeof o.CMS_Profile_Scan_T);
  o.CMS_Input_to_Internal = static_cast<std::int16_t>(InputColourMode::None);
  SetOptionName(o.CMS_Profile_Scan_R, "");
  SetOptionName(o.CMS_Profile_Scan_T, "");
  // The changed options are applied first and the preview is read again after that; in the other
  // order the patches would still be shown through the old input profile.
  ApplyApplicationColourOptions();
  (void)ReadShownPreviewAgain(main_);
}

void It8CalibrationDialog::RestoreInputMatching() {
  OptionsRecord& o = PluginState().settings.options;
  o.CMS_Input_to_Internal = savedInputMode_;
  SetOptionName(o.CMS_Profile_Scan_R, savedReflective_);
  SetOptionName(o.CMS_Profile_Scan_T, savedTransparent_);
  // The preview is not read again here. Close does that once, when the calibration data is back as
  // well.
  ApplyApplicationColourOptions();
}

// Unset corners, or corners off the image, become the frame inside the image less 5 %;
// otherwise the frame becomes the corners' bounds.
void It8CalibrationDialog::DefaultCorners(bool always) {
  FrameSettings& f = Frame();
  const RectD image = ShownSourceArea();
  // An image area of 10 x 8 at 0,0 gives an inset of 9 x 7.2 at 0.5,0.4.
  const RectD inset{image.x + image.width * kDefaultInset, image.y + image.height * kDefaultInset,
                    image.width * (1 - 2 * kDefaultInset), image.height * (1 - 2 * kDefaultInset)};
  const CornerQuad stored = StoredCorners(f);
  // A click on the target picture passes true for always and so resets even corners that are set
  // and inside the image.
  if (!always && !CornersAreZero(stored) && QuadInsideRectD(stored, image)) {
    SetArea(&f, CornersBounds(stored));
    return;
  }
  const RectD area = AreaOf(f);
  const double left = std::clamp(area.x, inset.x, inset.x + inset.width);
  const double top = std::clamp(area.y, inset.y, inset.y + inset.height);
  // The lower bound is the clamped left edge, so the width cannot turn negative. With an inset
  // from 0.5 to 9.5, a frame from 10 to 12 ends with both edges at 9.5. std::clamp needs ordered
  // bounds, and left is already at most the inset's right edge.
  const double right = std::clamp(area.x + area.width, left, inset.x + inset.width);
  const double bottom = std::clamp(area.y + area.height, top, inset.y + inset.height);
  StoreCorners(f, RectToCorners({left, top, right - left, bottom - top}, false, false, false));
}

void It8CalibrationDialog::ShowPicture() {
  const HBITMAP picture = CameraTarget() ? cameraPicture_.Get() : it8Picture_.Get();
  SendDlgItemMessageA(Window(), IDC_IT8_TARGET, STM_SETIMAGE, IMAGE_BITMAP,
                      reinterpret_cast<LPARAM>(picture));
  CheckDlgButton(Window(), IDC_IT8_CAMERA_TARGET, CameraTarget() ? BST_CHECKED : BST_UNCHECKED);
}

void It8CalibrationDialog::RedrawGrid() {
  // The overlay reads this flag while it paints, so it is set before the item is invalidated.
  // UpdateWindow then paints at once, ahead of any long step that follows.
  Preview().smallTarget = CameraTarget();
  InvalidateRect(Preview().previewItem, nullptr, FALSE);
  UpdateWindow(Preview().previewItem);
}

// Each change of busy_, success_ or manual_ needs a call of this to reach the buttons. Once a
// measurement has worked, Cancel is greyed and OK opens when the export is through. Export follows
// the application's calibration data instead, so a measurement that was already there when the
// dialog opened can be exported too.
void It8CalibrationDialog::UpdateControls() {
  const bool imageLoaded = Preview().renderImage != nullptr && *Preview().renderImage;
  ShowPicture();
  EnableItem(Window(), IDC_IT8_MEASURE, imageLoaded && manual_ && !busy_ && !success_);
  EnableItem(Window(), IDOK, success_ && !busy_);
  EnableItem(Window(), IDCANCEL, !success_ && !busy_);
  EnableItem(Window(), IDC_IT8_EXPORT,
             IsColorSystemLoaded() && ApplicationCalibration().data.target.calibrationDone);
}

bool It8CalibrationDialog::OnTimer(UINT_PTR timerId) {
  if (timerId != kHelpLineTimer) return false;
  // Stopped while the tick is handled, because the message box below runs its own message loop and
  // further ticks could come in; it starts again at the end.
  KillTimer(Window(), kHelpLineTimer);
  if (pending_) {
    // Cleared before the command is posted, so that one request runs one step.
    pending_ = false;
    // The steps are posted, not called, so a long search or measurement runs from the message
    // queue after this handler has returned.
    switch (step_) {
      case Step::Search:
        PostMessageA(Window(), WM_COMMAND, IDC_IT8_SEARCH, 0);
        break;
      case Step::Measure:
        PostMessageA(Window(), WM_COMMAND, IDC_IT8_MEASURE, 0);
        break;
      case Step::Export:
        PostMessageA(Window(), WM_COMMAND, IDC_IT8_EXPORT, 0);
        break;
      case Step::Done: {
        // Only an IT8 target gets the message with its mean delta E, where 1.26 reads as 1.3. A
        // camera target goes straight on to OK.
        if (!CameraTarget() && success_) {
          char value[32] = {};
          std::snprintf(value, sizeof value, "%2.1f", meanDeltaE_);
          const std::string text = LoadModuleString(IDS_IT8_SUCCEEDED_DELTA_E) + value;
          MessageBoxA(Window(), text.c_str(), LoadModuleString(IDS_IT8_SUCCESSFUL).c_str(),
                      MB_OK | MB_ICONINFORMATION);
        }
        PostMessageA(Window(), WM_COMMAND, IDOK, 0);
        break;
      }
    }
  }
  // With a null window SetTimer would create a timer that belongs to no window, hence the test.
  if (Window() != nullptr) SetTimer(Window(), kHelpLineTimer, kHelpLineTimerMs, nullptr);
  return true;
}

// After a search or a measurement: a failure stops the sequence; in the automatic run a
// failed preview leaves the dialog through OK.
void It8CalibrationDialog::AfterStep(std::int16_t result, bool advance) {
  error_ = result != 0;
  if (error_) success_ = false;
  // A success keeps the buttons greyed, since the next step is about to follow. Every other result
  // frees them.
  busy_ = success_;
  UpdateControls();
  if (!error_) {
    pending_ = advance;
    // Search (0) becomes Measure (1), and Measure becomes Export (2). The export does not pass
    // through here; it sets its next step itself.
    if (advance) step_ = static_cast<Step>(static_cast<int>(step_) + 1);
  } else if (!manual_) {
    pending_ = true;
    step_ = Step::Done;
  }
}

bool It8CalibrationDialog::OnCommand(WPARAM idParam, WPARAM) {
  switch (LOWORD(idParam)) {
    case IDC_IT8_SEARCH:
      FindTarget();
      // The search counts as done even when no target was found. The corners then stay where they
      // are, and the measurement decides whether they are good enough.
      success_ = true;
      AfterStep(0, true);
      return true;
    case IDC_IT8_MEASURE: {
      busy_ = true;
      UpdateControls();
      // RunMeasurement returns 0 on all its paths and reports a failed measurement through
      // success_. That flag therefore decides whether the export follows, in the manual run as
      // well.
      const std::int16_t result = RunMeasurement();
      AfterStep(result, success_);
      return true;
    }
    case IDC_IT8_CAMERA_TARGET:
      PluginState().settings.options.CMS_Scanner_Calib_For_Quibo =
          IsDlgButtonChecked(Window(), IDC_IT8_CAMERA_TARGET) == BST_CHECKED ? 1 : 0;
      ShowPicture();
      RedrawGrid();
      return true;
    case IDC_IT8_TARGET:
      DefaultCorners(true);
      RedrawGrid();
      return true;
    case IDC_IT8_EXPORT:
      ExportProfile();
      return true;
    case IDOK:
      Close(true);
      return true;
    case IDCANCEL:
      Close(false);
      return true;
    default:
      return false;
  }
}

// The frame finder on the preview; the first quadrilateral found becomes the target. The
// finder's answer of the whole picture, which it gives when it finds nothing, leaves the
// corners as they are.
void It8CalibrationDialog::FindTarget() {
  if (Preview().renderImage == nullptr || !*Preview().renderImage) return;
  // The view below points into the locked image, so the lock has to last until the corners are
  // stored.
  const DibLock image(*Preview().renderImage);
  if (!image) return;
  const DibView& view = image.View();
  const PreviewSpace space = ImageSpace(g_, view);
  // The wait window is closed after the detection; a return added between the two would leave it
  // open.
  OpenWaitWindow(IDS_FINDING_IT8_TARGET, Window());
  // The finder takes the size in centimetres, the area is in inches: a width of 4 is passed as
  // 10.16.
  const RectD area = ShownSourceArea();
  const bool transparency = PluginState().transparencyMode != 0;
  const OriginalKind kind =
      transparency ? OriginalKind::TransparentTargetWhole : OriginalKind::ReflectiveTargetWhole;
  std::vector<Polygon> found;
  (void)DetectFrames(view, static_cast<float>(area.width * kCmPerInch),
                     static_cast<float>(area.height * kCmPerInch), static_cast<std::int32_t>(kind),
                     &found);
  CloseWaitWindow();
  // The corners are inclusive pixels: for an image of 800 x 600 the whole picture runs from 0,0 to
  // 799,599.
  const Polygon whole = PolygonFromRect({0, 0, view.width - 1, view.height - 1});
  if (!found.empty() && found.front().points.size() == 4 && found.front() != whole) {
    const FrameSettings before = Frame();
    StoreQuadAsFrameOutline(&Frame(), found.front(), space, {0, 0, 0, 0}, false);
    StoreFramePolygon(&Frame(), found.front(), space, {0, 0, 0, 0}, false);
    FrameMoved(before);
  }
  RedrawGrid();
}

std::int16_t It8CalibrationDialog::RunMeasurement() {
  It8CalibrationData& data = ApplicationCalibration().data;
  // Clears the shared target data for the chosen layout before anything else can fail. What it
  // held before is in savedCalibration_, from which Close restores it.
  ResetIt8TargetData(CameraTarget(), &data.target);
  success_ = false;
  const std::optional<std::string> reference = FindReferenceFile();
  if (reference) {
    It8Reference parsed;
    if (!ReadIt8Reference(*reference, CameraTarget(), &parsed)) {
      Status(IDS_IT8_NO_REFERENCE_DATA);
      // Each failure here turns an automatic run into a manual one: with success_ off, AfterStep
      // frees the Measure button, and the user can move the corners and try again.
      manual_ = true;
      RedrawGrid();
      return 0;
    }
    // The reference values go in before the sampling, which works on the same calibration data.
    ImportIt8Reference(parsed, &data.target);
    Status(IDS_IT8_CALIBRATING_COLOURS);
    if (MeasureOnPreview()) {
      data.target.fitData = true;
      // This is also what enables the Export button.
      data.target.calibrationDone = true;
      success_ = true;
    } else {
      manual_ = true;
      Status(IDS_IT8_SAMPLING_UNACCEPTABLE);
    }
  } else {
    manual_ = true;
    Status(IDS_IT8_NO_REFERENCE_FILE);
  }
  RedrawGrid();
  return 0;
}

// The reference file of the target: named by its barcode, found in the reference folder,
// downloaded, or chosen by the user.
std::optional<std::string> It8CalibrationDialog::FindReferenceFile() {
  Status(IDS_IT8_READING_BARCODE);
  std::string code;
  BarcodeResult read = BarcodeResult::NoPreview;
  if (Preview().renderImage != nullptr && *Preview().renderImage) {
    // The lock ends with this block, before the download and the file dialog, which may take long.
    const DibLock image(*Preview().renderImage);
    if (image) {
      read = ReadBarcodeOnPicture(image.View(), CornersOnImage(g_, image.View(), Frame()),
                                  CameraTarget(), &code);
    }
  }
  const std::filesystem::path root = ReferenceRoot();
  const bool identified = IsBarcodeRead(read);
  std::filesystem::path folder = root;
  std::error_code ignored;
  if (identified) {
    const std::string name = It8TargetName(code);
    Status(Formatted(IDS_IT8_TARGET_IDENTIFIED, name));
    folder = ReferenceFolder(root, code);
    const std::string file = name + ".txt";
    // A file that lies in the root is moved to its barcode's folder. If the move fails, the next
    // test does not find it there and the download is tried.
    if (!name.empty() && std::filesystem::is_regular_file(root / file, ignored)) {
      std::filesystem::rename(root / file, folder / file, ignored);
    }
    if (!name.empty() && std::filesystem::is_regular_file(folder / file, ignored)) {
      return (folder / file).string();
    }
    Status(Formatted(IDS_IT8_DOWNLOADING, file));
    // The download's own answer is not enough; the file must also be in the folder before its path
    // is returned.
    if (!name.empty() && DownloadReferenceFile(file, folder.string()) &&
        std::filesystem::is_regular_file(folder / file, ignored)) {
      Status(Formatted(IDS_IT8_DOWNLOADED, file));
      return (folder / file).string();
    }
    Status(Formatted(IDS_IT8_NOT_DOWNLOADED, file));
  } else {
    Status(IDS_IT8_BARCODE_UNREADABLE);
    // An unread barcode makes the run manual. A barcode that was read but whose download failed
    // does not, so an automatic run goes on by itself once the user has chosen a file.
    manual_ = true;
  }
  char chosen[MAX_PATH] = {};
  // The filter is a list of text and pattern, each closed by a zero, with one more zero at the
  // very end; c_str() supplies that last one.
  std::string filters = "*.txt";
  filters.push_back('\0');
  filters += "*.txt";
  filters.push_back('\0');
  WORD nameOffset = 0;
  const std::string title = LoadModuleString(IDS_SELECT_REFERENCE_FILE);
  const std::string start = folder.string();
  if (!RunOpenDialog(Window(), title.c_str(), filters.c_str(), start.c_str(), chosen, MAX_PATH,
                     &nameOffset, true)) {
    return std::nullopt;
  }
  const std::filesystem::path picked = chosen;
  if (identified) {
    // The chosen file is copied under its own name, so one that is named after the target is found
    // here the next time without a question.
    const std::filesystem::path copy = folder / picked.filename();
    // The order counts: copying a file onto itself is an error, so that case is tested first.
    // skip_existing returns false when the name is already there, and the last test then accepts
    // the file that is present.
    if (std::filesystem::equivalent(picked, copy, ignored) ||
        std::filesystem::copy_file(picked, copy, std::filesystem::copy_options::skip_existing,
                                   ignored) ||
        std::filesystem::is_regular_file(copy, ignored)) {
      return copy.string();
    }
  }
  // Without a barcode, or when the copy failed, the file is used from where it lies.
  return picked.string();
}

// Samples the patches on the preview as the device delivered them.
bool It8CalibrationDialog::MeasureOnPreview() {
  if (Preview().renderImage == nullptr || !*Preview().renderImage) return false;
  const DibLock image(*Preview().renderImage);
  if (!image) return false;
  // The corners are mapped once for all patches. The samplers below hold them and the view by
  // reference, so they may be used only while this call and its image lock last.
  const CornerQuad corners = CornersOnImage(g_, image.View(), Frame());
  const DibView& view = image.View();
  It8CalibrationData& data = ApplicationCalibration().data;
  const OptionsRecord& o = PluginState().settings.options;
  if (!CameraTarget()) {
    const PatchSampler sampler = [&](const UnitRect& rect, PatchSums* sums) {
      return SumQuadPixels(view, MapUnitRect(corners, rect), sums);
    };
    // The tables are acquired for the whole sampling and released whatever its result, so no
    // return may come in between.
    AcquireLabTables(WorkingGamma());
    const bool sampled = SampleTargetOnPrescan(data, sampler, o.Special_Limit_Gammaslope != 0);
    ReleaseLabTables();
    return sampled;
  }
  const PatchStatistics statistics = [&](const UnitRect& rect, PatchStats* stats) {
    PatchSums sums;
    // A patch that cannot be summed is reported as false and leaves its statistics untouched.
    if (!SumQuadPixels(view, MapUnitRect(corners, rect), &sums)) return false;
    const double n = static_cast<double>(sums.count);
    for (int c = 0; c < 3; ++c) {
      const double mean = sums.sum[c] / n / 255;
      stats->mean[c] = mean;
      // The variance is the mean of the squares less the square of the mean, on a scale of 0 to 1,
      // where 65025 is 255 x 255. Pixels of 51 and 102 give a mean of 0.3 and 0.1 - 0.09 = 0.01.
      // The lower limit catches a tiny negative result of rounding.
      stats->variance[c] = std::max(0.0, sums.squares[c] / n / 65025 - mean * mean);
    }
    return true;
  };
  const std::string internal = OptionName(o.CMS_Profile_Internal, sizeof o.CMS_Profile_Internal);
  // Both matrix calls return an object that is owned here. If the internal profile is unset or
  // gives no matrix, the built-in one takes its place, and with neither the measurement fails.
  std::unique_ptr<ColourMatrix3x3> working(
      internal.empty() ? nullptr : MatrixFromProfileFile(internal.c_str(), 1.0f, 100.0f, nullptr));
  if (!working) working.reset(MatrixFromAdobeRgb(1.0f, 100.0f, nullptr));
  if (!working) return false;
  CameraTargetQuestions questions;
  questions.continueAnyway = [this](CameraTargetNotice notice) {
    // Two notices have a text of their own; any other one is shown as uneven light. Only Yes lets
    // the measurement continue.
    const int text = notice == CameraTargetNotice::UnevenPatches ? IDS_IT8_UNEVEN_PATCHES
                     : notice == CameraTargetNotice::GreyOrder   ? IDS_IT8_GREY_ORDER
                                                                 : IDS_IT8_UNEVEN_LIGHT;
    return ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, text, true, Window()) == IDYES;
  };
  questions.alert = [this](CameraTargetNotice) {
    (void)ShowAlert(ModuleInstance(), IDS_ERROR_CAPTION, IDS_IT8_NO_GREY_SCALE, false, Window());
  };
  return MeasureCameraTarget(data.target, statistics, *working, CurrentSourceImage().IsCameraRaw(),
                             questions);
}

// The fit, written as an input profile that the current material then takes.
void It8CalibrationDialog::ExportProfile() {
  busy_ = true;
  It8CalibrationData& data = ApplicationCalibration().data;
  It8TargetData& target = data.target;
  std::array<std::vector<std::uint16_t>, 3> curves;
  // Tone curves are built for a camera measurement alone, and curved also turns false when they
  // cannot be built.
  const bool curved =
      target.cameraMeasured && BuildExportToneCurves(target, 65536, 256, WorkingGamma(), &curves);
  // The fit has to come before the request is filled, which takes over its table. If it fails,
  // written stays empty, so the one test below covers both the fit and the export.
  const bool fitted = FitCalibration(data, &meanDeltaE_);
  if (fitted) {
    Status(IDS_IT8_SUCCESSFUL);
  } else {
    manual_ = true;
  }
  UpdateControls();
  std::string written;
  if (fitted) {
    const OptionsRecord& o = PluginState().settings.options;
    CalibrationExport request;
    request.profile.cube = target.fittedTable;
    request.profile.gridPoints = kFittedGrid;
    request.profile.lab = target.cameraMeasured && target.cameraTarget;
    request.profile.gamma = WorkingGamma();
    request.profile.transparency = PluginState().transparencyMode != 0;
    // Without a camera measurement the exporter is told to use breakpoints, for which
    // CalibrationBreakpoints is handed over. With one, the curves built above go in instead.
    request.profile.curves.breakpoints = !target.cameraMeasured;
    if (curved) {
      for (int c = 0; c < 3; ++c) request.profile.curves.curves[c] = curves[c];
    }
    request.profile.piecewise = CalibrationBreakpoints;
    request.defaultFileName =
        request.profile.transparency ? "Vornaquill Transparent IT8" : "Vornaquill Reflective IT8";
    request.internalProfile = OptionName(o.CMS_Profile_Internal, sizeof o.CMS_Profile_Internal);
    (void)ExportCalibrationProfile(Window(), request, &written);
  }
  if (!written.empty()) {
    // Done keeps Close from undoing the new options. The pending tick then shows the result and
    // leaves through OK.
    step_ = Step::Done;
    pending_ = true;
    OptionsRecord& o = PluginState().settings.options;
    // The saved names return first, then the measured material's name is replaced. After a
    // transparent target the reflective profile is thus the one the user had before.
    o.CMS_Input_to_Internal = savedInputMode_;
    SetOptionName(o.CMS_Profile_Scan_R, savedReflective_);
    SetOptionName(o.CMS_Profile_Scan_T, savedTransparent_);
    if (PluginState().transparencyMode != 0) {
      SetOptionName(o.CMS_Profile_Scan_T, written);
    } else {
      SetOptionName(o.CMS_Profile_Scan_R, written);
    }
    // Matching by input profile is switched on only when an internal profile is set; otherwise the
    // saved mode stays.
    if (o.CMS_Profile_Internal[0] != '\0') {
      o.CMS_Input_to_Internal = static_cast<std::int16_t>(InputColourMode::InputProfile);
    }
    ApplyApplicationColourOptions();
  } else {
    step_ = Step::Measure;
    // With success_ off, Cancel is possible again and OK is not. As the step is no longer Done,
    // leaving now restores the saved options and calibration data.
    success_ = false;
    Status(IDS_IT8_CHECK_MASK);
  }
  busy_ = false;
  UpdateControls();
}

void It8CalibrationDialog::Close(bool ok) {
  // A second OK or Cancel, such as one still waiting in the message queue, does nothing; otherwise
  // the restoring would run twice.
  if (std::exchange(closing_, true)) return;
  if (!ok) StoreCorners(Frame(), savedCorners_);
  // This applies to OK as well as to Cancel. The corners are treated apart: OK keeps them in
  // either case.
  if (step_ != Step::Done) {
    RestoreInputMatching();
    ApplicationCalibration().data = savedCalibration_;
  }
  // From here on Mouse ignores the preview, before the slow reading below begins.
  Preview().calibrationTargetMode = false;
  Preview().whiteTargetPen = false;
  Status(IDS_IT8_UPDATING_PRESCAN);
  (void)ReadShownPreviewAgain(main_);
  SetDone();
}

bool It8CalibrationDialog::Mouse(WPARAM message, POINT screen) {
  FramePreview& preview = Preview();
  if (!preview.calibrationTargetMode || g_.frames.Empty()) return false;
  const HWND item = preview.previewItem;
  POINT at = screen;
  ScreenToClient(item, &at);
  RECT client{};
  GetClientRect(item, &client);
  const FramePreviewMapping mapping(preview);
  // A working copy in the frame's units. Only a move during a drag writes it back.
  CornerQuad quad = StoredCorners(Frame());
  const bool inItem = PointInItem(main_, IDC_MAIN_PREVIEW, screen);
  switch (message) {
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDOWN: {
      if (!inItem) return false;
      // A corner near the press wins over the inside of the target, so a corner can also be
      // gripped from within.
      const std::optional<std::int16_t> corner = NearestCorner(at.x, at.y, quad, mapping);
      const bool inside = !corner && PointInQuad(at.x, at.y, quad, mapping);
      if (!corner && !inside) return false;
      drag_ = {};
      drag_.dragging = true;
      drag_.moving = inside;
      drag_.corner = corner.value_or(0);
      drag_.press = at;
      // The extremes start at the opposite edges, so the first corner replaces them. They yield
      // the limits of the shift below.
      LONG minX = client.right, maxX = 0, minY = client.bottom, maxY = 0;
      for (int i = 0; i < 4; ++i) {
        const ShortPoint p = PointDToPixel(quad.corners[i].x, quad.corners[i].y, mapping);
        drag_.pixels[i] = {double(p.h), double(p.v)};
        minX = std::min<LONG>(minX, p.h);
        maxX = std::max<LONG>(maxX, p.h);
        minY = std::min<LONG>(minY, p.v);
        maxY = std::max<LONG>(maxY, p.v);
      }
      drag_.minDx = -minX;
      drag_.maxDx = client.right - 1 - maxX;
      drag_.minDy = -minY;
      drag_.maxDy = client.bottom - 1 - maxY;
      preview.whiteTargetPen = true;
      RedrawGrid();
      return true;
    }
    case WM_NCMOUSEMOVE:
    case WM_MOUSEMOVE: {
      // Without a drag the move only chooses the cursor, and outside the preview it is left to
      // others.
      if (!drag_.dragging) {
        if (!inItem) return false;
        const bool corner = NearestCorner(at.x, at.y, quad, mapping).has_value();
        const bool inside = PointInQuad(at.x, at.y, quad, mapping);
        const HINSTANCE module = ModuleInstance();
        SetCursor(corner   ? LoadCursorA(module, MAKEINTRESOURCEA(IDCUR_TARGET_CORNER))
                  : inside ? LoadCursorA(module, MAKEINTRESOURCEA(IDCUR_MOVE))
                           : LoadCursorA(nullptr, IDC_ARROW));
        return true;
      }
      // The outline is toggled once with the old corners still stored and once with the new ones,
      // so StoreCorners must stay between the two calls.
      DrawOutline();
      LONG dx = at.x - drag_.press.x, dy = at.y - drag_.press.y;
      if (drag_.moving) {
        // The shift is limited as a whole, which keeps the target's shape: with a range of -40 to
        // 99, a pull of 150 moves each corner by 99.
        dx = std::clamp(dx, drag_.minDx, drag_.maxDx);
        dy = std::clamp(dy, drag_.minDy, drag_.maxDy);
      }
      for (int i = 0; i < 4; ++i) {
        if (!drag_.moving && i != drag_.corner) continue;
        // A single corner is not bound by that range, so its pixel is held in the item here: from
        // 0 to 399 for a width of 400.
        const LONG x = std::clamp<LONG>(std::lround(drag_.pixels[i].x) + dx, 0, client.right - 1);
        const LONG y = std::clamp<LONG>(std::lround(drag_.pixels[i].y) + dy, 0, client.bottom - 1);
        quad.corners[i] = PixelToPointD(x, y, mapping);
      }
      StoreCorners(Frame(), quad);
      DrawOutline();
      return true;
    }
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP: {
      // A release that ends no drag of this dialog is not consumed.
      if (!drag_.dragging) return false;
      drag_.dragging = false;
      const RectD shown = ShownSourceArea();
      RectD bounds = CornersBounds(quad, &mapping);
      const double left = std::max(bounds.x, shown.x), top = std::max(bounds.y, shown.y);
      const double right = std::min(bounds.x + bounds.width, shown.x + shown.width);
      const double bottom = std::min(bounds.y + bounds.height, shown.y + shown.height);
      // The frame's area becomes the part of the bounds inside the shown image: from -0.2 to 3 in
      // an image from 0 to 10 it starts at 0 and is 3 wide. Bounds with no overlap give zero, not
      // a negative size. The corners themselves stay as they were dragged.
      bounds = {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
      const FrameSettings before = Frame();
      SetArea(&Frame(), bounds);
      preview.whiteTargetPen = false;
      FrameMoved(before);
      RedrawGrid();
      return true;
    }
    default:
      return false;
  }
}

// The main window is disabled under the dialog: its presses arrive as presses on its frame
// that hit nothing, and the dialog takes them for the target.
bool TargetMouse(UINT message, const MOUSEHOOKSTRUCT& mouse) {
  const HWND main = PluginState().mainWindow;
  // Messages for windows other than the main window and its children pass through, so the dialog's
  // own controls keep working.
  if (RunningMainWindow() == nullptr || main == nullptr ||
      (mouse.hwnd != main && !IsChild(main, mouse.hwnd))) {
    return false;
  }
  // The pointer is valid while the property exists: RunIt8Calibration removes the property before
  // the dialog leaves its scope.
  auto* dialog = static_cast<It8CalibrationDialog*>(GetPropA(main, kEditorProperty));
  return dialog != nullptr && dialog->Mouse(message, mouse.pt);
}

// The patch grid of the overlay, in the preview's pixels.
void DrawGridOnPreview(HDC dc, const PointD (&corners)[4], int rows, int columns, bool markers) {
  FramePreview* const preview = CurrentFramePreview();
  if (preview == nullptr) return;
  const FramePreviewMapping mapping(*preview);
  CornerQuad pixels{};
  for (int i = 0; i < 4; ++i) {
    // The corners arrive in the frame's units and are turned into pixels for the drawing.
    const ShortPoint p = PointDToPixel(corners[i].x, corners[i].y, mapping);
    pixels.corners[i] = {double(p.h), double(p.v)};
  }
  RECT clip{};
  GetClientRect(preview->previewItem, &clip);
  DrawTargetGrid(dc, pixels, rows, columns, markers, preview->smallTarget, clip);
}

// The frame keeps only its geometry while the target is measured, so that no correction
// touches the patches.
struct FrameGeometry {
  double outline[4][2];
  double area[4];
  double unrotated[4];
  double areaCopy[4];
  float rotation;
};
FrameGeometry GeometryOf(const FrameSettings& f) {
  FrameGeometry k{};
  std::memcpy(k.outline, f.it8Outline, sizeof k.outline);
  // Copies four doubles, 32 bytes, starting at areaLeft. The other three area fields must follow
  // it directly and be doubles as well; PutGeometry relies on the same layout.
  std::memcpy(k.area, &f.areaLeft, sizeof k.area);
  std::memcpy(k.unrotated, f.unrotatedRect, sizeof k.unrotated);
  std::memcpy(k.areaCopy, f.areaCopy, sizeof k.areaCopy);
  k.rotation = f.rotationAngle;
  return k;
}
void PutGeometry(FrameSettings& f, const FrameGeometry& k) {
  std::memcpy(f.it8Outline, k.outline, sizeof k.outline);
  std::memcpy(&f.areaLeft, k.area, sizeof k.area);
  std::memcpy(f.unrotatedRect, k.unrotated, sizeof k.unrotated);
  std::memcpy(f.areaCopy, k.areaCopy, sizeof k.areaCopy);
  f.rotationAngle = k.rotation;
}

}  // namespace

void RunIt8Calibration(HWND mainWindow) {
  MainWindowSession* const g = RunningMainWindow();
  // Besides a missing session or frame, a property that is already set refuses the call, as a
  // calibration is then open.
  if (g == nullptr || g->frames.Empty() || GetPropA(mainWindow, kEditorProperty) != nullptr) {
    MessageBeep(0);
    return;
  }
  FrameSettings& frame = g->frames.Head();
  const FrameSettings saved = frame;
  InitFrameSettings(&frame, false, CurrentFrameInitContext());
  // The defaults have replaced the geometry too, so it is put back from the copy. Without this the
  // target would be looked for in the wrong place.
  PutGeometry(frame, GeometryOf(saved));
  frame.focusMode = FocusMode{};
  frame.deviceToolSwitch = 0;
  ShowCurrentFrameCorrected();

  OptionsRecord& options = PluginState().settings.options;
  if (!UseHighBitPreview()) options.CMS_Scanner_Calib_For_Quibo = 0;
  // Asks again after each visit to the options, until an internal profile is set or the user
  // declines. A refusal does not stop the calibration.
  while (options.CMS_Profile_Internal[0] == '\0' &&
         ShowAlert(ModuleInstance(), IDS_NOTE, IDS_IT8_NO_INTERNAL_PROFILE, true, mainWindow) ==
             IDYES) {
    RunOptionsFromMainWindow(mainWindow);
  }
  const bool automatic = options.AutoIT8Calib != 0;
  // The automatic run works with the IT8 layout, whatever was ticked before.
  if (automatic) options.CMS_Scanner_Calib_For_Quibo = 0;

  FramePreviewCalls& calls = g->framePreview.calls;
  // The session outlives this call, so its former grid drawing is kept and put back when the
  // dialog has gone.
  auto previousGrid = std::exchange(calls.drawTargetPatchGrid, DrawGridOnPreview);
  {
    It8CalibrationDialog dialog(mainWindow, *g, automatic);
    // The property is set before the mouse watch starts, because TargetMouse reaches the dialog
    // through it.
    SetPropA(mainWindow, kEditorProperty, &dialog);
    ThreadMouseWatch mouseWatch;
    mouseWatch.Start(TargetMouse);
    // The application's windows stay disabled for as long as the dialog runs, and the second call
    // must follow on the way out.
    EnableOwnWindows(false);
    dialog.RunModelessDialog();
    EnableOwnWindows(true);
    RemovePropA(mainWindow, kEditorProperty);
  }
  calls.drawTargetPatchGrid = std::move(previousGrid);

  // Messages were handled while the dialog ran, so the list is tested again before its first frame
  // is used.
  if (g->frames.Empty()) return;
  FrameSettings& after = g->frames.Head();
  const FrameGeometry edited = GeometryOf(after);
  // The settings from before the dialog return as a whole, then the geometry as edited is laid
  // over them. This is why it is read out before the assignment.
  after = saved;
  PutGeometry(after, edited);
  if (after.infraredWithHdr != 0) after.rotationAngle = 0;
  ShowCurrentFrameCorrected();
}

}  // namespace vq
