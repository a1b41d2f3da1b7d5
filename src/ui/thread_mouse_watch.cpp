#include "ui/thread_mouse_watch.h"

#include <utility>

#include "core/win32_callbacks.h"

namespace vq {
namespace {

// A hook procedure has no user data: the thread's watches are found here, innermost first.
thread_local ThreadMouseWatch* innermost = nullptr;

}  // namespace

ThreadMouseWatch::~ThreadMouseWatch() { Stop(); }

bool ThreadMouseWatch::Start(Handler handler) {
  Stop();
  if (innermost == nullptr) {
    hook_.Reset(SetWindowsHookExA(WH_MOUSE, HookProc<"ThreadMouseWatch", &Hook>, nullptr,
                                  GetCurrentThreadId()));
    if (!hook_) return false;
  }
  handler_ = std::move(handler);
  outer_ = std::exchange(innermost, this);
  watching_ = true;
  return true;
}

void ThreadMouseWatch::Stop() {
  if (!watching_) return;
  watching_ = false;
  // Watches end in the reverse order of their start; one ended out of turn is unlinked.
  for (ThreadMouseWatch** link = &innermost; *link != nullptr; link = &(*link)->outer_) {
    if (*link == this) {
      *link = outer_;
      break;
    }
  }
  outer_ = nullptr;
  handler_ = nullptr;
  // The hook stays while other watches of the thread live.
  if (hook_ && innermost != nullptr) innermost->hook_ = std::move(hook_);
  hook_.Reset();
}

LRESULT ThreadMouseWatch::Hook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
  if (code == HC_ACTION && mouse != nullptr) {
    for (ThreadMouseWatch* watch = innermost; watch != nullptr;) {
      // Taken first: a handler may end its own watch.
      ThreadMouseWatch* const next = watch->outer_;
      if (watch->handler_ && watch->handler_(static_cast<UINT>(wParam), *mouse)) return 1;
      watch = next;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace vq
