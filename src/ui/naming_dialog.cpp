#include "ui/naming_dialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/module_instance.h"
#include "core/platform_rect.h"
#include "core/resource_ids.h"
#include "core/win32_callbacks.h"
#include "ui/dialog_items.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"
#include "ui/file_dialog_ids.h"
#include "ui/file_dialog_layout.h"
#include "ui/file_dialogs.h"
#include "ui/shell_services.h"
#include "ui/tooltips.h"

namespace vq {
namespace {

constexpr UINT_PTR kCorrectionTimer = 5021;
constexpr int kRowGap = 6;
constexpr int kBelowGroupGap = 8;
constexpr int kDialogMargin = 10;
constexpr int kComboIdBase = IDC_NAMING_PART_COMBO_FIRST;
constexpr int kMinusIdBase = IDC_NAMING_PART_MINUS_FIRST;
constexpr int kPlusIdBase = IDC_NAMING_PART_PLUS_FIRST;

struct NamingState {
  FileNamingRecord* record = nullptr;
  FileNamingRecord working;
  SaveToAlbumSettings album;
  const char* filters = nullptr;
  std::string extension;
  int counter = 0;
  bool finished = false;
  std::vector<int> rows;                    // row numbers in screen order
  std::vector<std::pair<HWND, RECT>> base;  // fixed items after the first layout, panel coordinates
  RECT rowTemplate[3]{};                    // combo, minus, plus of the row template
  int rowStep = 0;
  std::string typeDescription;  // the type chosen last, for the options button
  PendingFieldCorrection correction;
};

NamingState* StateOf(HWND hook) {
  return reinterpret_cast<NamingState*>(GetWindowLongPtrA(hook, GWLP_USERDATA));
}

IndexPlaceholderTexts Placeholders(std::array<std::string, 5>& storage) {
  IndexPlaceholderTexts texts;
  for (int i = 0; i < 5; ++i) {
    storage[i] = LoadModuleString(IDS_FILE_INDEX_1 + i);
    texts[i] = storage[i];
  }
  return texts;
}

std::string ItemText(HWND dialog, int id) {
  char text[256] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

HWND ComboEdit(HWND combo) {
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  return GetComboBoxInfo(combo, &info) ? info.hwndItem : nullptr;
}

// A shown copy of a control under a new id, moved by dy, next to the original in the tab
// order. A combo box keeps the height of its dropped list.
HWND CopyControl(HWND hook, int id, int newId, int dy) {
  HWND item = GetDlgItem(hook, id);
  HWND copy = CloneItem(hook, id, newId, 0, dy);
  if (!copy) return nullptr;
  UINT flags = SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW;
  RECT size = RectIn(hook, item);
  char cls[64] = {};
  GetClassNameA(item, cls, sizeof cls);
  if (lstrcmpiA(cls, "ComboBox") == 0) {
    RECT dropped{};
    SendMessageA(item, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    size.bottom = size.top + std::max<LONG>(RectHeight(dropped), RectHeight(size));
  } else {
    flags |= SWP_NOSIZE;
  }
  SetWindowPos(copy, item, 0, 0, RectWidth(size), RectHeight(size), flags);
  return copy;
}

int LowestFreeRowNumber(const NamingState& s) {
  for (int n = 0; n < kMaxNamingRows; ++n) {
    if (std::find(s.rows.begin(), s.rows.end(), n) == s.rows.end()) return n;
  }
  return -1;
}

void AddNamingRow(HWND hook, NamingState& s, int after, const std::string& text) {
  const int n = LowestFreeRowNumber(s);
  if (n < 0) return;
  CopyControl(hook, IDC_NAMING_ROW_COMBO, kComboIdBase + n, 0);
  CopyControl(hook, IDC_NAMING_ROW_MINUS, kMinusIdBase + n, 0);
  CopyControl(hook, IDC_NAMING_ROW_PLUS, kPlusIdBase + n, 0);
  const int position = after < 0 || after >= int(s.rows.size()) ? int(s.rows.size()) : after + 1;
  s.rows.insert(s.rows.begin() + position, n);
  HWND combo = GetDlgItem(hook, kComboIdBase + n);
  InstallFileNameCharFilter(ComboEdit(combo));
  ComboReset(hook, kComboIdBase + n);
  ComboAddStringIds(hook, kComboIdBase + n, IDS_FILE_INDEX_1, IDS_FILE_INDEX_5);
  SetWindowTextA(combo, text.c_str());
  for (int base : {kComboIdBase, kMinusIdBase, kPlusIdBase}) AddItemToolByHandle(hook, base + n);
}

void RemoveNamingRow(HWND hook, NamingState& s, int n) {
  const auto it = std::find(s.rows.begin(), s.rows.end(), n);
  if (it == s.rows.end()) return;
  s.rows.erase(it);
  for (int base : {kComboIdBase, kMinusIdBase, kPlusIdBase}) {
    RemoveItemTooltip(hook, base + n);
    DestroyWindow(GetDlgItem(hook, base + n));
  }
}

std::vector<std::string> RowTexts(HWND hook, const NamingState& s) {
  std::vector<std::string> texts;
  for (int n : s.rows) texts.push_back(ItemText(hook, kComboIdBase + n));
  return texts;
}

bool Visible(HWND hook, int id) {
  HWND item = GetDlgItem(hook, id);
  return item && (GetWindowLongA(item, GWL_STYLE) & WS_VISIBLE);
}

// Places the rows and everything below them for the current row count, then OK and Cancel,
// and sizes the panel and the dialog around what is visible.
void ArrangeNamingPanel(HWND hook, NamingState& s) {
  HWND dialog = GetParent(hook);
  const RECT rowTop = s.rowTemplate[0];
  const int grow = (std::max<int>(int(s.rows.size()), 1) - 1) * s.rowStep;
  for (const auto& [item, rect] : s.base) {
    RECT r = rect;
    if (GetDlgCtrlID(item) == IDC_NAMING_GROUP) {
      r.bottom += grow;
    } else if (r.top > rowTop.top) {
      OffsetRect(&r, 0, grow);
    }
    MoveWindowTo(item, hook, r);
  }
  for (std::size_t i = 0; i < s.rows.size(); ++i) {
    const int ids[3] = {kComboIdBase, kMinusIdBase, kPlusIdBase};
    for (int k = 0; k < 3; ++k) {
      HWND item = GetDlgItem(hook, ids[k] + s.rows[i]);
      RECT r = RectIn(hook, item);
      OffsetRect(&r, 0, s.rowTemplate[k].top + int(i) * s.rowStep - r.top);
      MoveWindowTo(item, hook, r);
    }
  }
  // OK below the lowest group, Cancel on its line ending at the file-type list's right edge.
  HWND ok = GetDlgItem(dialog, IDOK), cancel = GetDlgItem(dialog, IDCANCEL);
  const int lowest =
      Visible(hook, IDC_NAMING_IGNORE_NAMES) ? IDC_NAMING_IGNORE_NAMES : IDC_NAMING_INDEX_GROUP;
  const int top = RectIn(hook, GetDlgItem(hook, lowest)).bottom + kBelowGroupGap;
  const RECT okRect = RectIn(hook, ok), cancelRect = RectIn(hook, cancel);
  const RECT typeList = RectIn(hook, GetDlgItem(dialog, IDC_COMMON_TYPE_LIST));
  const int cancelLeft = typeList.right - RectWidth(cancelRect);
  MoveWindowTo(cancel, hook, {cancelLeft, top, typeList.right, top + RectHeight(cancelRect)});
  const int okLeft = cancelLeft - kRowGap - RectWidth(okRect);
  MoveWindowTo(ok, hook, {okLeft, top, okLeft + RectWidth(okRect), top + RectHeight(okRect)});
  // Size the dialog to enclose its visible items.
  int bottom = 0;
  for (HWND w : {hook, dialog}) {
    for (HWND item = GetWindow(w, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT)) {
      if (item != hook && (GetWindowLongA(item, GWL_STYLE) & WS_VISIBLE))
        bottom = std::max<int>(bottom, RectIn(dialog, item).bottom);
    }
  }
  RECT client, frame;
  GetClientRect(dialog, &client);
  GetWindowRect(dialog, &frame);
  const int height = RectHeight(frame) - client.bottom + bottom + kDialogMargin;
  SetWindowPos(dialog, nullptr, 0, 0, RectWidth(frame), height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetClientRect(dialog, &client);
  SetWindowPos(hook, nullptr, 0, 0, client.right, client.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hook, nullptr, TRUE);
}

void HideItem(HWND window, int id) {
  if (HWND item = GetDlgItem(window, id)) ShowWindow(item, SW_HIDE);
}

void LayoutNamingDialog(HWND hook, NamingState& s) {
  HWND dialog = GetParent(hook);
  // The type label and list take the place of the hidden file-name label and field.
  // The name is an edit field or, in newer dialogs, a combo box.
  HWND nameField = GetDlgItem(dialog, IDC_COMMON_NAME_FIELD);
  if (!nameField) nameField = GetDlgItem(dialog, IDC_COMMON_NAME_COMBO);
  if (!nameField) return;
  const RECT nameLabel = RectIn(dialog, GetDlgItem(dialog, IDC_COMMON_NAME_LABEL));
  const RECT nameRect = RectIn(dialog, nameField);
  HideItem(dialog, IDC_COMMON_NAME_LABEL);
  HideItem(dialog, IDC_COMMON_NAME_FIELD);
  HideItem(dialog, IDC_COMMON_NAME_COMBO);
  HWND typeLabel = GetDlgItem(dialog, IDC_COMMON_TYPE_LABEL);
  HWND typeList = GetDlgItem(dialog, IDC_COMMON_TYPE_LIST);
  RECT r = RectIn(dialog, typeLabel);
  OffsetRect(&r, 0, nameLabel.top - r.top);
  MoveWindowTo(typeLabel, dialog, r);
  r = RectIn(dialog, typeList);
  OffsetRect(&r, 0, nameRect.top - r.top);
  r.right = RectIn(dialog, GetDlgItem(hook, IDC_NAMING_GROUP)).right;
  MoveWindowTo(typeList, dialog, r);
  HideItem(hook, IDC_NAMING_HELP);

  HWND options = GetDlgItem(hook, IDC_NAMING_OPTIONS);
  const RECT cancel = RectIn(hook, GetDlgItem(dialog, IDCANCEL));
  MovePanelItems(hook, cancel.top - RectIn(hook, options).top);
  TakeButtonPlace(hook, options, cancel);

  const auto& services = GetFileDialogServices();
  if (services.hidesFrameNameOption && services.hidesFrameNameOption())
    HideItem(hook, IDC_NAMING_IGNORE_NAMES);
  // Without a use for it here, the image-number option is hidden and the rest closes up.
  const RECT imageNumber = RectIn(hook, GetDlgItem(hook, IDC_NAMING_IMAGE_NUMBER));
  const int up = imageNumber.bottom - RectIn(hook, GetDlgItem(hook, IDC_NAMING_PADDING)).bottom;
  HideItem(hook, IDC_NAMING_IMAGE_NUMBER);
  for (HWND item = GetWindow(hook, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(item);
    RECT ir = RectIn(hook, item);
    if (id == IDC_NAMING_INDEX_GROUP) {
      ir.bottom -= up;
    } else if (ir.top >= imageNumber.bottom) {
      OffsetRect(&ir, 0, -up);
    } else {
      continue;
    }
    MoveWindowTo(item, hook, ir);
  }
  // The fixed items as they now stand; the row template is parked.
  const int rowIds[3] = {IDC_NAMING_ROW_COMBO, IDC_NAMING_ROW_MINUS, IDC_NAMING_ROW_PLUS};
  for (HWND item = GetWindow(hook, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(item);
    const int* row = std::find(std::begin(rowIds), std::end(rowIds), id);
    if (row != std::end(rowIds)) {
      s.rowTemplate[row - rowIds] = RectIn(hook, item);
    } else if (id < kComboIdBase || id >= kPlusIdBase + kMaxNamingRows) {
      s.base.emplace_back(item, RectIn(hook, item));
    }
  }
  s.rowStep = RectHeight(s.rowTemplate[0]) + kRowGap;
  for (int id : {IDC_NAMING_ROW_COMBO, IDC_NAMING_ROW_MINUS, IDC_NAMING_ROW_PLUS})
    HideItem(hook, id);
}

// The platform's file-name field is hidden, but its OK needs a name there: it holds the
// example, which the accepted pattern replaces.
void RefreshExample(HWND hook, NamingState& s) {
  ShowNamingExample(hook, s.working, s.extension.c_str());
  if (!s.finished) return;
  HWND dialog = GetParent(hook);
  HWND nameField = GetDlgItem(dialog, IDC_COMMON_NAME_COMBO);
  if (nameField == nullptr) nameField = GetDlgItem(dialog, IDC_COMMON_NAME_FIELD);
  const std::string example = ItemText(hook, IDC_NAMING_EXAMPLE);
  if (nameField != nullptr && !example.empty()) SetWindowTextA(nameField, example.c_str());
}

void UpdateRowButtons(HWND hook, const NamingState& s) {
  const int count = int(s.rows.size());
  for (std::size_t i = 0; i < s.rows.size(); ++i) {
    EnableWindow(GetDlgItem(hook, kMinusIdBase + s.rows[i]), i != 0 || count > 1);
    EnableWindow(GetDlgItem(hook, kPlusIdBase + s.rows[i]), count < kMaxNamingRows);
  }
}

void SetAlbumControls(HWND hook, NamingState& s) {
  CheckDlgButton(hook, IDC_NAMING_TO_ALBUM, s.album.saveToAlbum ? BST_CHECKED : BST_UNCHECKED);
  const bool haveList = !s.album.albums.empty();
  EnableWindow(GetDlgItem(hook, IDC_NAMING_TO_ALBUM), haveList);
  EnableWindow(GetDlgItem(hook, IDC_NAMING_ALBUM_LIST), haveList && s.album.saveToAlbum);
  EnableWindow(GetDlgItem(hook, IDC_NAMING_NEW_ALBUM), haveList && s.album.saveToAlbum);
}

void InitNaming(HWND hook, NamingState& s, OPENFILENAMEA& ofn) {
  std::string pattern;
  if (GetFilterEntry(s.filters, int(ofn.nFilterIndex), &pattern, nullptr)) s.extension = pattern;
  std::string name = ofn.lpstrFile;
  const std::size_t capacity = ofn.nMaxFile;
  name = ReplaceOutputExtension(name, s.extension);
  if (capacity) {
    const std::size_t n = std::min(name.size(), capacity - 1);
    std::memcpy(ofn.lpstrFile, name.data(), n);
    ofn.lpstrFile[n] = '\0';
  }
  UpdateTypeOptions(hook, s.filters, int(ofn.nFilterIndex), s.typeDescription);
  FillAlbumCombo(hook, IDC_NAMING_ALBUM_LIST, false, &s.album);
  SetAlbumControls(hook, s);
  CheckDlgButton(hook, IDC_NAMING_RESET, s.working.resetEveryBatch ? BST_CHECKED : BST_UNCHECKED);
  s.counter = s.working.resetEveryBatch ? 0 : s.working.startIndex;
  EnableWindow(GetDlgItem(hook, IDC_NAMING_START), !s.working.resetEveryBatch);
  SetDlgItemInt(hook, IDC_NAMING_START, UINT(s.counter + 1), TRUE);
  CheckDlgButton(hook, IDC_NAMING_PADDING, s.working.zeroPadding ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hook, IDC_NAMING_IGNORE_NAMES,
                 s.working.ignoreFrameNames ? BST_CHECKED : BST_UNCHECKED);
  ArmFieldCorrection(s.correction, false, kNoPendingField);
  SetTimer(hook, kCorrectionTimer, 500, nullptr);
}

void FinishInit(HWND hook, NamingState& s) {
  HWND dialog = GetParent(hook);
  s.finished = true;
  SetWindowTextA(dialog, LoadModuleString(IDS_FILE_OUTPUT_SETTINGS).c_str());
  const auto setText = [&](int id, int stringId) {
    const std::string text = LoadModuleString(stringId);
    if (!text.empty()) CommDlg_OpenSave_SetControlText(dialog, id, text.c_str());
  };
  setText(IDOK, IDS_FILE_SAVE);
  setText(IDC_COMMON_FOLDER_LABEL, IDS_FILE_SAVE);
  setText(IDCANCEL, IDS_BUTTON_CANCEL);
  setText(IDC_COMMON_TYPE_LABEL, IDS_FILE_TYPE_LABEL);
  InstallFileNameCharFilter(ComboEdit(GetDlgItem(hook, IDC_NAMING_ROW_COMBO)));
  LayoutNamingDialog(hook, s);
  AddDialogTooltips(IDD_SAVE_NAMING, hook);  // the rows add their own
  FillNamingRows(hook, s.record->name);
  ArrangeNamingPanel(hook, s);
  UpdateRowButtons(hook, s);
  RefreshExample(hook, s);
  RECT frame, owner;
  GetWindowRect(dialog, &frame);
  HWND ownerWindow = GetWindow(dialog, GW_OWNER);
  if (ownerWindow) {
    GetWindowRect(ownerWindow, &owner);
  } else {
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &owner, 0);
  }
  SetWindowPos(dialog, nullptr, owner.left + (RectWidth(owner) - RectWidth(frame)) / 2,
               std::max<LONG>(owner.top, owner.top + (RectHeight(owner) - RectHeight(frame)) / 2),
               0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Turns the chosen path into folder + pattern + extension before the dialog closes.
void AcceptNaming(HWND hook, NamingState& s) {
  const std::string chosen = s.record->name;
  const std::size_t slash = chosen.find_last_of("\\/");
  const std::string folder =
      slash == std::string::npos ? std::string() : chosen.substr(0, slash + 1);
  std::array<std::string, 5> storage;
  const IndexPlaceholderTexts placeholders = Placeholders(storage);
  const std::vector<std::string> rows = RowTexts(hook, s);
  const std::string defaultWord = LoadModuleString(IDS_FILE_DEFAULT_WORD);
  std::string pattern =
      ComposeNamePattern(rows, placeholders, s.working.startIndex, false, defaultWord);
  const std::string expanded =
      ExpandNamePatternText(pattern, s.counter + 1, s.working.zeroPadding != 0);
  bool valid = !expanded.empty();
  std::string prefs;
  const auto& services = GetFileDialogServices();
  if (valid && services.prefsFolder && services.prefsFolder(&prefs)) {
    const std::string probe = prefs + expanded;
    if (GetFileAttributesA(probe.c_str()) == INVALID_FILE_ATTRIBUTES) {
      if (FILE* f = std::fopen(probe.c_str(), "w")) {
        std::fclose(f);
        std::remove(probe.c_str());
      } else {
        MessageBoxA(hook, LoadModuleString(IDS_FILE_INVALID_NAME).c_str(),
                    LoadModuleString(IDS_WARNING_CAPTION).c_str(), MB_OK);
        valid = false;
      }
    }
  }
  if (!valid)
    pattern = ComposeNamePattern(rows, placeholders, s.working.startIndex, true, defaultWord);
  const std::string result = folder + pattern + s.extension;
  const std::size_t n =
      std::min<std::size_t>(result.size(), s.record->capacity ? s.record->capacity - 1 : 0);
  std::memcpy(s.record->name, result.data(), n);
  s.record->name[n] = '\0';
}

void OnNamingCommand(HWND hook, NamingState& s, int id, int code) {
  if (id >= kComboIdBase && id < kComboIdBase + kMaxNamingRows) {
    if (code == CBN_SELCHANGE) {
      HWND combo = GetDlgItem(hook, id);
      const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
      char text[256] = {};
      if (sel != CB_ERR && SendMessageA(combo, CB_GETLBTEXTLEN, sel, 0) < LRESULT(sizeof text)) {
        SendMessageA(combo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text));
        SetWindowTextA(combo, text);
      }
    }
    if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) RefreshExample(hook, s);
  } else if (id >= kMinusIdBase && id < kMinusIdBase + kMaxNamingRows && code == BN_CLICKED) {
    if (s.rows.size() >= 2) RemoveNamingRow(hook, s, id - kMinusIdBase);
    ArrangeNamingPanel(hook, s);
    UpdateRowButtons(hook, s);
    RefreshExample(hook, s);
  } else if (id >= kPlusIdBase && id < kPlusIdBase + kMaxNamingRows && code == BN_CLICKED) {
    if (int(s.rows.size()) < kMaxNamingRows) {
      const auto at = std::find(s.rows.begin(), s.rows.end(), id - kPlusIdBase);
      AddNamingRow(hook, s, int(at - s.rows.begin()), "");
      ArrangeNamingPanel(hook, s);
      UpdateRowButtons(hook, s);
    }
  } else if (id == IDC_NAMING_TO_ALBUM) {
    s.album.saveToAlbum = IsDlgButtonChecked(hook, id) == BST_CHECKED;
    SetAlbumControls(hook, s);
  } else if (id == IDC_NAMING_ALBUM_LIST && code == CBN_SELCHANGE) {
    GetDlgItemTextA(hook, id, s.album.albumName, sizeof s.album.albumName);
  } else if (id == IDC_NAMING_NEW_ALBUM && code == BN_CLICKED &&
             GetFileDialogServices().createNewAlbum) {
    const std::string name = GetFileDialogServices().createNewAlbum();
    SetActiveWindow(GetParent(hook));
    if (!name.empty()) {
      lstrcpynA(s.album.albumName, name.c_str(), sizeof s.album.albumName);
      FillAlbumCombo(hook, IDC_NAMING_ALBUM_LIST, true, &s.album);
    }
  } else if (id == IDC_NAMING_OPTIONS && code == BN_CLICKED) {
    OpenTypeOptions(hook, s.typeDescription);
  } else if (id == IDC_NAMING_PADDING) {
    s.working.zeroPadding = IsDlgButtonChecked(hook, id) == BST_CHECKED;
    RefreshExample(hook, s);
  } else if (id == IDC_NAMING_IGNORE_NAMES) {
    s.working.ignoreFrameNames = IsDlgButtonChecked(hook, id) == BST_CHECKED;
  } else if (id == IDC_NAMING_RESET) {
    s.working.resetEveryBatch = IsDlgButtonChecked(hook, id) == BST_CHECKED;
    EnableWindow(GetDlgItem(hook, IDC_NAMING_START), !s.working.resetEveryBatch);
    s.counter = s.working.resetEveryBatch ? 0 : s.working.startIndex;
    SetDlgItemInt(hook, IDC_NAMING_START, UINT(s.counter + 1), TRUE);
    RefreshExample(hook, s);
  } else if (id == IDC_NAMING_START && code == EN_CHANGE) {
    BOOL isNumber = FALSE;
    const int typed = int(GetDlgItemInt(hook, id, &isNumber, TRUE));
    if (isNumber) {
      s.counter = typed - 1;
      ArmFieldCorrection(s.correction, false, id);
    } else {
      ArmFieldCorrection(s.correction, true, id);
    }
    if (s.finished) RefreshExample(hook, s);
  }
}

UINT_PTR NamingHookMessage(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  NamingState* s = StateOf(hook);
  switch (message) {
    case WM_INITDIALOG: {
      auto* ofn = reinterpret_cast<OPENFILENAMEA*>(lParam);
      s = reinterpret_cast<NamingState*>(ofn->lCustData);
      SetWindowLongPtrA(hook, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
      InitNaming(hook, *s, *ofn);
      return TRUE;
    }
    case WM_NOTIFY: {
      if (!s) break;
      const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
      if (notice->hdr.code == TTN_NEEDTEXTA) {
        SupplyTooltipText(IDD_SAVE_NAMING, hook, reinterpret_cast<NMHDR*>(lParam));
      } else if (notice->hdr.code == CDN_INITDONE) {
        FinishInit(hook, *s);
      } else if (notice->hdr.code == CDN_TYPECHANGE) {
        const int index = int(notice->lpOFN->nFilterIndex);
        std::string pattern;
        if (GetFilterEntry(s->filters, index, &pattern, nullptr)) s->extension = pattern;
        RefreshExample(hook, *s);
        UpdateTypeOptions(hook, s->filters, index, s->typeDescription);
      } else if (notice->hdr.code == CDN_FILEOK) {
        AcceptNaming(hook, *s);
      }
      break;
    }
    case WM_COMMAND:
      if (s) OnNamingCommand(hook, *s, LOWORD(wParam), HIWORD(wParam));
      break;
    case WM_TIMER:
      if (s && wParam == kCorrectionTimer) {
        ApplyDueFieldCorrection(s->correction, hook, s->counter + 1);
        UpdateRowButtons(hook, *s);
      }
      break;
    case WM_DRAWITEM:
      if (wParam == IDC_NAMING_ALBUM_LIST) {
        DrawAlbumListItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      break;
    case WM_DESTROY:
      if (s) {
        s->working.startIndex = std::int16_t(s->counter);
        for (int n : std::vector<int>(s->rows)) RemoveNamingRow(hook, *s, n);
        RemoveDialogTooltips(IDD_SAVE_NAMING, hook);
      }
      KillTimer(hook, kCorrectionTimer);
      break;
  }
  return FALSE;
}

}  // namespace

int CountNamingRows(HWND hook) {
  const NamingState* s = StateOf(hook);
  return s ? int(s->rows.size()) : 0;
}

void BuildNamePattern(HWND hook, FileNamingRecord* record, bool useDefault) {
  NamingState* s = StateOf(hook);
  if (!s || !record || !record->name || !record->capacity) return;
  std::array<std::string, 5> storage;
  const std::string pattern =
      ComposeNamePattern(RowTexts(hook, *s), Placeholders(storage), record->startIndex, useDefault,
                         LoadModuleString(IDS_FILE_DEFAULT_WORD));
  lstrcpynA(record->name, pattern.c_str(), record->capacity);
}

void FillNamingRows(HWND hook, const char* path) {
  NamingState* s = StateOf(hook);
  if (!s) return;
  std::array<std::string, 5> storage;
  for (const std::string& text :
       NamingRowsFromPattern(PathBaseName(path ? path : ""), Placeholders(storage))) {
    AddNamingRow(hook, *s, -1, text);
  }
}

void ShowNamingExample(HWND hook, const FileNamingRecord& record, const char* extension) {
  NamingState* s = StateOf(hook);
  if (!s) return;
  std::array<std::string, 5> storage;
  const std::string pattern =
      ComposeNamePattern(RowTexts(hook, *s), Placeholders(storage), record.startIndex, false,
                         LoadModuleString(IDS_FILE_DEFAULT_WORD));
  const std::string example =
      ExpandNamePatternText(pattern, s->counter + 1, record.zeroPadding != 0) +
      (extension ? extension : "");
  if (ItemText(hook, IDC_NAMING_EXAMPLE) != example)
    SetDlgItemTextA(hook, IDC_NAMING_EXAMPLE, example.c_str());
}

bool RunSaveDialogWithNaming(HWND owner, const char* filters, const char* initialFolder,
                             FileNamingRecord* record) {
  if (!record || !record->name || !record->capacity) return false;
  const auto& services = GetFileDialogServices();
  std::string folder = initialFolder ? initialFolder : "";
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  NamingState s;
  s.record = record;
  s.working = *record;
  s.filters = filters;
  std::string album;
  if (services.isFileInSelectedAlbum && services.isFileInSelectedAlbum(folder.c_str(), &album)) {
    s.album.saveToAlbum = 1;
  } else if (services.currentAlbumName) {
    album = services.currentAlbumName();
  }
  lstrcpynA(s.album.albumName, album.c_str(), sizeof s.album.albumName);
  if (services.fetchAlbumNames) services.fetchAlbumNames(&s.album.albums);

  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.hInstance = ModuleInstance();
  ofn.lpstrFilter = filters;
  ofn.nFilterIndex = DWORD(std::max(record->filterIndex, 1));
  ofn.lpstrFile = record->name;
  ofn.nMaxFile = record->capacity;
  ofn.lpstrInitialDir = folder.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_LONGNAMES |
              OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  ofn.lpfnHook = Guarded<"NamingHook", NamingHookMessage, FALSE>::Proc;
  ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_SAVE_NAMING);
  ofn.lCustData = reinterpret_cast<LPARAM>(&s);
  bool ok = false;
  {
    const OwnWindowsDisabled bracket;
    ok = GetSaveFileNameA(&ofn) != 0;
  }
  if (!ok) return false;
  const std::string chosen = record->name;
  s.working.name = record->name;
  s.working.capacity = record->capacity;
  s.working.filterIndex = std::int32_t(ofn.nFilterIndex);
  *record = s.working;
  std::string albums;
  if (s.album.saveToAlbum && services.albumsFolder && services.albumsFolder(&albums)) {
    const std::size_t slash = chosen.find_last_of("\\/");
    const std::string path = albums + s.album.albumName + "\\" +
                             chosen.substr(slash == std::string::npos ? 0 : slash + 1);
    lstrcpynA(record->name, path.c_str(), record->capacity);
  }
  return true;
}

}  // namespace vq
