#include "ui/alerts.h"

#include <doctest/doctest.h>

#include <string>
#include <thread>

#include "core/module_instance.h"
#include "gui_input.h"
#include "ui/silent_alerts.h"
#include "ui/message_ids.h"

namespace {

constexpr int kMessageBoxText = 0xFFFF;  // the platform message box's text item

// Reads the text of the message box the test thread shows under `caption` and answers it.
struct BoxAnswer {
  std::string text;
  bool seen = false;
};

std::thread AnswerBox(BoxAnswer* answer, const char* caption, int button) {
  return std::thread([answer, caption, button, owner = GetCurrentThreadId()] {
    HWND box = vq::test::WaitForThreadWindow(owner, caption);
    if (!box) return;
    answer->seen = true;
    char text[512] = {};
    GetDlgItemTextA(box, kMessageBoxText, text, sizeof text);
    answer->text = text;
    vq::test::PressButton(box, button);
    if (!vq::test::WaitFor([box] { return !IsWindow(box); })) PostMessageA(box, WM_CLOSE, 0, 0);
  });
}

}  // namespace

TEST_CASE("alerts show their string-table texts and answer with the button pressed") {
  struct Case {
    bool yesNo;
    int button;
    int result;
  };
  for (const Case& c :
       {Case{false, IDOK, IDOK}, Case{true, IDYES, IDYES}, Case{true, IDNO, IDNO}}) {
    BoxAnswer answer;
    std::thread watcher = AnswerBox(&answer, "Note", c.button);
    CHECK(vq::ShowAlert(vq::ModuleInstance(), IDS_NOTE, IDS_BATCH_END, c.yesNo, nullptr) ==
          c.result);
    watcher.join();
    CHECK(answer.seen);
    CHECK(answer.text == "Batch End.");
  }

  // The texts of the non-zero ids are joined; ids 0 leave an empty message.
  BoxAnswer joined;
  std::thread watcher = AnswerBox(&joined, "Note", IDOK);
  CHECK(vq::ShowComposedAlert(vq::ModuleInstance(), IDS_NOTE, IDS_BATCH_END, 0, IDS_BUTTON_OK) ==
        IDOK);
  watcher.join();
  CHECK(joined.text == "Batch End.OK");
  BoxAnswer empty;
  watcher = AnswerBox(&empty, "Note", IDOK);
  CHECK(vq::ShowComposedAlert(vq::ModuleInstance(), IDS_NOTE, 0, 0) == IDOK);
  watcher.join();
  CHECK(empty.seen);
  CHECK(empty.text.empty());

  // Long texts are cut at 255 characters in all, never written past the message's room.
  BoxAnswer cut;
  watcher = AnswerBox(&cut, "Note", IDOK);
  CHECK(vq::ShowComposedAlert(vq::ModuleInstance(), IDS_NOTE, IDS_ZOOM, IDS_AUTOFOCUS_HINT,
                              IDS_ZOOM) == IDOK);
  watcher.join();
  CHECK(cut.text.size() == 255);

  BoxAnswer literal;
  watcher = AnswerBox(&literal, "Note", IDOK);
  CHECK(vq::ShowTextAlert(vq::ModuleInstance(), IDS_NOTE, "The card is full.", false) == IDOK);
  watcher.join();
  CHECK(literal.text == "The card is full.");
}

TEST_CASE("an answer named in the shell services takes every alert's text in place of a box") {
  const vq::test::SilentAlerts silent;
  CHECK(vq::ShowAlert(vq::ModuleInstance(), IDS_NOTE, IDS_BATCH_END, false, nullptr) == 0);
  CHECK_FALSE(silent.LastText().empty());
  CHECK(vq::ShowComposedAlert(vq::ModuleInstance(), IDS_NOTE, IDS_BATCH_END) == 0);
  CHECK(vq::ShowTextAlert(vq::ModuleInstance(), IDS_NOTE, "x", true) == 0);
  CHECK(silent.LastText() == "x");
  CHECK(silent.Shown() == 3);
}
