// Entry heights of the owner-drawn combos: they follow the reference combo that the window
// the pages share keeps.
#include "ui/owner_drawn_combos.h"

#include <doctest/doctest.h>

#include <windows.h>

#include "ui/shell_services.h"

namespace {

constexpr UINT kReferenceHeight = 23;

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
  measure.itemHeight = 1;
  vq::MeasureListComboItem(window, &measure);
  return measure.itemHeight;
}

// A reference combo on a page of `window`, its entries kReferenceHeight pixels high.
HWND ReferenceCombo(HWND window) {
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
  services.mainWindow = [] { return g_main; };
  vq::SetShellServices(services);
  HWND scanWindow = Popup(g_main);
  HWND optionsDialog = Popup(nullptr);
  HWND optionsPage = Child(optionsDialog, "STATIC");
  vq::SetComboMeasureReference(ReferenceCombo(scanWindow));
  CHECK(MeasuredHeight(optionsPage) == kReferenceHeight);
  CHECK(MeasuredHeight(scanWindow) == kReferenceHeight);
  vq::SetShellServices(vq::ShellServices{});
  CHECK(MeasuredHeight(optionsPage) != kReferenceHeight);
  DestroyWindow(optionsDialog);
  DestroyWindow(scanWindow);
  DestroyWindow(g_main);
}
