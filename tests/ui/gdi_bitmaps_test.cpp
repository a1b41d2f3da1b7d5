/*
 * Runs the bitmap passes on tiny pictures whose pixels are known and compares the results pixel by
 * pixel. Most pictures are DIB sections, whose memory the tests read and write directly; device
 * bitmaps have to be read back through ReadBitmapBits. Drawing done by GDI must be flushed before
 * section memory is read. Loading of system libraries, the GDI+ session and the preview filter are
 * checked too; that filter is shared state, so its test unregisters it at the end.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>

#include "ui/bitmap_drawing.h"
#include "ui/bitmap_sharpening.h"
#include "ui/gdi_bitmaps.h"
#include "ui/gdi_handles.h"
#include "ui/gdiplus_session.h"
#include "core/system_library.h"

namespace vq {
namespace {

// Gives each pixel of these small pictures its own value: x adds to blue and y to green, so (2, 1)
// is 0x00102132. The top byte stays 0.
std::uint32_t Label(int x, int y) {
  return 0x00102030u + std::uint32_t(x) + 0x100u * std::uint32_t(y);
}

// A DIB section with its rows; positive height: stored bottom-up.
struct Section {
  Section(int width, int height, int bits, bool topDown) : width(width), height(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(bits);
    void* p = nullptr;
    // The bitmap owns the pixel memory, so bytes may be used only while this section lives.
    bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0));
    bytes = static_cast<std::uint8_t*>(p);
    // Rows are padded to whole 32-bit units: 3 pixels of 24 bits are 72 bits, rounded up to 96, or
    // 12 bytes.
    stride = ((width * bits + 31) / 32) * 4;
    size = std::size_t(stride) * height;
    // Here height is the constructor's parameter, captured by copy, so the function holds no
    // pointer to the section. With two rows stored bottom-up, display row 0 is memory row 1.
    rowOf = [=](int y) { return topDown ? y : height - 1 - y; };
  }
  // 32-bit pixel at display row y.
  std::uint32_t At(int x, int y) const {
    std::uint32_t v;
    std::memcpy(&v, bytes + std::size_t(stride) * rowOf(y) + 4 * x, 4);
    return v;
  }
  // Like At, this steps 4 bytes a pixel and so fits 32-bit sections only.
  void Set(int x, int y, std::uint32_t v) {
    std::memcpy(bytes + std::size_t(stride) * rowOf(y) + 4 * x, &v, 4);
  }
  void Label32() {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) Set(x, y, Label(x, y));
  }
  int width, height, stride;
  std::size_t size;
  std::function<int(int)> rowOf;
  GdiObject<HBITMAP> bitmap;
  std::uint8_t* bytes = nullptr;
};

TEST_CASE("sections turn a quarter either way") {
  {
    Section source(3, 2, 32, true);
    source.Label32();
    // A quarter turn swaps the sides, so the targets for a 3 by 2 source are 2 by 3.
    Section clockwise(2, 3, 32, true);
    Section counter(2, 3, 32, true);
    REQUIRE(RotateSectionClockwise(source.bitmap.Get(), clockwise.bitmap.Get()));
    REQUIRE(RotateSectionCounterClockwise(source.bitmap.Get(), counter.bitmap.Get()));
    // The source's top row (0, 0) (1, 0) (2, 0) runs down the right column, and up the left one.
    for (int x = 0; x < 3; ++x) {
      // Clockwise, source (x, y) lands at (1 - y, x), so (2, 0) goes to (1, 2); counter-clockwise
      // it lands at (y, 2 - x), here (0, 0).
      CHECK(clockwise.At(1, x) == Label(x, 0));
      CHECK(clockwise.At(0, x) == Label(x, 1));
      CHECK(counter.At(0, 2 - x) == Label(x, 0));
      CHECK(counter.At(1, 2 - x) == Label(x, 1));
    }
  }
  Section eight(4, 4, 8, true);
  Section target(4, 4, 32, true);
  // An 8-bit source is refused even though the sizes match.
  CHECK_FALSE(RotateSectionClockwise(eight.bitmap.Get(), target.bitmap.Get()));
}

TEST_CASE("mirrored and flipped sections and bitmaps") {
  Section section(3, 2, 32, false);
  section.Label32();
  REQUIRE(MirrorBitmapRows(section.bitmap.Get()));
  CHECK(section.At(0, 0) == Label(2, 0));
  CHECK(section.At(2, 1) == Label(0, 1));
  REQUIRE(FlipBitmapRows(section.bitmap.Get()));
  // Mirror and flip together make a half turn, so the top left shows what was at (2, 1).
  CHECK(section.At(0, 0) == Label(2, 1));

  // A device bitmap goes through its rows read as 32 bits.
  const UniqueWindowDc screenDc = TakeWindowDc(nullptr);
  HDC screen = screenDc.Get();
  GdiObject<HBITMAP> device(CreateCompatibleBitmap(screen, 3, 2));
  Section pattern(3, 2, 32, true);
  pattern.Label32();
  REQUIRE(CopyBitmapContents(pattern.bitmap.Get(), device.Get(), nullptr));
  REQUIRE(MirrorBitmap(screen, device.Get()));
  REQUIRE(FlipBitmap(screen, device.Get()));
  auto bits = ReadBitmapBits(screen, device.Get(), 32);
  REQUIRE(bits);
  const DibView view = bits->View();
  CHECK(view.height == 2);
  std::uint32_t topLeft;
  std::memcpy(&topLeft, view.Row(0), 4);
  // The mask drops the unused top byte. The colours can match exactly only on a screen with 8 bits
  // a channel, since labels differ by single steps.
  CHECK((topLeft & 0xFFFFFF) == Label(2, 1));

  GdiObject<HBITMAP> turned(CreateCompatibleBitmap(screen, 2, 3));
  REQUIRE(RotateBitmapClockwise(screen, device.Get(), turned.Get()));
  auto turnedBits = ReadBitmapBits(screen, turned.Get(), 32);
  REQUIRE(turnedBits);
  std::uint32_t rightTop;
  // The offset of 4 bytes skips one pixel, reaching the right one of the two in the top row.
  std::memcpy(&rightTop, turnedBits->View().Row(0) + 4, 4);
  CHECK((rightTop & 0xFFFFFF) == Label(2, 1));  // the top row's first pixel, now top right
}

TEST_CASE("passes over a section stay inside its rectangle and its rows") {
  // 3 pixels of 24 bits leave 3 padding bytes at the end of each 12-byte row.
  Section section(3, 3, 24, true);
  std::memset(section.bytes, 0x40, section.size);
  // Right and bottom are exclusive and the part outside is cut off, so this covers pixels 0 and 1
  // in rows 0 and 1; the next call reaches pixel (2, 2) alone.
  InvertBitmapRect(section.bitmap.Get(), {-5, -5, 2, 2});
  InvertBitmapRect(section.bitmap.Get(), {2, 2, 50, 50});
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      const bool inverted = (x < 2 && y < 2) || (x == 2 && y == 2);
      CHECK(section.bytes[y * 12 + x * 3] == (inverted ? 0xBF : 0x40));
    }
    // The padding must keep its 0x40: a pass that ran over the whole stride would change it.
    for (int pad = 9; pad < 12; ++pad) CHECK(section.bytes[y * 12 + pad] == 0x40);
  }

  ByteTable identity;
  std::iota(identity.begin(), identity.end(), 0);
  ByteTable plusOne;
  // The limit keeps 255 at 255, where the cast would otherwise wrap 256 to 0.
  for (int v = 0; v < 256; ++v) plusOne[v] = std::uint8_t(std::min(v + 1, 255));
  Section colour(2, 1, 32, true);
  colour.Set(0, 0, 0x00302010);  // red 0x30, green 0x20, blue 0x10
  colour.Set(1, 0, 0x00302010);
  GreyBitmapRect(colour.bitmap.Get(), 2, identity, {0, 0, 1, 1}, nullptr);
  // The mean of 0x30, 0x20 and 0x10 is 0x20, which is also the green value, so this pixel does not
  // tell the two apart.
  CHECK(colour.At(0, 0) == 0x00202020);
  CHECK(colour.At(1, 0) == 0x00302010);
  ApplyTablesToBitmapRect(colour.bitmap.Get(), plusOne, identity, identity, {1, -1, 9, 9});
  // The first table acts on red, so 0x30 becomes 0x31. The rectangle starts at x 1, which leaves
  // the first pixel alone.
  CHECK(colour.At(1, 0) == 0x00312010);
  CHECK(colour.At(0, 0) == 0x00202020);
}

TEST_CASE("bitmap fills and copies to a context") {
  Section section(4, 4, 32, true);
  std::memset(section.bytes, 0, section.size);
  RECT inner{1, 1, 3, 3};
  // With no brush given, the fill is expected in the system's menu colour.
  REQUIRE(FillBitmapRect(section.bitmap.Get(), inner, nullptr));
  // GDI may still hold the drawing in its batch; without the flush the section's bytes could be
  // read too early.
  GdiFlush();
  const COLORREF menu = GetSysColor(COLOR_MENU);
  // A COLORREF keeps red in its lowest byte but a 32-bit DIB pixel keeps blue there, so the
  // channels are put together anew.
  CHECK(section.At(1, 1) ==
        (std::uint32_t(GetRValue(menu)) << 16 | GetGValue(menu) << 8 | GetBValue(menu)));
  CHECK(section.At(0, 0) == 0);

  Section target(4, 4, 32, true);
  std::memset(target.bytes, 0, target.size);
  const MemoryDcSelection dc(nullptr, target.bitmap.Get());
  RECT place{2, 2, 4, 4};
  REQUIRE(BlitBitmapToDC(dc.Dc(), section.bitmap.Get(), place, SRCCOPY));
  GdiFlush();
  // The copy puts source (0, 0) at (2, 2), so the filled pixel (1, 1) shows at (3, 3) and the
  // black corner at (2, 2).
  CHECK(target.At(3, 3) == section.At(1, 1));
  CHECK(target.At(2, 2) == 0);
}

TEST_CASE("a greyed picture keeps its background and the shape of its brightness") {
  Section picture(4, 1, 32, true);
  const std::uint32_t pixels[] = {0xC0C0C0, 0x000000, 0xFFFFFF, 0xFF0000};
  for (int x = 0; x < 4; ++x) picture.Set(x, 0, pixels[x]);
  GdiFlush();
  const GdiObject<HBITMAP> greyed = GreyedBitmapCopy(picture.bitmap.Get(), RGB(0xC0, 0xC0, 0xC0));
  REQUIRE(greyed);
  const UniqueWindowDc screen = TakeWindowDc(nullptr);
  std::optional<BitmapBits> bits = ReadBitmapBits(screen.Get(), greyed.Get(), 32);
  REQUIRE(bits);
  std::uint32_t shown[4];
  // Four pixels of 4 bytes make a single row of 16 bytes, so row order plays no part.
  std::memcpy(shown, bits->rows.data(), sizeof shown);
  CHECK((shown[0] & 0xFFFFFF) == 0xC0C0C0);  // the background stays
  CHECK((shown[1] & 0xFFFFFF) == 0x606060);  // black is lifted to a mid grey
  CHECK((shown[2] & 0xFFFFFF) == 0xFFFFFF);
  const std::uint32_t red = shown[3] & 0xFF;
  CHECK((shown[3] & 0xFFFFFF) == (red << 16 | red << 8 | red));  // grey, between the two
  CHECK(red > 0x60);
  CHECK(red < 0xFF);
}

TEST_CASE("system libraries come from the system folder only") {
  const SystemLibrary blending("msimg32.dll");
  REQUIRE(blending);
  char loaded[MAX_PATH] = {};
  GetModuleFileNameA(blending.Module(), loaded, MAX_PATH);
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  // Compares only the length of the system folder's path, ignoring case, because the file name
  // follows it in the loaded path.
  CHECK(_strnicmp(loaded, system, std::strlen(system)) == 0);
  CHECK(bool(blending.Find<FARPROC>("AlphaBlend")));
  CHECK_FALSE(bool(blending.Find<FARPROC>("NoSuchEntry")));
  // Names with a path are refused with either kind of slash, even when the path leads to the
  // system folder.
  CHECK_FALSE(SystemLibrary("..\\msimg32.dll"));
  CHECK_FALSE(SystemLibrary("C:/windows/system32/msimg32.dll"));
  CHECK_FALSE(SystemLibrary("no-such-library.dll"));
}

TEST_CASE("GDI+ starts once and makes pens") {
  GdiPlusSession session;
  // A pen made before Start comes out empty instead of failing later in drawing.
  GdiPlusPen early(session, 0xFF000000, 1.0f);
  CHECK_FALSE(early);
  REQUIRE(session.Start());
  CHECK(session.Start());
  CHECK(session.Started());
  {
    // The block ends the pen's life before Stop, while the library it came from still runs.
    GdiPlusPen pen(session, 0xFF0080FF, 2.0f);
    CHECK(pen);
    CHECK(bool(session.FindProc("GdipDrawLineI")));
  }
  // One Stop ends the session although Start succeeded twice, so the starts are not counted.
  session.Stop();
  CHECK_FALSE(session.Started());
  CHECK_FALSE(bool(session.FindProc("GdipDrawLineI")));
  GdiPlusPen none(session, 0xFF000000, 1.0f);
  CHECK_FALSE(none);
  // A session that goes while running shuts the library down; another starts afresh.
  {
    GdiPlusSession running;
    REQUIRE(running.Start());
  }
  CHECK(session.Start());
}

TEST_CASE("a bitmap is sharpened through the preview filter of the frames and comes back") {
  Section section(7, 5, 32, false);
  section.Label32();
  // Unregistered, the pixels come back as they were.
  SetPreviewFramesFilter({});
  REQUIRE(SharpenBitmapPreview(section.bitmap.Get(), 3, true, nullptr, nullptr, nullptr));
  CHECK(section.At(6, 4) == Label(6, 4));

  // A filter that complements the target inside the target rectangle, read from the source.
  PreviewSharpeningPass seen;
  // The filter writes to seen by reference, so it must be unregistered before seen goes out of
  // scope.
  SetPreviewFramesFilter([&](const PreviewSharpeningPass& pass) {
    seen = pass;
    for (std::int32_t y = pass.targetRect.top; y < pass.targetRect.bottom; ++y)
      for (std::int32_t x = pass.targetRect.left; x < pass.targetRect.right; ++x)
        for (int c = 0; c < 3; ++c)
          pass.target.Row(y)[4 * x + c] = static_cast<std::uint8_t>(~pass.source.Row(y)[4 * x + c]);
  });
  REQUIRE(SharpenBitmapPreview(section.bitmap.Get(), 3, false, nullptr, nullptr, nullptr));
  CHECK(seen.filterArgument == 3);
  CHECK_FALSE(seen.allFrames);
  CHECK(seen.targetRect.right == 7);
  CHECK(seen.targetRect.bottom == 5);
  // Only three channels are complemented, so the top byte is masked out: label 0x102436 becomes
  // 0xEFDBC9.
  CHECK((section.At(6, 4) & 0xFFFFFFu) == (~Label(6, 4) & 0xFFFFFFu));
  // Restores the labels, since the pass above has changed the whole picture.
  section.Label32();
  const RECT part{1, 2, 3, 4};  // rows 2 and 3 of the picture as it is seen, top first
  REQUIRE(SharpenBitmapPreview(section.bitmap.Get(), 0, true, nullptr, nullptr, &part));
  CHECK(seen.allFrames);
  CHECK((section.At(1, 2) & 0xFFFFFFu) == (~Label(1, 2) & 0xFFFFFFu));
  // The pixels just left of and just above the part show that its edges are kept; they are
  // compared with their top byte.
  CHECK(section.At(0, 2) == Label(0, 2));
  CHECK(section.At(1, 1) == Label(1, 1));
  SetPreviewFramesFilter({});
}

}  // namespace
}  // namespace vq
