/*
 * Lets the user edit the frame borders of several pictures at once, one border at a time.
 * RunImageFrameDialog gathers the eligible pictures and hands them to an ImageFrameEdit, through
 * which all changes pass. Buttons and sliders change the edit and then call Refresh, which shows
 * the current border in the controls and redraws the page; typing in a number field takes a
 * shorter way that leaves the field alone. Because changes land on the pictures immediately,
 * Cancel has to restore them explicitly.
 */
#include "print/window/image_frame_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <cstdlib>
#include <string>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "print/items/image_frame_edit.h"
#include "print/resource_ids.h"
#include "ui/tooltips.h"

namespace vq {

namespace {

struct FrameDialogState {
  LayoutServices* layout = nullptr;
  ImageFrameEdit edit;
  // The button only refers to this bitmap, so it has to live as long as the button shows it.
  GdiObject<HBITMAP> swatch;
  // The colour the swatch was last painted in; CLR_INVALID equals no RGB value, so the first
  // ShowSwatch always paints.
  COLORREF swatchColour = CLR_INVALID;
  COLORREF customColours[16] = {};
  bool refreshing = false;  // the dialog writes its own fields
};

FrameDialogState* StateOf(HWND dialog) {
  return reinterpret_cast<FrameDialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// The high byte of each channel is what counts: 0x8000 becomes 128, and anything below 0x100
// becomes 0.
COLORREF ColourOf(const ImageFrame& frame) {
  return RGB(frame.red >> 8, frame.green >> 8, frame.blue >> 8);
}

void SetNumber(HWND dialog, int id, long long value) {
  SetDlgItemTextA(dialog, id, std::to_string(value).c_str());
}

// Reads leading digits with an optional sign: "12ab" gives 12, while an empty field or one without
// digits gives 0.
long long TypedNumber(HWND dialog, int id) {
  char text[32] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return std::strtoll(text, nullptr, 10);
}

// The colour button shows the border's colour as a swatch of its own size.
void ShowSwatch(HWND dialog, FrameDialogState& state) {
  const COLORREF colour = ColourOf(state.edit.Current());
  if (colour == state.swatchColour) return;
  HWND button = GetDlgItem(dialog, IDC_PRINT_FRAME_COLOUR);
  RECT client{};
  GetClientRect(button, &client);
  // The button's client area less 8 pixels each way, but at least 1, so that a tiny button still
  // asks for a valid bitmap.
  const int width = std::max<int>(1, client.right - 8),
            height = std::max<int>(1, client.bottom - 8);
  const UniqueWindowDc screen = TakeWindowDc(button);
  // Made from the button's DC, because a fresh memory DC holds a monochrome bitmap and would yield
  // a colourless swatch.
  GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
  const UniqueCreatedDc memory(CreateCompatibleDC(screen.Get()));
  // Leaves swatchColour as it was, so the next Refresh tries again.
  if (!bitmap || !memory) return;
  {
    // The inner block ends the selection before the button receives the bitmap, since a bitmap
    // still selected into one DC cannot be selected into another.
    const UniqueSelection selection = SelectInto(memory.Get(), bitmap.Get());
    const GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    const RECT all{0, 0, width, height};
    FillRect(memory.Get(), &all, brush.Get());
  }
  SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.Get()));
  // The old bitmap is let go only now that the button points to the new one.
  state.swatch = std::move(bitmap);
  state.swatchColour = colour;
}

void Refresh(HWND dialog, FrameDialogState& state) {
  // Reads back what the edit holds rather than what was entered, so any adjustment the edit made
  // becomes visible.
  const ImageFrame& frame = state.edit.Current();
  state.refreshing = true;
  CheckDlgButton(dialog, IDC_PRINT_FRAME_ENABLE, frame.on != 0 ? BST_CHECKED : BST_UNCHECKED);
  SetNumber(dialog, IDC_PRINT_FRAME_WIDTH, frame.size);
  SendDlgItemMessageW(dialog, IDC_PRINT_FRAME_WIDTH_TRACK, TBM_SETPOS, TRUE,
                      static_cast<LPARAM>(frame.size));
  SetNumber(dialog, IDC_PRINT_FRAME_DISTANCE, frame.distance);
  // A slider position is the distance plus the bias: distance 0 sits at position
  // kFrameDistanceBias, and position 0 means a distance of -kFrameDistanceBias.
  SendDlgItemMessageW(dialog, IDC_PRINT_FRAME_DISTANCE_TRACK, TBM_SETPOS, TRUE,
                      frame.distance + kFrameDistanceBias);
  // Borders are counted from 0 in the edit and from 1 on the screen.
  SetNumber(dialog, IDC_PRINT_FRAME_NUMBER, state.edit.Index() + 1);
  state.refreshing = false;
  ShowSwatch(dialog, state);
  state.layout->RefreshPageView();
}

void ChooseFrameColour(HWND dialog, FrameDialogState& state) {
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = dialog;
  choose.rgbResult = ColourOf(state.edit.Current());
  choose.lpCustColors = state.customColours;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (ChooseColorW(&choose))
    state.edit.SetColour(GetRValue(choose.rgbResult), GetGValue(choose.rgbResult),
                         GetBValue(choose.rgbResult));
}

void OnCommand(HWND dialog, FrameDialogState& state, int id, int code) {
  switch (id) {
    case IDOK:
      EndDialog(dialog, IDOK);
      return;
    case IDCANCEL:
      // Undoes the changes on the pictures themselves; the page is then redrawn from the restored
      // values.
      state.edit.Restore();
      state.layout->RefreshPageView();
      EndDialog(dialog, IDCANCEL);
      return;
    case IDC_PRINT_FRAME_ENABLE:
      state.edit.SetEnabled(IsDlgButtonChecked(dialog, id) == BST_CHECKED);
      break;
    case IDC_PRINT_FRAME_WIDTH:
    case IDC_PRINT_FRAME_DISTANCE:
      // Refresh also sets these fields, and taking that for typing would feed the displayed number
      // back into the edit.
      if (code != EN_CHANGE || state.refreshing) return;
      if (id == IDC_PRINT_FRAME_WIDTH) {
        state.edit.SetTypedWidth(TypedNumber(dialog, id));
      } else {
        state.edit.SetDistance(static_cast<int>(TypedNumber(dialog, id)));
      }
      // The typed field keeps its caret; the rest follows.
      state.refreshing = true;
      // Both sliders follow the stored values, so a number the edit has adjusted shows here
      // although the field keeps what was typed.
      SendDlgItemMessageW(dialog, IDC_PRINT_FRAME_WIDTH_TRACK, TBM_SETPOS, TRUE,
                          static_cast<LPARAM>(state.edit.Current().size));
      SendDlgItemMessageW(dialog, IDC_PRINT_FRAME_DISTANCE_TRACK, TBM_SETPOS, TRUE,
                          state.edit.Current().distance + kFrameDistanceBias);
      state.refreshing = false;
      state.layout->RefreshPageView();
      return;
    case IDC_PRINT_FRAME_COLOUR:
      ChooseFrameColour(dialog, state);
      break;
    case IDC_PRINT_FRAME_PREVIOUS:
    case IDC_PRINT_FRAME_NEXT:
      state.edit.Step(id == IDC_PRINT_FRAME_NEXT ? 1 : -1);
      break;
    default:
      return;
  }
  Refresh(dialog, state);
}

void OnTrack(HWND dialog, FrameDialogState& state, HWND track) {
  // The position is asked from the slider because WM_HSCROLL carries it only for thumb movements,
  // not for arrow or page keys.
  const auto position = static_cast<int>(SendMessageW(track, TBM_GETPOS, 0, 0));
  if (GetDlgCtrlID(track) == IDC_PRINT_FRAME_WIDTH_TRACK) {
    state.edit.SetTypedWidth(position);
  } else {
    // The reverse of the shift in Refresh.
    state.edit.SetDistance(position - kFrameDistanceBias);
  }
  Refresh(dialog, state);
}

INT_PTR FrameDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Has to precede the calls below: Refresh sets the number fields, and their EN_CHANGE messages
    // come back here looking for the state.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    FrameDialogState& state = *reinterpret_cast<FrameDialogState*>(lParam);
    // Ranges come before Refresh, as a slider limits each position it is given to the range it has
    // at that moment.
    SendDlgItemMessageW(dialog, IDC_PRINT_FRAME_WIDTH_TRACK, TBM_SETRANGE, TRUE,
                        MAKELPARAM(0, kMaxFrameWidth));
    // Position 0 to three times the bias stands for distances from minus the bias up to twice the
    // bias.
    SendDlgItemMessageW(dialog, IDC_PRINT_FRAME_DISTANCE_TRACK, TBM_SETRANGE, TRUE,
                        MAKELPARAM(0, 3 * kFrameDistanceBias));
    Refresh(dialog, state);
    AddDialogTooltips(IDD_PRINT_IMAGE_FRAME, dialog);
    return TRUE;
  }
  FrameDialogState* state = StateOf(dialog);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == TTN_NEEDTEXTA) SupplyTooltipText(IDD_PRINT_IMAGE_FRAME, dialog, header);
      return FALSE;
    }
    case WM_DESTROY:
      RemoveDialogTooltips(IDD_PRINT_IMAGE_FRAME, dialog);
      return FALSE;
    case WM_COMMAND:
      OnCommand(dialog, *state, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_HSCROLL:
      // A null handle means a scroll bar of the window itself and not one of the sliders.
      if (lParam == 0) return FALSE;
      OnTrack(dialog, *state, reinterpret_cast<HWND>(lParam));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

bool RunImageFrameDialog(HWND owner, LayoutServices& layout) {
  FrameDialogState state;
  state.layout = &layout;
  LayoutPages& pages = layout.Pages();
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < pages.items.size(); ++i) {
    // Free texts and template slots are passed over even when selected, as are pictures on other
    // pages.
    const PlacedImageState& item = pages.items[i];
    if (item.page == pages.currentPage && item.base.selected != 0 && item.freeText == 0 &&
        !item.IsTemplateSlot())
      chosen.push_back(i);
  }
  // Returns before the snapshot, so that a call with nothing to edit leaves no undo step.
  if (chosen.empty()) return false;
  layout.SaveUndoSnapshot(SnapshotKind::kUndoable);
  // The edit gets the addresses of the layout's own items, not copies; adding or removing items
  // while the dialog runs could leave those addresses dangling.
  for (const std::size_t i : chosen) state.edit.AddItem(&pages.items[i]);
  const INT_PTR ended = DialogBoxParamW(
      ModuleInstance(), MAKEINTRESOURCEW(IDD_PRINT_IMAGE_FRAME), owner,
      DialogProc<"ImageFrameDialogProc", FrameDialogMessage>, reinterpret_cast<LPARAM>(&state));
  layout.RefreshPageView();
  return ended == IDOK;
}

}  // namespace vq
