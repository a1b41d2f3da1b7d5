/*
 * Lets the user delete the preference files or collect them for support from a modal dialog.
 * StartServiceDialog decides whether the dialog is wanted, and RunServiceDialog shows it with a
 * keyboard hook in place. Its buttons arrive in OnCommand, where both the deletion and the copy
 * end in ProcessPreferenceFiles, which takes its paths from ListPreferenceFiles. The two settings
 * stores in the state block are shared with the rest of the run, so each is closed while its files
 * are handled and reopened afterwards if it was open before.
 */
#include "host/service_dialog.h"

#include <cstring>

#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/key_state.h"
#include "core/log_file.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "host/own_windows.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/settings_stores.h"
#include "pipeline/store_names.h"
#include "prefs/options_document.h"
#include "prefs/xml_document.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/item_parking.h"

namespace vq {

namespace {

// The family's own host writes this code into its record to ask for the dialog.
constexpr std::uint32_t kServiceRequestCode = 'V' << 24 | 'I' << 16 | 'R' << 8 | 'U';
constexpr int kLayoutMargin = 10;
constexpr DWORD kAlreadyExists = ERROR_ALREADY_EXISTS;

void Message(HWND owner, const char* text) {
  MessageBoxA(owner, text, "", MB_OK | MB_ICONINFORMATION);
}

// A store file and its options document in a "Prefs\" folder.
void AddStoreFiles(std::vector<std::string>& files, const std::string& folder,
                   const std::string& store, bool withDocument) {
  // A device whose name gives no usable file name has an empty store name; without this return the
  // bare folder path would enter the list as a file.
  if (store.empty()) return;
  files.push_back(folder + store);
  if (withDocument) files.push_back(XpfDocumentPath(folder, store, kOptionsDocumentName));
}

// The selected source comes first; when none is selected, the first entry of the list stands in
// for it. Null means that the list is empty, and then no device files are handled.
const DeviceEntry* DeviceForFiles() {
  if (const DeviceEntry* selected = SelectedDeviceEntry()) return selected;
  const PluginStateBlock& state = PluginState();
  return state.deviceCount > 0 ? &state.deviceEntries[0] : nullptr;
}

void HandleFile(const std::string& path, bool copy, const std::string& target) {
  if (copy) {
    // Only the part after the last separator is kept: C:\Prefs\A.dat becomes A.dat. The name is
    // appended directly, so `target` must end in a separator.
    const auto slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    (void)CopyFileA(path.c_str(), (target + name).c_str(), FALSE);
  } else {
    (void)DeleteFileA(path.c_str());
  }
}

void HandleFiles(const std::vector<std::string>& files, bool copy, const std::string& target) {
  for (const std::string& file : files) HandleFile(file, copy, target);
}

// The support log goes into the support folder beside the copied preference files, and the
// rest of this process's log follows it there.
void WriteFreshLog() {
  if (OpenLogFile(LogOpening::Fresh, LogPlacement::SupportFolder)) {
    WriteLogHeader();
    CloseLogFile(LogEnd::WithEndMarker);
  }
}

void CopySupportInfo(HWND dialog) {
  std::string target;
  if (!GetDesktopFolderPath(target)) {
    Message(dialog, "Error copying support files to desktop");
    return;
  }
  target += kSupportFolderName;
  // A folder left by an earlier copy is accepted, and files of the same names in it are
  // overwritten.
  if (!CreateDirectoryA(target.c_str(), nullptr) && GetLastError() != kAlreadyExists) {
    Message(dialog, "Error copying support files to desktop");
    return;
  }
  ProcessPreferenceFiles(true, target);
  WriteFreshLog();
  Message(dialog, "Support files copied to desktop");
}

// Deleting and copying leave the dialog open, so both can be done in one visit; only the closing
// commands end it. The result 1 is not evaluated by RunServiceDialog.
bool OnCommand(HWND dialog, int command) {
  switch (command) {
    case IDCANCEL:
    case IDC_SERVICE_CONTINUE:
    case IDM_ACCEL_CLOSE:
      EndDialog(dialog, 1);
      return true;
    case IDC_SERVICE_DELETE:
      ProcessPreferenceFiles(false, {});
      Message(dialog, "Preference files deleted");
      return true;
    case IDC_SERVICE_COPY:
      CopySupportInfo(dialog);
      return true;
    default:
      return false;
  }
}

void OnInit(HWND dialog) {
  // The size must be final before the window is centred.
  FitWindowToItems(dialog, false, false, kLayoutMargin, nullptr);
  (void)CenterOnDesktop(dialog);
  ShowWindow(dialog, SW_SHOW);
}

INT_PTR ServiceDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(dialog);
      return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return TRUE;
    case WM_COMMAND:
      return OnCommand(dialog, LOWORD(wParam)) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

constexpr auto ServiceDialogProc = DialogProc<"ServiceDialogProc", ServiceDialogMessage>;

// Keys reach the dialog only as Return; Escape closes it like "Close and Continue".
LRESULT KeyboardFilterMessage(int code, WPARAM wParam, LPARAM lParam) {
  // For a message filter hook, `lParam` points to the message that the modal loop is about to
  // dispatch.
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && message &&
      (message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) &&
      message->wParam != VK_RETURN) {
    // A nonzero result drops the key before the dialog can act on it.
    if (message->wParam != VK_ESCAPE) return 1;
    if (const HWND dialog = FindThreadDialog(ServiceDialogProc)) {
      // Posted rather than handled here, so the dialog ends through OnCommand after the hook has
      // returned.
      PostMessageA(dialog, WM_COMMAND, IDC_SERVICE_CONTINUE, 0);
    }
    return 1;
  }
  // The hook argument is ignored by the platform: the chain is the thread's.
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

bool IsServiceDialogRequested() {
  // The three keys must be down at the moment of the call; keys pressed and released earlier do
  // not count.
  const bool keys = IsKeyDown(VK_SHIFT) && IsCharKeyDown('q') && IsCharKeyDown('z');
  const AcquireRecord* host = PluginState().host;
  return keys || (host && host->serviceRequest == kServiceRequestCode);
}

void StartServiceDialog(bool force, HWND parent) {
  if (force || IsServiceDialogRequested()) RunServiceDialog(parent);
}

void RunServiceDialog(HWND parent) {
  // The hook covers this thread only and lasts as long as this local object, which outlives the
  // modal call below.
  const UniqueHook keyboardFilter(
      SetWindowsHookExA(WH_MSGFILTER, HookProc<"ServiceKeyboardFilter", KeyboardFilterMessage>,
                        nullptr, GetCurrentThreadId()));
  (void)DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_SERVICE), parent, ServiceDialogProc,
                        0);
}

