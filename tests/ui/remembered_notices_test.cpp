// The notices that show once: their records in the preferences store decide.
#include <doctest/doctest.h>

#include <atomic>
#include <thread>

#include "gui_input.h"
#include "preferences_fixture.h"
#include "ui/message_dialogs.h"
#include "ui/message_ids.h"

namespace {

// Answers every notice the test thread shows while it lives, ticking the box when asked,
// and counts them.
class NoticeAnswerer {
 public:
  // The worker starts in the initialiser list. The init-capture of GetCurrentThreadId runs on the
  // constructing thread, so owner is the test's thread and not the worker's.
  explicit NoticeAnswerer(bool tick)
      : thread_([this, tick, owner = GetCurrentThreadId()] {
          // The predicate returns true only once stop_ is set. After an answer it returns false,
          // so that polling goes on to the next notice.
          vq::test::WaitFor(
              [&] {
                if (stop_) return true;
                HWND dialog = vq::test::FindThreadWindow(owner, "Note");
                // A notice that is still closing can be found again on the next poll; comparing
                // with last_ keeps it from being answered and counted twice.
                if (dialog && dialog != last_) {
                  last_ = dialog;
                  owner_ = GetWindow(dialog, GW_OWNER);
                  ++shown_;
                  // The box is ticked before OK is pressed, because OK ends the dialog and its
                  // state is read from there.
                  if (tick) vq::test::PressButton(dialog, IDC_NOTICE_CHECKBOX);
                  vq::test::PressButton(dialog, IDOK);
                }
                return false;
              },
              30000);
        }) {}
  ~NoticeAnswerer() { Stop(); }
  NoticeAnswerer(const NoticeAnswerer&) = delete;
  NoticeAnswerer& operator=(const NoticeAnswerer&) = delete;
  int Stop() {
    stop_ = true;
    // The destructor calls Stop again after a test has done so, hence the joinable check. Once
    // joined, the worker can no longer change the count or the owner.
    if (thread_.joinable()) thread_.join();
    return shown_;
  }
  // The owner of the last notice answered.
  HWND Owner() const { return owner_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> shown_{0};
  HWND last_ = nullptr;
  std::atomic<HWND> owner_{nullptr};
  // Declared last, so that the members the worker reads are initialised before it starts.
  std::thread thread_;
};

}  // namespace

TEST_CASE("a remembered notice shows until its box is ticked, and again once its record is gone") {
  vq::test::PreferencesFixture preferences;
  {
    NoticeAnswerer answerer(false);
    CHECK_FALSE(vq::ShowAutofocusHintOnce());  // shown, box left empty: nothing remembered
    CHECK(answerer.Stop() == 1);
    CHECK_FALSE(preferences.Has("FANP", 128));
  }
  {
    NoticeAnswerer answerer(true);
    CHECK(vq::ShowAutofocusHintOnce());  // shown and ticked: the record is added
    CHECK(answerer.Stop() == 1);
    CHECK(preferences.Has("FANP", 128));
  }
  {
    NoticeAnswerer answerer(true);
    CHECK(vq::ShowAutofocusHintOnce());  // the record exists: not shown
    CHECK(answerer.Stop() == 0);
  }
  REQUIRE(vq::DeleteRecord(preferences.Store(), vq::MakeFourCC("FANP"), 128));
  {
    NoticeAnswerer answerer(false);
    CHECK_FALSE(vq::ShowAutofocusHintOnce());
    CHECK(answerer.Stop() == 1);
  }
}

TEST_CASE("the keyboard and zoom notices keep records of their own") {
  vq::test::PreferencesFixture preferences;
  {
    NoticeAnswerer answerer(true);
    vq::ShowKeyboardChangeNoticeOnce();
    // The first call was ticked and left a record, so this second one shows nothing and the count
    // stays at 1.
    vq::ShowKeyboardChangeNoticeOnce();
    CHECK(answerer.Stop() == 1);
  }
  // Both notices use the record type eMZN and differ only in the id: 129 for the keyboard notice,
  // 128 for the zoom notice.
  CHECK(preferences.Has("eMZN", 129));
  CHECK_FALSE(preferences.Has("eMZN", 128));
  {
    NoticeAnswerer answerer(true);
    vq::ShowZoomNoticeOnce();
    CHECK(answerer.Stop() == 1);
  }
  CHECK(preferences.Has("eMZN", 128));
}

TEST_CASE("a notice is owned by the window the user works in, so that it shows in front of it") {
  vq::test::PreferencesFixture preferences;
  HWND window = CreateWindowExA(0, "STATIC", "Working", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                                300, 200, nullptr, nullptr, nullptr, nullptr);
  REQUIRE(window != nullptr);
  // The notice is expected to take the active window as its owner, so the window must be active
  // before the call.
  SetActiveWindow(window);
  REQUIRE(GetActiveWindow() == window);
  NoticeAnswerer answerer(false);
  vq::ShowKeyboardChangeNoticeOnce();
  CHECK(answerer.Stop() == 1);
  CHECK(answerer.Owner() == window);
  DestroyWindow(window);
}
