/*
 * Runs one in-place text edit at a time: Begin loads an item's text into a rich-edit popup and
 * opens the format bar, and End reads the text back and stores it if it changed. Bar commands and
 * the live font and colour dialogs act on the control's selection, so their formatting reaches the
 * item only through End; caption placement is written to the item at once. Losing the focus ends
 * the edit, except while choosing_ is set or when the focus went to the bar. The item is
 * remembered by id and looked up whenever it is needed.
 */
#include "print/window/text_editor.h"

#include <commctrl.h>
#include <commdlg.h>
#include <richedit.h>

#include <cmath>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "print/documents/meta_elements.h"
#include "print/resource_ids.h"
#include "print/text/plain_rich_text.h"
#include "print/text/rich_text_services.h"
#include "print/window/meta_element_menu.h"
#include "ui/tooltips.h"

namespace vq {

namespace {

constexpr UINT_PTR kEditorSubclass = 1;
constexpr UINT kEndEditing = WM_APP + 72;  // posted: the editor lost the focus
// A twip is 1/1440 inch, so a millimetre is about 56.69 twips.
constexpr double kTwipsPerMm = 1440 / 25.4;

LRESULT EditorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                      DWORD_PTR data) {
  auto* editor = reinterpret_cast<TextEditor*>(data);
  switch (message) {
    case WM_KILLFOCUS:
      // Ending the edit destroys this window, so it is posted rather than done in the middle of
      // the focus change. wParam, the window that gets the focus, travels with the message.
      PostMessageW(window, kEndEditing, wParam, 0);
      break;
    case kEndEditing:
      editor->OnFocusLeft(reinterpret_cast<HWND>(wParam));
      // OnFocusLeft may have destroyed the window, so the message goes no further down the
      // subclass chain.
      return 0;
    case WM_KEYUP:
    case WM_LBUTTONUP:
      // The control's own notifications are switched off in Begin, so the end of a key press or
      // click is the cue that the selection may have changed.
      editor->RefreshBar();
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK EditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                            DWORD_PTR data) noexcept {
  return GuardCallback("TextEditorProc", LRESULT{0},
                       [&] { return EditorMessage(window, message, wParam, lParam, id, data); });
}

// Handles the bar's messages in two stages: tooltips need no editor, while commands do.
// WM_INITDIALOG arrives inside CreateDialogParamW, before Begin has stored the editor in
// DWLP_USER, so the pointer is fetched and tested only after the first switch.
INT_PTR BarMessage(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      AddDialogTooltips(IDD_PRINT_TEXT_BAR, bar);
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == TTN_NEEDTEXTA) SupplyTooltipText(IDD_PRINT_TEXT_BAR, bar, header);
      return FALSE;
    }
    case WM_DESTROY:
      RemoveDialogTooltips(IDD_PRINT_TEXT_BAR, bar);
      return FALSE;
    default:
      break;
  }
  auto* editor = reinterpret_cast<TextEditor*>(GetWindowLongPtrW(bar, DWLP_USER));
  if (editor == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        // Cancel does not discard anything: like closing the bar, it ends the edit and keeps the
        // text. End also destroys this bar, so nothing may use it afterwards.
        editor->End();
      } else {
        editor->OnBarCommand(LOWORD(wParam));
      }
      return TRUE;
    case WM_CLOSE:
      editor->End();
      return TRUE;
    default:
      return FALSE;
  }
}

// The font and colour dialogs apply what they show to the selection twice a second, so
// the text changes while they are open; a cancel keeps what was applied.
constexpr UINT_PTR kLiveTimer = 1;
constexpr UINT kLiveTimerMs = 500;

// Asks the open font dialog for its current choice by message, since the caller's LOGFONTW is
// filled in only when the dialog is confirmed.
void ApplyShownFont(HWND dialog, TextEditor& editor) {
  LOGFONTW font{};
  SendMessageW(dialog, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(&font));
  // A dialog that does not answer leaves the font empty: nothing is taken from it.
  if (font.lfFaceName[0] != 0) editor.ApplyFontToSelection(font);
}

