#include "jobs/iptc/iptc_editor.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/app_folders.h"
#include "core/four_cc.h"
#include "core/module_instance.h"
#include "core/resource_file.h"
#include "core/resource_ids.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "jobs/iptc/iptc_field_dialog.h"
#include "jobs/iptc/iptc_template.h"
#include "jobs/iptc/iptc_text_field.h"
#include "jobs/resource_ids.h"
#include "lighttable/thumbnail_bitmap.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/file_dialogs.h"
#include "ui/help_line.h"
#include "ui/module_resources.h"
#include "ui/owner_drawn_combos.h"
#include "ui/shell_services.h"
#include "ui/tooltips.h"
#include "ui/window_state_records.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

// The editor's records in the application's settings store: the last section and the last
// template's path.
constexpr FourCC kEditorRecordType = MakeFourCC("IPTC");
constexpr std::int32_t kLastSectionId = 1;
constexpr std::int32_t kLastTemplateId = 2;
constexpr std::size_t kTemplatePathBytes = 256;

constexpr int kPositionSlot = static_cast<int>(PositionSlotId::IptcEditor);
constexpr int kFitMargin = 10;
constexpr int kPageTopOffset = 20;  // below the section frame's top edge
constexpr int kSeparatorPosition = 2;
constexpr WORD kThumbPosition = SB_THUMBPOSITION;

// The two sections whose values are kept in a list with an edit and three buttons.
struct ListSection {
  IptcSection section;
  int edit, list, add, replace, remove;
};
constexpr ListSection kListSections[] = {
    {IptcSection::Keywords, IDC_IPTC_KEYWORD_EDIT, IDC_IPTC_KEYWORDS, IDC_IPTC_KEYWORD_ADD,
     IDC_IPTC_KEYWORD_REPLACE, IDC_IPTC_KEYWORD_DELETE},
    {IptcSection::Categories, IDC_IPTC_SUPPLEMENTAL_EDIT, IDC_IPTC_SUPPLEMENTAL,
     IDC_IPTC_SUPPLEMENTAL_ADD, IDC_IPTC_SUPPLEMENTAL_REPLACE, IDC_IPTC_SUPPLEMENTAL_DELETE},
};

const ListSection* ListSectionOf(IptcSection section) {
  for (const ListSection& s : kListSections) {
    if (s.section == section) return &s;
  }
  return nullptr;
}

constexpr int kUrgencyTexts[] = {IDS_IPTC_URGENCY_NONE,   0,
                                 IDS_IPTC_URGENCY_HIGH,   IDS_IPTC_URGENCY_2,
                                 IDS_IPTC_URGENCY_3,      IDS_IPTC_URGENCY_4,
                                 IDS_IPTC_URGENCY_NORMAL, IDS_IPTC_URGENCY_6,
                                 IDS_IPTC_URGENCY_7,      IDS_IPTC_URGENCY_LOW};

int PageDialogId(IptcSection section) {
  return IDD_IPTC_PAGE_CAPTION + static_cast<int>(section) - 1;
}

std::string ItemText(HWND window, int id) {
  const HWND item = GetDlgItem(window, id);
  if (item == nullptr) return {};
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1, '\0');
  const int length = GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  return text;
}

