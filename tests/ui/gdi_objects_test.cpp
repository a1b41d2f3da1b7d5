// DIB sections sized to rectangles and fonts made from text-style records.
#include <doctest/doctest.h>

#include <cstring>
#include <string>

#include "core/module_instance.h"
#include "core/win32_handles.h"
#include "ui/dib_section.h"
#include "ui/message_ids.h"
#include "ui/styled_font.h"

namespace {

// A memory DC compatible with the screen, deleted at scope end.
struct MemoryDc {
  // The owner must stay declared before dc, because members are initialised in that order and dc
  // is taken from it.
  vq::UniqueCreatedDc owner{CreateCompatibleDC(nullptr)};
  HDC dc = owner.Get();
};

using Bitmap = vq::GdiObject<HBITMAP>;

// GetObject fills the whole DIBSECTION only for a bitmap made as a section; for others the header
// fields would stay zero.
DIBSECTION Describe(HBITMAP bitmap) {
  DIBSECTION section{};
  GetObjectA(bitmap, sizeof section, &section);
  return section;
}

LOGFONTA SelectedFont(HDC dc) {
  LOGFONTA font{};
  GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font);
  return font;
}

}  // namespace

TEST_CASE("a rectangle's DIB section is top-down, with padded rows, at 200 dots per inch") {
  MemoryDc memory;
  struct Case {
    RECT rect;
    int bitCount;
    LONG width, height, rowBytes;
  };
  // Rows round up to 4 bytes: 10 pixels of 24 bits take 30 bytes and become 32, while 7 pixels of
  // 32 bits fill 28 exactly. The second rectangle does not start at 0, so its size must come from
  // the differences, 5 by 7.
  for (const Case& c : {Case{RECT{0, 0, 10, 5}, 24, 10, 5, 32}, Case{RECT{3, 2, 8, 9}, 1, 5, 7, 4},
                        Case{RECT{0, 0, 7, 1}, 32, 7, 1, 28}}) {
    CAPTURE(c.bitCount);
    Bitmap bitmap;
    void* bits = nullptr;
    REQUIRE(vq::CreateRectDib(memory.dc, c.rect, bitmap.Out(), &bits, c.bitCount));
    REQUIRE(bits != nullptr);
    const DIBSECTION section = Describe(bitmap.Get());
    CHECK(section.dsBm.bmWidth == c.width);
    CHECK(section.dsBm.bmHeight == c.height);
    CHECK(section.dsBm.bmWidthBytes == c.rowBytes);
    CHECK(section.dsBmih.biXPelsPerMeter == vq::kDibPixelsPerMetre);
    // The whole of the rows can be written, and the first row in memory is the top one.
    auto* bytes = static_cast<unsigned char*>(bits);
    // Clears the picture and then whitens the first row in memory, so that GetPixel at the top and
    // bottom tells which way up the rows are stored.
    std::memset(bytes, 0, static_cast<std::size_t>(c.rowBytes * c.height));
    std::memset(bytes, 0xFF, static_cast<std::size_t>(c.rowBytes));
    HGDIOBJ old = SelectObject(memory.dc, bitmap.Get());
    GdiFlush();
    if (c.bitCount > 8) {
      CHECK(GetPixel(memory.dc, 0, 0) == RGB(255, 255, 255));
      // With a height of 1 the bottom row is the white top row, so there is nothing black to find.
      if (c.height > 1) CHECK(GetPixel(memory.dc, 0, c.height - 1) == RGB(0, 0, 0));
    }
    // The bitmap has to leave the DC before its owner deletes it, as GDI does not delete a bitmap
    // that is still selected.
    SelectObject(memory.dc, old);
  }

  // A size no memory holds fails and hands out no bits.
  Bitmap huge;
  // Starts from a non-null value so that the check below can see the failed call clear it.
  void* bits = reinterpret_cast<void*>(1);
  // At 4 bytes a pixel this asks for 160,000,000,000 bytes, far beyond what a 32-bit size can
  // express.
  CHECK_FALSE(vq::CreateRectDib(memory.dc, RECT{0, 0, 200000, 200000}, huge.Out(), &bits, 32));
  CHECK_FALSE(huge);
  CHECK(bits == nullptr);
}