// The colour dialog's red, green and blue fields.
constexpr int kColourRedField = 706;
constexpr int kColourGreenField = 707;
constexpr int kColourBlueField = 708;

void ApplyShownColour(HWND dialog, TextEditor& editor) {
  const auto field = [&](int id) {
    BOOL read = FALSE;
    const UINT value = GetDlgItemInt(dialog, id, &read, FALSE);
    // An empty or unreadable field counts as 0, and a value above 255 is held there: 300 gives 255
    // instead of wrapping to 44 in the cast to BYTE.
    return static_cast<BYTE>(std::min<UINT>(read ? value : 0, 255));
  };
  editor.ApplyColourToSelection(
      RGB(field(kColourRedField), field(kColourGreenField), field(kColourBlueField)));
}

// The hook of a common dialog whose structure `Choose` carries the editor.
template <class Choose, void (*Apply)(HWND, TextEditor&)>
UINT_PTR LiveHookMessage(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // For this message lParam points to the Choose structure. Its lCustData holds the
      // TextEditor, kept in DWLP_USER for the timer ticks, which do not carry it.
      SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<const Choose*>(lParam)->lCustData);
      SetTimer(dialog, kLiveTimer, kLiveTimerMs, nullptr);
      return TRUE;
    case WM_TIMER:
      if (auto* editor = reinterpret_cast<TextEditor*>(GetWindowLongPtrW(dialog, DWLP_USER)))
        Apply(dialog, *editor);
      return TRUE;
    case WM_DESTROY:
      KillTimer(dialog, kLiveTimer);
      return FALSE;
    default:
      return FALSE;
  }
}

