/*
 * Asks in a modal dialog which profile an image gets and carries the answer into the image's
 * settings and the remembered options. RunAssignProfile decides whether to ask;
 * RunAssignProfileDialog keeps the dialog's state on its own stack while the modal loop runs, and
 * the message procedure reaches it through the window's user data. The checked radio button is
 * copied into the caller's answer once at the start and again on OK. The request's profile
 * references are borrowed, so they must outlive the dialog call.
 */
#include "pipeline/assign_profile_dialog.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "color/colour_service.h"
#include "core/module_instance.h"
#include "core/paths.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "core/string_list.h"
#include "pipeline/resource_ids.h"
#include "prefs/options_record.h"
#include "ui/dialog_items.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

constexpr std::uint32_t kSigScanner = 0x73636E72;  // 'scnr'
constexpr std::uint32_t kSigMonitor = 0x6D6E7472;  // 'mntr'
constexpr std::uint32_t kSigRgb = 0x52474220;      // 'RGB '
constexpr std::uint32_t kListFilter = kFilterDeviceClass | kFilterColourSpace;
constexpr int kLayoutMargin = 10;
constexpr char kNoDescription[] = "---";
constexpr std::array kRadios = {IDC_ASSIGN_NONE, IDC_ASSIGN_EMBEDDED, IDC_ASSIGN_OTHER,
                                IDC_ASSIGN_INPUT};

// `request` and `answer` belong to the caller; the profile list and the picture are owned here and
// live until the dialog has closed. `chosen` starts as the remembered profile and changes when the
// user picks from the list.
struct DialogState {
  const AssignProfileRequest* request;
  AssignProfileAnswer* answer;
  ColorProfileRef chosen;
  NamePairListPtr profiles;
  GdiObject<HBITMAP> picture;
  bool accepted = false;
};

std::string DescriptionOf(ColorProfileRef* ref) {
  std::string text;
  if (ref != nullptr && ref->IsValid()) ref->GetDescription(text);
  // A valid profile whose description is empty shows the dashes too.
  return text.empty() ? kNoDescription : text;
}

bool Valid(ColorProfileRef* ref) { return ref != nullptr && ref->IsValid(); }

void CheckRadio(HWND dialog, int item) {
  for (int radio : kRadios)
    CheckDlgButton(dialog, radio, radio == item ? BST_CHECKED : BST_UNCHECKED);
}

// An item's rectangle in the dialog's client coordinates.
bool ItemRect(HWND dialog, HWND item, RECT* out) {
  if (item == nullptr || !GetWindowRect(item, out)) return false;
  // A null source window means screen coordinates; the rectangle is converted as its two corner
  // points.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(out), 2);
  return true;
}

// Hides two rows and pulls everything below them up to where they began.
void HideRows(HWND dialog, int first, int second) {
  RECT top{}, bottom{};
  if (!ItemRect(dialog, GetDlgItem(dialog, first), &top) ||
      !ItemRect(dialog, GetDlgItem(dialog, second), &bottom))
    return;
  ShowWindow(GetDlgItem(dialog, first), SW_HIDE);
  ShowWindow(GetDlgItem(dialog, second), SW_HIDE);
  // The nearest item starting at or below the second row sets the distance. If the first row
  // starts at 100 and that item at 150, everything from there on moves up by 50. With nothing
  // below, the rows are hidden and nothing moves.
  LONG nextTop = LONG_MAX;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    if (ItemRect(dialog, child, &r) && r.top >= bottom.bottom) nextTop = std::min(nextTop, r.top);
  }
  if (nextTop == LONG_MAX) return;
  const LONG gap = nextTop - top.top;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    if (!ItemRect(dialog, child, &r)) continue;
    // The group box encloses the rows, so it keeps its top and loses the gap from its height
    // instead of moving.
    if (GetDlgCtrlID(child) == IDC_ASSIGN_GROUP) {
      r.bottom -= gap;
    } else if (r.top >= bottom.bottom) {
      OffsetRect(&r, 0, -gap);
    } else {
      continue;
    }
    // No repaint is asked for, because this runs during WM_INITDIALOG, before the dialog is first
    // shown.
    MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  }
}

