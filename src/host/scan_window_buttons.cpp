/*
 * Draws the tool buttons and the bottom row, and turns a press on a tool button into its command.
 * What a tool button shows is stored on the button itself: UpdateScanWindowButton writes the
 * picture to its user data and the pushed state to a window property, and DrawToolButton reads
 * both when the button is painted. The Scan button gets a composed bitmap instead, which the
 * window's object owns and which is made again when its icon or text changes. ReleaseItemPictures
 * takes the pictures back and must run while the items and the bitmap cache still exist.
 */
#include "host/scan_window_buttons.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "colorcorrect/colour_correction_dialogs.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "host/basic_mode_commands.h"
#include "host/colour_engines.h"
#include "host/resource_ids.h"
#include "host/scan_window_state.h"
#include "tone/tone_dialogs.h"
#include "ui/dialog_items.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

// Only the presence of this property counts, not its value.
constexpr const char* kPushedProperty = "ScanToolPushed";
constexpr int kFaceTextGap = 4;

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The greyed face: the one a frame of unprocessed 16-bit data shows.
int UnavailableFace(ScanToolButton button) {
  // UpdateScanWindowButton compares a face with this one to see whether the frame's state has
  // already chosen the greyed picture, which must not be greyed a second time.
  FrameSettings unprocessed{};
  unprocessed.bitsPerSample = 16;
  unprocessed.highDynamicRange = 1;
  return ToolButtonState(unprocessed, button, {}).bitmap;
}

// A picture an item gave back. A copy it made of one of ours is its own to delete, and so
// ours now; those of the window's cache stay for the cache.
void ReleaseItemPicture(const ScanControlWindow& state, HBITMAP previous) {
  if (previous != nullptr && previous != state.scanFace.Get() && !IsScanWindowBitmap(previous)) {
    // Takes ownership, so the bitmap is deleted at the end of this block.
    const GdiObject<HBITMAP> taken(previous);
  }
}

