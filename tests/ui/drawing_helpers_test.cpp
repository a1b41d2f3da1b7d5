/*
 * Exercises the drawing helpers on a real window and reads the result back pixel by pixel. Canvas
 * creates the window with three child items, lets them paint, and fills one of them white as the
 * drawing surface; its destructor removes them. Cases then draw into that item, change fonts and
 * texts of the label, or run the popup menu of the button. Device contexts and selections are kept
 * in short scopes so that they are released before the next step reads or reuses the same object.
 * The cases need a desktop on which the window can be shown.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/module_instance.h"
#include "core/win32_handles.h"
#include "ui/bitmap_drawing.h"
#include "ui/dialog_driver.h"
#include "ui/dib_section.h"
#include "ui/drawing_helpers.h"
#include "ui/gdi_handles.h"
#include "ui/menu_button.h"
#include "ui/resource_ids.h"

namespace vq {
namespace {

constexpr int kCanvasId = 100;
constexpr int kButtonId = 101;
constexpr int kLabelId = 102;

// A shown window with a white canvas item, a push button and a narrow label.
struct Canvas {
  // The window must exist before Child is called, since Child uses it as the parent.
  Canvas() {
    window = CreateWindowExA(0, "STATIC", "drawing helpers", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60,
                             60, 320, 200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    item = Child("STATIC", "", 10, 10, 120, 100, kCanvasId);
    Child("BUTTON", "Options", 150, 10, 80, 24, kButtonId);
    Child("STATIC", "", 150, 50, 60, 16, kLabelId);
    SetForegroundWindow(window);
    // Pending paint messages are handled before the white fill. Otherwise the item would paint
    // itself later and wipe out what a case has drawn.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    FillItemRect(window, kCanvasId, nullptr, nullptr, RGB(255, 255, 255));
  }
  // Destroying a window also destroys its children, so the items need no cleanup of their own.
  ~Canvas() { DestroyWindow(window); }
  // For a child window the menu argument carries the item's id, by which GetDlgItem and the
  // helpers find it.
  HWND Child(const char* cls, const char* text, int x, int y, int w, int h, int id) const {
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE, x, y, w, h, window,
                           reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleA(nullptr),
                           nullptr);
  }
  // The temporary context lives until the end of the full expression, so it is released after
  // GetPixel has read from it.
  [[nodiscard]] COLORREF At(int x, int y) const { return GetPixel(TakeWindowDc(item).Get(), x, y); }
  // Pixels come row by row, so two areas of equal size can be compared with ==. Each pixel takes a
  // context of its own, which makes large areas slow.
  [[nodiscard]] std::vector<COLORREF> Area(int width, int height) const {
    std::vector<COLORREF> pixels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixels.push_back(At(x, y));
    }
    return pixels;
  }
  HWND window;
  HWND item;
};

TEST_CASE("the sunken frame draws shadow on the left and top and white on the right and bottom") {
  Canvas canvas;
  FillItemRect(canvas.window, kCanvasId, nullptr, nullptr, RGB(0, 0, 255));
  DrawSunkenFrame(canvas.window, kCanvasId, 0, 0, 10, 10);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF white = RGB(255, 255, 255);
  // The loop ranges settle the shared corners: top left (0, 0) and bottom left (0, 9) are shadow,
  // top right (9, 0) and bottom right (9, 9) are white.
  for (int i = 1; i <= 9; ++i) CHECK(canvas.At(0, i) == shadow);
  for (int i = 0; i <= 8; ++i) CHECK(canvas.At(i, 0) == shadow);
  for (int i = 0; i <= 8; ++i) CHECK(canvas.At(9, i) == white);
  for (int i = 1; i <= 9; ++i) CHECK(canvas.At(i, 9) == white);
  // The frame does not fill its inside, and (10, 10) already lies beyond its 10 x 10 pixels.
  CHECK(canvas.At(5, 5) == RGB(0, 0, 255));
  CHECK(canvas.At(10, 10) == RGB(0, 0, 255));
}

TEST_CASE("an inverted outline drawn twice restores the picture") {
  Canvas canvas;
  // The fill ends at column 29, so the outline from 5 to 35 crosses both the colour and the white
  // beside it.
  RECT left{0, 0, 30, 40};
  FillItemRect(canvas.window, kCanvasId, nullptr, &left, RGB(10, 200, 30));
  const auto before = canvas.Area(40, 40);
  DrawInvertedRect(canvas.window, kCanvasId, 5, 5, 35, 30, nullptr);
  // Inverting takes each channel from 255: 10, 200, 30 becomes 245, 55, 225.
  CHECK(canvas.At(5, 5) == RGB(245, 55, 225));
  CHECK(canvas.At(35, 20) == RGB(0, 0, 0));  // white inverted beside the fill
  CHECK(canvas.At(20, 20) == RGB(10, 200, 30));
  {
    // This time the caller supplies the context. The block releases it before the area is read
    // again.
    const UniqueWindowDc dc = TakeWindowDc(canvas.item);
    DrawInvertedRect(canvas.window, kCanvasId, 5, 5, 35, 30, dc.Get());
    CHECK(GetROP2(dc.Get()) == R2_NOT);  // a context passed in stays in the NOT mode
  }
  // The area reaches past column 35 and row 30, so it holds the whole outline. Inverting a pixel
  // twice gives back its first value.
  CHECK(canvas.Area(40, 40) == before);
}

TEST_CASE("a masked bitmap shows through the black of its mask only") {
  Canvas canvas;
  FillItemRect(canvas.window, kCanvasId, nullptr, nullptr, RGB(0, 0, 255));
  // Declared outside the block because the bitmap is needed after the contexts used to paint it
  // are gone.
  GdiObject<HBITMAP> picture;
  {
    const UniqueWindowDc screen = TakeWindowDc(canvas.item);
    picture.Reset(CreateCompatibleBitmap(screen.Get(), 8, 4));
    // GDI lets a bitmap be selected into one context at a time, so this selection must end with
    // the block before the helper can select the picture itself.
    const MemoryDcSelection memory(screen.Get(), picture.Get());
    RECT all{0, 0, 8, 4};
    const GdiObject<HBRUSH> red(CreateSolidBrush(RGB(255, 0, 0)));
    FillRect(memory.Dc(), &all, red.Get());
  }
  // Monochrome rows padded to 16 bits, leftmost pixel in the high bit: the left four pixels
  // black (0), the right four white (1).
  const BYTE rows[8] = {0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0};
  GdiObject<HBITMAP> mask(CreateBitmap(8, 4, 1, 1, rows));
  // Much larger than the 8 x 4 bitmap, to show that the rectangle gives the position but does not
  // stretch the picture.
  RECT at{20, 20, 40, 40};
  // The mask is handed over with its ownership; the picture is lent and stays with the caller.
  REQUIRE(BlitMaskedBitmap(canvas.item, picture.Get(), 0, &at, 0, std::move(mask),
                           TakeWindowDc(canvas.item).Get()));
  // Columns 20 to 23 lie under the black half of the mask and turn red. Columns 24 to 27 lie under
  // the white half and keep the blue background.
  CHECK(canvas.At(20, 20) == RGB(255, 0, 0));
  CHECK(canvas.At(23, 23) == RGB(255, 0, 0));
  CHECK(canvas.At(24, 20) == RGB(0, 0, 255));
  CHECK(canvas.At(27, 23) == RGB(0, 0, 255));
  CHECK(canvas.At(20, 24) == RGB(0, 0, 255));  // the bitmap's own height, not the rectangle's
  // The caller's bitmap is unchanged.
  RECT whole{0, 0, 8, 4};
  // Draws the whole picture without the mask. Column 6 belongs to the half that was masked out
  // before, so red there shows that the picture kept its pixels.
  REQUIRE(BlitBitmapAtOrigin(canvas.item, TakeWindowDc(canvas.item).Get(), picture.Get(), 0, &whole,
                             SRCCOPY));
  CHECK(canvas.At(6, 2) == RGB(255, 0, 0));
}

TEST_CASE("a bitmap resource is copied into the item as the module holds it") {
  Canvas canvas;
  // Loaded separately from the helper under test, as the reference to compare with.
  GdiObject<HBITMAP> expected(
      LoadDialogBitmap(ModuleInstance(), MAKEINTRESOURCEA(IDB_PIPETTE_RGB)));
  REQUIRE(expected);
  BITMAP size{};
  GetObjectA(expected.Get(), sizeof size, &size);
  // Exactly the size of the bitmap, set off from the corner so that a wrong origin shows.
  RECT target{5, 7, 5 + size.bmWidth, 7 + size.bmHeight};
  BitmapBlit blit;
  blit.window = canvas.item;
  blit.resourceId = IDB_PIPETTE_RGB;
  // The request keeps the address of the rectangle, which must therefore live until BlitBitmap has
  // run.
  blit.target = &target;
  blit.asDialogBitmap = true;
  REQUIRE(BlitBitmap(blit));
  // With no window context to match, the memory context is made for the screen. It is used just
  // for reading the reference pixels.
  const MemoryDcSelection memory(nullptr, expected.Get());
  int differing = 0;
  int inked = 0;
  for (int y = 0; y < size.bmHeight; ++y) {
    for (int x = 0; x < size.bmWidth; ++x) {
      const COLORREF want = GetPixel(memory.Dc(), x, y);
      differing += canvas.At(5 + x, 7 + y) != want;
      // Pixels unlike the button face count as drawn. Without this count, two blank pictures would
      // agree and the comparison would prove nothing.
      inked += want != GetSysColor(COLOR_BTNFACE);
    }
  }
  CHECK(differing == 0);
  CHECK(inked > 0);  // the glyph is not blank
  CHECK(canvas.At(4, 7) == RGB(255, 255, 255));

  blit.resourceId = 31999;  // no such bitmap
  CHECK_FALSE(BlitBitmap(blit));
}

TEST_CASE("a text box draws on a transparent background and restores the context") {
  Canvas canvas;
  FillItemRect(canvas.window, kCanvasId, nullptr, nullptr, RGB(0, 128, 0));
  {
    const UniqueWindowDc dc = TakeWindowDc(canvas.item);
    // The helper needs a transparent background while it draws, so starting from OPAQUE reveals
    // whether it puts the old mode back.
    SetBkMode(dc.Get(), OPAQUE);
    HGDIOBJ font = GetCurrentObject(dc.Get(), OBJ_FONT);
    // The box is far narrower than the text, which the last loop of this case relies on.
    DrawTextBox(canvas.item, "Wide text", 2, 2, 4, 16,
                static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), dc.Get(), DT_LEFT);
    CHECK(GetBkMode(dc.Get()) == OPAQUE);
    CHECK(GetCurrentObject(dc.Get(), OBJ_FONT) == font);
  }
  int ink = 0;
  int other = 0;
  for (int y = 2; y < 18; ++y) {
    for (int x = 2; x < 80; ++x) {
      const COLORREF c = canvas.At(x, y);
      // Text is black by default, so black pixels on the green fill can only come from letters.
      ink += c == RGB(0, 0, 0);
      other += c == RGB(255, 255, 255);  // the context's background colour
    }
  }
  CHECK(ink > 20);
  CHECK(other == 0);  // no opaque box behind the letters
  // Starts at column 20, well to the right of the box.
  int beyondBox = 0;
  for (int y = 2; y < 18; ++y)
    for (int x = 20; x < 80; ++x) beyondBox += canvas.At(x, y) == RGB(0, 0, 0);
  CHECK(beyondBox > 0);  // the text is not clipped to its box
}

TEST_CASE("item fonts follow the point size and keep the window font otherwise") {
  Canvas canvas;
  // The last two arguments are bold and italic. The caller owns the returned font, while the label
  // just refers to it.
  GdiObject<HFONT> sized = SetItemFont(canvas.window, kLabelId, 12, "Arial", true, false);
  REQUIRE(sized);
  LOGFONTA font{};
  GetObjectA(sized.Get(), sizeof font, &font);
  const int dpi = GetDeviceCaps(TakeWindowDc(nullptr).Get(), LOGPIXELSY);
  // A negative height asks for the character height without internal leading. At 96 dots per inch,
  // 12 points are 12 * 96 / 72 = 16 pixels.
  CHECK(font.lfHeight == -MulDiv(12, dpi, 72));
  if (dpi == 96) CHECK(font.lfHeight == -16);
  CHECK(font.lfWeight == FW_BOLD);
  CHECK(std::string(font.lfFaceName) == "Arial");
  CHECK(reinterpret_cast<HFONT>(SendDlgItemMessageA(canvas.window, kLabelId, WM_GETFONT, 0, 0)) ==
        sized.Get());

  LOGFONTA system{};
  GetObjectA(GetStockObject(SYSTEM_FONT), sizeof system, &system);
  // Size 0 and no face name: the height is expected to match the system font, not the 12-point
  // Arial set above, with italic added.
  GdiObject<HFONT> kept = SetItemFont(canvas.window, kLabelId, 0, nullptr, false, true);
  GetObjectA(kept.Get(), sizeof font, &font);
  CHECK(font.lfHeight == system.lfHeight);
  CHECK(font.lfItalic);
}

TEST_CASE("text fitted to an item is shortened with an ellipsis") {
  Canvas canvas;
  HWND label = GetDlgItem(canvas.window, kLabelId);
  // Measures in the label's own font, as the text has to fit in that font.
  const auto width = [&](const std::string& text) {
    const WindowFontDc dc(label);
    SIZE extent{};
    GetTextExtentPoint32A(dc.Get(), text.c_str(), int(text.size()), &extent);
    return extent.cx;
  };
  RECT client;
  GetClientRect(label, &client);
  std::string path = "C:\\Pictures\\Holidays\\Coast\\film scans\\roll 12\\frame 0034.tif";
  // The text is shortened in place. False selects the path style, which drops folders from the
  // middle.
  FitTextToItem(canvas.window, kLabelId, path, false);
  // The path ellipsis keeps the file name whole, even where that alone is too wide.
  CHECK(path.find("...") != std::string::npos);
  // The full path has 60 characters, so this means that something was removed.
  CHECK(path.size() < 60);
  CHECK(path.substr(path.size() - 14) == "frame 0034.tif");
  std::string sentence = "A sentence far too long for the narrow label beside the button";
  // True cuts at the end instead, so the beginning of the sentence survives.
  FitTextToItem(canvas.window, kLabelId, sentence, true);
  CHECK(sentence.size() > 3);
  CHECK(sentence.substr(sentence.size() - 3) == "...");
  CHECK(sentence.rfind("A sen", 0) == 0);
  // A client rectangle starts at 0, so its right edge is the width available.
  CHECK(width(sentence) <= client.right);
  std::string shortText = "ok";
  FitTextToItem(canvas.window, kLabelId, shortText, true);
  CHECK(shortText == "ok");
}

TEST_CASE("menu item texts are cut to the capacity") {
  const UniqueMenu menu(CreatePopupMenu());
  AppendMenuA(menu.Get(), MF_STRING, 1, "Settings");
  AppendMenuA(menu.Get(), MF_SEPARATOR, 0, nullptr);
  char buffer[16] = "untouched";
  // The capacity includes the terminator: 5 leaves room for four letters. The 1 is the command id,
  // as position 1 would be the separator.
  GetMenuItemText(menu.Get(), 1, buffer, 5);
  CHECK(std::string(buffer) == "Sett");
  std::strcpy(buffer, "untouched");
  // No item has the id 2, and a failed lookup leaves the buffer as it was.
  GetMenuItemText(menu.Get(), 2, buffer, sizeof buffer);
  CHECK(std::string(buffer) == "untouched");
}

// Acts on the popup menu from inside its tracking loop: chooses its second item, or
// dismisses it.
bool chooseSecond = false;
// A timer without a window is dispatched by whichever message loop is running, here the menu's
// own. Until the popup is visible the callback returns and waits for the next tick; then it stops
// the timer so that it acts once. "#32768" is the window class of popup menus.
void CALLBACK ActOnMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND popup = FindWindowA("#32768", nullptr);
  if (!popup || !IsWindowVisible(popup)) return;
  KillTimer(nullptr, timer);
  if (chooseSecond) {
    test::SaveWindowShot(GetForegroundWindow(), "menu_button_owner");
    test::SaveWindowShot(popup, "menu_button_popup");
    // The first Down highlights the first item, the second Down the second, and Return chooses it.
    // The keys are posted, so the menu loop handles them after this callback has returned.
    for (WORD key : {WORD(VK_DOWN), WORD(VK_DOWN), WORD(VK_RETURN)})
      PostMessageA(popup, WM_KEYDOWN, key, 0);
  } else {
    EndMenu();
  }
}

TEST_CASE("a menu button remembers the command chosen last") {
  Canvas canvas;
  CHECK_FALSE(TrackMenuButton(canvas.window, kButtonId));  // no record: nothing shown
  CHECK(GetMenuButtonChoice(canvas.window, kButtonId) == 0);

  // Gives the button its record; before that there is no menu to fill and no choice to remember.
  REQUIRE(AttachMenuButton(canvas.window, kButtonId));
  HMENU menu = GetButtonMenu(canvas.window, kButtonId);
  REQUIRE(menu);
  AppendMenuA(menu, MF_STRING, 4001, "Small");
  AppendMenuA(menu, MF_STRING, 4002, "Large");
  // Longer than the text buffer, so it is cut to 127 characters plus the terminator.
  const std::string longText(200, 'x');
  SetMenuButtonText(canvas.window, kButtonId, longText.c_str());
  char text[kMenuButtonTextCapacity];
  GetMenuButtonText(canvas.window, kButtonId, text);
  CHECK(std::string(text) == longText.substr(0, 127));

  chooseSecond = true;
  // The timer is started first because TrackMenuButton does not return until the menu has closed.
  SetTimer(nullptr, 0, 50, ActOnMenu);
  CHECK(TrackMenuButton(canvas.window, kButtonId));
  CHECK(GetMenuButtonChoice(canvas.window, kButtonId) == 4002);

  chooseSecond = false;
  SetTimer(nullptr, 0, 50, ActOnMenu);
  // Dismissing the menu returns false and keeps the earlier choice.
  CHECK_FALSE(TrackMenuButton(canvas.window, kButtonId));
  CHECK(GetMenuButtonChoice(canvas.window, kButtonId) == 4002);

  // Detaching drops the record, so the queries answer as they did before it was attached.
  DetachMenuButton(canvas.window, kButtonId);
  CHECK(GetButtonMenu(canvas.window, kButtonId) == nullptr);
  CHECK(GetMenuButtonChoice(canvas.window, kButtonId) == 0);
}

}  // namespace
}  // namespace vq