// The bar lies over the page window's bottom row (logo, page strip and page buttons), where
// it hides neither the text edited nor its picture; a bar too tall for the row rises above
// it.
void PlaceOverPageRow(HWND bar, HWND page) {
  RECT logo{}, barRect{};
  const HWND row = GetDlgItem(page, IDC_PRINT_PAGE_LOGO);
  if (row == nullptr || !GetWindowRect(row, &logo) || !GetWindowRect(bar, &barRect)) return;
  const LONG height = barRect.bottom - barRect.top;
  // The bar's bottom edge is aligned with the logo's: with the logo ending at 900 and a bar 60
  // high, the top is 840. The top is kept from going below 0.
  SetWindowPos(bar, nullptr, logo.left, std::max<LONG>(0, logo.bottom - height), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Loading the library registers the RichEdit20W class that Begin creates. library_ is declared
// before editor_ and bar_, so it is destroyed after them and the class outlives the control.
TextEditor::TextEditor(LayoutServices& layout) : layout_(layout), library_("riched20.dll") {}

// The layout ends an edit before it goes; here only the windows are closed.
TextEditor::~TextEditor() {
  // Destroying a focused window sends it WM_KILLFOCUS; without the subclass, that can no longer
  // reach this object while it is being destroyed.
  if (editor_) RemoveWindowSubclass(editor_.Get(), EditorProc, kEditorSubclass);
}

// Finds the item by its id, because a pointer kept for the whole edit could dangle if the item
// list changed. Returns null when the item is gone, and callers must allow for that.
PlacedImageState* TextEditor::EditedItem() {
  for (PlacedImageState& item : layout_.Pages().items)
    if (item.uniqueId == itemId_) return &item;
  return nullptr;
}

bool TextEditor::Begin(PlacedImageState& item, const RECT& rect, double pixelsPerMm, HWND owner) {
  // An edit still open is stored first, since there is one control and one item id.
  End();
  if (!library_) return false;
  // As a popup, the control is placed in screen coordinates. ES_NOHIDESEL keeps the selection
  // visible while the bar or a dialog has the focus, and the floor of 8 pixels gives an empty text
  // a window to type in.
  editor_.Reset(CreateWindowExW(
      0, L"RichEdit20W", L"", WS_POPUP | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL,
      rect.left, rect.top, std::max<LONG>(8, rect.right - rect.left),
      std::max<LONG>(8, rect.bottom - rect.top), owner, nullptr, ModuleInstance(), nullptr));
  if (!editor_) return false;
  itemId_ = item.uniqueId;
  HWND editor = editor_.Get();
  SetWindowSubclass(editor, EditorProc, kEditorSubclass, reinterpret_cast<DWORD_PTR>(this));
  SendMessageW(editor, EM_SETEVENTMASK, 0, 0);
  // A text that has only its plain text so far starts from it, in its font.
  const TextBlock& block = item.blocks[0];
  const std::string rich = RichTextIsEmpty(block.richText) && !block.plainText.empty()
                               ? PlainTextAsRichText(block.plainText, block.font, block.alignment)
                               : block.richText;
  (void)StreamRichTextIn(
      [editor](UINT m, WPARAM w, LPARAM l) { return SendMessageW(editor, m, w, l); }, rich);
  // The page's scale, and the lines broken at the text's width on paper.
  const int screenDpi = 96;
  // The zoom compares the page's scale with 96 pixels per inch: 7.56 pixels per millimetre is
  // about 192 per inch, so 200 percent. The floor of 1 keeps a tiny scale from rounding to zero.
  const auto percent = static_cast<int>(std::lround(pixelsPerMm * 25.4 * 100 / screenDpi));
  SendMessageW(editor, EM_SETZOOM, static_cast<WPARAM>(std::max(1, percent)), 100);
  // Dividing by the scale turns the window's width back into paper width: 378 pixels at 3.78 per
  // millimetre are 100 mm, sent below as 5669 twips. The lower bound prevents a division by zero.
  const double widthMm = (rect.right - rect.left) / std::max(pixelsPerMm, 0.01);
  {
    const UniqueWindowDc screen = TakeWindowDc(nullptr);
    SendMessageW(editor, EM_SETTARGETDEVICE,
                 reinterpret_cast<WPARAM>(static_cast<HDC>(screen.Get())),
                 static_cast<LPARAM>(std::lround(widthMm * kTwipsPerMm)));
  }
  bar_.Reset(CreateDialogParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_PRINT_TEXT_BAR), owner,
                                DialogProc<"TextFormatBarProc", BarMessage>, 0));
  // The bar is optional: if it cannot be made, the edit goes on without it and Begin still returns
  // true.
  if (bar_) {
    SetWindowLongPtrW(bar_.Get(), DWLP_USER, reinterpret_cast<LONG_PTR>(this));
    PlaceOverPageRow(bar_.Get(), owner);
    // Shown without activation, so the bar does not take the focus that is given to the editor
    // below.
    ShowWindow(bar_.Get(), SW_SHOWNOACTIVATE);
  }
  ShowWindow(editor, SW_SHOW);
  SetFocus(editor);
  RefreshBar();
  return true;
}

// Closes the edit in a fixed order: subclass off, texts read, windows destroyed, item written. The
// texts must be read while the control exists, and with the subclass gone the focus lost on
// destruction does not start a second End.
void TextEditor::End() {
  if (!editor_) return;
  HWND editor = editor_.Get();
  RemoveWindowSubclass(editor, EditorProc, kEditorSubclass);
  const std::string rich = StreamRichTextOut(
      [editor](UINT m, WPARAM w, LPARAM l) { return SendMessageW(editor, m, w, l); });
  std::string plain(kTextBlockBytes, '\0');
  // GetWindowTextA returns the length without the terminator, so the buffer is cut to the text
  // itself. It copies at most kTextBlockBytes - 1 bytes.
  plain.resize(static_cast<std::size_t>(
      std::max(0, GetWindowTextA(editor, plain.data(), static_cast<int>(plain.size())))));
  bar_.Reset();
  editor_.Reset();
  PlacedImageState* item = EditedItem();
  if (item == nullptr || rich.empty()) return;
  // An unchanged text returns before the snapshot, so merely opening and closing the editor on it
  // leaves no undo step.
  if (item->blocks[0].richText == rich) return;
  layout_.SaveUndoSnapshot(SnapshotKind::kUndoable);
  item = EditedItem();  // the snapshot leaves the items where they are; found again anyway
  if (item == nullptr) return;
  item->blocks[0].SetRichText(rich);
  item->blocks[0].SetPlainText(plain);
  layout_.RefreshPageView();
}

