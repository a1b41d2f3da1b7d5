// Entry heights of the owner-drawn combos: they follow the reference combo that the window
// the pages share keeps; and what the closed field shows.
#include "ui/owner_drawn_combos.h"

#include <doctest/doctest.h>

#include <windows.h>

#include "core/win32_handles.h"
#include "ui/shell_services.h"

namespace {

// Chosen to differ from the height measured without a reference, or the comparisons below would
// prove nothing.
constexpr UINT kReferenceHeight = 23;

// Kept at namespace scope because the mainWindow callback captures nothing and still has to reach
// the handle.
HWND g_main = nullptr;

HWND Popup(HWND owner) {
  return CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, owner, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

HWND Child(HWND parent, const char* windowClass, DWORD style = 0) {
  return CreateWindowExA(0, windowClass, "", WS_CHILD | style, 0, 0, 100, 100, parent, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

UINT MeasuredHeight(HWND window) {
  MEASUREITEMSTRUCT measure{};
  measure.CtlType = ODT_COMBOBOX;
  // A starting value that a measurement must replace: if it were left at 1, the check for at least
  // 12 would fail.
  measure.itemHeight = 1;
  vq::MeasureListComboItem(window, &measure);
  return measure.itemHeight;
}

// A reference combo on a page of `window`, its entries kReferenceHeight pixels high.
HWND ReferenceCombo(HWND window) {
  // The combo sits two levels below the window, so finding the window it belongs to takes more
  // than its direct parent.
  HWND combo = Child(Child(window, "STATIC"), "COMBOBOX",
                     CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  SendMessageA(combo, CB_SETITEMHEIGHT, 0, kReferenceHeight);
  return combo;
}

}  // namespace

TEST_CASE("the pages of the window that keeps the reference follow it, others do not") {
  HWND sheet = Popup(nullptr);
  HWND page = Child(sheet, "STATIC");
  HWND stranger = Popup(nullptr);
  // Measured before a reference is set, this is the fallback height that the later checks compare
  // with.
  const UINT plain = MeasuredHeight(page);
  CHECK(plain >= 12);
  HWND reference = ReferenceCombo(sheet);
  REQUIRE(SendMessageA(reference, CB_GETITEMHEIGHT, 0, 0) == kReferenceHeight);
  vq::SetComboMeasureReference(reference);
  CHECK(MeasuredHeight(page) == kReferenceHeight);
  CHECK(MeasuredHeight(stranger) == plain);
  DestroyWindow(reference);
  CHECK(MeasuredHeight(page) == plain);  // a reference that went counts as none
  DestroyWindow(stranger);
  DestroyWindow(sheet);
}

TEST_CASE("with a main window, it keeps the reference for the pages of every window") {
  g_main = Popup(nullptr);
  vq::ShellServices services;
  // With a main window known, the options page follows a reference in the scan window, although
  // its own dialog is neither owned by nor related to that window.
  services.mainWindow = [] { return g_main; };
  vq::SetShellServices(services);
  HWND scanWindow = Popup(g_main);
  HWND optionsDialog = Popup(nullptr);
  HWND optionsPage = Child(optionsDialog, "STATIC");
  vq::SetComboMeasureReference(ReferenceCombo(scanWindow));
  CHECK(MeasuredHeight(optionsPage) == kReferenceHeight);
  CHECK(MeasuredHeight(scanWindow) == kReferenceHeight);
  // Emptying the services takes the main window away again, so the options page loses the
  // reference while the combo itself still exists.
  vq::SetShellServices(vq::ShellServices{});
  CHECK(MeasuredHeight(optionsPage) != kReferenceHeight);
  DestroyWindow(optionsDialog);
  DestroyWindow(scanWindow);
  DestroyWindow(g_main);
}

TEST_CASE("a list left with no entry chosen shows none, not the entry drawn before") {
  HWND popup = Popup(nullptr);
  HWND combo = Child(popup, "COMBOBOX", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Negative"));
  const vq::UniqueWindowDc screen = vq::TakeWindowDc(nullptr);
  const vq::UniqueCreatedDc dc(CreateCompatibleDC(screen.Get()));
  // Made compatible with the screen, because a new memory context holds a monochrome bitmap and
  // would yield a monochrome one.
  const vq::GdiObject<HBITMAP> field(CreateCompatibleBitmap(screen.Get(), 100, 20));
  const vq::UniqueSelection selected = vq::SelectInto(dc.Get(), field.Get());
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  // Counts the pixels that differ from the window background, so 0 means an empty field.
  const auto textPixels = [&] {
    int count = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 100; ++x) count += GetPixel(dc.Get(), x, y) != background ? 1 : 0;
    }
    return count;
  };
  const vq::IconComboItem noIcon{};
  for (const bool icons : {false, true}) {
    CAPTURE(icons);
    const RECT all{0, 0, 100, 20};
    SetBkColor(dc.Get(), background);
    // With no text, ETO_OPAQUE just fills the rectangle with the background colour set above.
    ExtTextOutA(dc.Get(), 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    REQUIRE(textPixels() == 0);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_COMBOBOX;
    draw.hwndItem = combo;
    draw.hDC = dc.Get();
    draw.rcItem = all;
    draw.itemState = ODS_COMBOBOXEDIT;
    // The icon painter gets a pointer to its item here, the list painter 0.
    draw.itemData = icons ? reinterpret_cast<ULONG_PTR>(&noIcon) : 0;
    const auto paint = icons ? vq::DrawIconComboItem : vq::DrawListComboItem;
    draw.itemID = 0;
    paint(&draw);
    REQUIRE(textPixels() > 0);
    // An item id of -1 stands for no selection. The field is not cleared in between, so the
    // painter itself must remove the text of entry 0.
    draw.itemID = static_cast<UINT>(-1);
    paint(&draw);
    CHECK(textPixels() == 0);
  }
  DestroyWindow(popup);
}