std::string ListText(HWND list, int index) {
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

ResourceFile PreferencesStore() {
  return Shell().preferencesStore ? Shell().preferencesStore() : ResourceFile{};
}

IptcSection ReadLastSection() {
  std::int32_t section = 1;
  if (!ReadRecord(PreferencesStore(), kEditorRecordType, kLastSectionId, &section,
                  sizeof section) ||
      section < 1 || section > kIptcSectionCount) {
    section = 1;
  }
  return static_cast<IptcSection>(section);
}

void SaveLastSection(IptcSection section) {
  const auto value = static_cast<std::int32_t>(section);
  (void)AddRecord(PreferencesStore(), kEditorRecordType, kLastSectionId, &value, sizeof value, "");
}

std::string ReadLastTemplatePath() {
  std::array<char, kTemplatePathBytes> path{};
  if (!ReadRecord(PreferencesStore(), kEditorRecordType, kLastTemplateId, path.data(),
                  static_cast<std::uint32_t>(path.size()))) {
    return {};
  }
  path.back() = '\0';
  return path.data();
}

void SaveLastTemplatePath(const std::string& path) {
  std::array<char, kTemplatePathBytes> record{};
  path.copy(record.data(), record.size() - 1);
  (void)AddRecord(PreferencesStore(), kEditorRecordType, kLastTemplateId, record.data(),
                  static_cast<std::uint32_t>(record.size()), "");
}

// Where the template dialogs open: the last template's folder, else the IPTC folder, else
// the product data folder.
std::string TemplateFolder() {
  const std::filesystem::path last(ReadLastTemplatePath());
  if (last.has_parent_path()) {
    std::error_code error;
    const std::filesystem::path folder = last.parent_path();
    if (std::filesystem::is_directory(folder, error) ||
        std::filesystem::create_directories(folder, error)) {
      return folder.string();
    }
  }
  std::string folder;
  if (GetIptcFolder(folder, FolderBase::ApplicationData)) return folder;
  if (GetProductDataFolder(folder)) return folder;
  return {};
}

std::string TemplateFilters() {
  std::string filters = LoadModuleString(IDS_IPTC_TEMPLATE_FILTER);
  std::replace(filters.begin(), filters.end(), '|', '\0');
  filters.append(2, '\0');
  return filters;
}

// The preview's margin around its thumbnail, in pixels.
constexpr int kPreviewInset = 4;

class IptcEditor;
// The one editor open on this thread: a hook has no user data, and a nested run is refused.
thread_local IptcEditor* openEditor = nullptr;

class IptcEditor {
 public:
  IptcEditor(std::span<IptcEditorEntry> entries, bool several)
      : entries_(entries), several_(several && entries.size() > 1) {}

  bool Run();

 private:
  static INT_PTR DialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR PageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT FilterMessage(int code, WPARAM wParam, LPARAM lParam);

  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  void OnDestroy();
  void OnCommand(int id, int code);
  void OnInitSection(HWND page);
  void OnSectionCommand(int id, int code);
  bool FilterKey(const MSG& message);

  void ArrangeControls();
  void ShowImage(int position);
  void AddToAll();
  void ReplaceInAll();
  bool ChangeSection(IptcSection section);
  void StepSection(int step);
  void ShowSectionPage();
  void SaveTemplate();
  void LoadTemplate();
  bool ConfirmDiscard();
  void UpdateControls();
  void ShowPreview();
  void DrawPreview(const DRAWITEMSTRUCT& draw) const;
  void ShowHelpLine();
  // Reads the page into the fields and keeps the built stream as the current image's data.
  bool StoreCurrentImage();
  [[nodiscard]] IptcStream EntryData(IptcEditorEntry& entry) const;
  [[nodiscard]] bool FitsInFocusedField(std::int32_t added) const;
  [[nodiscard]] bool EnabledItem(int id) const;

  std::span<IptcEditorEntry> entries_;
  std::size_t index_ = 0;
  bool several_ = false;
  HWND dialog_ = nullptr;
  HWND page_ = nullptr;
  IptcSection section_ = IptcSection::Caption;
  int urgencyPosition_ = 1;  // put back when the separator is chosen
  mutable IptcTextField fields_;
  IptcStream opened_;  // built when the dialog opened: the test for unsaved changes
  // The current image's thumbnail beside the section, made when the image changes.
  GdiObject<HBITMAP> preview_;
  RECT previewSize_{};
  std::size_t previewIndex_ = SIZE_MAX;
};

bool IptcEditor::Run() {
  if (openEditor != nullptr || entries_.empty()) return false;
  openEditor = this;
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&classes);
  INT_PTR result = 0;
  {
    const UniqueHook hook(SetWindowsHookExA(
        WH_MSGFILTER, HookProc<"IptcEditorFilter", FilterMessage>, nullptr, GetCurrentThreadId()));
    const OwnWindowsDisabled disabled;
    result = DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_IPTC_EDITOR),
                             entries_.front().owner, DialogProc<"IptcEditorProc", DialogMessage>,
                             reinterpret_cast<LPARAM>(this));
  }
  openEditor = nullptr;
  if (result != 1) {
    for (IptcEditorEntry& entry : entries_) entry.edited.reset();
    return false;
  }
  return true;
}

INT_PTR IptcEditor::DialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    reinterpret_cast<IptcEditor*>(lParam)->dialog_ = dialog;
  }
  auto* editor = reinterpret_cast<IptcEditor*>(GetWindowLongPtrA(dialog, DWLP_USER));
  return editor != nullptr ? editor->OnMessage(message, wParam, lParam) : FALSE;
}

