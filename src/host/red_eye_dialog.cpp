#include "host/red_eye_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "host/main_window_frames.h"
#include "host/plugin_state_block.h"
#include "pipeline/frame_preview.h"
#include "retouch/region_record.h"
#include "retouch/region_tool_host.h"
#include "retouch/region_tracking.h"
#include "retouch/resource_ids.h"
#include "retouch/stored_regions.h"
#include "ui/thread_mouse_watch.h"
#include "ui/tool_dialog_frame.h"
#include "ui/window_state_records.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

constexpr int kPositionSlot = static_cast<int>(PositionSlotId::RedEye);
constexpr int kSliderMaximum = 100;
constexpr std::uint8_t kUsualDetection = 25;
constexpr std::uint8_t kUsualDarkness = 30;
constexpr UINT_PTR kOffButtonTimer = 5011;
constexpr UINT kOffButtonTimerMs = 250;
// Posted by the mouse hook: the rectangle gesture runs from the dialog's own loop.
constexpr UINT kBeginSelection = WM_APP + 1;

class RedEyeDialog;
// A hook procedure has no user data: the dialog that marks red eyes on this thread's preview.
thread_local RedEyeDialog* marking = nullptr;

class RedEyeDialog final : public ToolDialog {
 public:
  explicit RedEyeDialog(HWND owner) : ToolDialog(owner, IDD_RED_EYE, ReferenceSample::Displayed) {}

 protected:
  bool OnInit() override;
  void ShowSettings() override;
  void OnCommand(int item, int notifyCode, HWND control) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  bool OnOk() override;
  void Undo() override;

 private:
  static LRESULT KeyHook(int code, WPARAM wParam, LPARAM lParam);
  bool TakeMouse(UINT message, const MOUSEHOOKSTRUCT& mouse);
  bool TakeKey(const MSG& msg);
  [[nodiscard]] bool OverPreviewOnly(POINT screen) const;
  void OnSlider(HWND slider, int scrollCode);
  void BeginSelection();
  void TurnOff();
  void Reset();
  void Close();

  [[nodiscard]] std::string Name() const { return std::string(RegionNameOf(Frame().regionName)); }
  void SetName(const std::string& name) const;
  [[nodiscard]] bool HasRegion() const;
  void DrawRegion() const;
  void ShowOffButton() const;

  HWND main_ = nullptr;
  ThreadMouseWatch mouseWatch_;
  UniqueHook keyHook_;
  // The region the frame named at the opening, given back by Cancel when it went meanwhile:
  // with the name restored and no record, the correction would have no bounds.
  std::optional<RegionRecordSnapshot> opening_;
  bool accepted_ = false;
  bool sliderUndoTaken_ = false;  // one undo step for each slider drag
  bool selecting_ = false;
};

bool RedEyeDialog::OnInit() {
  main_ = PluginState().mainWindow;
  if (main_ == nullptr || CurrentFramePreview() == nullptr) return false;
  opening_.emplace(RegionStoreFor(kRedEyeRecordType), kRedEyeRecordType,
                   RegionNameOf(Frame().regionName));
  MoveToSavedPosition(Window(), kPositionSlot);
  for (const int slider : {IDC_RED_EYE_DETECTION, IDC_RED_EYE_DARKNESS})
    SendDlgItemMessageA(Window(), slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, kSliderMaximum));
  DrawRegion();
  SetTimer(Window(), kOffButtonTimer, kOffButtonTimerMs, nullptr);
  // The main window is disabled while the dialog runs: its mouse messages arrive as
  // non-client ones, which the hook takes on the preview. Only this thread's are watched.
  marking = this;
  mouseWatch_.Start(
      [this](UINT message, const MOUSEHOOKSTRUCT& mouse) { return TakeMouse(message, mouse); });
  // Shift and Alt over the preview show at once what a rectangle would do.
  keyHook_.Reset(SetWindowsHookExA(WH_MSGFILTER, HookProc<"RedEyeKeyHook", &KeyHook>, nullptr,
                                   GetCurrentThreadId()));
  return true;
}

void RedEyeDialog::ShowSettings() {
  const FrameSettings& f = Frame();
  SendDlgItemMessageA(Window(), IDC_RED_EYE_DETECTION, TBM_SETPOS, TRUE,
                      std::min<int>(f.maskParameterA, kSliderMaximum));
  SendDlgItemMessageA(Window(), IDC_RED_EYE_DARKNESS, TBM_SETPOS, TRUE,
                      std::min<int>(f.maskParameterB, kSliderMaximum));
  ShowOffButton();
}

void RedEyeDialog::OnCommand(int item, int, HWND) {
  switch (item) {
    case IDC_RED_EYE_RESET:
      Reset();
      break;
    case IDC_RED_EYE_OFF:
      TurnOff();
      break;
    default:
      break;
  }
}

bool RedEyeDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  switch (message) {
    case WM_HSCROLL: {
      const HWND slider = reinterpret_cast<HWND>(lParam);
      const int id = slider != nullptr ? GetDlgCtrlID(slider) : 0;
      if (id != IDC_RED_EYE_DETECTION && id != IDC_RED_EYE_DARKNESS) return false;
      OnSlider(slider, LOWORD(wParam));
      *result = 0;
      return true;
    }
    case WM_TIMER:
      if (wParam != kOffButtonTimer) return false;
      ShowOffButton();
      return true;
    case kBeginSelection:
      BeginSelection();
      return true;
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(kPositionSlot, lParam);
      return false;
    case WM_DESTROY:
      Close();
      return false;
    default:
      return false;
  }
}

bool RedEyeDialog::OnOk() {
  accepted_ = true;
  return true;
}

void RedEyeDialog::Undo() {
  (void)InvalidateStoredRegion(main_, Name(), kRedEyeRecordType);
  ToolDialog::Undo();
  DrawRegion();
}

