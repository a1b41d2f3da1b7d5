#pragma once
// A mouse hook on the calling thread that offers each mouse message to a handler for as long
// as the watch lives: the tool dialogs take presses and moves on the main window, which is
// disabled under them, this way. A handler that answers true swallows the message. Watches
// nest with their dialogs: the innermost one's handler is asked first, then the next out.
// One hook serves all the watches of a thread.
#include <windows.h>

#include <functional>

#include "core/win32_handles.h"

namespace vq {

class ThreadMouseWatch {
 public:
  using Handler = std::function<bool(UINT message, const MOUSEHOOKSTRUCT& mouse)>;

  ThreadMouseWatch() = default;
  ~ThreadMouseWatch();
  ThreadMouseWatch(const ThreadMouseWatch&) = delete;
  ThreadMouseWatch& operator=(const ThreadMouseWatch&) = delete;

  // Starts watching (again) with `handler`; false when the hook cannot be set.
  bool Start(Handler handler);
  // Ends the watch; also done at destruction.
  void Stop();

 private:
  static LRESULT Hook(int code, WPARAM wParam, LPARAM lParam);

  bool watching_ = false;
  Handler handler_;
  ThreadMouseWatch* outer_ = nullptr;
  UniqueHook hook_;  // held by one watch of the thread, the first that started
};

}  // namespace vq