INT_PTR IptcEditor::PageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  IptcEditor* editor = openEditor;
  if (editor == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      editor->OnInitSection(page);
      return TRUE;
    case WM_COMMAND:
      if (page == editor->page_) editor->OnSectionCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_MEASUREITEM:
      MeasureListComboItem(page, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM:
      DrawListComboItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR IptcEditor::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return TRUE;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog_, IDC_IPTC_IMAGE_SPIN) &&
          LOWORD(wParam) == kThumbPosition) {
        ShowImage(static_cast<short>(HIWORD(wParam)));
      }
      return TRUE;
    case WM_TIMER:
      if (wParam == kHelpLineTimer) ShowHelpLine();
      return TRUE;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlID != IDC_IPTC_PREVIEW) return FALSE;
      DrawPreview(*draw);
      return TRUE;
    }
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(kPositionSlot, lParam);
      return FALSE;
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->code == TTN_NEEDTEXTA) {
        SupplyTooltipText(IDD_IPTC_EDITOR, dialog_, reinterpret_cast<NMHDR*>(lParam));
      }
      return FALSE;
    case WM_DESTROY:
      OnDestroy();
      return FALSE;
    default:
      return FALSE;
  }
}

IptcStream IptcEditor::EntryData(IptcEditorEntry& entry) const {
  if (entry.edited) return *entry.edited;
  if (entry.given) return *entry.given;
  return entry.reader ? entry.reader(entry.path) : IptcStream{};
}

void IptcEditor::OnInitDialog() {
  SetWindowTextA(dialog_, LoadModuleString(IDS_IPTC_EDITOR_TITLE).c_str());
  ArrangeControls();
  section_ = ReadLastSection();
  fields_.BuildFromStream(EntryData(entries_[index_]));
  opened_ = fields_.BuildStream();
  const HWND combo = GetDlgItem(dialog_, IDC_IPTC_SECTION);
  for (int n = 0; n < kIptcSectionCount; ++n) {
    SendMessageA(combo, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(LoadModuleString(IDS_IPTC_SECTION_CAPTION + n).c_str()));
  }
  ComboSetSelection(dialog_, IDC_IPTC_SECTION, static_cast<int>(section_));
  ShowSectionPage();
  const int count = static_cast<int>(entries_.size());
  SendDlgItemMessageA(dialog_, IDC_IPTC_IMAGE_SPIN, UDM_SETRANGE32, 1, count);
  SendDlgItemMessageA(dialog_, IDC_IPTC_IMAGE_SPIN, UDM_SETPOS32, 0,
                      static_cast<LPARAM>(index_ + 1));
  UpdateControls();
  MoveToSavedPosition(dialog_, kPositionSlot);
  AddDialogTooltips(IDD_IPTC_EDITOR, dialog_);
  SetTimer(dialog_, kHelpLineTimer, kHelpLineTimerMs, nullptr);
}

void IptcEditor::OnDestroy() {
  KillTimer(dialog_, kHelpLineTimer);
  RemoveDialogTooltips(IDD_IPTC_EDITOR, dialog_);
  page_ = nullptr;
}

// With one image the image group and the buttons for all images go, and the rows below
// them move up; the dialog then fits its visible items.
void IptcEditor::ArrangeControls() {
  const auto hideRow = [this](std::initializer_list<int> items, int below) {
    const RECT top = ItemRectInParent(dialog_, *items.begin());
    const RECT next = ItemRectInParent(dialog_, below);
    for (int id : items) ShowWindow(GetDlgItem(dialog_, id), SW_HIDE);
    const int shift = next.top - top.top;
    for (HWND child = GetWindow(dialog_, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      const int id = GetDlgCtrlID(child);
      if (ItemRectInParent(dialog_, id).top >= next.top) MoveItemBy(dialog_, id, 0, -shift);
    }
  };
  if (!several_) {
    hideRow({IDC_IPTC_IMAGE_GROUP, IDC_IPTC_IMAGE_LABEL, IDC_IPTC_IMAGE_COUNTER,
             IDC_IPTC_IMAGE_SPIN, IDC_IPTC_IMAGE_NAME},
            IDC_IPTC_ADD_TO_ALL);
    ShowWindow(GetDlgItem(dialog_, IDC_IPTC_ADD_TO_ALL), SW_HIDE);
    ShowWindow(GetDlgItem(dialog_, IDC_IPTC_REPLACE_IN_ALL), SW_HIDE);
  }
  RECT used{};
  for (HWND child = GetWindow(dialog_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) && (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) == 0) continue;
    const RECT r = ItemRectInParent(dialog_, GetDlgCtrlID(child));
    used.right = std::max(used.right, r.right);
    used.bottom = std::max(used.bottom, r.bottom);
  }
  RECT client{};
  GetClientRect(dialog_, &client);
  GrowWindowBy(dialog_, used.right + kFitMargin - client.right,
               used.bottom + kFitMargin - client.bottom);
}