// The window ends a margin below its lowest visible item.
void FitToVisibleItems(HWND dialog) {
  int lowest = 0;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // The style bit is tested rather than IsWindowVisible, which would also demand a visible
    // parent and so reject every item while the dialog is still hidden.
    if ((GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) == 0) continue;
    RECT r{};
    if (ItemRect(dialog, child, &r)) lowest = std::max<int>(lowest, r.bottom);
  }
  RECT window{}, client{};
  GetWindowRect(dialog, &window);
  GetClientRect(dialog, &client);
  // The height of caption and borders. With a window of 400, a client area of 370 and the lowest
  // item ending at 300, the new height is 300 + 10 + 30 = 340.
  const int frame = (window.bottom - window.top) - client.bottom;
  SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, lowest + kLayoutMargin + frame,
               SWP_NOMOVE | SWP_NOZORDER);
}

void LayOut(HWND dialog, DialogState& s) {
  // Hidden before the window is fitted, so that the button takes no part in the height. Fitting
  // comes last because it measures what the row hiding has left.
  ShowWindow(GetDlgItem(dialog, IDC_ASSIGN_CANCEL), SW_HIDE);
  if (!Valid(s.request->input)) HideRows(dialog, IDC_ASSIGN_INPUT, IDC_ASSIGN_INPUT_NAME);
  if (!Valid(s.request->embedded)) HideRows(dialog, IDC_ASSIGN_EMBEDDED, IDC_ASSIGN_EMBEDDED_NAME);
  FitToVisibleItems(dialog);
}

void FillTexts(HWND dialog, DialogState& s) {
  std::string name;
  GetFileNamePart(s.request->imagePath, name);
  const int format = Valid(s.request->embedded) ? IDS_ASSIGN_MISMATCH : IDS_ASSIGN_NO_EMBEDDED;
  const std::string pattern = LoadModuleString(format);
  // The name replaces its placeholder, so both lengths plus the terminator are enough. The loaded
  // string serves as the format with the name as its one argument: either message may hold a
  // single %s and no other conversion.
  std::vector<char> text(pattern.size() + name.size() + 1);
  std::snprintf(text.data(), text.size(), pattern.c_str(), name.c_str());
  SetDlgItemTextA(dialog, IDC_ASSIGN_MESSAGE, text.data());
  SetDlgItemTextA(dialog, IDC_ASSIGN_EMBEDDED_NAME, DescriptionOf(s.request->embedded).c_str());
  SetDlgItemTextA(dialog, IDC_ASSIGN_INPUT_NAME, DescriptionOf(s.request->input).c_str());
}

// Falls back to no profile when the remembered choice can't be met, for instance Embedded for an
// image without a valid embedded profile. File covers two radio buttons: the input button is taken
// if the remembered profile is the input profile, otherwise the list's button.
int DefaultRadio(DialogState& s) {
  const ProfileAssignment choice = s.request->defaultChoice;
  if (choice == ProfileAssignment::Embedded && Valid(s.request->embedded))
    return IDC_ASSIGN_EMBEDDED;
  if (choice == ProfileAssignment::File && s.chosen.IsValid()) {
    const bool isInput = Valid(s.request->input) && s.request->input->IsSameProfile(&s.chosen);
    return isInput ? IDC_ASSIGN_INPUT : IDC_ASSIGN_OTHER;
  }
  return IDC_ASSIGN_NONE;
}

