// The notices, the batch-end notice, the text editor over a rectangle and the name prompt,
// each driven from a second thread while the test thread runs the dialog: buttons are
// pressed through themselves and keys posted as the keyboard would send them, so that no
// press is lost to the focus.
#include <doctest/doctest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <thread>

#include "gui_input.h"
#include "ui/batch_notice.h"
#include "ui/dialog_items.h"
#include "ui/message_dialogs.h"
#include "ui/message_ids.h"
#include "ui/text_dialog.h"

namespace {

// Runs `act` on the dialog with `caption` once the test thread shows it; `act` ends it
// (a dialog still open after it is closed, so that the test fails instead of hanging).
class Watcher {
 public:
  Watcher(const char* caption, std::function<void(HWND)> act)
      : thread_([caption, act = std::move(act), owner = GetCurrentThreadId(), this] {
          HWND dialog = vq::test::WaitForThreadWindow(owner, caption);
          found_ = dialog != nullptr;
          if (!found_) return;
          act(dialog);
          if (IsWindow(dialog)) PostMessageA(dialog, WM_CLOSE, 0, 0);  // fail, never hang
        }) {}
  ~Watcher() { Join(); }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;
  bool Join() {
    if (thread_.joinable()) thread_.join();
    vq::test::DropPendingClicks();
    return found_;
  }

 private:
  bool found_ = false;
  std::thread thread_;
};

bool Visible(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

std::string Text(HWND dialog, int id) {
  char text[256] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Whether the item's text, wrapped at the item's width in its font, fits the item.
bool TextFits(HWND item) {
  RECT client;
  GetClientRect(item, &client);
  const SIZE needed = vq::test::NeededTextSize(item);
  return needed.cy <= client.bottom && needed.cx <= client.right;
}

}  // namespace

TEST_CASE("notices: the box state comes back, and Cancel counts only when offered") {
  struct Case {
    bool withCheckbox;
    bool withCancel;
    int titleId;
    int press;
    bool tick;
    bool result;
  };
  const Case cases[] = {
      {true, false, IDS_KEYBOARD_CHANGED_TITLE, IDOK, true, true},
      {true, true, 0, IDCANCEL, false, false},
      {false, true, 0, IDOK, false, true},
  };
  for (const Case& c : cases) {
    CAPTURE(c.withCheckbox);
    CAPTURE(c.withCancel);
    bool cancelShown = false;
    bool titleShown = false;
    bool textFits = false;
    bool clicked = false;
    bool ticked = false;
    Watcher watcher("Note", [&](HWND dialog) {
      cancelShown = Visible(dialog, IDCANCEL);
      titleShown = c.withCheckbox && Visible(dialog, IDC_NOTICE_TITLE) &&
                   Text(dialog, IDC_NOTICE_TITLE) == "Keyboard shortcuts changed!";
      textFits = TextFits(GetDlgItem(dialog, IDC_NOTICE_TEXT));
      if (c.tick) vq::test::PressButton(dialog, IDC_NOTICE_CHECKBOX);
      ticked = !c.tick || IsDlgButtonChecked(dialog, IDC_NOTICE_CHECKBOX) == BST_CHECKED;
      vq::test::PressButton(dialog, c.press);
      clicked = vq::test::WaitFor([dialog] { return !IsWindow(dialog); });
    });
    bool checked = false;
    const bool result = vq::RunNoticeDialog(nullptr, IDS_KEYBOARD_CHANGED, &checked, c.withCheckbox,
                                            c.titleId, false, 0, c.withCancel);
    REQUIRE(watcher.Join());
    REQUIRE(clicked);
    CHECK(ticked);
    CHECK(result == c.result);
    CHECK(checked == c.tick);
    CHECK(cancelShown == c.withCancel);
    CHECK(titleShown == (c.titleId != 0));
    CHECK(textFits);
  }
}

TEST_CASE("the batch-end notice hands back its sound box") {
  bool clicked = false;
  std::string text;
  Watcher watcher("Note", [&](HWND dialog) {
    text = Text(dialog, IDC_BATCH_END_TEXT);
    vq::test::PressButton(dialog, IDC_BATCH_END_SOUND);  // untick the box that came in ticked
    vq::test::PressButton(dialog, IDC_BATCH_END_OK);
    clicked = vq::test::WaitFor([dialog] { return !IsWindow(dialog); });
  });
  bool playSound = true;
  vq::RunBatchEndDialog(nullptr, &playSound);
  REQUIRE(watcher.Join());
  REQUIRE(clicked);
  CHECK(text == "Batch End.");
  CHECK_FALSE(playSound);
}

TEST_CASE("the text editor lies over its target, stays on the desktop and returns the edit") {
  RECT desktop;
  REQUIRE(vq::GetDesktopRect(&desktop));
  constexpr int kMainEnter = -1;
  constexpr int kKeypadEnter = -2;
  struct Case {
    RECT target;
    bool onTarget;  // far from the edges: the field's corner is the target's
    int press;      // a button, or one of the Enter keys
    bool enterToField;
    bool result;
  };
  const Case cases[] = {
      {RECT{300, 300, 700, 326}, true, kMainEnter, false, true},
      {RECT{300, 300, 700, 326}, true, kKeypadEnter, true, true},
      {RECT{300, 300, 360, 330}, true, IDC_TEXT_EDIT_CANCEL, false, false},
      {RECT{300, desktop.bottom - 20, 500, desktop.bottom}, false, IDC_TEXT_EDIT_OK, false, true},
  };
  for (const Case& c : cases) {
    CAPTURE(c.target.top);
    CAPTURE(c.press);
    RECT field{};
    RECT window{};
    DWORD selectionStart = 1;
    DWORD selectionEnd = 0;
    bool clicked = false;
    Watcher watcher("Edit Text", [&](HWND dialog) {
      HWND edit = GetDlgItem(dialog, IDC_TEXT_EDIT_FIELD);
      GetWindowRect(edit, &field);
      GetWindowRect(dialog, &window);
      SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
                   reinterpret_cast<LPARAM>(&selectionEnd));
      SetWindowTextA(edit, "Roll 7");
      if (c.press < 0) {
        // A key-down as the keyboard sends it; bit 24 marks the keypad's Enter.
        const LPARAM keypad = c.press == kKeypadEnter ? (1L << 24) : 0;
        PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1 | keypad);
      } else {
        vq::test::PressButton(dialog, c.press);
      }
      clicked = vq::test::WaitFor([dialog] { return !IsWindow(dialog); });
    });
    char text[256] = "Holiday";
    const bool result = vq::RunTextDialog(nullptr, c.target, text, c.enterToField);
    REQUIRE(watcher.Join());
    REQUIRE(clicked);
    CHECK(result == c.result);
    CHECK(std::string(text) == (c.result ? "Roll 7" : "Holiday"));
    CHECK(selectionStart == 0);  // the whole text comes selected
    CHECK(selectionEnd == 7);
    CHECK(field.bottom - field.top == c.target.bottom - c.target.top);
    CHECK(field.right - field.left >= c.target.right - c.target.left);
    if (c.onTarget) {
      CHECK(field.left == c.target.left);
      CHECK(field.top == c.target.top);
    }
    CHECK(window.bottom <= desktop.bottom);
    CHECK(window.top >= desktop.top);
  }
}