void IptcEditor::ShowSectionPage() {
  if (page_ != nullptr) {
    const HWND old = page_;
    page_ = nullptr;
    DestroyWindow(old);
  }
  const HWND page = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(PageDialogId(section_)),
                                       dialog_, DialogProc<"IptcSectionPageProc", PageMessage>, 0);
  if (page == nullptr) return;
  page_ = page;
  const RECT frame = ItemRectInParent(dialog_, IDC_IPTC_SECTION_FRAME);
  RECT size{};
  GetWindowRect(page, &size);
  const int width = size.right - size.left;
  const int left = frame.left + (frame.right - frame.left - width) / 2;
  SetWindowPos(page, HWND_TOP, left, frame.top + kPageTopOffset, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  LoadSection(page_, fields_, section_);
  urgencyPosition_ = std::max(1, ComboGetSelection(page_, IDC_IPTC_URGENCY));
}

void IptcEditor::OnInitSection(HWND page) {
  if (section_ != IptcSection::Categories) return;
  const HWND combo = GetDlgItem(page, IDC_IPTC_URGENCY);
  for (const int text : kUrgencyTexts) {
    const std::string label = text != 0 ? LoadModuleString(text) : std::string();
    const auto at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
    SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at),
                 text != 0 ? 0 : static_cast<LPARAM>(kSeparatorItemData));
  }
}

void IptcEditor::OnSectionCommand(int id, int code) {
  if (id == IDC_IPTC_TODAY) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[16] = {};
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", now.wDay, now.wMonth, now.wYear);
    SetDlgItemTextA(page_, IDC_IPTC_DATE_CREATED, text);
  } else if (id == IDC_IPTC_URGENCY && code == CBN_SELCHANGE) {
    const int position = ComboGetSelection(page_, IDC_IPTC_URGENCY);
    if (position == kSeparatorPosition) {
      ComboSetSelection(page_, IDC_IPTC_URGENCY, urgencyPosition_);
    } else {
      urgencyPosition_ = position;
    }
  } else if (const ListSection* s = ListSectionOf(section_); s != nullptr) {
    const HWND list = GetDlgItem(page_, s->list);
    const int chosen = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    const std::string text = ItemText(page_, s->edit);
    const std::vector<std::uint8_t> bytes = FromWindowsText(text);
    if (id == s->list && code == LBN_SELCHANGE && chosen >= 0) {
      SetDlgItemTextA(page_, s->edit, ListText(list, chosen).c_str());
    } else if (id == s->add && !text.empty()) {
      if (fields_.AddFieldValue(section_, s->list, bytes)) {
        const IptcField* field = fields_.FindField(section_, s->list);
        const auto value = field->Value(field->ValueCount());
        SendMessageA(list, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(std::string(value.begin(), value.end()).c_str()));
      }
      SetDlgItemTextA(page_, s->edit, "");
      SetFocus(GetDlgItem(page_, s->edit));  // ready for the next value
    } else if (id == s->replace && !text.empty() && chosen >= 0) {
      // Cut to the field's maximum, as an added value is: a longer one is no valid value.
      const auto most = static_cast<std::size_t>(fields_.FieldMaxLength(section_, s->list));
      const std::span<const std::uint8_t> value(bytes.data(), std::min(bytes.size(), most));
      if (fields_.ReplaceFieldValue(section_, s->list, static_cast<std::size_t>(chosen) + 1,
                                    value)) {
        SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(chosen), 0);
        SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(chosen),
                     reinterpret_cast<LPARAM>(std::string(value.begin(), value.end()).c_str()));
      }
      SetDlgItemTextA(page_, s->edit, "");
    } else if (id == s->remove && chosen >= 0) {
      if (fields_.DeleteFieldValue(section_, s->list, static_cast<std::size_t>(chosen) + 1)) {
        SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(chosen), 0);
      }
    }
  }
  UpdateControls();
}

