/*
 * Checks that the two corrections which work on a rectangle of a bitmap give the same bytes as the
 * row functions called for one pixel at a time. A Section supplies the bitmap, EachPixel builds
 * the expected rows from a copy, and whole images are compared, so a change outside the rectangle
 * fails as well.
 */
#include "colorcorrect/bitmap_corrections.h"

#include <doctest/doctest.h>

#include <memory>
#include <vector>

#include "colorcorrect/twelve_sector_set.h"
#include "ui/gdi_handles.h"

namespace vq {
namespace {

// A 32-bit DIB section of distinct colours, and a copy of its rows taken before a pass.
struct Section {
  static constexpr int kWidth = 6, kHeight = 4;
  Section() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    // A negative height makes the DIB top-down, so row y starts at y x kWidth x 4, as EachPixel
    // assumes.
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0));
    REQUIRE(bitmap);
    bytes = static_cast<std::uint8_t*>(p);
    // 53 is odd, so the 96 bytes are all different modulo 256. The pattern is fixed, so every new
    // Section starts out alike.
    for (int i = 0; i < kWidth * kHeight * 4; ++i) bytes[i] = std::uint8_t(i * 53 + 7);
  }
  [[nodiscard]] std::vector<std::uint8_t> Rows() const {
    return {bytes, bytes + kWidth * kHeight * 4};
  }
  GdiObject<HBITMAP> bitmap;
  // Points into memory that the bitmap owns, so it is valid only as long as the bitmap.
  std::uint8_t* bytes = nullptr;
};

// The reference: each pixel of the rectangle through `op` on its own (red byte, x, y).
template <class Op>
std::vector<std::uint8_t> EachPixel(std::vector<std::uint8_t> rows, DibRect r, Op op) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) op(&rows[(y * Section::kWidth + x) * 4 + 2], x, y);
  return rows;
}

TEST_CASE("corrections over a DIB section's rectangle equal the row steps pixel by pixel") {
  // Right and bottom are exclusive: 4 x 2 pixels are corrected and a border of one pixel must stay
  // as it was.
  const DibRect rect{1, 1, 5, 3};

  std::array<std::int16_t, kTwelveSectorEntries> twelve{};
  twelve[0] = -20;
  twelve[7] = 15;
  TwelveSectorSet set12;
  REQUIRE(BuildMatrixLayer12(twelve, &set12, nullptr, nullptr, false, false, nullptr) == 0);
  auto table = std::make_unique<ColourLut3D>();
  BuildSectorLut8(table.get(), set12);
  Section a;
  const auto lutExpected = EachPixel(a.Rows(), rect, [&](std::uint8_t* red, int, int) {
    ApplyColourLutRow(red, red, table.get(), 1, {4, -1}, {4, -1}, 0, 0, nullptr);
  });
  // Makes sure that the correction changes something, or else a pass that did nothing would
  // succeed.
  REQUIRE(lutExpected != a.Rows());
  ApplyRegionCorrectionToBitmapRect(a.bitmap.Get(), table.get(), rect);
  CHECK(a.Rows() == lutExpected);

  std::array<std::int16_t, kSixSectorEntries> six{};
  six[0 * 6 + 3] = 30;  // red colours: more cyan
  six[4 * 6 + 1] = -12;
  SectorRecordSet set6;
  Section b;
  // set6 goes in unfilled and the reference below uses its records, so this call has to come
  // first.
  ApplyMaskToBitmapRows(b.bitmap.Get(), six.data(), &set6, rect, nullptr, nullptr, false, nullptr,
                        nullptr, nullptr, 3, 5);
  // b is already corrected by now, so the untouched rows come from a new Section.
  const auto sixExpected = EachPixel(Section().Rows(), rect, [&](std::uint8_t* red, int, int) {
    ApplyColourMatrixRow8(red, red, set6.records, 1, 4, -1, 0, 0, nullptr);
  });
  REQUIRE(sixExpected != Section().Rows());
  CHECK(b.Rows() == sixExpected);
}

}  // namespace
}  // namespace vq
