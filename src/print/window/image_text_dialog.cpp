/*
 * Edits one of the two text blocks of placed pictures and previews every change live on the page.
 * One ImageTextSettings in the dialog's state is the master: commands change it, Refresh shows it
 * in the controls, and ApplyToScope writes it to the pictures in the chosen scope. Each
 * application first puts back the blocks saved when the dialog opened, so changing the scope or
 * cancelling leaves no traces. Presets are the same settings stored as named records. A message
 * hook, installed for the life of the dialog, adds the keyboard shortcuts and finds the window
 * through a thread-local handle.
 */
#include "print/window/image_text_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "print/items/image_text_preset.h"
#include "print/resource_ids.h"
#include "print/text/plain_rich_text.h"
#include "print/window/element_button.h"
#include "print/window/meta_element_menu.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/message_ids.h"
#include "ui/record_lists.h"
#include "ui/shell_services.h"
#include "ui/tooltips.h"

namespace vq {

namespace {

// The preset list's first rows; the presets follow.
constexpr int kPresetSaveRow = 0, kPresetDeleteRow = 1, kPresetFirstRow = 3;
// No preset holds more than its fixed part and a whole text.
constexpr std::uint32_t kPresetBytesLimit = 292 + kTextBlockBytes;
// The upper end of the range in which SavePreset looks for a free record id.
constexpr std::int32_t kLastImageTextPresetId = 32767;

// Lives on the stack of RunImageTextDialog; `layout` and `request` are borrowed from its caller
// and must outlive the modal loop.
struct ImageTextState {
  LayoutServices* layout = nullptr;
  const ImageTextRequest* request = nullptr;
  // `settings` is what the controls edit, while `entry` stays as it was at opening for Reset.
  ImageTextSettings settings, entry;
  ImageTextScope scope = ImageTextScope::kPage, entryScope = ImageTextScope::kPage;
  // Every item's text block as the dialog found it: each change starts again from these.
  std::vector<std::pair<std::uint32_t, TextBlock>> found;
  // The buttons merely refer to these bitmaps, so each is held here until another takes its slot.
  std::array<GdiObject<HBITMAP>, 3> images;  // turn, mirror vertical, mirror horizontal
  GdiObject<HBITMAP> elementPicture;
  COLORREF customColours[16] = {};
  bool refreshing = false;  // the dialog writes its own fields
};

// The dialog open on this thread, for its message filter: a hook has no user data.
thread_local HWND t_running = nullptr;

// While the dialog is in front the main keys reach it as commands (Ctrl+W closes it as
// Cancel, Ctrl+A selects the text), and Enter from the numeric keypad is OK even in the
// text, where the main keyboard's Enter starts a new line.
LRESULT ImageTextFilter(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  const HWND dialog = t_running;
  // The hook also sees messages from menus and from dialogs opened on top; checking the code and
  // the foreground window leaves their keys alone.
  if (code == MSGF_DIALOGBOX && message != nullptr && dialog != nullptr &&
      GetForegroundWindow() == dialog) {
    // The shell may supply no accelerator function, and then only the keypad's Enter is handled
    // here.
    const HACCEL table = Shell().mainAccelerators ? Shell().mainAccelerators() : nullptr;
    if (table != nullptr && TranslateAcceleratorA(dialog, table, message) != 0) return 1;
    // Bit 24 of a key message marks an extended key, which is how the keypad's Enter differs from
    // the main one.
    constexpr LPARAM kExtendedKey = LPARAM{1} << 24;
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN &&
        (message->lParam & kExtendedKey) != 0) {
      // Posted and not sent, so the dialog ends after the hook has returned; returning 1 keeps the
      // key from reaching the text as a new line.
      PostMessageA(dialog, WM_COMMAND, IDC_IMAGE_TEXT_OK, 0);
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

ImageTextState* StateOf(HWND dialog) {
  return reinterpret_cast<ImageTextState*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

std::string LoadText(int id) {
  char text[256] = {};
  LoadStringA(ModuleInstance(), id, text, sizeof text);
  return text;
}

// Template slots never take part, whatever the scope. kNone reaches the default branch and matches
// nothing, which is what Cancel builds on.
bool InScope(const PlacedImageState& item, ImageTextScope scope, std::int16_t page) {
  if (item.IsTemplateSlot()) return false;
  switch (scope) {
    case ImageTextScope::kSelected:
      return item.base.selected != 0 && item.page == page;
    case ImageTextScope::kPage:
      return item.page == page;
    case ImageTextScope::kAllPages:
      return true;
    default:
      return false;
  }
}

// The items get the texts they had, then the scope's items the dialog's settings, each with
// its own file's element values; the page shows the result.
void ApplyToScope(ImageTextState& state) {
  // The block number is 1 or else taken as 0; RunImageTextDialog saves the blocks by the same
  // rule, and the two must agree.
  LayoutPages& pages = state.layout->Pages();
  const int block = state.request->block == 1 ? 1 : 0;
  for (PlacedImageState& item : pages.items) {
    // Matched by id and done for each item before the scope is tested: after a switch from all
    // pages to the selected pictures, those on other pages get their old text back.
    for (const auto& [id, kept] : state.found)
      if (id == item.uniqueId) item.blocks[block] = kept;
    if (!InScope(item, state.scope, pages.currentPage)) continue;
    const ImageTextSettings& s = state.settings;
    // Built anew for each picture from its own path, so one token can expand to different text on
    // each of them.
    CaptionValues values(item.base.path, TodaysDate(), state.request->metadata);
    // Only the picture receives the expanded text; the settings keep the tokens, ready for the
    // next change and for presets.
    const std::string text = ExpandElementTokens(s.text, values);
    TextBlock& target = item.blocks[block];
    target.placement = s.placement;
    target.alignment = s.alignment;
    target.mirrorH = s.mirrorH;
    target.mirrorV = s.mirrorV;
    target.quarterTurns = s.quarterTurns;
    target.font = s.font;
    target.SetPlainText(text);
    // The text is drawn from its rich text, as every other: one in the dialog's font.
    target.SetRichText(text.empty() ? DefaultRichText()
                                    : PlainTextAsRichText(text, s.font, s.alignment));
  }
  state.layout->RefreshPageView();
}

// Gives a line such as "Arial; 10; " followed by the style words and the colour, the words coming
// from string resources. When no style is on, the word for normal stands in their place.
std::string FontDescription(const TextFont& font) {
  std::string text = font.faceName + "; " + std::to_string(font.size) + "; ";
  std::string styles;
  const auto add = [&](bool on, int id) {
    if (!on) return;
    if (!styles.empty()) styles += "; ";
    styles += LoadText(id);
  };
  add((font.style & kTextFontBold) != 0, IDS_PRINT_FONT_BOLD);
  add((font.style & kTextFontItalic) != 0, IDS_PRINT_FONT_ITALIC);
  add(font.underline != 0, IDS_PRINT_FONT_UNDERLINE);
  add(font.strikeout != 0, IDS_PRINT_FONT_STRIKEOUT);
  if (styles.empty()) styles = LoadText(IDS_PRINT_FONT_NORMAL);
  const auto colour = static_cast<unsigned>(font.colour);
  // Red is the lowest byte of the colour: 0xFF8000 is written as (0/128/255).
  return text + styles + "; " + LoadText(IDS_PRINT_FONT_RGB) + "(" + std::to_string(colour & 0xFF) +
         "/" + std::to_string((colour >> 8) & 0xFF) + "/" + std::to_string((colour >> 16) & 0xFF) +
         ")";
}

void ShowImage(HWND dialog, ImageTextState& state, std::size_t slot, int button, int bitmap) {
  GdiObject<HBITMAP> image(static_cast<HBITMAP>(
      LoadImageW(ModuleInstance(), MAKEINTRESOURCEW(bitmap), IMAGE_BITMAP, 0, 0, 0)));
  // The button gets the new picture before the assignment below releases the one it showed until
  // now.
  SendDlgItemMessageW(dialog, button, BM_SETIMAGE, IMAGE_BITMAP,
                      reinterpret_cast<LPARAM>(image.Get()));
  state.images[slot] = std::move(image);
}

// The presets' list: "Save...", "Delete...", a blank row, then the presets by name.
void FillPresets(HWND dialog, ImageTextState& state) {
  const HWND list = GetDlgItem(dialog, IDC_IMAGE_TEXT_PRESETS);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (const int id : {IDS_PRINT_PRESET_SAVE, IDS_PRINT_PRESET_DELETE})
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadText(id).c_str()));
  // The blank row is row 2, so the presets begin at kPresetFirstRow, which must match the number
  // of rows added here.
  SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
  // Without a store the list still offers its fixed rows but no presets.
  if (state.request->store.IsNull()) return;
  RecordComboFill fill;
  fill.type = kImageTextPresetType;
  fill.lowestId = kFirstImageTextPresetId;
  FillComboWithRecords(dialog, IDC_IMAGE_TEXT_PRESETS, kPresetFirstRow, 0, state.request->store,
                       fill);
}

// Empty for a missing store, an unknown name, a size of 0 or above the limit, or a failed read.
// The size is checked before the buffer is allocated, so a damaged record cannot ask for a huge
// one.
std::optional<ImageTextSettings> ReadPreset(ResourceFile store, const char* name) {
  std::int32_t id = 0;
  std::uint32_t size = 0;
  if (store.IsNull() || !FindRecordByName(store, kImageTextPresetType, name, &id) ||
      !GetRecordSize(store, kImageTextPresetType, id, &size) || size == 0 ||
      size > kPresetBytesLimit)
    return std::nullopt;
  std::vector<std::uint8_t> bytes(size);
  if (!ReadRecord(store, kImageTextPresetType, id, bytes.data(), size)) return std::nullopt;
  return DecodeImageTextPreset(bytes, kTextBlockBytes);
}

std::string PresetName(HWND dialog, int row) {
  char name[256] = {};
  const HWND list = GetDlgItem(dialog, IDC_IMAGE_TEXT_PRESETS);
  // At most 255 characters fit beside the terminator; a longer name, or a row that does not exist,
  // gives an empty string.
  if (SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0) < 256)
    SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(name));
  return name;
}

// The first preset equal to the settings is shown; "Save..." when none is.
void SelectMatchingPreset(HWND dialog, ImageTextState& state) {
  const HWND list = GetDlgItem(dialog, IDC_IMAGE_TEXT_PRESETS);
  const auto count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
  // The save row doubles as "nothing found yet", so the loop stops at the first match and the
  // fallback needs no case of its own.
  int chosen = kPresetSaveRow;
  for (int row = kPresetFirstRow; row < count && chosen == kPresetSaveRow; ++row) {
    // Every candidate is read from the store and decoded again, on each change of the settings,
    // keystrokes included.
    const auto preset = ReadPreset(state.request->store, PresetName(dialog, row).c_str());
    if (preset && *preset == state.settings) chosen = row;
  }
  // Selecting a row by message sends no CBN_SELCHANGE, so this does not set off OnPresetChosen.
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

// Brings the controls in line with the settings without touching any picture; callers that changed
// something also need ApplyToScope or Changed.
void Refresh(HWND dialog, ImageTextState& state) {
  const ImageTextSettings& s = state.settings;
  state.refreshing = true;
  // Replacing the whole text moves the caret, which is why typing goes through Changed alone and
  // not through here.
  SetDlgItemTextA(dialog, IDC_IMAGE_TEXT_TEXT, s.text.c_str());
  const auto check = [&](int id, bool on) {
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
  };
  check(IDC_IMAGE_TEXT_TOP, s.placement == TextPlacement::kAbove);
  check(IDC_IMAGE_TEXT_LEFT, s.placement == TextPlacement::kLeft);
  check(IDC_IMAGE_TEXT_BOTTOM, s.placement == TextPlacement::kBelow);
  check(IDC_IMAGE_TEXT_RIGHT, s.placement == TextPlacement::kRight);
  check(IDC_IMAGE_TEXT_ALIGN_LEFT, s.alignment == TextAlignment::kLeft);
  check(IDC_IMAGE_TEXT_ALIGN_CENTRE, s.alignment == TextAlignment::kCentre);
  check(IDC_IMAGE_TEXT_ALIGN_RIGHT, s.alignment == TextAlignment::kRight);
  SetDlgItemTextA(dialog, IDC_IMAGE_TEXT_FONT_TEXT, FontDescription(s.font).c_str());
  // The four turn pictures must have consecutive resource ids, beginning with the unturned one.
  ShowImage(dialog, state, 0, IDC_IMAGE_TEXT_TURN, IDB_PRINT_TOOL_TURN_0 + s.quarterTurns % 4);
  ShowImage(dialog, state, 1, IDC_IMAGE_TEXT_MIRROR_V,
            s.mirrorV != 0 ? IDB_PRINT_TOOL_FLIP_V_ON : IDB_PRINT_TOOL_FLIP_V);
  ShowImage(dialog, state, 2, IDC_IMAGE_TEXT_MIRROR_H,
            s.mirrorH != 0 ? IDB_PRINT_TOOL_FLIP_H_ON : IDB_PRINT_TOOL_FLIP_H);
  // Scopes are numbered from 1 and rows from 0; the scope command adds the 1 back.
  SendDlgItemMessageA(dialog, IDC_IMAGE_TEXT_SCOPE, CB_SETCURSEL,
                      static_cast<WPARAM>(static_cast<int>(state.scope) - 1), 0);
  state.refreshing = false;
  SelectMatchingPreset(dialog, state);
}

void Changed(HWND dialog, ImageTextState& state) {
  ApplyToScope(state);
  SelectMatchingPreset(dialog, state);
}

void ChooseTextFont(HWND dialog, ImageTextState& state) {
  TextFont& f = state.settings.font;
  LOGFONTA font{};
  const UniqueWindowDc screen = TakeWindowDc(nullptr);
  const int dpi = GetDeviceCaps(screen.Get(), LOGPIXELSY);
  // A negative height asks for a character height without leading. At 96 dpi, 10 points become 13
  // pixels, and on the way back 13 * 72 / 96 = 9.75 rounds to 10 again.
  font.lfHeight = -MulDiv(f.size, dpi, 72);
  font.lfWeight = (f.style & kTextFontBold) != 0 ? FW_BOLD : FW_NORMAL;
  font.lfItalic = (f.style & kTextFontItalic) != 0;
  font.lfUnderline = f.underline;
  font.lfStrikeOut = f.strikeout;
  // Copies at most LF_FACESIZE - 1 characters and always terminates, so a longer name is cut.
  lstrcpynA(font.lfFaceName, f.faceName.c_str(), LF_FACESIZE);
  CHOOSEFONTA choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = dialog;
  choose.lpLogFont = &font;
  choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  choose.rgbColors = static_cast<COLORREF>(f.colour);
  // Cancelling leaves the settings font untouched, as everything so far went into the local
  // LOGFONTA.
  if (!ChooseFontA(&choose)) return;
  // Never below 1 point, even where a very small height would round to 0.
  f.size = static_cast<std::uint16_t>(std::max(1, MulDiv(std::abs(font.lfHeight), 72, dpi)));
  // Weights between normal and FW_BOLD are stored as not bold, since the style has just the one
  // bit.
  f.style = (font.lfWeight >= FW_BOLD ? kTextFontBold : 0) | (font.lfItalic ? kTextFontItalic : 0);
  f.underline = font.lfUnderline != 0;
  f.strikeout = font.lfStrikeOut != 0;
  f.faceName = font.lfFaceName;
  f.forcedHeight = 0;
}

void ChooseTextColour(HWND dialog, ImageTextState& state) {
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = dialog;
  choose.rgbResult = static_cast<COLORREF>(state.settings.font.colour);
  choose.lpCustColors = state.customColours;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (ChooseColorW(&choose))
    state.settings.font.colour = static_cast<std::int32_t>(choose.rgbResult);
}

// "Save...": a name asked for (a name taken is replaced only when the user says so).
void SavePreset(HWND dialog, ImageTextState& state) {
  const ResourceFile store = state.request->store;
  std::int32_t id = kFirstImageTextPresetId;
  // The free id is found first because the suggested name contains it; with no store or no free id
  // nothing is asked.
  if (store.IsNull() || !FindFreeRecordId(store, kImageTextPresetType, &id, kFirstImageTextPresetId,
                                          kLastImageTextPresetId))
    return;
  char name[64] = {};
  std::snprintf(name, sizeof name, "%s_%d", LoadText(IDS_PRINT_IMAGE_TEXT_TITLE).c_str(), id);
  // The prompt gets the buffer that holds the suggestion, and the same buffer serves the lookup
  // and the new record afterwards.
  if (!PromptForName(name, dialog, IDS_PRINT_PRESET_NAME_PROMPT)) return;
  std::int32_t taken = 0;
  if (FindRecordByName(store, kImageTextPresetType, name, &taken)) {
    if (ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_NAME_TAKEN_REPLACE, true, dialog) !=
        IDYES)
      return;
    (void)DeleteRecord(store, kImageTextPresetType, taken);
    // A replaced preset gives its id to its successor, and the id found free stays unused.
    id = taken;
  }
  const std::vector<std::uint8_t> bytes = EncodeImageTextPreset(state.settings);
  (void)AddRecord(store, kImageTextPresetType, id, bytes.data(),
                  static_cast<std::uint32_t>(bytes.size()), name);
}

// Handles the command rows and the presets alike, and then rebuilds the list, since saving or
// deleting may have changed it. Choosing the blank row does nothing more than that, and Refresh
// moves the selection to the matching row.
void OnPresetChosen(HWND dialog, ImageTextState& state) {
  const auto row =
      static_cast<int>(SendDlgItemMessageA(dialog, IDC_IMAGE_TEXT_PRESETS, CB_GETCURSEL, 0, 0));
  if (row == kPresetSaveRow) {
    SavePreset(dialog, state);
  } else if (row == kPresetDeleteRow && !state.request->store.IsNull()) {
    DeleteRecordsRequest request;
    request.store = state.request->store;
    request.type = kImageTextPresetType;
    request.lowestId = kFirstImageTextPresetId;
    RunDeleteRecordsDialog(dialog, request);
  } else if (row >= kPresetFirstRow) {
    // A preset that cannot be read leaves the current settings in force.
    if (const auto preset = ReadPreset(state.request->store, PresetName(dialog, row).c_str())) {
      // Replaces all settings at once, the text included, but not the scope, which is kept outside
      // them.
      state.settings = *preset;
      ApplyToScope(state);
    }
  }
  FillPresets(dialog, state);
  Refresh(dialog, state);
  SetFocus(GetDlgItem(dialog, IDC_IMAGE_TEXT_TEXT));
}

void InsertElement(HWND dialog) {
  RECT button{};
  GetWindowRect(GetDlgItem(dialog, IDC_IMAGE_TEXT_ELEMENT), &button);
  // The menu opens below the button, at its lower left corner in screen coordinates.
  const MetaElement* element = ChooseMetaElement(dialog, {button.left, button.bottom});
  if (element == nullptr) return;
  const std::string token(element->token);
  // Replaces the selection or inserts at the caret, and can be undone in the edit. The edit then
  // reports EN_CHANGE, and that handler takes the new text into the settings, so nothing is
  // applied here.
  SendDlgItemMessageA(dialog, IDC_IMAGE_TEXT_TEXT, EM_REPLACESEL, TRUE,
                      reinterpret_cast<LPARAM>(token.c_str()));
  SetFocus(GetDlgItem(dialog, IDC_IMAGE_TEXT_TEXT));
}

// Cases that break have changed the settings or the scope and share the Refresh and Changed calls
// at the end; those that return have already done what they need.
bool OnCommand(HWND dialog, ImageTextState& state, int id, int code) {
  ImageTextSettings& s = state.settings;
  switch (id) {
    case IDC_IMAGE_TEXT_OK:
      // Nothing is left to apply, since each change was written to the pictures when it was made.
      EndDialog(dialog, IDOK);
      return true;
    case IDC_IMAGE_TEXT_CANCEL:
    case IDCANCEL:
    case IDC_PRINT_CLOSE_KEY:
      // With an empty scope ApplyToScope only restores the saved blocks, which is exactly the
      // undoing needed here.
      state.scope = ImageTextScope::kNone;
      ApplyToScope(state);
      EndDialog(dialog, IDCANCEL);
      return true;
    case IDC_IMAGE_TEXT_RESET:
      // Goes back to the values at opening, for the scope too, while the dialog stays open.
      s = state.entry;
      state.scope = state.entryScope;
      break;
    case IDC_IMAGE_TEXT_TEXT: {
      if (code != EN_CHANGE || state.refreshing) return true;
      // Sized for the longest text with its terminator; the returned length excludes the
      // terminator, so the resize cuts the string to the text itself.
      std::string text(kTextBlockBytes, '\0');
      text.resize(GetDlgItemTextA(dialog, id, text.data(), static_cast<int>(text.size())));
      s.text = std::move(text);
      Changed(dialog, state);
      return true;
    }
    case IDC_IMAGE_TEXT_TOP:
      s.placement = TextPlacement::kAbove;
      break;
    case IDC_IMAGE_TEXT_LEFT:
      s.placement = TextPlacement::kLeft;
      break;
    case IDC_IMAGE_TEXT_BOTTOM:
      s.placement = TextPlacement::kBelow;
      break;
    case IDC_IMAGE_TEXT_RIGHT:
      s.placement = TextPlacement::kRight;
      break;
    case IDC_IMAGE_TEXT_ALIGN_LEFT:
      s.alignment = TextAlignment::kLeft;
      break;
    case IDC_IMAGE_TEXT_ALIGN_CENTRE:
      s.alignment = TextAlignment::kCentre;
      break;
    case IDC_IMAGE_TEXT_ALIGN_RIGHT:
      s.alignment = TextAlignment::kRight;
      break;
    case IDC_IMAGE_TEXT_TURN:
      // With Shift held, adding 3 modulo 4 is one quarter turn back: 0 becomes 3, and without
      // Shift 3 becomes 0.
      s.quarterTurns = static_cast<std::int16_t>(
          (s.quarterTurns + ((GetKeyState(VK_SHIFT) & 0x8000) != 0 ? 3 : 1)) % 4);
      break;
    case IDC_IMAGE_TEXT_MIRROR_V:
      s.mirrorV = s.mirrorV != 0 ? 0 : 1;
      break;
    case IDC_IMAGE_TEXT_MIRROR_H:
      s.mirrorH = s.mirrorH != 0 ? 0 : 1;
      break;
    case IDC_IMAGE_TEXT_CHOOSE_FONT:
      ChooseTextFont(dialog, state);
      break;
    case IDC_IMAGE_TEXT_CHOOSE_COLOUR:
      ChooseTextColour(dialog, state);
      break;
    case IDC_IMAGE_TEXT_ELEMENT:
      InsertElement(dialog);
      return true;
    case IDC_IMAGE_TEXT_SCOPE: {
      if (code != CBN_SELCHANGE || state.refreshing) return true;
      const auto row = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
      // Rows 0 to 3 are the scopes 1 to 4; -1, meaning no row, leaves the scope alone.
      if (row >= 0 && row <= 3) state.scope = static_cast<ImageTextScope>(row + 1);
      break;
    }
    case IDC_IMAGE_TEXT_PRESETS:
      if (code == CBN_SELCHANGE && !state.refreshing) OnPresetChosen(dialog, state);
      return true;
    case IDC_PRINT_SELECT_ALL_KEY:
      SetFocus(GetDlgItem(dialog, IDC_IMAGE_TEXT_TEXT));
      SendDlgItemMessageA(dialog, IDC_IMAGE_TEXT_TEXT, EM_SETSEL, 0, -1);
      return true;
    default:
      return false;
  }
  Refresh(dialog, state);
  // Comes last, so that the pictures take the settings as the controls now show them.
  Changed(dialog, state);
  return true;
}

// Its right edge on the anchor's, centred on it from top to bottom, and whole on the screen.
void PlaceBeside(HWND dialog, const RECT& anchor) {
  RECT r{};
  GetWindowRect(dialog, &r);
  const LONG width = r.right - r.left, height = r.bottom - r.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromRect(&anchor, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const RECT& work = monitor.rcWork;
  // With an anchor ending at 500 and a dialog 300 wide, x is 200; with one ending at 250 it would
  // be -50 and is moved to the work area's left edge. The inner max keeps the upper bound from
  // falling below the lower one, which std::clamp requires, when the dialog is wider than the work
  // area.
  const LONG x =
      std::clamp(anchor.right - width, work.left, std::max(work.left, work.right - width));
  // The same from top to bottom: an anchor from 200 to 400 and a height of 100 give y = 250.
  const LONG y = std::clamp((anchor.top + anchor.bottom - height) / 2, work.top,
                            std::max(work.top, work.bottom - height));
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Init(HWND dialog, ImageTextState& state) {
  // From here on the message hook acts for this window.
  t_running = dialog;
  state.elementPicture = GdiObject<HBITMAP>(static_cast<HBITMAP>(LoadImageW(
      ModuleInstance(), MAKEINTRESOURCEW(IDB_PRINT_META_ELEMENT), IMAGE_BITMAP, 0, 0, 0)));
  // An empty anchor leaves the dialog where its template put it.
  if (!IsRectEmpty(&state.request->anchor)) PlaceBeside(dialog, state.request->anchor);
  // One less than the block's size leaves room for the terminator and matches the buffer used when
  // the text is read.
  SendDlgItemMessageA(dialog, IDC_IMAGE_TEXT_TEXT, EM_LIMITTEXT, kTextBlockBytes - 1, 0);
  // The order has to follow the numbering of ImageTextScope, as the row alone decides the scope.
  for (const int id : {IDS_PRINT_SCOPE_NONE, IDS_PRINT_SCOPE_SELECTED, IDS_PRINT_SCOPE_PAGE,
                       IDS_PRINT_SCOPE_ALL_PAGES}) {
    SendDlgItemMessageA(dialog, IDC_IMAGE_TEXT_SCOPE, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(LoadText(id).c_str()));
  }
  // The list is filled before Refresh, which looks through its rows for a matching preset.
  FillPresets(dialog, state);
  Refresh(dialog, state);
  // The page shows the starting settings across the scope right away, before the user changes
  // anything.
  ApplyToScope(state);
  AddDialogTooltips(IDD_PRINT_IMAGE_TEXT, dialog);
  const HWND edit = GetDlgItem(dialog, IDC_IMAGE_TEXT_TEXT);
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 0, -1);
}

INT_PTR ImageTextMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Set before Init, whose calls send commands back to this procedure; a message that comes
    // before it finds no state and gets the default handling.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    Init(dialog, *reinterpret_cast<ImageTextState*>(lParam));
    return FALSE;  // the focus is set
  }
  ImageTextState* state = StateOf(dialog);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      return OnCommand(dialog, *state, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == TTN_NEEDTEXTA) SupplyTooltipText(IDD_PRINT_IMAGE_TEXT, dialog, header);
      // The picture belongs to the state, which outlives the window and therefore each painting.
      if (header->code == NM_CUSTOMDRAW && header->idFrom == IDC_IMAGE_TEXT_ELEMENT &&
          CustomDrawElementButton(*reinterpret_cast<const NMCUSTOMDRAW*>(lParam),
                                  state->elementPicture.Get())) {
        // A dialog procedure passes the answer to a notification through DWLP_MSGRESULT; TRUE
        // alone only says that there is one. CDRF_SKIPDEFAULT stops the button from painting over
        // the result.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, CDRF_SKIPDEFAULT);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      RemoveDialogTooltips(IDD_PRINT_IMAGE_TEXT, dialog);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<ImageTextScope> RunImageTextDialog(HWND owner, LayoutServices& layout,
                                                 const ImageTextRequest& request) {
  // Taken before the dialog's first ApplyToScope, so the snapshot holds the texts as they were.
  layout.SaveUndoSnapshot(SnapshotKind::kUndoable);
  ImageTextState state;
  state.layout = &layout;
  state.request = &request;
  state.scope = state.entryScope = request.scope;
  const int block = request.block == 1 ? 1 : 0;
  // Copies the edited block of every item, not just those in scope, because the scope can grow
  // while the dialog is open.
  for (const PlacedImageState& item : layout.Pages().items)
    state.found.emplace_back(item.uniqueId, item.blocks[block]);
  // One picture chosen: the dialog starts from its text; else from an empty one.
  if (const PlacedImageState* item = layout.CurrentItem();
      item != nullptr && !item->IsTemplateSlot() && !item->blocks[block].plainText.empty()) {
    const TextBlock& b = item->blocks[block];
    // Filled by position, so the order here must follow the members of ImageTextSettings.
    state.settings = {b.placement,    b.alignment, b.mirrorH,  b.mirrorV,
                      b.quarterTurns, b.font,      b.plainText};
  } else {
    // The other settings keep their defaults, and the text stays empty.
    state.settings.font = request.defaultFont;
  }
  // Copied once the starting values are settled, as Reset returns to exactly these.
  state.entry = state.settings;
  // Kept so that a dialog of this kind opened from within another gives the hook its former window
  // back afterwards.
  const HWND outer = t_running;
  INT_PTR ended = 0;
  {
    // Limited to this thread and to the inner block, so the hook is gone before t_running is put
    // back.
    const UniqueHook hook(SetWindowsHookExA(
        WH_MSGFILTER, HookProc<"ImageTextFilter", ImageTextFilter>, nullptr, GetCurrentThreadId()));
    ended = DialogBoxParamW(ModuleInstance(), MAKEINTRESOURCEW(IDD_PRINT_IMAGE_TEXT), owner,
                            DialogProc<"ImageTextDialogProc", ImageTextMessage>,
                            reinterpret_cast<LPARAM>(&state));
  }
  t_running = outer;
  layout.RefreshPageView();
  // Covers Cancel as well as a dialog that could not be created.
  if (ended != IDOK) return std::nullopt;
  // The scope as the user left it, which may differ from the one requested.
  return state.scope;
}

}  // namespace vq
