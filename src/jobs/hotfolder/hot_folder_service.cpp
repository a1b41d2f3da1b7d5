/*
 * Runs the hot folders from a hidden modal dialog whose user data points to the one
 * HotFolderService held by RunHotFolder. Commands arrive on the companion's thread in
 * HotFolderCallback, which copies any payload into the shared exchange and posts a WM_COMMAND, so
 * the queue and state change on the window's own thread. While the state is Running, a timer
 * drives Tick, which lists the watched folders, updates their slots and processes at most one
 * ready file. The installed host writes the picture, then the source is archived, deleted, moved
 * or left. The queue is loaded on opening and saved when replaced and on destruction.
 */
#include "jobs/hotfolder/hot_folder_service.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/callback_guard.h"
#include "core/file_system.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "formats/image_file_types.h"
#include "jobs/hotfolder/hot_folder_host.h"
#include "jobs/hotfolder/hot_folder_watch.h"
#include "jobs/resource_ids.h"

namespace vq {
namespace {

// The pause between two polls. Tick re-arms the timer after its work, so the time spent on a file
// comes on top of it.
constexpr UINT kPollMs = 500;
// The service window stays off the screen, whatever the window manager does with it.
constexpr int kOffScreen = 10000;

// The timer polls in Running alone, and Processing covers the handling of one file. A new queue or
// a JPEG request is accepted only in Stopped.
enum class ServiceState { Stopped, Running, Processing };

// The one service of a run of the hot folders, reached through its window's user data.
struct HotFolderService {
  // ReadyFile names an entry by its index here, so the queue must not be rebuilt between finding a
  // ready file and processing it.
  std::vector<HotFolderEntry> queue;
  ServiceState state = ServiceState::Stopped;
};

// What the companion's thread hands to the service window. The callback has no context of
// its own, so this is the process's one exchange; the lock guards the buffers.
struct HotFolderExchange {
  // Guards the two buffers below; the window handle is atomic and is read without the lock.
  std::mutex lock;
  std::atomic<HWND> window{nullptr};
  // Each hand-over overwrites the last one. If two queues arrive before the window handles the
  // first, both posted commands read the second.
  HotFolderQueue import{};
  HotFolderRequest request{};
};

HotFolderExchange& Exchange() {
  // C++ guarantees a single initialisation even when two threads make the first call together.
  static HotFolderExchange exchange;
  return exchange;
}

HotFolderHost& InstalledHost() {
  static HotFolderHost host;
  return host;
}

// Null until WM_INITDIALOG has stored the pointer. Some window messages come earlier, so
// HotFolderMessage tests the result.
HotFolderService* ServiceOf(HWND window) {
  return reinterpret_cast<HotFolderService*>(GetWindowLongPtrA(window, DWLP_USER));
}

std::string LoadJobsString(UINT id) {
  char text[256] = {};
  // LoadStringA cuts the text to 255 characters and a terminator, and returns 0 for a missing
  // string, which becomes an empty string here.
  const int length = LoadStringA(ModuleInstance(), id, text, sizeof text);
  return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// The record's fields are fixed arrays. strnlen stops at the end of the array, so a field filled
// to its last byte without a terminator is not read past its end.
std::string Field(const char* text, std::size_t bytes) {
  return std::string(text, strnlen(text, bytes));
}

void SendText(HotFolderSignal code, const std::string& text) {
  const HotFolderHost& host = HotFolderHostOf();
  if (!host.signal) return;
  std::vector<std::uint8_t> payload(text.begin(), text.end());
  // The terminating zero travels with the text, so "" is sent as one byte and never as an empty
  // payload.
  payload.push_back(0);
  host.signal(code, payload);
}

void SendDouble(HotFolderSignal code, double value) {
  const HotFolderHost& host = HotFolderHostOf();
  if (!host.signal) return;
  std::uint8_t payload[sizeof value];
  std::memcpy(payload, &value, sizeof value);
  host.signal(code, payload);
}

// ---- the document ----

std::string DocumentPath() {
  const HotFolderHost& host = HotFolderHostOf();
  return host.documentPath ? host.documentPath() : std::string();
}

std::vector<HotFolderEntry> LoadHotFolders() {
  std::vector<HotFolderEntry> queue;
  const std::string path = DocumentPath();
  PrefXmlDocument document;
  // A missing path and an unreadable document both give an empty queue, and the companion then
  // opens without folders.
  if (path.empty() || !document.LoadXmlDocument(path.c_str()).IsOk()) return queue;
  for (const HotFolderRecord& record : ReadHotFolderDocument(document)) {
    // The pending slots start empty: what an earlier run saw or handled is not remembered.
    queue.emplace_back().record = record;
  }
  return queue;
}

// A failed save is not reported: the queue stays as the companion shows it.
void SaveHotFolders(const std::vector<HotFolderEntry>& queue) {
  const std::string path = DocumentPath();
  if (path.empty()) return;
  std::vector<HotFolderRecord> records;
  for (const HotFolderEntry& entry : queue) records.push_back(entry.record);
  PrefXmlDocument document;
  (void)WriteHotFolderDocument(document, records.data(), static_cast<std::int32_t>(records.size()));
  (void)document.SaveXmlDocument(path.c_str());
}

// ---- the companion ----

void OpenCompanion(const HotFolderService& service) {
  const HotFolderHost& host = HotFolderHostOf();
  if (!host.openCompanion) return;
  // The state is over 238 KB, a large share of a usual thread stack, so it lives on the heap. It
  // is freed when this function returns, so openCompanion must copy what it needs later.
  auto state = std::make_unique<HotFolderState>();
  state->callback = &HotFolderCallback;
  state->kind = kHotFolderStateKind;
  const std::string title = LoadJobsString(IDS_HOT_FOLDER_TITLE);
  // At most 255 bytes are copied into the zero-filled title, which keeps its last byte as
  // terminator.
  std::memcpy(state->title, title.data(), std::min(title.size(), sizeof state->title - 1));
  if (host.fillPresets) host.fillPresets(*state);
  const std::size_t count = std::min(service.queue.size(), std::size_t{kHotFolderCapacity});
  for (std::size_t i = 0; i < count; ++i) state->folders[i] = service.queue[i].record;
  state->count = static_cast<std::int32_t>(count);
  state->capacity = kHotFolderCapacity;
  host.openCompanion(*state);
}

void TakeQueue(HotFolderService& service) {
  // A queue sent while the folders run is dropped without an answer; the service has to be stopped
  // first.
  if (service.state != ServiceState::Stopped) return;
  HotFolderExchange& exchange = Exchange();
  std::vector<HotFolderEntry> queue;
  {
    const std::lock_guard hold(exchange.lock);
    // The count comes from the companion and bounds the loop below, so it is forced into the
    // array's range: -3 becomes 0 and 250 becomes 100.
    const int count = std::clamp(exchange.import.count, 0, kHotFolderCapacity);
    for (int i = 0; i < count; ++i) queue.emplace_back().record = exchange.import.folders[i];
  }
  service.queue = std::move(queue);
  // Saved after the lock is released, so the companion's next hand-over does not wait for the
  // disk.
  SaveHotFolders(service.queue);
}

void AnswerJpegRequest(const HotFolderService& service) {
  const HotFolderHost& host = HotFolderHostOf();
  if (service.state != ServiceState::Stopped || !host.runJpegOptions || !host.signal) return;
  HotFolderRequest request;
  {
    // The request is copied out so that the lock is not held while the options dialog is open.
    // Otherwise a further payload would block the companion's thread in HotFolderCallback for that
    // long.
    const std::lock_guard hold(Exchange().lock);
    request = Exchange().request;
  }
  if (request.kind != kHotFolderJpegRequestKind) return;
  const std::string title = LoadJobsString(IDS_HOT_FOLDER_TITLE);
  // This is the title string that OpenCompanion sent. The service window carries the same title,
  // so the class name narrows the search.
  const HWND owner = FindWindowA("QWidget", title.c_str());
  // An empty result sends nothing back to the companion.
  if (const std::optional<JpegOptions> chosen = host.runJpegOptions(owner, request.jpeg)) {
    std::uint8_t payload[sizeof(JpegOptions)];
    std::memcpy(payload, &*chosen, sizeof payload);
    host.signal(HotFolderSignal::JpegOptions, payload);
  }
}

// ---- watching ----

bool WriterHolds(const std::string& path) {
  // Opening without sharing write access fails while anyone has it open for writing.
  KernelHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  // Any other failure, such as a file that has just vanished, does not count as held.
  return !file && GetLastError() == ERROR_SHARING_VIOLATION;
}

std::vector<FolderFile> ListInputFolder(const std::string& folder) {
  std::vector<FolderFile> files;
  const std::string prefix = FolderWithSeparator(folder);
  WIN32_FIND_DATAA found;
  UniqueFind find(FindFirstFileA((prefix + "*").c_str(), &found));
  // A folder that cannot be read gives an empty listing. PollInputFolder then frees its slots, and
  // the files start settling afresh once it can be read again.
  if (!find) return files;
  do {
    FolderFile file;
    file.name = found.cFileName;
    // In a do-while loop, continue still evaluates the condition, so FindNextFileA moves on to the
    // next entry.
    if (file.name == "." || file.name == "..") continue;
    constexpr DWORD kPassedOver =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    file.skipped = (found.dwFileAttributes & kPassedOver) != 0;
    if (!file.skipped && !IsSupportedImageFile(file.name)) continue;
    // Size and time come as two 32-bit halves: a high part of 1 and a low part of 5 make
    // 4294967301 bytes.
    file.size = (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
    file.stamp = (std::uint64_t{found.ftLastWriteTime.dwHighDateTime} << 32) |
                 found.ftLastWriteTime.dwLowDateTime;
    // Tested after the type filter, so files of unsupported types are not opened.
    if (!file.skipped) file.writerHolds = WriterHolds(prefix + file.name);
    files.push_back(std::move(file));
  } while (FindNextFileA(find.Get(), &found));
  return files;
}

// ---- processing ----

struct WriterChoice {
  WriterType writer;
  const char* extension;
};

// JPEG 2000 has no writer here: nothing.
std::optional<WriterChoice> ChooseWriter(const HotFolderRecord& record, const std::string& name) {
  std::optional<WriterChoice> choice;
  // Format 1 gives JPEG, format 2 leaves the choice empty, and any other value gives TIFF.
  if (record.outputFormat == 1) {
    choice = WriterChoice{WriterType::Jpeg, ".jpg"};
  } else if (record.outputFormat != 2) {
    choice = WriterChoice{WriterType::Tiff, ".tif"};
  }
  // The source's own type wins over the format. With format 1, a TIFF source is written as TIFF
  // while a camera raw file still becomes JPEG; with format 2, TIFF and JPEG sources do get a
  // writer.
  if (record.preferOriginalAsOutputFormat != 0) {
    switch (GetImageFileType(name)) {
      case ImageFileType::Tiff:
        return WriterChoice{WriterType::Tiff, ".tif"};
      case ImageFileType::Jpeg:
        return WriterChoice{WriterType::Jpeg, ".jpg"};
      case ImageFileType::CameraRawOrOther:
        break;
    }
  }
  return choice;
}

bool WritePicture(const HotFolderRecord& record, const std::string& input,
                  const std::string& name) {
  const HotFolderHost& host = HotFolderHostOf();
  const std::optional<WriterChoice> choice = ChooseWriter(record, name);
  // Returning false here counts as a failed file, so FateOfSource decides between the error
  // folder, the archive and leaving it.
  if (!choice || !host.processFile) return false;
  const auto exists = [](const std::string& path) { return PathExists(path); };
  const std::optional<std::string> output = HotFolderOutputPath(
      Field(record.outputFolder, sizeof record.outputFolder), name, choice->extension, exists);
  if (!output) return false;
  HotFolderFileRun run;
  run.folder = &record;
  run.inputPath = input;
  run.outputPath = *output;
  run.writer = choice->writer;
  // The source goes only when its picture is there.
  return host.processFile(run) && PathExists(*output);
}

// Moves the source where it belongs; false when it is still in the input folder.
bool DisposeOfSource(const HotFolderRecord& record, const std::string& input,
                     const std::string& name, bool succeeded) {
  const auto exists = [](const std::string& path) { return PathExists(path); };
  const auto moveTo = [&](const char* folder, std::size_t bytes) {
    const std::optional<std::string> target = FreeTargetPath(Field(folder, bytes), name, exists);
    // MOVEFILE_COPY_ALLOWED lets the target lie on another volume. Existing files are not
    // replaced, so the move fails if the name was taken after FreeTargetPath looked.
    return target && MoveFileExA(input.c_str(), target->c_str(), MOVEFILE_COPY_ALLOWED) != 0;
  };
  switch (FateOfSource(record, succeeded)) {
    case SourceFate::Archive:
      return moveTo(record.archiveFolder, sizeof record.archiveFolder);
    case SourceFate::MoveToError:
      return moveTo(record.errorFolder, sizeof record.errorFolder);
    case SourceFate::Delete:
      return DeleteFileA(input.c_str()) != 0;
    case SourceFate::Leave:
      return false;
  }
  return false;
}

void ProcessFile(HotFolderService& service, ReadyFile ready) {
  HotFolderEntry& folder = service.queue[ready.folder];
  PendingFile& slot = folder.pending[ready.slot];
  // Should messages be dispatched during the work, Tick returns at once in this state and
  // TakeQueue refuses a new queue.
  const ServiceState saved = std::exchange(service.state, ServiceState::Processing);
  const std::string name = slot.name;
  const std::string input =
      FolderWithSeparator(Field(folder.record.inputFolder, sizeof folder.record.inputFolder)) +
      name;
  SendText(HotFolderSignal::Status, LoadJobsString(IDS_HOT_FOLDER_PROCESSING));
  SendText(HotFolderSignal::FileName, name);
  const bool written = WritePicture(folder.record, input, name);
  // The companion's display is reset in the same way after success and failure.
  SendText(HotFolderSignal::ProgressText, "");
  SendDouble(HotFolderSignal::Progress, 0.0);
  SendText(HotFolderSignal::FileName, " ");
  SendText(HotFolderSignal::Status, LoadJobsString(IDS_HOT_FOLDER_WAITING));
  // A source that stays (failed, or not movable) waits until it changes.
  if (DisposeOfSource(folder.record, input, name, written)) {
    // Freeing the slot lets a later file of the same name count as a new arrival.
    slot = PendingFile{};
  } else {
    slot.handled = true;
    slot.ready = false;
  }
  service.state = saved;
}

void PollAndProcess(HotFolderService& service) {
  const std::uint32_t now = GetTickCount();
  for (HotFolderEntry& folder : service.queue) {
    if (!HotFolderWatchable(folder.record)) continue;
    const std::vector<FolderFile> files =
        ListInputFolder(Field(folder.record.inputFolder, sizeof folder.record.inputFolder));
    PollInputFolder(folder, files, now);
  }
  // The tick is read again because listing takes time; it is not earlier than the ready times set
  // above, so the unsigned waits stay correct. One file is taken per pass, so three ready files
  // need three ticks, and commands can be handled in between.
  if (const std::optional<ReadyFile> next = FindNextReadyFile(service.queue, GetTickCount())) {
    ProcessFile(service, *next);
  }
}

void ClearPending(HWND window, HotFolderService& service) {
  // This also forgets the handled marks, so files left in an input folder are taken again after
  // the next Start, once they have settled.
  for (HotFolderEntry& folder : service.queue) folder.ClearPending();
  SendDlgItemMessageA(window, IDC_HOT_FOLDER_QUEUE, LB_RESETCONTENT, 0, 0);
}

// ---- the window ----

void Open(HWND window, HotFolderService& service) {
  // Set before OpenCompanion, because HotFolderCallback drops commands while the window is null.
  Exchange().window = window;
  SetWindowPos(window, nullptr, kOffScreen, kOffScreen, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowTextA(window, LoadJobsString(IDS_HOT_FOLDER_TITLE).c_str());
  SendDlgItemMessageA(window, IDC_HOT_FOLDER_QUEUE, LB_RESETCONTENT, 0, 0);
  // Loaded before OpenCompanion, which copies these records into the state it sends.
  service.queue = LoadHotFolders();
  service.state = ServiceState::Stopped;
  OpenCompanion(service);
}

void Close(HWND window) {
  SendText(HotFolderSignal::Close, "");
  // Ending the dialog leads to WM_DESTROY, where the queue is saved and the slots are cleared.
  EndDialog(window, IDOK);
}

void Command(HWND window, HotFolderService& service, int id) {
  switch (id) {
    case IDCANCEL:
    case IDC_HOT_FOLDER_OK:
    case IDC_HOT_FOLDER_CLOSE:
      Close(window);
      return;
    case IDC_HOT_FOLDER_START:
      KillTimer(window, IDT_HOT_FOLDER_POLL);
      // A Start while already running keeps the slots and their waiting times; it merely restarts
      // the interval.
      if (service.state == ServiceState::Stopped) {
        ClearPending(window, service);
        service.state = ServiceState::Running;
      }
      SetTimer(window, IDT_HOT_FOLDER_POLL, kPollMs, nullptr);
      return;
    case IDC_HOT_FOLDER_STOP:
      KillTimer(window, IDT_HOT_FOLDER_POLL);
      ClearPending(window, service);
      service.state = ServiceState::Stopped;
      return;
    case IDC_HOT_FOLDER_HELP_MENU:
      if (HotFolderHostOf().showHelp) HotFolderHostOf().showHelp(window);
      return;
    case IDC_HOT_FOLDER_TAKE_QUEUE:
      TakeQueue(service);
      return;
    case IDC_HOT_FOLDER_JPEG_REQUEST:
      AnswerJpegRequest(service);
      return;
    default:
      return;
  }
}

void Tick(HWND window, HotFolderService& service) {
  // A window timer repeats until it is killed. Stopping it first keeps further ticks from piling
  // up during a long file.
  KillTimer(window, IDT_HOT_FOLDER_POLL);
  if (service.state != ServiceState::Running) return;
  PollAndProcess(service);
  if (service.state == ServiceState::Running)
    SetTimer(window, IDT_HOT_FOLDER_POLL, kPollMs, nullptr);
}

INT_PTR HotFolderMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HotFolderService* service = ServiceOf(window);
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(window, DWLP_USER, lParam);
      // `service` was read before the pointer was stored and is still null here, so Open gets the
      // object from lParam.
      Open(window, *reinterpret_cast<HotFolderService*>(lParam));
      return FALSE;
    case WM_WINDOWPOSCHANGING:
      // The dialog manager shows a modal dialog when it is idle: this one stays hidden.
      reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
      return FALSE;
    case WM_COMMAND:
      if (service != nullptr) Command(window, *service, LOWORD(wParam));
      return TRUE;
    case WM_TIMER:
      if (service != nullptr && wParam == IDT_HOT_FOLDER_POLL) Tick(window, *service);
      return TRUE;
    case WM_DESTROY:
      KillTimer(window, IDT_HOT_FOLDER_POLL);
      // Cleared before the rest of the clean-up, so commands that arrive from now on are dropped
      // instead of posted to a dying window.
      Exchange().window = nullptr;
      if (service != nullptr) {
        ClearPending(window, *service);
        service->state = ServiceState::Stopped;
        SaveHotFolders(service->queue);
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// Members of the host may be left empty: the code here tests each one before calling it.
void SetHotFolderHost(HotFolderHost host) { InstalledHost() = std::move(host); }
const HotFolderHost& HotFolderHostOf() { return InstalledHost(); }

bool HotFolderServiceAvailable() {
  const HotFolderHost& host = HotFolderHostOf();
  return host.companionAvailable && host.companionAvailable();
}

void RunHotFolder(HWND owner) {
  // Without the companion nothing would show or close the hidden window.
  if (!HotFolderServiceAvailable()) return;
  const HotFolderHost& host = HotFolderHostOf();
  const std::vector<HWND> hidden =
      host.hideOwnWindows ? host.hideOwnWindows() : std::vector<HWND>{};
  // Lives on this stack frame, which works because DialogBoxParamA returns only after the dialog
  // has ended.
  HotFolderService service;
  (void)DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_HOT_FOLDER), owner,
                        DialogProc<"HotFolderService", HotFolderMessage>,
                        reinterpret_cast<LPARAM>(&service));
  // Reached even when the dialog could not be created, so the hidden windows come back in that
  // case too.
  if (host.restoreOwnWindows) host.restoreOwnWindows(hidden);
}

void HotFolderCallback(const void* command) {
  GuardCallback("HotFolderCallback", [&] {
    if (command == nullptr) return;
    HotFolderCommand head;
    // Copied bytewise, so the command needs no particular alignment.
    std::memcpy(&head, command, sizeof head);
    const auto* payload = static_cast<const std::uint8_t*>(command) + sizeof head;
    HotFolderExchange& exchange = Exchange();
    int post = 0;
    switch (static_cast<HotFolderCommandCode>(head.code)) {
      case HotFolderCommandCode::Close:
        post = IDC_HOT_FOLDER_OK;
        break;
      case HotFolderCommandCode::Help:
        post = IDC_HOT_FOLDER_HELP_MENU;
        break;
      case HotFolderCommandCode::Start:
        post = IDC_HOT_FOLDER_START;
        break;
      case HotFolderCommandCode::Stop:
        post = IDC_HOT_FOLDER_STOP;
        break;
      case HotFolderCommandCode::TakeQueue: {
        const std::lock_guard hold(exchange.lock);
        // The full 135204 bytes are copied whatever the count says, so the sender must supply the
        // whole array.
        std::memcpy(&exchange.import, payload, sizeof exchange.import);
        post = IDC_HOT_FOLDER_TAKE_QUEUE;
        break;
      }
      case HotFolderCommandCode::JpegOptions: {
        const std::lock_guard hold(exchange.lock);
        std::memcpy(&exchange.request, payload, sizeof exchange.request);
        post = IDC_HOT_FOLDER_JPEG_REQUEST;
        break;
      }
    }
    // Unknown codes leave `post` at 0 and are ignored. A payload is stored before its message is
    // posted, so the handler finds it, and posting does not make the companion's thread wait for
    // the work.
    if (const HWND window = exchange.window; window != nullptr && post != 0) {
      PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(post), 0);
    }
  });
}

}  // namespace vq