void IptcEditor::OnCommand(int id, int code) {
  switch (id) {
    case IDC_IPTC_OK:
      if (!EnabledItem(IDC_IPTC_OK)) return;
      if (!StoreCurrentImage()) return;
      SaveLastSection(section_);
      EndDialog(dialog_, 1);
      return;
    case IDC_IPTC_CANCEL:
    case IDCANCEL:
      EndDialog(dialog_, 0);
      return;
    case IDC_IPTC_PREV:
      StepSection(-1);
      return;
    case IDC_IPTC_NEXT:
      StepSection(1);
      return;
    case IDC_IPTC_SECTION:
      if (code == CBN_SELCHANGE) {
        (void)ChangeSection(static_cast<IptcSection>(ComboGetSelection(dialog_, IDC_IPTC_SECTION)));
      }
      return;
    case IDC_IPTC_LOAD:
      if (ConfirmDiscard()) LoadTemplate();
      return;
    case IDC_IPTC_SAVE:
      if (ReadSection(page_, fields_, section_)) SaveTemplate();
      return;
    case IDC_IPTC_ADD_TO_ALL:
      AddToAll();
      return;
    case IDC_IPTC_REPLACE_IN_ALL:
      ReplaceInAll();
      return;
    default:
      return;
  }
}

bool IptcEditor::ChangeSection(IptcSection section) {
  if (section == section_) return true;
  if (section < IptcSection::Caption || section > IptcSection::Copyright) return false;
  if (!ReadSection(page_, fields_, section_)) {
    ComboSetSelection(dialog_, IDC_IPTC_SECTION, static_cast<int>(section_));
    return false;
  }
  section_ = section;
  ComboSetSelection(dialog_, IDC_IPTC_SECTION, static_cast<int>(section_));
  ShowSectionPage();
  UpdateControls();
  return true;
}

void IptcEditor::StepSection(int step) {
  const int next = (static_cast<int>(section_) - 1 + step + kIptcSectionCount) % kIptcSectionCount;
  (void)ChangeSection(static_cast<IptcSection>(next + 1));
}

bool IptcEditor::StoreCurrentImage() {
  if (!ReadSection(page_, fields_, section_)) return false;
  entries_[index_].edited = fields_.BuildStream();
  return true;
}

void IptcEditor::ShowImage(int position) {
  if (!StoreCurrentImage()) {
    SendDlgItemMessageA(dialog_, IDC_IPTC_IMAGE_SPIN, UDM_SETPOS32, 0,
                        static_cast<LPARAM>(index_ + 1));
    return;
  }
  index_ = static_cast<std::size_t>(std::clamp(position - 1, 0, int(entries_.size()) - 1));
  fields_.BuildFromStream(EntryData(entries_[index_]));
  LoadSection(page_, fields_, section_);
  UpdateControls();
}

void IptcEditor::AddToAll() {
  if (!StoreCurrentImage()) return;
  const IptcStream current = *entries_[index_].edited;
  if (current.empty()) return;
  for (std::size_t n = 0; n < entries_.size(); ++n) {
    if (n == index_) continue;
    entries_[n].edited = CombineStreams(EntryData(entries_[n]), current);
  }
}

void IptcEditor::ReplaceInAll() {
  if (!StoreCurrentImage()) return;
  for (std::size_t n = 0; n < entries_.size(); ++n) {
    if (n != index_) entries_[n].edited = entries_[index_].edited;
  }
}

bool IptcEditor::ConfirmDiscard() {
  if (!ReadSection(page_, fields_, section_)) return false;
  if (fields_.BuildStream() == opened_) return true;
  return ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_IPTC_DISCARD_CHANGES, true,
                   dialog_) == IDYES;
}

void IptcEditor::SaveTemplate() {
  const IptcStream stream = fields_.BuildStream();
  if (stream.empty()) return;
  const std::string title = LoadModuleString(IDS_IPTC_TEMPLATE_TITLE);
  const std::string filters = TemplateFilters();
  const std::string folder = TemplateFolder();
  char file[MAX_PATH] = {};
  LoadModuleString(IDS_IPTC_TEMPLATE_DEFAULT_NAME).copy(file, sizeof file - 1);
  if (!RunSaveDialog(dialog_, title.c_str(), filters.c_str(), folder.c_str(), file, sizeof file,
                     nullptr, kIptcTemplateExtension)) {
    return;
  }
  if (!SaveIptcTemplate(file, stream)) {
    ShowAlert(ModuleInstance(), IDS_ERROR_CAPTION, IDS_IPTC_TEMPLATE_UNWRITABLE, false, dialog_);
    return;
  }
  SaveLastTemplatePath(file);
}