void FillProfileCombo(HWND dialog, DialogState& s) {
  ComboReset(dialog, IDC_ASSIGN_OTHER_LIST);
  if (IsColorSystemLoaded()) {
    // Each list is pushed in front: the scanner profiles come first.
    NamePairList* list = ListColorDirectoryProfiles(kSigMonitor, kSigRgb, kListFilter, nullptr);
    list = ListColorDirectoryProfiles(kSigScanner, kSigRgb, kListFilter, list);
    s.profiles.reset(list);
  }
  std::string chosenPath;
  if (s.chosen.IsValid()) s.chosen.GetFileName(chosenPath);
  // Counted from 1, with 0 for no match. A remembered profile missing from the list leaves the
  // selection unset, yet `chosen` still holds it.
  int position = 0;
  for (const NamePairList* node = s.profiles.get(); node != nullptr; node = node->next) {
    const int index = ComboAddString(dialog, IDC_ASSIGN_OTHER_LIST, node->name);
    if (!chosenPath.empty() && chosenPath == node->path) position = index + 1;
  }
  if (position > 0) ComboSetSelection(dialog, IDC_ASSIGN_OTHER_LIST, position);
  FitComboDropWidth(dialog, IDC_ASSIGN_OTHER_LIST);
}

// Finds the entry by counting list nodes from 1, so the combo box must keep the order in which
// FillProfileCombo added them. Picking an entry also checks the radio button for other profiles;
// an entry with an empty path changes nothing.
void ReadComboSelection(HWND dialog, DialogState& s) {
  const int position = ComboGetSelection(dialog, IDC_ASSIGN_OTHER_LIST);
  int index = 1;
  for (const NamePairList* node = s.profiles.get(); node != nullptr; node = node->next, ++index) {
    if (index == position && node->path[0] != '\0') {
      s.chosen.SetFile(node->path);
      CheckRadio(dialog, IDC_ASSIGN_OTHER);
      return;
    }
  }
}

// Each button counts only together with a valid profile; anything else ends as None with an empty
// profile. The input profile and a listed one are both recorded as File, and DefaultRadio tells
// them apart again by comparing profiles.
void ReadRadios(HWND dialog, DialogState& s) {
  AssignProfileAnswer& a = *s.answer;
  if (IsDlgButtonChecked(dialog, IDC_ASSIGN_EMBEDDED) == BST_CHECKED &&
      Valid(s.request->embedded)) {
    a.choice = ProfileAssignment::Embedded;
    a.profile.CopyFrom(*s.request->embedded);
  } else if (IsDlgButtonChecked(dialog, IDC_ASSIGN_INPUT) == BST_CHECKED &&
             Valid(s.request->input)) {
    a.choice = ProfileAssignment::File;
    a.profile.CopyFrom(*s.request->input);
  } else if (IsDlgButtonChecked(dialog, IDC_ASSIGN_OTHER) == BST_CHECKED && s.chosen.IsValid()) {
    a.choice = ProfileAssignment::File;
    a.profile.CopyFrom(s.chosen);
  } else {
    a.choice = ProfileAssignment::None;
    a.profile.Clear();
  }
}

void Initialise(HWND dialog, DialogState& s) {
  SetWindowTextA(dialog, LoadModuleString(IDS_ASSIGN_PROFILE_TITLE).c_str());
  if (s.picture) {
    SendDlgItemMessageA(dialog, IDC_ASSIGN_PICTURE, STM_SETIMAGE, IMAGE_BITMAP,
                        reinterpret_cast<LPARAM>(s.picture.Get()));
  }
  LayOut(dialog, s);
  FillTexts(dialog, s);
  CheckRadio(dialog, DefaultRadio(s));
  FillProfileCombo(dialog, s);
  // Must follow CheckRadio: the answer then holds the default choice even before the user touches
  // anything.
  ReadRadios(dialog, s);
  (void)CenterOnParent(dialog, GetParent(dialog));
}

