#include "ui/message_dialogs.h"

#include <doctest/doctest.h>

#include <atomic>
#include <string>
#include <thread>

#include "gui_input.h"
#include "ui/message_ids.h"

namespace {

struct Seen {
  bool fits = false;
  bool buttonsBelowText = false;
  bool insideClient = false;
  std::string right, middle, left;
  bool middleVisible = false;
  bool leftVisible = false;
  bool clicked = false;
};

RECT ClientRectOf(HWND dialog, int id) {
  RECT rect;
  GetWindowRect(GetDlgItem(dialog, id), &rect);
  MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LONG NeededHeight(HWND item) { return vq::test::NeededTextSize(item).cy; }

// Looks at the dialog of `thread` once it is up, then presses `button` with a real click.
void Inspect(Seen* seen, DWORD thread, int button, const char* shot) {
  HWND dialog = vq::test::WaitForThreadWindow(thread, "Vornaquill");
  if (!dialog) return;
  const RECT main = ClientRectOf(dialog, IDC_MESSAGE_MAIN_TEXT);
  HWND secondary = GetDlgItem(dialog, IDC_MESSAGE_SECONDARY_TEXT);
  const bool withSecondary = IsWindowVisible(secondary) != FALSE;
  const RECT second = ClientRectOf(dialog, IDC_MESSAGE_SECONDARY_TEXT);
  seen->fits = NeededHeight(GetDlgItem(dialog, IDC_MESSAGE_MAIN_TEXT)) <= main.bottom - main.top &&
               (!withSecondary || (NeededHeight(secondary) <= second.bottom - second.top &&
                                   second.top >= main.bottom));
  const RECT right = ClientRectOf(dialog, IDC_MESSAGE_RIGHT);
  const LONG textBottom = withSecondary ? second.bottom : main.bottom;
  seen->buttonsBelowText = right.top >= textBottom;
  RECT client;
  GetClientRect(dialog, &client);
  seen->insideClient =
      right.right <= client.right && right.bottom <= client.bottom && main.right <= client.right;
  char text[64];
  GetDlgItemTextA(dialog, IDC_MESSAGE_RIGHT, text, sizeof text);
  seen->right = text;
  GetDlgItemTextA(dialog, IDC_MESSAGE_MIDDLE, text, sizeof text);
  seen->middle = text;
  GetDlgItemTextA(dialog, IDC_MESSAGE_LEFT, text, sizeof text);
  seen->left = text;
  seen->middleVisible = IsWindowVisible(GetDlgItem(dialog, IDC_MESSAGE_MIDDLE)) != FALSE;
  seen->leftVisible = IsWindowVisible(GetDlgItem(dialog, IDC_MESSAGE_LEFT)) != FALSE;
  vq::test::SaveScreenshot(dialog, shot);
  seen->clicked = vq::test::ClickUntilGone(dialog, button);
}

}  // namespace

TEST_CASE("the message dialog fits a short text, shows one OK button and answers 1") {
  Seen seen;
  std::thread watcher(Inspect, &seen, GetCurrentThreadId(), IDC_MESSAGE_RIGHT, "message_short");
  const vq::MessageAnswer answer =
      vq::RunMessageDialog(nullptr, vq::MessageIcon::Caution, "The file could not be read.",
                           nullptr, vq::MessageButtons::Ok);
  watcher.join();
  vq::test::DropPendingClicks();
  REQUIRE(seen.clicked);
  CHECK(answer == vq::MessageAnswer::Right);
  CHECK(seen.fits);
  CHECK(seen.buttonsBelowText);
  CHECK(seen.insideClient);
  CHECK(seen.right == "OK");
  CHECK_FALSE(seen.middleVisible);
  CHECK_FALSE(seen.leftVisible);
}

TEST_CASE("the message dialog grows to a long text and its secondary text") {
  const std::string longText(
      "The settings of this frame differ from the stored preset in its tone curve, its "
      "colour balance and its sharpening. Replacing the preset changes every frame that "
      "uses it, including those of earlier sessions that were saved with it.");
  Seen seen;
  std::thread watcher(Inspect, &seen, GetCurrentThreadId(), IDC_MESSAGE_LEFT, "message_long");
  const vq::MessageAnswer answer = vq::RunMessageDialog(
      nullptr, vq::MessageIcon::Stop, longText.c_str(),
      "Choose New to keep both, or Overlap to place the frames over each other.",
      vq::MessageButtons::NewCancelOverlap);
  watcher.join();
  vq::test::DropPendingClicks();
  REQUIRE(seen.clicked);
  CHECK(answer == vq::MessageAnswer::Left);
  CHECK(seen.fits);
  CHECK(seen.buttonsBelowText);
  CHECK(seen.insideClient);
  CHECK(seen.right == "New");
  CHECK(seen.middle == "Cancel");
  CHECK(seen.left == "Overlap");
}