// The Scan button's face: its icon and its text side by side, so the label stays legible.
void DrawScanButtonBitmap(ScanControlWindow& state, int iconId, int stringId) {
  const HWND button = GetDlgItem(state.window, IDC_SCAN_SCAN);
  const HBITMAP icon = ScanWindowBitmap(iconId);
  BITMAP iconInfo{};
  // Without the button or a readable icon the old face stays in place.
  if (button == nullptr || icon == nullptr || GetObjectA(icon, sizeof iconInfo, &iconInfo) == 0) {
    return;
  }
  // Here the user data is an icon id, whereas the tool buttons keep a bitmap handle in the same
  // slot.
  SetWindowLongPtrA(button, GWLP_USERDATA, iconId);  // the face drawn with visual styles
  const std::string text = LoadModuleString(stringId);
  const auto font = reinterpret_cast<HFONT>(
      SendMessageA(GetDlgItem(state.window, IDC_SCAN_CANCEL), WM_GETFONT, 0, 0));
  GdiObject<HBITMAP> face;
  int width = 0;
  int height = 0;
  {
    // The inner block ends before the face goes to the button, so that the bitmap is no longer
    // selected: a bitmap can be in only one device context at a time.
    const UniqueWindowDc screen = TakeWindowDc(nullptr);
    const UniqueCreatedDc dc(CreateCompatibleDC(screen.Get()));
    SIZE textSize{};
    {
      const UniqueSelection selectFont = SelectInto(dc.Get(), font);
      // The batch label is measured whichever text is shown, so the face keeps its width when the
      // label changes.
      const std::string widest = LoadModuleString(IDS_BUTTON_SCAN_BATCH);
      GetTextExtentPoint32A(dc.Get(), widest.c_str(), static_cast<int>(widest.size()), &textSize);
    }
    // With an icon of 24 by 24, a gap of 4 and a text of 50 by 13 the face is 24 + 4 + 50 + 2 = 80
    // wide and 24 high.
    width = iconInfo.bmWidth + kFaceTextGap + textSize.cx + 2;
    height = std::max<int>(iconInfo.bmHeight, textSize.cy);
    // Made from the screen's context: a new memory context still holds a monochrome bitmap, and a
    // bitmap compatible with it would have no colours.
    face.Reset(CreateCompatibleBitmap(screen.Get(), width, height));
    const UniqueSelection selectFace = SelectInto(dc.Get(), face.Get());
    RECT all{0, 0, width, height};
    FillRect(dc.Get(), &all, GetSysColorBrush(COLOR_BTNFACE));
    {
      const UniqueCreatedDc iconDc(CreateCompatibleDC(dc.Get()));
      const UniqueSelection selectIcon = SelectInto(iconDc.Get(), icon);
      BitBlt(dc.Get(), 0, (height - iconInfo.bmHeight) / 2, iconInfo.bmWidth, iconInfo.bmHeight,
             iconDc.Get(), 0, 0, SRCCOPY);
    }
    const UniqueSelection selectFont = SelectInto(dc.Get(), font);
    SetBkMode(dc.Get(), TRANSPARENT);
    RECT textRect{iconInfo.bmWidth + kFaceTextGap, 0, width, height};
    SetTextColor(dc.Get(), RGB(255, 255, 255));
    // The text is drawn twice, first in white one pixel up and to the left, then in the button's
    // text colour on its proper place, which gives it a light edge. The second offset undoes this
    // one.
    OffsetRect(&textRect, -1, -1);
    DrawTextA(dc.Get(), text.c_str(), -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    SetTextColor(dc.Get(), GetSysColor(COLOR_BTNTEXT));
    OffsetRect(&textRect, 1, 1);
    DrawTextA(dc.Get(), text.c_str(), -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  // Must come before `scanFace` is replaced: the picture given back is compared with the old face,
  // which the move below frees.
  ReleaseItemPicture(state,
                     reinterpret_cast<HBITMAP>(SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP,
                                                            reinterpret_cast<LPARAM>(face.Get()))));
  state.scanFace = std::move(face);
}

// Takes the picture out of one of the window's picture items: those the items loaded from
// the templates themselves, or copied, are theirs to delete but are not deleted by them.
BOOL TakeItemPicture(HWND item, LPARAM) {
  char className[16] = {};
  GetClassNameA(item, className, sizeof className);
  // The type is a number inside the style bits, so it is masked out and compared as a whole. TRUE
  // for other items keeps the enumeration going.
  if (lstrcmpiA(className, "Static") != 0 ||
      (GetWindowLongA(item, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP) {
    return TRUE;
  }
  const auto picture = reinterpret_cast<HBITMAP>(SendMessageA(item, STM_SETIMAGE, IMAGE_BITMAP, 0));
  if (picture != nullptr && !IsScanWindowBitmap(picture)) {
    const GdiObject<HBITMAP> taken(picture);
  }
  return TRUE;
}

bool HitTestButton(const ScanControlWindow& state, HWND child, ScanToolButton button,
                   POINT screen) {
  const HWND window = state.window;
  const HWND item = GetDlgItem(window, static_cast<int>(button));
  RECT rect{};
  // The rectangle and the point are both in screen coordinates.
  if (item == nullptr || child != item || !GetWindowRect(item, &rect) || !PtInRect(&rect, screen)) {
    return false;
  }
  // The command goes out at the press, so that a tool opens without waiting for the release;
  // a tool that cannot take the frame's data swallows the click.
  const FrameSettings* frame = CurrentScanFrame();
  if (ToolAvailable(state, button) && frame != nullptr && ClickOpensTool(*frame, button)) {
    // Posted rather than sent, so that the tool does not open its dialog inside the handling of
    // the mouse press.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(static_cast<int>(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(item));
  }
  // True also for a tool that cannot open: the press has hit its button and goes no further.
  return true;
}

}  // namespace

// Tells whether the run offers the tool, not whether the current frame can take it; ClickOpensTool
// answers that. Tools that work through a callback need it set, while those with a dialog of their
// own are there in every run.
bool ToolAvailable(const ScanControlWindow& state, ScanToolButton button) {
  const ScanWindowSession& s = state.session;
  switch (button) {
    case ScanToolButton::Zoom:
      return static_cast<bool>(s.toggleZoom);
    case ScanToolButton::HighlightShadow:
      return static_cast<bool>(s.toggleHighlightShadowTool);
    case ScanToolButton::AutoAdjust:
      return static_cast<bool>(s.autoAdjust);
    case ScanToolButton::GlobalColour:
    case ScanToolButton::SelectiveColour:
    case ScanToolButton::Expert:
    case ScanToolButton::Gradation:
    case ScanToolButton::Histogram:
      return true;
  }
  return false;
}

// Tool buttons are drawn by the window, so that an unavailable tool shows its greyed face
// rather than the platform's embossed rendering of a disabled bitmap, which loses the glyph.
void DrawToolButton(const DRAWITEMSTRUCT& draw) {
  const auto bitmap = reinterpret_cast<HBITMAP>(GetWindowLongPtrA(draw.hwndItem, GWLP_USERDATA));
  // Pressed by the mouse or marked as pushed: either one gives the sunken look.
  const bool pushed =
      (draw.itemState & ODS_SELECTED) != 0 || GetPropA(draw.hwndItem, kPushedProperty) != nullptr;
  RECT frame = draw.rcItem;
  DrawFrameControl(draw.hDC, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  BITMAP info{};
  // The frame is already drawn here, so a button without a picture is still seen as a button.
  if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0) {
    return;
  }
  {
    const UniqueCreatedDc source(CreateCompatibleDC(draw.hDC));
    const UniqueSelection select = SelectInto(source.Get(), bitmap);
    // The picture is centred and follows the button down when pushed: 24 pixels in a button of 30
    // start at 3, or at 4 when pushed.
    const int shift = pushed ? 1 : 0;
    const int x = (draw.rcItem.right - draw.rcItem.left - info.bmWidth) / 2 + shift;
    const int y = (draw.rcItem.bottom - draw.rcItem.top - info.bmHeight) / 2 + shift;
    BitBlt(draw.hDC, x, y, info.bmWidth, info.bmHeight, source.Get(), 0, 0, SRCCOPY);
  }
  if ((draw.itemState & ODS_FOCUS) != 0) {
    RECT focus = draw.rcItem;
    InflateRect(&focus, -2, -2);
    DrawFocusRect(draw.hDC, &focus);
  }
}

void UpdateScanWindowButton(const ScanControlWindow& state, ScanToolButton button, bool open) {
  const FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr) {
    return;
  }
  // A copy, since the change flags are written into the structure and the frame itself must stay
  // as it is.
  FrameSettings flags = *frame;
  ComputeToolChangeFlags(&flags, ToolDefaults{});
  ButtonContext context;
  context.open = open;
  // A grey frame's button shows whether the grey conversion changes its pixels.
  if (frame->colorMode == FrameColorMode::Grey) context.selectiveInUse = IsGreyLayerActive();
  const ButtonState buttonState = ToolButtonState(flags, button, context);
  const HWND item = GetDlgItem(state.window, static_cast<int>(button));
  const bool available = ToolAvailable(state, button) && ClickOpensTool(flags, button);
  // A tool that is not part of this run shows its own picture greyed; the frame's state
  // may already give it a face of its own for that.
  const HBITMAP shown = available                        ? ScanWindowBitmap(buttonState.bitmap)
                        : button == ScanToolButton::Zoom ? ScanWindowBitmap(IDB_TOOL_ZOOM_IN_OFF)
                        : buttonState.bitmap == UnavailableFace(button)
                            ? ScanWindowBitmap(buttonState.bitmap)
                            : ScanWindowGreyedBitmap(buttonState.bitmap);
  // Repaints only when the picture or the pushed state differs, so frequent refreshes do not make
  // the buttons flicker.
  const bool pushed = GetPropA(item, kPushedProperty) != nullptr;
  if (reinterpret_cast<HBITMAP>(GetWindowLongPtrA(item, GWLP_USERDATA)) != shown ||
      pushed != buttonState.pushed) {
    SetWindowLongPtrA(item, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(shown));
    if (buttonState.pushed) {
      // The item's handle serves as a value that is not null, since GetPropA reports a missing
      // property as null.
      SetPropA(item, kPushedProperty, item);
    } else {
      RemovePropA(item, kPushedProperty);
    }
    InvalidateRect(item, nullptr, FALSE);
  }
  EnableWindow(item, available);
}

void UpdateScanWindowBottomButtons(ScanControlWindow& state) {
  const HWND window = state.window;
  const ScanWindowSession& session = state.session;
  BottomButtonContext context;
  context.altDown = KeyDown(VK_MENU);
  context.shiftDown = KeyDown(VK_SHIFT);
  context.ctrlDown = KeyDown(VK_CONTROL);
  context.editingJob = session.editingJob;
  context.batchMode = ScanOptions().SaveFile_Batch != 0;
  context.zoomed = session.previewZoomed && session.previewZoomed();
  context.rgbOutputForced = ScanOptions().General_Colour_Model_RGBModel != 0;
  context.outputMode = ScanOutputMode();
  const BottomButtonTexts texts = ComputeBottomButtonTexts(CurrentScanFrame(), context);
  // Option runs the options dialog, or with Alt or Shift resets frames: each only when the
  // run offers it.
  const bool resetting = context.altDown || (context.shiftDown && !context.ctrlDown);
  EnableItem(
      window, IDC_SCAN_OPTION,
      resetting ? static_cast<bool>(session.resetFrames) : static_cast<bool>(session.runOptions));
  (void)SetItemTextIfChanged(window, IDC_SCAN_OPTION, LoadModuleString(texts.optionString).c_str());
  (void)SetItemTextIfChanged(window, IDC_SCAN_PRESCAN,
                             LoadModuleString(texts.prescanString).c_str());
  const std::string cancel = LoadModuleString(CancelButtonString(session.editingJob, false));
  // The companion's label is sent along only when the text here has really changed.
  if (SetItemTextIfChanged(window, IDC_SCAN_CANCEL, cancel.c_str())) {
    SendBasicModeCancelLabel(cancel);
  }
  // Icon and text are compared by their ids, so the face is not composed again at each refresh.
  if (texts.scanIcon != state.scanFaceIcon || texts.scanString != state.scanFaceString) {
    DrawScanButtonBitmap(state, texts.scanIcon, texts.scanString);
    state.scanFaceIcon = texts.scanIcon;
    state.scanFaceString = texts.scanString;
  }
}

bool SetZoneCursor(ScanControlWindow& state, HWND under) {
  const HWND button = GetDlgItem(state.window, static_cast<int>(ScanToolButton::HighlightShadow));
  const ScanWindowSession& s = state.session;
  const FrameSettings* frame = CurrentScanFrame();
  if (under != button || !s.toggleHighlightShadowTool || frame == nullptr) {
    return false;
  }
  const bool toolOn = s.highlightShadowToolOn && s.highlightShadowToolOn();
  // While the tool is off the zone follows the mouse. Once it is on, the zone stays as it was
  // chosen, and the same number goes to the pipette.
  if (!toolOn) {
    if (KeyDown(VK_MENU) || ToolUnavailable(*frame, ScanToolButton::HighlightShadow)) {
      return false;
    }
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(button, &point);
    RECT client{};
    GetClientRect(button, &client);
    state.toolZone =
        static_cast<int>(ButtonZoneCursor(point.x, point.y, client.right, client.bottom));
  }
  // Zero stands for no zone, and the default cursor remains.
  if (state.toolZone == 0) {
    return false;
  }
  if (toolOn && s.setPipetteZone) {
    s.setPipetteZone(state.toolZone);
  }
  // The zone number is also the resource id of its cursor, so the values of ToolZoneCursor and the
  // cursor resources must agree.
  const HCURSOR cursor = LoadCursorA(ModuleInstance(), MAKEINTRESOURCEA(state.toolZone));
  if (cursor == nullptr) {
    return false;
  }
  SetCursor(cursor);
  return true;
}

// Stops at the first button that reports a hit, so one press posts at most one command.
bool HitTestScanWindowButtons(const ScanControlWindow& state, HWND child, POINT screen) {
  return state.window != nullptr &&
         std::any_of(
             std::begin(kScanToolButtons), std::end(kScanToolButtons),
             [&](ScanToolButton button) { return HitTestButton(state, child, button, screen); });
}

void ReleaseItemPictures(ScanControlWindow& state) {
  // EnumChildWindows also visits the children of children, so pictures on pages placed inside the
  // window are reached as well.
  EnumChildWindows(state.window, Guarded<"TakeItemPicture", TakeItemPicture, TRUE>::Proc, 0);
  // The Scan button has to let go of the face before the face is deleted below. If it gives back a
  // copy of its own, ReleaseItemPicture deletes that.
  if (state.scanFace) {
    ReleaseItemPicture(state, reinterpret_cast<HBITMAP>(SendDlgItemMessageA(
                                  state.window, IDC_SCAN_SCAN, BM_SETIMAGE, IMAGE_BITMAP, 0)));
  }
  state.scanFace.Reset();
  // With both ids at zero the next UpdateScanWindowBottomButtons sees a difference and composes
  // the face anew.
  state.scanFaceIcon = state.scanFaceString = 0;
}

}  // namespace vq