INT_PTR AssignProfileMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
  auto* s = reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG has stored the pointer, and are left
  // to default handling.
  if (s == nullptr) return FALSE;
  if (message == WM_INITDIALOG) {
    Initialise(dialog, *s);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int item = LOWORD(wParam);
  if (item == IDC_ASSIGN_OTHER_LIST && HIWORD(wParam) == CBN_SELCHANGE) {
    ReadComboSelection(dialog, *s);
  } else if (item == IDC_ASSIGN_OK || item == IDOK) {
    s->accepted = true;
    ReadRadios(dialog, *s);
    EndDialog(dialog, 1);
  } else if (item == IDCANCEL) {
    // Escape and the close box arrive as IDCANCEL, so they work although the Cancel button is
    // hidden.
    EndDialog(dialog, 0);
  }
  return TRUE;
}

}  // namespace

bool RunAssignProfileDialog(HWND owner, const AssignProfileRequest& request,
                            AssignProfileAnswer* answer) {
  DialogState state{&request, answer, {}, {}, {}};
  // Loaded without LR_SHARED, so the bitmap has to be deleted by its owner here. If loading fails,
  // Initialise leaves the picture control alone.
  state.picture.Reset(
      static_cast<HBITMAP>(LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(IDB_ASSIGN_PROFILE),
                                      IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
  if (!request.chosenProfile.empty()) state.chosen.SetFile(request.chosenProfile.c_str());
  const INT_PTR result = DialogBoxParamA(
      ModuleInstance(), MAKEINTRESOURCEA(IDD_ASSIGN_PROFILE), owner,
      DialogProc<"AssignProfileProc", AssignProfileMessage>, reinterpret_cast<LPARAM>(&state));
  // DialogBoxParamA returns -1 or 0 when the dialog can't be created, so only the 1 passed on OK
  // counts.
  return result == 1 && state.accepted;
}

void RunAssignProfile(HWND owner, ImageColourSettings* settings, OptionsRecord& options,
                      const std::string& documentPath) {
  const EmbeddedProfileCheck check = CheckEmbeddedProfile(settings, options);
  if (settings != nullptr && check.Any()) {
    ColorProfileRef input;
    input.SetFile(
        std::string(options.CMS_Profile_Scan_R,
                    strnlen(options.CMS_Profile_Scan_R, sizeof options.CMS_Profile_Scan_R))
            .c_str());
    AssignProfileRequest request;
    request.imagePath = settings->Path();
    request.embedded = &settings->EmbeddedProfile();
    request.input = &input;
    // Missing and mismatched profiles have separate remembered choices; the mismatch one supplies
    // the default if both apply.
    const std::int32_t remembered = check.mismatch ? options.Special_preferredProfileKind_mismatch
                                                   : options.Special_preferredProfileKind_missing;
    // A stored number that matches no known choice ends as None in DefaultRadio.
    request.defaultChoice = static_cast<ProfileAssignment>(remembered);
    request.chosenProfile.assign(options.Special_preferredProfile_path,
                                 strnlen(options.Special_preferredProfile_path,
                                         sizeof options.Special_preferredProfile_path));
    AssignProfileAnswer answer;
    if (RunAssignProfileDialog(owner, request, &answer)) {
      settings->SetImageProfileAssignment(answer.profile, answer.choice);
      const auto choice = static_cast<std::int32_t>(answer.choice);
      if (check.missing) options.Special_preferredProfileKind_missing = choice;
      if (check.mismatch) options.Special_preferredProfileKind_mismatch = choice;
      // Choosing no profile keeps the earlier path, which is then offered again next time. A path
      // too long for the field is cut and still terminated.
      if (answer.profile.IsValidFile()) {
        std::string path;
        answer.profile.GetFileName(path);
        std::snprintf(options.Special_preferredProfile_path,
                      sizeof options.Special_preferredProfile_path, "%s", path.c_str());
      }
    }
  }
  if (settings != nullptr) {
    (void)settings->SaveCurrentImageXml(documentPath);
  } else {
    (void)SaveEmptyCurrentImageXml(documentPath);
  }
}

}  // namespace vq
