#include "ui/dialog_items.h"

#include <commctrl.h>
#include <doctest/doctest.h>

#include <cstring>
#include <string>

#include "ui/gdi_handles.h"
#include "ui/message_dialogs.h"

namespace {

enum TestItem : int {
  kEdit = 101,
  kCombo = 102,
  kSlider = 103,
  kLabel = 104,
  kMissing = 999,
};

INT_PTR CALLBACK IgnoreAll(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A small modeless dialog made in memory, with one control of each kind the helpers serve.
class TestDialog {
 public:
  TestDialog() {
    InitCommonControls();
    struct alignas(4) Template {
      DLGTEMPLATE header;
      WORD menu, windowClass, title;
    } blank{};
    blank.header.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    blank.header.cx = 200;
    blank.header.cy = 120;
    dialog_ =
        CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &blank.header, nullptr, IgnoreAll, 0);
    Add("EDIT", "", ES_AUTOHSCROLL | WS_BORDER, kEdit, 10, 10, 120, 22);
    Add("COMBOBOX", "", CBS_DROPDOWNLIST, kCombo, 10, 40, 120, 200);
    Add(TRACKBAR_CLASSA, "", TBS_HORZ, kSlider, 10, 70, 120, 26);
    Add("STATIC", "Film strip", SS_LEFT, kLabel, 10, 100, 40, 16);
  }
  ~TestDialog() { DestroyWindow(dialog_); }
  TestDialog(const TestDialog&) = delete;
  TestDialog& operator=(const TestDialog&) = delete;

  [[nodiscard]] HWND Handle() const { return dialog_; }
  [[nodiscard]] HWND Item(int id) const { return GetDlgItem(dialog_, id); }
  [[nodiscard]] std::string Text(int id) const {
    char text[256] = {};
    GetDlgItemTextA(dialog_, id, text, sizeof text);
    return text;
  }
  void SetText(int id, const char* text) const { SetDlgItemTextA(dialog_, id, text); }

 private:
  void Add(const char* windowClass, const char* text, DWORD style, int id, int x, int y, int w,
           int h) {
    HWND item = CreateWindowExA(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                dialog_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleA(nullptr), nullptr);
    SendMessageA(item, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 TRUE);
  }

  HWND dialog_ = nullptr;
};

RECT ParentRect(HWND item) {
  RECT rect;
  GetWindowRect(item, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(item), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace

TEST_CASE("geometry helpers act on the window for id 0 and refuse an id that names no item") {
  TestDialog dialog;
  HWND window = dialog.Handle();
  REQUIRE(window != nullptr);
  RECT own;
  RECT seen;
  GetWindowRect(window, &own);
  REQUIRE(vq::ItemWindowRect(window, 0, &seen));
  CHECK(std::memcmp(&own, &seen, sizeof own) == 0);
  CHECK(vq::PointInItem(window, 0, POINT{own.left + 1, own.top + 1}));

  RECT untouched{1, 2, 3, 4};
  CHECK_FALSE(vq::ItemWindowRect(window, kMissing, &untouched));
  CHECK_FALSE(vq::ItemClientRect(window, kMissing, &untouched));
  CHECK_FALSE(vq::MoveItemToRect(window, kMissing, RECT{0, 0, 5, 5}, false, false));
  CHECK_FALSE(vq::ResizeItem(window, kMissing, 5, 5, false, false));
  CHECK_FALSE(vq::EnableItem(window, kMissing, false));
  CHECK_FALSE(vq::PointInItem(window, kMissing, POINT{own.left + 1, own.top + 1}));

  // Screen rectangles land in the item's parent coordinates; a resize keeps the corner.
  RECT client;
  GetClientRect(window, &client);
  MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
  const RECT onScreen{client.left + 20, client.top + 30, client.left + 90, client.top + 50};
  REQUIRE(vq::MoveItemToRect(window, kLabel, onScreen, true, true));
  RECT placed = ParentRect(dialog.Item(kLabel));
  CHECK(placed.left == 20);
  CHECK(placed.top == 30);
  CHECK(placed.right == 90);
  REQUIRE(vq::ResizeItem(window, kLabel, 33, 44, true, true));
  placed = ParentRect(dialog.Item(kLabel));
  CHECK(placed.left == 20);
  CHECK(placed.top == 30);
  CHECK(placed.right - placed.left == 33);
  CHECK(placed.bottom - placed.top == 44);

  vq::ShortRect size{};
  REQUIRE(vq::ItemClientSize(window, kLabel, &size));
  CHECK(size.bottom == 44);
  CHECK(size.right == 33);

  // The label's width follows its text, measured in its own font.
  REQUIRE(vq::FitItemWidthToText(window, kLabel));
  SIZE extent{};
  GetTextExtentPoint32A(
      vq::WindowFontDc(dialog.Item(kLabel), GetStockObject(DEFAULT_GUI_FONT)).Get(), "Film strip",
      10, &extent);
  placed = ParentRect(dialog.Item(kLabel));
  CHECK(placed.left == 20);
  CHECK(placed.right - placed.left == extent.cx);
}

TEST_CASE("a window wider than the desktop is centred against the desktop's right edge") {
  TestDialog dialog;
  RECT desktop;
  REQUIRE(vq::GetDesktopRect(&desktop));
  const int width = desktop.right - desktop.left + 100;
  SetWindowPos(dialog.Handle(), nullptr, 0, 0, width, 100, SWP_NOMOVE | SWP_NOZORDER);
  TestDialog reference;
  REQUIRE(vq::CenterOnParent(dialog.Handle(), reference.Handle()));
  RECT placed;
  GetWindowRect(dialog.Handle(), &placed);
  CHECK(placed.left == desktop.right - width);
  CHECK(placed.right - placed.left == width);
}

TEST_CASE("combo boxes are addressed by 1-based positions and matched exactly") {
  TestDialog dialog;
  HWND window = dialog.Handle();
  for (const char* text : {"Slide", "Negative", "negative", "Black and white"})
    vq::ComboAddString(window, kCombo, text);
  REQUIRE(vq::ComboGetCount(window, kCombo) == 4);
  CHECK(vq::ComboGetSelection(window, kCombo) == 0);

  vq::ComboSetSelection(window, kCombo, 2);
  for (int position : {0, -1}) {
    vq::ComboSetSelection(window, kCombo, position);
    CHECK(vq::ComboGetSelection(window, kCombo) == 2);
  }
  CHECK(vq::ComboFindText(window, kCombo, "negative") == 3);
  CHECK(vq::ComboFindText(window, kCombo, "Negativ") == 0);
  CHECK(vq::ComboSelectText(window, kCombo, "Negative"));  // already the selection
  CHECK(vq::ComboGetSelection(window, kCombo) == 2);
  CHECK(vq::ComboSelectText(window, kCombo, "Black and white"));
  CHECK(vq::ComboGetSelection(window, kCombo) == 4);
  CHECK_FALSE(vq::ComboSelectText(window, kCombo, "Colour"));

  char text[vq::kItemTextCapacity];
  CHECK(vq::ComboGetItemText(window, kCombo, 1, text) == 5);
  CHECK(std::string(text) == "Slide");
  CHECK(vq::ComboGetItemText(window, kCombo, 9, text) == 0);
  CHECK(text[0] == '\0');
  // A text longer than the buffer is cut to 255 characters, not written past it.
  const std::string longText(400, 'x');
  vq::ComboAddString(window, kCombo, longText.c_str());
  CHECK(vq::ComboGetItemText(window, kCombo, 5, text) == 255);
  CHECK(std::strlen(text) == 255);

  for (int index = 0; index < 4; ++index) vq::ComboSetItemData(window, kCombo, index, 10 + index);
  CHECK(vq::ComboSelectByData(window, kCombo, 11));
  CHECK(vq::ComboGetSelection(window, kCombo) == 2);
  CHECK_FALSE(vq::ComboSelectByData(window, kCombo, 99));
  // The greyed flag is set and cleared by the data without it.
  REQUIRE(vq::ComboFlagItemData(window, kCombo, 12, false));
  CHECK(vq::ComboGetItemData(window, kCombo, 2) == (12 | vq::kComboItemGreyed));
  REQUIRE(vq::ComboFlagItemData(window, kCombo, 12, true));
  CHECK(vq::ComboGetItemData(window, kCombo, 2) == 12);

  vq::ComboReset(window, kCombo);
  CHECK(vq::ComboGetCount(window, kCombo) == 0);
  CHECK_FALSE(vq::ComboSelectText(window, kCombo, "Slide"));
}

TEST_CASE("slider fractions are clamped to the range") {
  TestDialog dialog;
  HWND window = dialog.Handle();
  SendMessageA(dialog.Item(kSlider), TBM_SETRANGE, TRUE, MAKELPARAM(10, 110));
  struct Case {
    double fraction;
    LRESULT position;
  };
  for (const Case& c : {Case{1.2, 110}, Case{-0.5, 10}, Case{0.5, 60}, Case{0.333, 43}}) {
    vq::SetSliderFraction(window, kSlider, c.fraction);
    CHECK(SendMessageA(dialog.Item(kSlider), TBM_GETPOS, 0, 0) == c.position);
  }
  CHECK(vq::GetSliderFraction(window, kSlider) == doctest::Approx(0.33));
  SendMessageA(dialog.Item(kSlider), TBM_SETRANGE, TRUE, MAKELPARAM(5, 5));
  CHECK(vq::GetSliderFraction(window, kSlider) == 0.0);
}

TEST_CASE("field setters rewrite a field only when its shown value differs") {
  TestDialog dialog;
  HWND window = dialog.Handle();
  using Setter = bool (*)(HWND);
  struct Case {
    const char* shown;
    Setter set;
    bool result;
    const char* after;
  };
  const Case cases[] = {
      {"", [](HWND w) { return vq::SetItemIntIfChanged(w, kEdit, 42, false); }, true, "42"},
      {"42", [](HWND w) { return vq::SetItemIntIfChanged(w, kEdit, 42, false); }, true, "42"},
      {"-7", [](HWND w) { return vq::SetItemIntIfChanged(w, kEdit, static_cast<UINT>(-8), true); },
       true, "-8"},
      {"", [](HWND w) { return vq::UpdateItemInt(w, kEdit, 5, false, false); }, false, ""},
      {"abc", [](HWND w) { return vq::UpdateItemInt(w, kEdit, 5, false, false); }, false, "abc"},
      {"4", [](HWND w) { return vq::UpdateItemInt(w, kEdit, 5, false, false); }, true, "5"},
      {"abc", [](HWND w) { return vq::UpdateItemInt(w, kEdit, 5, false, true); }, true, "5"},
      {"12", [](HWND w) { return vq::SetItemLongIfChanged(w, kEdit, 13, true); }, true, "13 "},
      {"13 ", [](HWND w) { return vq::SetItemLongIfChanged(w, kEdit, 13, true); }, true, "13 "},
      {"Roll 1", [](HWND w) { return vq::SetItemTextIfChanged(w, kEdit, "Roll 1"); }, true,
       "Roll 1"},
      {"Roll 1", [](HWND w) { return vq::SetItemTextIfChanged(w, kEdit, "Roll 2"); }, true,
       "Roll 2"},
      {"Roll 1",
       [](HWND w) {
         vq::CountedString text{};
         return vq::SetItemPStringIfChanged(w, kEdit, vq::CountedFromC(text, "Roll 1"));
       },
       false, "Roll 1"},
      {"",
       [](HWND w) {
         vq::CountedString text{};
         return vq::SetItemPStringIfChanged(w, kEdit, vq::CountedFromC(text, "Roll 3"));
       },
       true, "Roll 3"},
      {"1.50", [](HWND w) { return vq::SetItemFloatIfChanged(w, kEdit, 1.504, 2); }, false, "1.50"},
      {"1,50", [](HWND w) { return vq::SetItemFloatIfChanged(w, kEdit, 1.504, 2); }, false, "1,50"},
      {"1.50", [](HWND w) { return vq::SetItemFloatIfChanged(w, kEdit, 1.511, 2); }, true, "1.51"},
      {"", [](HWND w) { return vq::SetItemFloatIfChanged(w, kEdit, 0.0, 2); }, true, "0.00"},
      {"2.2", [](HWND w) { return vq::SetItemFloatIfChanged(w, kEdit, 2.25, 0); }, false, "2.2"},
      {"", [](HWND w) { return vq::SetItemFloat(w, kEdit, 2.26, 1); }, true, "2.3"},
      {"2.5", [](HWND w) { return vq::SetItemFloat(w, kEdit, 2.5, 1); }, true, "2.5"},
  };
  for (const Case& c : cases) {
    CAPTURE(c.shown);
    dialog.SetText(kEdit, c.shown);
    CHECK(c.set(window) == c.result);
    CHECK(dialog.Text(kEdit) == c.after);
  }

  vq::CountedString read{};
  dialog.SetText(kEdit, "");
  CHECK(vq::GetItemPString(window, kEdit, read) == 0);
  dialog.SetText(kEdit, "Roll 4");
  CHECK(vq::GetItemPString(window, kEdit, read) != 0);
  CHECK(read[0] == 6);
  CHECK(std::memcmp(read + 1, "Roll 4", 6) == 0);
}

TEST_CASE("a cloned item copies class, text, styles and font, offset by the asked amount") {
  TestDialog dialog;
  HWND window = dialog.Handle();
  HWND clone = vq::CloneItem(window, kLabel, 201, 15, 5);
  REQUIRE(clone != nullptr);
  CHECK(GetDlgItem(window, 201) == clone);
  char className[64];
  GetClassNameA(clone, className, sizeof className);
  CHECK(std::string(className) == "Static");
  CHECK(dialog.Text(201) == "Film strip");
  CHECK(GetWindowLongPtrA(clone, GWL_STYLE) == GetWindowLongPtrA(dialog.Item(kLabel), GWL_STYLE));
  CHECK(SendMessageA(clone, WM_GETFONT, 0, 0) ==
        SendMessageA(dialog.Item(kLabel), WM_GETFONT, 0, 0));
  const RECT from = ParentRect(dialog.Item(kLabel));
  const RECT to = ParentRect(clone);
  CHECK(to.left == from.left + 15);
  CHECK(to.top == from.top + 5);
  CHECK(to.right - to.left == from.right - from.left);

  REQUIRE(vq::EnableItem(window, 201, false));
  CHECK_FALSE(IsWindowEnabled(clone));

  vq::SetItemUserData(window, 201, 0x5EED);
  CHECK(GetWindowLongPtrA(clone, GWLP_USERDATA) == 0x5EED);
}