// The application data folder is listed before the module's folder, and only there are the options
// documents included. With both folders and a usable device name, each list holds three paths:
// store and document from the first folder, the store alone from the second.
PreferenceFileSet ListPreferenceFiles() {
  PreferenceFileSet set;
  std::string dataPrefs;
  std::string modulePrefs;
  const bool haveData = GetPrefsFolder(dataPrefs, FolderBase::ApplicationData);
  const bool haveModule = IsWindowsNt5OrLater() && GetPrefsFolder(modulePrefs, FolderBase::Module);
  const std::string application = AppPreferenceFileName();
  if (haveData) AddStoreFiles(set.applicationFiles, dataPrefs, application, true);
  if (haveModule) AddStoreFiles(set.applicationFiles, modulePrefs, application, false);
  if (const DeviceEntry* device = DeviceForFiles()) {
    const std::string store = DeviceStoreFileName(*device);
    if (haveData) AddStoreFiles(set.deviceFiles, dataPrefs, store, true);
    if (haveModule) AddStoreFiles(set.deviceFiles, modulePrefs, store, false);
  }
  return set;
}

// The paths are fixed first, then each store is closed just around its own group, because an
// exclusively opened file could be neither copied nor deleted. After a deletion, reopening starts
// from a new store file.
void ProcessPreferenceFiles(bool copy, const std::string& target) {
  const PreferenceFileSet files = ListPreferenceFiles();
  PluginStateBlock& state = PluginState();
  // Noted before closing, since closing sets the handle to null; a store that was not open stays
  // closed.
  const bool preferencesOpen = !state.preferencesStore.IsNull();
  if (preferencesOpen) ClosePreferencesStore();
  HandleFiles(files.applicationFiles, copy, target);
  if (preferencesOpen) OpenPreferencesStore();
  // Without device files the device store is left untouched, even if it is open.
  if (files.deviceFiles.empty()) return;
  const bool deviceOpen = !state.deviceStore.IsNull();
  if (deviceOpen) CloseDeviceStore();
  HandleFiles(files.deviceFiles, copy, target);
  if (deviceOpen) (void)OpenDeviceStore();
}

}  // namespace vq