TEST_CASE("paletted sections: white then black at 1 bit, black at 4, a grey ramp at 8") {
  MemoryDc memory;
  struct Case {
    int bitCount;
    UINT colours;
  };
  for (const Case& c : {Case{1, 2}, Case{4, 16}, Case{8, 256}}) {
    CAPTURE(c.bitCount);
    Bitmap bitmap;
    void* bits = nullptr;
    REQUIRE(vq::CreatePalettedDib(memory.dc, RECT{0, 0, 16, 4}, bitmap.Out(), &bits, c.bitCount));
    HGDIOBJ old = SelectObject(memory.dc, bitmap.Get());
    RGBQUAD table[256] = {};
    // GetDIBColorTable reads from the section selected into the DC, so the selection must come
    // first. It returns the number of entries read, which is 2 to the power of the bit count.
    REQUIRE(GetDIBColorTable(memory.dc, 0, 256, table) == c.colours);
    for (UINT i = 0; i < c.colours; ++i) {
      const BYTE expected = c.bitCount == 1   ? (i == 0 ? 255 : 0)
                            : c.bitCount == 8 ? static_cast<BYTE>(i)
                                              : 0;
      CHECK(table[i].rgbRed == expected);
      CHECK(table[i].rgbGreen == expected);
      CHECK(table[i].rgbBlue == expected);
    }
    // The highest bit is the leftmost pixel: 0x7F is 01111111, so pixel 0 is white and pixel 1
    // black.
    if (c.bitCount == 1) {
      // Bit value 0 shows white, 1 black.
      static_cast<unsigned char*>(bits)[0] = 0x7F;
      GdiFlush();
      CHECK(GetPixel(memory.dc, 0, 0) == RGB(255, 255, 255));
      CHECK(GetPixel(memory.dc, 1, 0) == RGB(0, 0, 0));
    }
    SelectObject(memory.dc, old);
  }
  Bitmap refused;
  // Sixteen bits a pixel have no palette, so the call is refused.
  CHECK_FALSE(vq::CreatePalettedDib(memory.dc, RECT{0, 0, 4, 4}, refused.Out(), nullptr, 16));
}

TEST_CASE("a styled font follows the record when enabled and copies the current one when not") {
  MemoryDc memory;
  const LOGFONTA before = SelectedFont(memory.dc);
  const HGDIOBJ current = GetCurrentObject(memory.dc, OBJ_FONT);

  // Enabled stays 0, so the size and face set here must have no effect on the font.
  vq::FontStyle off{};
  off.pointSize = 40;
  std::strcpy(off.faceName, "Arial");
  {
    const vq::StyledFontSelection selection(memory.dc, off);
    REQUIRE(selection);
    CHECK(GetCurrentObject(memory.dc, OBJ_FONT) == selection.Font());
    LOGFONTA copy = SelectedFont(memory.dc);
    CHECK(copy.lfHeight == before.lfHeight);
    CHECK(copy.lfWeight == before.lfWeight);
    CHECK(std::string(copy.lfFaceName) == before.lfFaceName);
  }
  // The end of the block puts the former font back into the DC.
  CHECK(GetCurrentObject(memory.dc, OBJ_FONT) == current);

  vq::FontStyle on{};
  on.enabled = 1;
  on.pointSize = 12;
  on.styleFlags = vq::kFontStyleBold | vq::kFontStyleItalic;
  on.underline = 1;
  on.angle = 90;
  std::strcpy(on.faceName, "Arial");
  HFONT made = nullptr;
  {
    const vq::StyledFontSelection selection(memory.dc, on);
    REQUIRE(selection);
    made = selection.Font();
    LOGFONTA styled = SelectedFont(memory.dc);
    // Points become pixels at 72 to the inch: 12 points at 96 dots per inch give 16. The minus
    // sign asks for character height rather than cell height.
    CHECK(styled.lfHeight == -MulDiv(12, GetDeviceCaps(memory.dc, LOGPIXELSY), 72));
    CHECK(styled.lfWeight == FW_BOLD);
    CHECK(styled.lfItalic);
    CHECK(styled.lfUnderline);
    CHECK_FALSE(styled.lfStrikeOut);
    // Windows counts the escapement in tenths of a degree, so 90 becomes 900.
    CHECK(styled.lfEscapement == 900);
    CHECK(std::string(styled.lfFaceName) == "Arial");
  }
  // GetObjectType gives 0 for a handle that no longer names an object.
  CHECK(GetObjectType(made) == 0);  // the made font is deleted with the selection

  // A pixel height wins over the point size, still 12 here, and is passed on as a positive cell
  // height.
  on.pixelHeight = 23;
  on.styleFlags = 0;
  // Declared after the DC, the selection is destroyed first, while the DC still exists.
  const vq::StyledFontSelection selection(memory.dc, on);
  const LOGFONTA styled = SelectedFont(memory.dc);
  CHECK(styled.lfHeight == 23);
  CHECK(styled.lfWeight == FW_DONTCARE);
  CHECK_FALSE(styled.lfItalic);
}

TEST_CASE("a dialog bitmap loads at its natural size, and a missing one gives none") {
  Bitmap bitmap;
  // The caller owns the loaded bitmap, so it goes straight into an owner that deletes it.
  bitmap.Reset(vq::LoadDialogBitmap(vq::ModuleInstance(), MAKEINTRESOURCEA(IDB_MESSAGE_NOTE)));
  REQUIRE(bitmap.Get() != nullptr);
  BITMAP shape{};
  GetObjectA(bitmap.Get(), sizeof shape, &shape);
  CHECK(shape.bmWidth == 32);
  CHECK(shape.bmHeight == 32);
  CHECK(vq::LoadDialogBitmap(vq::ModuleInstance(), MAKEINTRESOURCEA(1)) == nullptr);
}