// Cancel gives the frame back after the window went; the region it named comes back first.
void RedEyeDialog::Close() {
  mouseWatch_.Stop();
  keyHook_.Reset();
  if (marking == this) marking = nullptr;
  KillTimer(Window(), kOffButtonTimer);
  (void)InvalidateStoredRegion(main_, Name(), kRedEyeRecordType);
  if (!accepted_ && opening_) (void)opening_->RestoreIfGone(RegionStoreFor(kRedEyeRecordType));
}

void RedEyeDialog::OnSlider(HWND slider, int scrollCode) {
  if (scrollCode == TB_ENDTRACK) {
    sliderUndoTaken_ = false;
    return;
  }
  if (!sliderUndoTaken_) {
    TakeUndoCopy();
    sliderUndoTaken_ = true;
  }
  const auto position = static_cast<std::uint8_t>(
      std::clamp(static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0)), 0, kSliderMaximum));
  FrameSettings& f = Frame();
  (GetDlgCtrlID(slider) == IDC_RED_EYE_DETECTION ? f.maskParameterA : f.maskParameterB) = position;
  if (HasRegion()) {
    RefreshPreview();
    DrawRegion();
  }
}

// One rectangle gesture on the preview: replaces the region, adds to it with Shift, takes
// from it with Alt; a click deletes it.
void RedEyeDialog::BeginSelection() {
  std::string name = Name();
  MaskTracking tracking;
  tracking.owner = main_;
  tracking.promptParent = Window();
  tracking.replaceAllowed = true;
  tracking.tool = MaskTool::Rectangle;
  tracking.type = kRedEyeRecordType;
  TrackMaskSelection(tracking, &name);
  selecting_ = false;
  SetName(name);
  RefreshPreview();
  DrawRegion();
  ShowOffButton();
}

void RedEyeDialog::TurnOff() {
  const std::string name = Name();
  (void)InvalidateStoredRegion(main_, name, kRedEyeRecordType);
  (void)DeleteRegionRecord(name, kRedEyeRecordType);
  Frame().regionName[0] = '\0';
  ShowSettings();
  RefreshPreview();
}

void RedEyeDialog::Reset() {
  TakeUndoCopy();
  Frame().maskParameterA = kUsualDetection;
  Frame().maskParameterB = kUsualDarkness;
  ShowSettings();
  RefreshPreview();
  DrawRegion();
}

void RedEyeDialog::SetName(const std::string& name) const {
  char* field = Frame().regionName;
  const std::size_t n = std::min(name.size(), sizeof Frame().regionName - 1);
  name.copy(field, n);
  field[n] = '\0';
}

bool RedEyeDialog::HasRegion() const {
  const std::string name = Name();
  return !name.empty() && FindRegionRecordId(kRedEyeRecordType, name) != 0;
}

void RedEyeDialog::DrawRegion() const {
  if (HasRegion()) (void)DrawStoredRegion(main_, Name(), nullptr, kRedEyeRecordType);
}

void RedEyeDialog::ShowOffButton() const {
  const HWND off = GetDlgItem(Window(), IDC_RED_EYE_OFF);
  const BOOL enable = HasRegion() ? TRUE : FALSE;
  if ((IsWindowEnabled(off) != FALSE) != (enable != FALSE)) EnableWindow(off, enable);
}

// The main window's presses and moves over the preview: a press starts the gesture, a move
// shows the rectangle tool's cursor.
bool RedEyeDialog::TakeMouse(UINT message, const MOUSEHOOKSTRUCT& mouse) {
  const bool press = message == WM_NCLBUTTONDOWN;
  if (!press && message != WM_NCMOUSEMOVE) return false;
  if (mouse.hwnd == nullptr || GetAncestor(mouse.hwnd, GA_ROOT) != main_) return false;
  if (!OverPreviewOnly(mouse.pt)) return false;
  // While a gesture runs its own loop reads the mouse.
  if (selecting_ || IsMaskTrackingActive()) return true;
  if (press) {
    selecting_ = PostMessageA(Window(), kBeginSelection, 0, 0) != FALSE;
    return true;
  }
  return SetMaskToolCursor(true, MaskTool::Rectangle, false);
}

LRESULT RedEyeDialog::KeyHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code >= 0 && msg != nullptr && marking != nullptr && marking->TakeKey(*msg)) return 1;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The modifier keys of the rectangle gesture, pressed or let go with the cursor over the
// preview, set the cursor that says what a rectangle would do. Other keys go on, so that
// the dialog's keys and the accelerators keep working.
bool RedEyeDialog::TakeKey(const MSG& msg) {
  const bool key = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP ||
                   msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP;
  if (!key || (msg.wParam != VK_SHIFT && msg.wParam != VK_MENU)) return false;
  if (selecting_ || IsMaskTrackingActive()) return true;
  POINT cursor{};
  if (!GetCursorPos(&cursor) || !OverPreviewOnly(cursor)) return false;
  return SetMaskToolCursor(true, MaskTool::Rectangle, false);
}

bool RedEyeDialog::OverPreviewOnly(POINT screen) const {
  const HWND item = GetDlgItem(main_, kPreviewItemId);
  RECT preview{}, dialog{};
  if (item == nullptr || !GetWindowRect(item, &preview) || PtInRect(&preview, screen) == FALSE)
    return false;
  return !GetWindowRect(Window(), &dialog) || PtInRect(&dialog, screen) == FALSE;
}

}  // namespace

void RunRedEyeDialog(HWND owner) {
  if (CurrentFramePreview() == nullptr) {
    MessageBeep(0);
    return;
  }
  RedEyeDialog dialog(owner);
  (void)dialog.Run();
}

}  // namespace vq
