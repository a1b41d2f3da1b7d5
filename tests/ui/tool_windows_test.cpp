// Tool windows hidden around a modal step, and the walk over a list box's selection.
#include <doctest/doctest.h>

#include <cstdint>
#include <initializer_list>

#include "ui/list_selection.h"
#include "ui/owner_window.h"
#include "ui/shell_services.h"
#include "ui/tool_windows.h"

namespace {

// Plain top-level windows standing in for the tool windows, slot by slot.
HWND g_tools[vq::kToolWindowSlots] = {};
bool g_guide = false;

struct ToolWindows {
  ToolWindows() {
    for (HWND& window : g_tools)
      window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "tool", WS_POPUP, 0, 0, 40, 20, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    vq::ShellServices services;
    services.toolWindow = [](int slot) { return g_tools[slot]; };
    services.guideExists = [] { return g_guide; };
    vq::SetShellServices(services);
  }
  ~ToolWindows() {
    vq::SetShellServices(vq::ShellServices{});
    for (HWND& window : g_tools) DestroyWindow(window);
  }
  ToolWindows(const ToolWindows&) = delete;
  ToolWindows& operator=(const ToolWindows&) = delete;
};

}  // namespace

TEST_CASE("tool windows fill their slots in order, the guide's only when it exists") {
  ToolWindows tools;
  HWND windows[8];
  std::uint8_t flags[8];
  struct Case {
    std::int16_t capacity;
    bool guide;
    int filled;
  };
  for (const Case& c : {Case{3, false, 3}, Case{7, false, 6}, Case{7, true, 7}, Case{8, true, 7},
                        Case{0, true, 0}}) {
    CAPTURE(c.capacity);
    CAPTURE(c.guide);
    g_guide = c.guide;
    for (HWND& window : windows) window = reinterpret_cast<HWND>(1);
    CHECK(vq::GetToolWindows(c.capacity, windows, flags) == c.filled);
    for (int i = 0; i < c.capacity; ++i) CHECK(windows[i] == (i < c.filled ? g_tools[i] : nullptr));
  }
  CHECK(vq::GetToolWindows(3, nullptr, nullptr) == 0);
}

TEST_CASE("showing after hiding brings back exactly the windows that were visible") {
  ToolWindows tools;
  g_guide = false;
  HWND windows[vq::kToolWindowSlots];
  std::uint8_t flags[vq::kToolWindowSlots];
  const int count = vq::GetToolWindows(vq::kToolWindowSlots, windows, flags);
  REQUIRE(count == 6);
  for (int slot : {0, 2, 5}) ShowWindow(windows[slot], SW_SHOWNA);
  vq::HideToolWindows(count, windows, flags);
  for (int i = 0; i < count; ++i) CHECK_FALSE(IsWindowVisible(windows[i]));
  vq::ShowToolWindows(count, windows, flags);
  for (int i = 0; i < count; ++i)
    CHECK((IsWindowVisible(windows[i]) != FALSE) == (i == 0 || i == 2 || i == 5));
  // Without flags every window shows.
  vq::ShowToolWindows(count, windows, nullptr);
  for (int i = 0; i < count; ++i) CHECK(IsWindowVisible(windows[i]));
}

TEST_CASE("the selection walk stays on a selected item or moves to the next one") {
  constexpr int kList = 301;
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  HWND list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_MULTIPLESEL, 0, 0, 100, 100, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kList)),
                              GetModuleHandleA(nullptr), nullptr);
  for (const char* text : {"a", "b", "c", "d", "e"})
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  for (int selected : {1, 3}) SendMessageA(list, LB_SETSEL, TRUE, selected);
  struct Case {
    bool advance;
    std::int16_t from;
    bool found;
    std::int16_t to;
  };
  for (const Case& c : {Case{false, 1, true, 1}, Case{false, 0, false, 0}, Case{true, 0, true, 1},
                        Case{true, 2, true, 3}, Case{true, 4, false, 4}, Case{true, 3, true, 3}}) {
    CAPTURE(c.from);
    CAPTURE(c.advance);
    std::int16_t position = c.from;
    CHECK(vq::FindSelectedListItem(c.advance, &position, parent, kList) == c.found);
    CHECK(position == c.to);
  }
  std::int16_t position = 0;
  CHECK_FALSE(vq::FindSelectedListItem(true, &position, parent, 999));
  DestroyWindow(parent);
}

TEST_CASE("the owner window is the main window, else the host's, else none") {
  static HWND main = nullptr;
  static HWND host = nullptr;
  vq::ShellServices services;
  services.mainWindow = [] { return main; };
  services.hostWindow = [] { return host; };
  vq::SetShellServices(services);
  const HWND a = reinterpret_cast<HWND>(0x10);
  const HWND b = reinterpret_cast<HWND>(0x20);
  struct Case {
    HWND main, host, owner;
  };
  for (const Case& c : {Case{a, b, a}, Case{nullptr, b, b}, Case{nullptr, nullptr, nullptr}}) {
    main = c.main;
    host = c.host;
    CHECK(vq::MainWindowHandle() == c.owner);
  }
  vq::SetShellServices(vq::ShellServices{});
  CHECK(vq::MainWindowHandle() == nullptr);
}
