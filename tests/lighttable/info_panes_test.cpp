// The info pane that shows a file by its path: one item for a file however often it is
// named, its picture drawn into the pane, and the placeholder while it has no file; the EXIF
// pane that reads a file once and shows its rows.
#include <doctest/doctest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "color/profile_refs.h"
#include "core/win32_handles.h"
#include "formats/sample_images.h"
#include "lighttable/exif_pane.h"
#include "lighttable/info_pane.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/resource_ids.h"
#include "ui/bitmap_drawing.h"
#include "ui/gdi_bitmaps.h"
#include "ui/gdi_handles.h"

namespace vq {
namespace {

constexpr int kPaneId = 100;

// Pixels of the control's middle row that differ from the pane's background.
int DrawnPixels(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  const UniqueWindowDc dc = TakeWindowDc(control);
  int drawn = 0;
  for (int x = 4; x < client.right - 4; ++x)
    if (GetPixel(dc.Get().dc, x, client.bottom / 2) != GetSysColor(COLOR_BTNFACE)) ++drawn;
  return drawn;
}

struct PaneWindow {
  HWND window = nullptr;
  HWND control = nullptr;
  PaneWindow() {
    window = CreateWindowExA(0, "STATIC", "Info pane", WS_POPUP | WS_VISIBLE, 40, 40, 320, 320,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    control = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 220, 220, window,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPaneId)),
                              GetModuleHandleA(nullptr), nullptr);
  }
  ~PaneWindow() { DestroyWindow(window); }
};

TEST_CASE("a file given by its path gets one item, and its picture fills the pane") {
  test::ScratchFolder folder;
  const std::string picture = folder.File("shot.jpg").string();
  test::WriteJpeg8(picture, 160, 120, 3, false);
  PaneWindow w;
  LightTablePaneHost host;
  InfoGridPane pane(w.window, kPaneId, nullptr);
  pane.SetHost(&host);
  pane.SetDisplaySize(kInfoFitToPane);
  pane.SetPlaceholderBitmap(IDB_LT_PLACEHOLDER);
  CHECK(pane.Item() == nullptr);

  CHECK(pane.SetInfoFile(picture));
  ThumbnailItem* const item = pane.Item();
  REQUIRE(item != nullptr);
  CHECK_FALSE(pane.SetInfoFile(picture));  // the same file: the same item
  CHECK(pane.Item() == item);
  pane.ShowInfoFile();
  const int shown = DrawnPixels(w.control);
  CHECK(shown > 100);  // the picture across the pane

  CHECK(pane.SetInfoFile(""));
  CHECK(pane.Item() == nullptr);
  pane.ShowInfoFile();
  pane.Paint();
  CHECK(DrawnPixels(w.control) < shown);  // the placeholder is smaller than the pane
}

TEST_CASE("a picture that carries a colour profile shows matched to the display") {
  // The display's matching paints the picture it is given one colour, so its work shows.
  static int matches = 0;
  matches = 0;
  LightTableShell shell;
  shell.matchBitmapToDisplay = [](HBITMAP bitmap, ColorProfileRef& profile, HWND window) {
    ++matches;
    CHECK(profile.IsValid());
    CHECK(window != nullptr);
    const MemoryDcSelection dc(nullptr, bitmap);
    const GdiObject<HBRUSH> green(CreateSolidBrush(RGB(0, 200, 0)));
    const RECT all{0, 0, BitmapSize(bitmap).cx, BitmapSize(bitmap).cy};
    FillRect(dc.Dc(), &all, green.Get());
    return true;
  };
  SetLightTableShell(std::move(shell));
  test::ScratchFolder folder;
  std::vector<std::uint8_t> icc = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
  icc.resize(icc.size() + 128, 7);
  const test::JpegMarkerBlock profile[] = {{0xE2, icc}};
  const std::string tagged = folder.File("tagged.jpg").string();
  const std::string plain = folder.File("plain.jpg").string();
  test::WriteJpeg8(tagged, 160, 120, 3, false, profile);
  test::WriteJpeg8(plain, 160, 120, 3, false);
  // A colour-managed grid keeps the item's profile; another leaves it to the pane.
  for (const bool managed : {true, false}) {
    CAPTURE(managed);
    matches = 0;
    PaneWindow w;
    LightTablePaneHost host;
    InfoGridPane pane(w.window, kPaneId, nullptr);
    pane.SetHost(&host);
    pane.SetDisplaySize(kInfoFitToPane);
    pane.SetGridColorManaged(managed);
    const auto middle = [&] {
      const UniqueWindowDc dc = TakeWindowDc(w.control);
      return GetPixel(dc.Get().dc, 110, 110);
    };
    REQUIRE(pane.SetInfoFile(tagged));
    pane.ShowInfoFile();
    CHECK(matches == 1);
    CHECK(middle() == RGB(0, 200, 0));
    // Without a profile the picture is shown as the file gives it.
    REQUIRE(pane.SetInfoFile(plain));
    pane.ShowInfoFile();
    CHECK(matches == 1);
    CHECK(middle() != RGB(0, 200, 0));
    CHECK(middle() != GetSysColor(COLOR_BTNFACE));
  }
  SetLightTableShell({});
}

TEST_CASE("the EXIF pane reads a file once, and a file without fields leaves it empty") {
  PaneWindow w;
  ExifPane pane(w.window, kPaneId, nullptr);
  int reads = 0;
  pane.SetExifReader([&](const std::string& path, std::span<ExifFieldEntry> rows) {
    ++reads;
    if (path != "camera.jpg") return false;
    for (ExifFieldEntry& row : rows) {
      if (row.tag != 271 || row.subTag != 0) continue;
      row.value = {'T', 'e', 's', 't', 0};
      row.valueLength = 5;
      row.valueType = 2;  // ASCII
      row.shown = true;
    }
    return true;
  });
  CHECK(pane.SetExifFile("camera.jpg", true));
  CHECK_FALSE(pane.SetExifFile("camera.jpg", true));
  CHECK(reads == 1);
  REQUIRE(pane.Rows().size() == 1);
  CHECK(pane.Rows()[0].value == "Test");
  RECT target{};
  RECT source{};
  pane.GetVisibleExifParts(&target, &source);
  CHECK(target.bottom - target.top == 12);  // one row
  pane.Paint();
  const UniqueWindowDc dc = TakeWindowDc(w.control);
  CHECK(GetPixel(dc.Get().dc, target.left + 1, target.top + 6) != GetSysColor(COLOR_BTNFACE));

  CHECK(pane.SetExifFile("plain.jpg", true));
  CHECK(pane.Rows().empty());
  pane.GetVisibleExifParts(&target, &source);
  CHECK(IsRectEmpty(&target));
}

}  // namespace
}  // namespace vq
