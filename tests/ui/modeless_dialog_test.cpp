#include <doctest/doctest.h>

#include <windows.h>

#include "ui/dialog_driver.h"
#include "ui/message_ids.h"
#include "ui/modeless_dialog.h"

namespace vq {
namespace {

constexpr UINT_PTR kTick = 1;

// A dialog that steps through a script on its timer and records what the base passed on.
class ScriptedDialog : public ModelessDialog {
 public:
  using ModelessDialog::ModelessDialog;

  int initCount = 0;
  int afterInitCount = 0;
  int positionChanges = 0;
  int positionChangesBeforeShow = 0;
  int ticks = 0;
  int destroyCount = 0;
  bool ownerDisabledWhileRunning = false;
  bool destroyOwnerOnFirstTick = false;
  int endOnTick = 3;
  bool doneOnDestroy = true;

 protected:
  bool OnInitDialog() override {
    ++initCount;
    // Moves while being created reach no handler: the dialog is not shown yet.
    SetWindowPos(Window(), nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    positionChangesBeforeShow = positionChanges;
    SetTimer(Window(), kTick, 30, nullptr);
    return true;
  }
  void AfterInit() override { ++afterInitCount; }
  bool OnTimer(UINT_PTR id) override {
    if (id != kTick) return false;
    ++ticks;
    if (ticks == 1) {
      ownerDisabledWhileRunning = Owner() && !IsWindowEnabled(Owner());
      SetWindowPos(Window(), nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (destroyOwnerOnFirstTick) {
        DestroyWindow(Owner());  // takes the dialog with it
        return true;
      }
      PostQuitMessage(0);
    }
    if (ticks == 2) test::SaveWindowShot(Window(), "modeless_dialog");
    if (ticks == endOnTick) SendMessageA(Window(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return true;
  }
  bool OnCommand(WPARAM idParam, WPARAM) override {
    if (LOWORD(idParam) == IDCANCEL) SetDone();
    return true;
  }
  bool OnPositionChanged(WINDOWPOS*) override {
    ++positionChanges;
    return false;
  }
  bool OnDestroy() override {
    ++destroyCount;
    if (doneOnDestroy) SetDone();
    return true;
  }
};

HWND MakeOwner() {
  return CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                         nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

TEST_CASE("a modeless dialog runs its own loop until its done flag, through a quit request") {
  HWND owner = MakeOwner();
  REQUIRE(owner);
  ScriptedDialog dialog(owner, IDD_NAME_PROMPT, true);
  dialog.RunModelessDialog();

  CHECK(dialog.initCount == 1);
  CHECK(dialog.afterInitCount == 1);
  // The quit posted on the first tick did not end the run; the cancel on the third did.
  CHECK(dialog.ticks == 3);
  CHECK(dialog.Done());
  CHECK(dialog.positionChangesBeforeShow == 0);
  CHECK(dialog.positionChanges > 0);
  CHECK(dialog.ownerDisabledWhileRunning);
  CHECK(IsWindowEnabled(owner));
  CHECK(dialog.destroyCount == 1);
  CHECK(dialog.Window() == nullptr);
  DestroyWindow(owner);
  // Take the quit request out of the queue, as the outer loop would.
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

TEST_CASE("a missing template shows nothing and leaves the owner enabled") {
  HWND owner = MakeOwner();
  ScriptedDialog dialog(owner, 31999, true);
  dialog.RunModelessDialog();
  CHECK(dialog.initCount == 0);
  CHECK(IsWindowEnabled(owner));
  DestroyWindow(owner);
}

TEST_CASE("an owner destroyed during the run ends it and is not touched afterwards") {
  for (const bool doneOnDestroy : {true, false}) {
    CAPTURE(doneOnDestroy);
    HWND owner = MakeOwner();
    ScriptedDialog dialog(owner, IDD_NAME_PROMPT, true);
    dialog.destroyOwnerOnFirstTick = true;
    dialog.doneOnDestroy = doneOnDestroy;
    dialog.RunModelessDialog();  // without the flag, the dialog's end alone ends the run
    CHECK(dialog.ticks == 1);
    CHECK(dialog.destroyCount == 1);
    CHECK(dialog.Window() == nullptr);
    CHECK_FALSE(IsWindow(owner));
  }
}

}  // namespace
}  // namespace vq
