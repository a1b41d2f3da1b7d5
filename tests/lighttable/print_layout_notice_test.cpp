// The notice of a changed picture file posted to an open print layout: only a notice this
// process posted is read and freed, once; without an open layout nothing is posted.
#include "lighttable/print_layout_launch.h"

#include <doctest/doctest.h>

#include <string>

using namespace vq;

TEST_CASE("a changed file's notice reaches the open layout's panel and is taken back once") {
  HWND panel =
      CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  REQUIRE(panel != nullptr);
  HWND open = nullptr;
  SetPrintLayoutOpener([](HWND, const PrintSourceCallbacks&) {}, [&] { return open; });
  CHECK_FALSE(PostPrintLayoutFileNotice("C:\\pictures\\a.jpg"));  // no layout open

  open = panel;
  REQUIRE(PostPrintLayoutFileNotice("C:\\pictures\\a.jpg"));
  MSG message{};
  REQUIRE(PeekMessageA(&message, panel, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  CHECK(LOWORD(message.wParam) == 0xfff7);
  const auto path = TakePrintLayoutFileNotice(message.lParam);
  REQUIRE(path);
  CHECK(*path == "C:\\pictures\\a.jpg");
  // A notice taken twice, or a value another process posted, is left alone.
  CHECK_FALSE(TakePrintLayoutFileNotice(message.lParam));
  std::string foreign = "not ours";
  CHECK_FALSE(TakePrintLayoutFileNotice(reinterpret_cast<LPARAM>(&foreign)));
  CHECK_FALSE(TakePrintLayoutFileNotice(0));
  CHECK(foreign == "not ours");

  SetPrintLayoutOpener({}, {});
  CHECK_FALSE(PrintLayoutOpenerInstalled());
  DestroyWindow(panel);
}