void TextEditor::OnFocusLeft(HWND to) {
  // The bar's dialogs and menu run their own message loops, in which the posted end message can
  // arrive while they are open; choosing_ makes it harmless then.
  if (choosing_ || !editor_) return;
  // A null `to` means the focus went to no window of this thread, such as another program's, and
  // that ends the edit.
  if (to != nullptr && (to == editor_.Get() || to == bar_.Get() || IsChild(bar_.Get(), to))) return;
  End();
}

void TextEditor::ToggleEffect(DWORD mask, DWORD effect) {
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  SendMessageW(editor_.Get(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  // For a mixed selection the control clears the mask bit, so the effect counts as off: a
  // half-bold selection becomes all bold on the first click and plain on the second.
  const bool on = (format.dwMask & mask) != 0 && (format.dwEffects & effect) != 0;
  // Narrowing the mask to one attribute leaves the selection's other formatting, which the query
  // filled in, untouched.
  format.dwMask = mask;
  format.dwEffects = on ? 0 : effect;
  SendMessageW(editor_.Get(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

// Works on whole paragraphs: those the selection touches, or the one holding the caret.
void TextEditor::SetAlignment(WORD alignment) {
  PARAFORMAT2 format{};
  format.cbSize = sizeof format;
  format.dwMask = PFM_ALIGNMENT;
  format.wAlignment = alignment;
  SendMessageW(editor_.Get(), EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
}

// Opens the font dialog on the selection's present format. The hook applies choices while it is
// open, and the confirmed font is applied once more because the last timer tick may lag behind it.
void TextEditor::ChooseFontForSelection() {
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  SendMessageW(editor_.Get(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  LOGFONTW font{};
  const UniqueWindowDc screen = TakeWindowDc(nullptr);
  // Twips become pixels, negative because LOGFONTW then means character height: 240 twips (12
  // points) at 96 dpi give -16.
  font.lfHeight = -MulDiv(format.yHeight, GetDeviceCaps(screen.Get(), LOGPIXELSY), 1440);
  font.lfWeight = (format.dwEffects & CFE_BOLD) != 0 ? FW_BOLD : FW_NORMAL;
  font.lfItalic = (format.dwEffects & CFE_ITALIC) != 0;
  font.lfUnderline = (format.dwEffects & CFE_UNDERLINE) != 0;
  lstrcpynW(font.lfFaceName, format.szFaceName, LF_FACESIZE);
  CHOOSEFONTW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = bar_.Get();
  choose.lpLogFont = &font;
  choose.Flags =
      CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_SCALABLEONLY | CF_NOSCRIPTSEL | CF_ENABLEHOOK;
  choose.lCustData = reinterpret_cast<LPARAM>(this);
  choose.lpfnHook =
      Guarded<"LiveFontHook", LiveHookMessage<CHOOSEFONTW, ApplyShownFont>, FALSE>::Proc;
  // Must be set before the dialog takes the focus and stay set until it returns, or the edit would
  // end beneath it.
  choosing_ = true;
  const BOOL chosen = ChooseFontW(&choose);
  choosing_ = false;
  if (chosen) ApplyFontToSelection(font);
}

void TextEditor::ApplyFontToSelection(const LOGFONTW& font) {
  if (!editor_) return;
  CHARFORMAT2W applied{};
  applied.cbSize = sizeof applied;
  // All three styles are always in the mask, so one that is off in the font is removed from the
  // text. Any weight above FW_NORMAL counts as bold.
  applied.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
  applied.dwEffects = (font.lfWeight > FW_NORMAL ? CFE_BOLD : 0) |
                      (font.lfItalic ? CFE_ITALIC : 0) | (font.lfUnderline ? CFE_UNDERLINE : 0);
  // A face name shorter than two characters is not applied, and the text keeps its own face.
  if (lstrlenW(font.lfFaceName) > 1) {
    applied.dwMask |= CFM_FACE;
    lstrcpynW(applied.szFaceName, font.lfFaceName, LF_FACESIZE);
  }
  if (font.lfHeight != 0) {
    // The dialog's height is in screen pixels; the text's size in points.
    const UniqueWindowDc screen = TakeWindowDc(nullptr);
    applied.dwMask |= CFM_SIZE;
    // Reverses the conversion in ChooseFontForSelection: 16 pixels at 96 dpi are 240 twips. The
    // sign is dropped since yHeight is a positive size.
    applied.yHeight =
        MulDiv(std::abs(font.lfHeight), 1440, GetDeviceCaps(screen.Get(), LOGPIXELSY));
  }
  SendMessageW(editor_.Get(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&applied));
  RefreshBar();
}

void TextEditor::ChooseColourForSelection() {
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  SendMessageW(editor_.Get(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = bar_.Get();
  choose.rgbResult = format.crTextColor;
  // The dialog reads and writes these 16 entries, so custom colours last from one opening to the
  // next while this object lives.
  choose.lpCustColors = customColours_;
  // CC_FULLOPEN shows the custom colour part from the start, with the number fields that
  // ApplyShownColour reads.
  choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK;
  choose.lCustData = reinterpret_cast<LPARAM>(this);
  choose.lpfnHook =
      Guarded<"LiveColourHook", LiveHookMessage<CHOOSECOLORW, ApplyShownColour>, FALSE>::Proc;
  choosing_ = true;
  const BOOL chosen = ChooseColorW(&choose);
  choosing_ = false;
  if (chosen) ApplyColourToSelection(choose.rgbResult);
}

void TextEditor::ApplyColourToSelection(COLORREF colour) {
  if (!editor_) return;
  CHARFORMAT2W applied{};
  applied.cbSize = sizeof applied;
  // dwEffects stays zero, which also clears CFE_AUTOCOLOR; with that set, the control would ignore
  // crTextColor.
  applied.dwMask = CFM_COLOR;
  applied.crTextColor = colour;
  SendMessageW(editor_.Get(), EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&applied));
}

void TextEditor::OnBarCommand(int id) {
  if (!editor_) return;
  switch (id) {
    case IDC_PRINT_TEXT_FONT:
      ChooseFontForSelection();
      break;
    case IDC_PRINT_TEXT_COLOUR:
      ChooseColourForSelection();
      break;
    case IDC_PRINT_TEXT_LEFT:
      SetAlignment(PFA_LEFT);
      break;
    case IDC_PRINT_TEXT_CENTRE:
      SetAlignment(PFA_CENTER);
      break;
    case IDC_PRINT_TEXT_RIGHT:
      SetAlignment(PFA_RIGHT);
      break;
    case IDC_PRINT_TEXT_JUSTIFY:
      SetAlignment(PFA_JUSTIFY);
      break;
    case IDC_PRINT_TEXT_BOLD:
      ToggleEffect(CFM_BOLD, CFE_BOLD);
      break;
    case IDC_PRINT_TEXT_ITALIC:
      ToggleEffect(CFM_ITALIC, CFE_ITALIC);
      break;
    case IDC_PRINT_TEXT_UNDERLINE:
      ToggleEffect(CFM_UNDERLINE, CFE_UNDERLINE);
      break;
    case IDC_PRINT_TEXT_META:
      InsertMetaElement();
      break;
    case IDC_PRINT_TEXT_BELOW:
    case IDC_PRINT_TEXT_ABOVE:
      // Placement belongs to the item, not to the selection, and applies only where freeText is 0.
      // It takes its own undo snapshot, after which the item is looked up again.
      if (PlacedImageState* item = EditedItem(); item != nullptr && item->freeText == 0) {
        layout_.SaveUndoSnapshot(SnapshotKind::kUndoable);
        if ((item = EditedItem()) != nullptr)
          item->blocks[0].placement =
              id == IDC_PRINT_TEXT_BELOW ? TextPlacement::kBelow : TextPlacement::kAbove;
        layout_.RefreshPageView();
      }
      break;
    default:
      // An unknown id leaves both the bar and the focus alone.
      return;
  }
  RefreshBar();
  // A click on the bar moved the focus there; giving it back lets typing continue at the same
  // selection.
  SetFocus(editor_.Get());
}

void TextEditor::InsertMetaElement() {
  POINT cursor{};
  GetCursorPos(&cursor);
  // The menu can take the focus as the dialogs do, so the same flag keeps the edit open.
  choosing_ = true;
  const MetaElement* element = ChooseMetaElement(bar_.Get(), cursor);
  choosing_ = false;
  if (element == nullptr) return;
  // Widens the token byte by byte, which suits ASCII tokens.
  const std::wstring token(element->token.begin(), element->token.end());
  // TRUE lets the control's own undo take the insertion back.
  SendMessageW(editor_.Get(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(token.c_str()));
}

// Copies the state of the selection and the item to the buttons. CheckDlgButton sends no click, so
// this does not set off OnBarCommand.
void TextEditor::RefreshBar() {
  if (!bar_ || !editor_) return;
  CHARFORMAT2W format{};
  format.cbSize = sizeof format;
  SendMessageW(editor_.Get(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  PARAFORMAT2 paragraph{};
  paragraph.cbSize = sizeof paragraph;
  SendMessageW(editor_.Get(), EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&paragraph));
  HWND bar = bar_.Get();
  const auto show = [&](int id, bool on) {
    CheckDlgButton(bar, id, on ? BST_CHECKED : BST_UNCHECKED);
  };
  show(IDC_PRINT_TEXT_BOLD, (format.dwEffects & CFE_BOLD) != 0);
  show(IDC_PRINT_TEXT_ITALIC, (format.dwEffects & CFE_ITALIC) != 0);
  show(IDC_PRINT_TEXT_UNDERLINE, (format.dwEffects & CFE_UNDERLINE) != 0);
  show(IDC_PRINT_TEXT_LEFT, paragraph.wAlignment == PFA_LEFT);
  show(IDC_PRINT_TEXT_CENTRE, paragraph.wAlignment == PFA_CENTER);
  show(IDC_PRINT_TEXT_RIGHT, paragraph.wAlignment == PFA_RIGHT);
  show(IDC_PRINT_TEXT_JUSTIFY, paragraph.wAlignment == PFA_JUSTIFY);
  const PlacedImageState* item = EditedItem();
  // Placement and metadata buttons are enabled only for an existing item whose freeText is 0;
  // otherwise they are greyed and both placement buttons are unchecked.
  const bool caption = item != nullptr && item->freeText == 0;
  EnableWindow(GetDlgItem(bar, IDC_PRINT_TEXT_BELOW), caption);
  EnableWindow(GetDlgItem(bar, IDC_PRINT_TEXT_ABOVE), caption);
  EnableWindow(GetDlgItem(bar, IDC_PRINT_TEXT_META), caption);
  show(IDC_PRINT_TEXT_BELOW, caption && item->blocks[0].placement == TextPlacement::kBelow);
  show(IDC_PRINT_TEXT_ABOVE, caption && item->blocks[0].placement == TextPlacement::kAbove);
}

}  // namespace vq
