// The companion dialog library's entry points and its application thread.
#include <windows.h>

#include <cstring>

#include "companion/companion_application.h"
#include "companion/hot_folder_window.h"
#include "core/callback_guard.h"

// The linker defines this symbol at the start of the module, so its address is the module's
// instance handle.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace vq {
namespace {

constexpr int kCompanionVersion = 2;
constexpr DWORD kStartWaitMs = 5000;
// The largest picture taken from the system: a thumbnail, never a whole image.
constexpr std::int64_t kMaxPicturePixels = 4096 * 4096;

}  // namespace

HINSTANCE CompanionInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

// Built on first use; the language makes that happen once even when several threads arrive
// together.
CompanionApplication& Companion() {
  static CompanionApplication application;
  return application;
}

// A manual-reset event, so it lets every waiter through for as long as the loop runs.
CompanionApplication::CompanionApplication()
    : running_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

void CompanionApplication::Run() {
  MSG message;
  // The queue exists before anyone is told that it does.
  PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  RegisterHotFolderWindowClass();
  // The id is stored before the event is set, because WaitUntilRunning needs both.
  threadId_ = GetCurrentThreadId();
  SetEvent(running_.Get());
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    // A thread message has no window, so DispatchMessageA would drop it; it has to be handled
    // here.
    if (message.hwnd == nullptr && message.message == kCompanionOpenHotFolder) {
      // Two quick requests leave only the newer state in the inbox. The first message opens it and
      // the second finds nothing.
      if (std::unique_ptr<HotFolderState> state = TakeInbox().openRequest) {
        OpenHotFolderWindow(std::move(state));
      }
      continue;
    }
    const HWND dialog = hotFolderWindow_;
    if (dialog != nullptr && IsDialogMessageA(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  ResetEvent(running_.Get());
  threadId_ = 0;
  // Called here because a window can only be destroyed by the thread that created it.
  CloseHotFolderWindow();
}

void CompanionApplication::Quit() {
  if (const DWORD thread = threadId_) PostThreadMessageA(thread, WM_QUIT, 0, 0);
}

// The id is checked as well, since the loop may end just after the wait succeeds.
bool CompanionApplication::WaitUntilRunning() const {
  return WaitForSingleObject(running_.Get(), kStartWaitMs) == WAIT_OBJECT_0 && threadId_ != 0;
}

void CompanionApplication::OpenHotFolderDialog(const HotFolderState& state) {
  if (!WaitUntilRunning()) return;
  // The caller's state is needed only during this call. Copying before taking the lock keeps the
  // allocation outside it.
  auto copy = std::make_unique<HotFolderState>(state);
  {
    const std::lock_guard hold(lock_);
    inbox_.openRequest = std::move(copy);
  }
  PostThreadMessageA(threadId_, kCompanionOpenHotFolder, 0, 0);
}

void CompanionApplication::Signal(const CompanionMessage& message) {
  // Without a window nobody would empty the inbox, so the signal is dropped instead of piling up.
  if (hotFolderWindow_ == nullptr) return;
  {
    const std::lock_guard hold(lock_);
    inbox_.signals.push_back(message);
  }
  Notify();
}

void CompanionApplication::Picture(const void* block) {
  if (hotFolderWindow_ == nullptr) return;
  std::vector<std::uint8_t> bytes;
  // A null block or an unusable size leaves the vector empty, which clears the shown picture. A
  // 160 x 120 picture takes the head plus 76800 bytes.
  if (block != nullptr) {
    HotFolderPictureHead head;
    std::memcpy(&head, block, sizeof head);
    const std::int64_t pixels = std::int64_t{head.width} * head.height;
    if (head.width > 0 && head.height > 0 && pixels <= kMaxPicturePixels) {
      const auto* from = static_cast<const std::uint8_t*>(block);
      bytes.assign(from, from + sizeof head + pixels * 4);
    }
  }
  {
    const std::lock_guard hold(lock_);
    inbox_.picture = std::move(bytes);
  }
  Notify();
}

void CompanionApplication::Notify() {
  if (const HWND window = hotFolderWindow_) PostMessageA(window, kCompanionInboxMessage, 0, 0);
}

CompanionInbox CompanionApplication::TakeInbox() {
  const std::lock_guard hold(lock_);
  // The exchange leaves a fresh inbox, so a later notification for things already taken finds it
  // empty.
  return std::exchange(inbox_, CompanionInbox{});
}

}  // namespace vq

extern "C" {

__declspec(dllexport) int __cdecl getVersion() { return vq::kCompanionVersion; }

// Does not return until the message loop ends; the calling thread becomes the application's
// thread.
__declspec(dllexport) void __cdecl createApplication() {
  vq::GuardCallback("createApplication", [] { vq::Companion().Run(); });
}

__declspec(dllexport) void __cdecl quitApplication() {
  vq::GuardCallback("quitApplication", [] { vq::Companion().Quit(); });
}

__declspec(dllexport) void __cdecl createHotFolderDialog(void* state) {
  if (state == nullptr) return;
  vq::GuardCallback("createHotFolderDialog", [&] {
    vq::Companion().OpenHotFolderDialog(*static_cast<const vq::HotFolderState*>(state));
  });
}

__declspec(dllexport) void __cdecl signalToHotFolderDialog(vq::CompanionMessage* message) {
  if (message == nullptr) return;
  vq::GuardCallback("signalToHotFolderDialog", [&] { vq::Companion().Signal(*message); });
}

__declspec(dllexport) void __cdecl signalImageToHotFolderDialog(void* image) {
  vq::GuardCallback("signalImageToHotFolderDialog", [&] { vq::Companion().Picture(image); });
}

}  // extern "C"