void IptcEditor::LoadTemplate() {
  const std::string title = LoadModuleString(IDS_IPTC_TEMPLATE_TITLE);
  const std::string filters = TemplateFilters();
  const std::string folder = TemplateFolder();
  char file[MAX_PATH] = {};
  if (!RunOpenDialog(dialog_, title.c_str(), filters.c_str(), folder.c_str(), file, sizeof file,
                     nullptr, true)) {
    return;
  }
  const IptcStream stream = LoadIptcTemplate(file);
  if (!stream.empty()) {
    fields_.BuildFromStream(stream);
    LoadSection(page_, fields_, section_);
    UpdateControls();
  }
  SaveLastTemplatePath(file);
}

void IptcEditor::UpdateControls() {
  if (page_ != nullptr) {
    if (const ListSection* s = ListSectionOf(section_); s != nullptr) {
      const bool text = GetWindowTextLengthA(GetDlgItem(page_, s->edit)) > 0;
      const bool chosen = SendDlgItemMessageA(page_, s->list, LB_GETCURSEL, 0, 0) >= 0;
      EnableWindow(GetDlgItem(page_, s->add), text);
      EnableWindow(GetDlgItem(page_, s->replace), text && chosen);
      EnableWindow(GetDlgItem(page_, s->remove), chosen);
    }
  }
  EnableWindow(GetDlgItem(dialog_, IDC_IPTC_OK), entries_[index_].editable);
  if (several_) {
    SetDlgItemTextA(dialog_, IDC_IPTC_IMAGE_LABEL, LoadModuleString(IDS_IPTC_IMAGE).c_str());
    char counter[48] = {};
    std::snprintf(counter, sizeof counter, "#%zu/#%zu", index_ + 1, entries_.size());
    SetDlgItemTextA(dialog_, IDC_IPTC_IMAGE_COUNTER, counter);
    SetDlgItemTextA(dialog_, IDC_IPTC_IMAGE_NAME, entries_[index_].displayName.c_str());
  }
  ShowPreview();
}

// An image without a name to show has no preview; one whose file cannot be drawn shows its
// name alone.
void IptcEditor::ShowPreview() {
  const HWND pane = GetDlgItem(dialog_, IDC_IPTC_PREVIEW);
  const IptcEditorEntry& entry = entries_[index_];
  if (entry.displayName.empty()) {
    ShowWindow(pane, SW_HIDE);
    return;
  }
  if (previewIndex_ != index_) {
    previewIndex_ = index_;
    preview_.Reset();
    previewSize_ = {};
    RECT box{};
    GetClientRect(pane, &box);
    const int side = std::max<int>(box.right - 2 * kPreviewInset, 1);
    ThumbnailRequest request;
    request.path = entry.path;
    request.box = request.minimum = {side, side};
    RenderedThumbnail rendered;
    if (!RenderThumbnailBitmap(request, preview_, previewSize_, rendered)) preview_.Reset();
  }
  ShowWindow(pane, SW_SHOW);
  InvalidateRect(pane, nullptr, TRUE);
}

