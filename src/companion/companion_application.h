#pragma once
// The companion library's one application: the thread that runs its windows, and what the
// system sends them from its own thread, waiting to be taken on this one.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "core/win32_handles.h"
#include "host/companion_records.h"
#include "jobs/hotfolder/hot_folder_records.h"

namespace vq {

// Told to the hot-folder window: something is waiting in the application's inbox.
inline constexpr UINT kCompanionInboxMessage = WM_APP + 1;
// Told to the application's thread: a hot-folder dialog is to be opened.
inline constexpr UINT kCompanionOpenHotFolder = WM_APP + 2;

struct CompanionInbox {
  std::vector<CompanionMessage> signals;
  // A new picture (empty: none); nothing when the picture did not change.
  std::optional<std::vector<std::uint8_t>> picture;
  std::unique_ptr<HotFolderState> openRequest;
};

class CompanionApplication {
 public:
  CompanionApplication();
  // Runs the windows of the library until quit; on the thread the system made for it.
  void Run();
  void Quit();
  // From any thread. Each is dropped when the application does not run.
  void OpenHotFolderDialog(const HotFolderState& state);
  void Signal(const CompanionMessage& message);
  void Picture(const void* block);

  // On the application's thread: what the system sent since the last call.
  [[nodiscard]] CompanionInbox TakeInbox();
  void SetHotFolderWindow(HWND window) { hotFolderWindow_ = window; }

 private:
  bool WaitUntilRunning() const;
  void Notify();

  std::atomic<DWORD> threadId_{0};
  std::atomic<HWND> hotFolderWindow_{nullptr};
  KernelHandle running_;
  std::mutex lock_;
  CompanionInbox inbox_;
};

[[nodiscard]] CompanionApplication& Companion();
[[nodiscard]] HINSTANCE CompanionInstance();

}  // namespace vq