TEST_CASE("the name prompt refuses an empty name and returns the one typed") {
  bool clicked = false;
  std::string prompt;
  Watcher watcher("Name", [&](HWND dialog) {
    prompt = Text(dialog, IDC_NAME_PROMPT_TEXT);
    // OK on an empty field must leave the dialog open for the name that follows.
    SetDlgItemTextA(dialog, IDC_NAME_PROMPT_FIELD, "");
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    SetDlgItemTextA(dialog, IDC_NAME_PROMPT_FIELD, "Kodachrome");
    vq::test::PressButton(dialog, IDOK);
    clicked = vq::test::WaitFor([dialog] { return !IsWindow(dialog); });
  });
  char name[vq::kItemTextCapacity] = "Old name";
  const bool result = vq::PromptForName(name, nullptr, 0);
  REQUIRE(watcher.Join());
  REQUIRE(clicked);
  CHECK(result);
  CHECK(std::string(name) == "Kodachrome");
  CHECK(prompt == "Name new Input parameters:");

  Watcher cancel("Name", [&](HWND dialog) { vq::test::PressButton(dialog, IDCANCEL); });
  std::strcpy(name, "Kept");
  CHECK_FALSE(vq::PromptForName(name, nullptr, 0));
  REQUIRE(cancel.Join());
  CHECK(std::string(name) == "Kept");
}

TEST_CASE("the entry menu lists string texts or \"???\" and answers the chosen position") {
  HWND owner = CreateWindowExA(0, "STATIC", "menu owner", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  REQUIRE(vq::test::Activate(owner));
  const vq::PopupMenuEntry entries[] = {
      {1, IDS_BUTTON_OK}, {7, IDS_BUTTON_OK}, {2, IDS_BUTTON_CANCEL}};
  std::string texts;
  bool chosen = false;
  std::thread watcher([&, thread = GetCurrentThreadId()] {
    // The platform's popup menu window, and the menu it shows.
    HWND menuWindow = nullptr;
    vq::test::WaitFor([&] {
      menuWindow = FindWindowA("#32768", nullptr);
      return menuWindow != nullptr && IsWindowVisible(menuWindow) &&
             GetWindowThreadProcessId(menuWindow, nullptr) == thread;
    });
    if (!menuWindow) return;
    HMENU menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      char text[64] = {};
      GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      texts += std::string(text) + "|";
    }
    // The third entry: down three times from none, then Enter. Posted to the menu, whose
    // loop reads them in order, so that none is lost to the focus.
    for (WPARAM key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN})
      PostMessageA(menuWindow, WM_KEYDOWN, key, 0);
    chosen = vq::test::WaitFor([&] { return !IsWindowVisible(menuWindow); });
    if (!chosen) PostMessageA(owner, WM_CANCELMODE, 0, 0);  // fail, never hang
  });
  const int answer = vq::ShowEntryPopupMenu(entries, 3, 120, 120, owner);
  watcher.join();
  vq::test::DropPendingClicks();
  DestroyWindow(owner);
  REQUIRE(chosen);
  CHECK(texts == "OK|???|Cancel|");
  CHECK(answer == 3);
}