// The thumbnail centred in the pane's square top, the image's name on the line below.
void IptcEditor::DrawPreview(const DRAWITEMSTRUCT& draw) const {
  const HDC dc = draw.hDC;
  RECT pane = draw.rcItem;
  FillRect(dc, &pane, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &pane, EDGE_ETCHED, BF_RECT);
  const int width = pane.right - pane.left;
  if (preview_) {
    const UniqueCreatedDc memory(CreateCompatibleDC(dc));
    const UniqueSelection picture = SelectInto(memory.Get(), preview_.Get());
    const int w = previewSize_.right;
    const int h = previewSize_.bottom;
    const int square = width - 2 * kPreviewInset;
    BitBlt(dc, pane.left + (width - w) / 2, pane.top + kPreviewInset + (square - h) / 2, w, h,
           memory.Get(), 0, 0, SRCCOPY);
  }
  RECT name{pane.left + 2, pane.top + width, pane.right - 2, pane.bottom - 2};
  SetBkMode(dc, TRANSPARENT);
  const UniqueSelection font =
      SelectInto(dc, reinterpret_cast<HFONT>(
                         SendMessageA(GetDlgItem(dialog_, IDC_IPTC_PREVIEW), WM_GETFONT, 0, 0)));
  DrawTextA(dc, entries_[index_].displayName.c_str(), -1, &name,
            DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

bool IptcEditor::EnabledItem(int id) const { return IsWindowEnabled(GetDlgItem(dialog_, id)); }

void IptcEditor::ShowHelpLine() {
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT page{};
  if (page_ != nullptr && GetWindowRect(page_, &page) && PtInRect(&page, cursor)) {
    ShowHelpUnderCursor(dialog_, PageDialogId(section_), page_);
  } else {
    ShowHelpUnderCursor(dialog_, IDD_IPTC_EDITOR, nullptr, IDC_IPTC_SECTION_FRAME,
                        IDC_IPTC_IMAGE_GROUP);
  }
}

bool IptcEditor::FitsInFocusedField(std::int32_t added) const {
  const HWND focus = GetFocus();
  if (focus == nullptr || page_ == nullptr || GetParent(focus) != page_) return true;
  return FitsInField(page_, fields_, section_, GetDlgCtrlID(focus), added);
}

// Keys of the editor: section shortcuts, the keypad's Enter as OK, and typing or pasting
// into a field only while it has room.
bool IptcEditor::FilterKey(const MSG& message) {
  const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool inPage = page_ != nullptr && IsChild(page_, message.hwnd);
  if (message.message == WM_KEYDOWN) {
    const auto key = static_cast<int>(message.wParam);
    constexpr LPARAM kExtendedKey = 1 << 24;
    if (key == VK_RETURN && (message.lParam & kExtendedKey) != 0) {
      OnCommand(IDC_IPTC_OK, BN_CLICKED);
      return true;
    }
    if (!control) return false;
    if (key == VK_DELETE) {
      OnCommand(IDC_IPTC_CANCEL, BN_CLICKED);
      return true;
    }
    if ((key >= '1' && key <= '6') || (key >= VK_NUMPAD1 && key <= VK_NUMPAD6)) {
      const int section = key >= VK_NUMPAD1 ? key - VK_NUMPAD1 + 1 : key - '0';
      (void)ChangeSection(static_cast<IptcSection>(section));
      return true;
    }
    if (key == VK_DOWN || key == VK_UP) {
      StepSection(key == VK_DOWN ? 1 : -1);
      return true;
    }
    if (key == 'V' && inPage) {
      std::int32_t length = 0;
      if (OpenClipboard(message.hwnd)) {
        if (const HANDLE data = GetClipboardData(CF_TEXT); data != nullptr) {
          if (const UniqueGlobalLock text = LockGlobal(data); text) {
            length = static_cast<std::int32_t>(
                strnlen(static_cast<const char*>(text.Get().bytes), GlobalSize(data)));
          }
        }
        CloseClipboard();
      }
      if (!FitsInFocusedField(length)) {
        ShowAlert(ModuleInstance(), IDS_ERROR_CAPTION, IDS_IPTC_FIELD_FULL, false, dialog_);
        return true;
      }
    }
    return false;
  }
  // A typed character: control characters other than Enter add nothing.
  if (message.message == WM_CHAR && inPage && !control) {
    const auto typed = static_cast<unsigned>(message.wParam);
    const bool adds = typed >= 0x20 || typed == '\r';
    if (adds && !FitsInFocusedField(typed == '\r' ? 2 : 1)) {
      ShowAlert(ModuleInstance(), IDS_ERROR_CAPTION, IDS_IPTC_FIELD_FULL, false, dialog_);
      return true;
    }
  }
  return false;
}

LRESULT IptcEditor::FilterMessage(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  IptcEditor* editor = openEditor;
  if (code == MSGF_DIALOGBOX && editor != nullptr && editor->dialog_ != nullptr &&
      message != nullptr &&
      (message->hwnd == editor->dialog_ || IsChild(editor->dialog_, message->hwnd)) &&
      editor->FilterKey(*message)) {
    return TRUE;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool RunIptcEditor(std::span<IptcEditorEntry> entries, bool several) {
  IptcEditor editor(entries, several);
  return editor.Run();
}

}  // namespace vq
