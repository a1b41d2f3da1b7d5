/*
 * Runs the twelve-sector and colour-matrix row functions on single pixels and compares exact
 * results in 8 and 16 bits. Entries builds the flat correction table, Twelve8 and Twelve16 push
 * one pixel through it in place, and an optional TwelveSectorSet brings in its mask. A sector acts
 * on the part of the pixel's membership above a threshold, 15 in 8 bits and 3840 in 16 bits, and
 * the percentage is taken of that excess.
 */
#include "colorcorrect/sector_engines.h"

#include <doctest/doctest.h>

#include <array>
#include <vector>

#include "colorcorrect/rect_mask.h"

namespace vq {
namespace {

// Offsets of the six components inside a sector's group of entries; the tables built below depend
// on this order.
enum { R, G, B, C, M, Y };

std::vector<SectorEntry> Entries(std::initializer_list<std::array<int, 3>> sectorComponentPercent) {
  std::vector<SectorEntry> entries(kTwelveSectorEntries);
  for (const auto& e : sectorComponentPercent) {
    // Sector 11 with R lands at entry 11 x 6 + 0 = 66. Entries not listed keep their default, and
    // a pair listed twice takes the later value.
    entries[static_cast<std::size_t>(e[0] * kSectorComponents + e[1])] =
        MakeSectorEntry(std::int16_t(e[2]));
  }
  return entries;
}

std::array<int, 3> Twelve8(const std::vector<SectorEntry>& entries, std::array<int, 3> rgb,
                           TwelveSectorSet* owner = nullptr) {
  std::uint8_t px[3] = {std::uint8_t(rgb[0]), std::uint8_t(rgb[1]), std::uint8_t(rgb[2])};
  ApplySelectiveColourRow8(px, px, entries, 1, 3, 1, 0, 0, owner);
  return {px[0], px[1], px[2]};
}

std::array<int, 3> Twelve16(const std::vector<SectorEntry>& entries, std::array<int, 3> rgb,
                            TwelveSectorSet* owner = nullptr) {
  std::uint16_t px[3] = {std::uint16_t(rgb[0]), std::uint16_t(rgb[1]), std::uint16_t(rgb[2])};
  ApplySelectiveColourRow16(px, px, entries, 1, 3, 1, 0, 0, owner);
  return {px[0], px[1], px[2]};
}

TEST_CASE("twelve sectors: pure red with its red entry up and down") {
  CHECK(FirstHueSector(0, 255, 255) == 11);
  CHECK(FirstHueSector(100, 100, 100) == 11);
  // Pure red has M and Y at 255 already, so raising them changes nothing. At -15 the excess is 255
  // - 15 = 240, and trunc(240 x -0.15 + 0.5) = -35 comes off both, which lifts green and blue to
  // 35.
  CHECK(Twelve8(Entries({{0, R, 15}}), {255, 0, 0}) == std::array<int, 3>{255, 0, 0});
  CHECK(Twelve8(Entries({{0, R, -15}}), {255, 0, 0}) == std::array<int, 3>{255, 35, 35});
  // 16-bit: e = 65535 - 3840 = 61695; trunc(61695 x -0.15 + 0.5) = -9253.
  CHECK(Twelve16(Entries({{0, R, -15}}), {65535, 0, 0}) == std::array<int, 3>{65535, 9253, 9253});
}

TEST_CASE("twelve sectors: the membership threshold and the entry count") {
  // Sector 0 membership 2 min(M, Y) - max(M, Y) - C for (255, 240, 240) is 15: no change;
  // (255, 239, 239) gives 16 and amounts[1] of +100 % C adds one to C'.
  const auto entries = Entries({{0, C, 100}});
  CHECK(Twelve8(entries, {255, 240, 240}) == std::array<int, 3>{255, 240, 240});
  CHECK(Twelve8(entries, {255, 239, 239}) == std::array<int, 3>{254, 239, 239});
  CHECK(Twelve16(entries, {65535, 65535 - 3840, 65535 - 3840}) ==
        std::array<int, 3>{65535, 61695, 61695});
  CHECK(Twelve16(entries, {65535, 65535 - 3841, 65535 - 3841}) ==
        std::array<int, 3>{65534, 61694, 61694});

  // One entry short of the 72 needed: the call writes nothing, so dst keeps its 1, 2, 3.
  std::vector<SectorEntry> short71(71, MakeSectorEntry(50));
  std::uint8_t src[3] = {255, 0, 0}, dst[3] = {1, 2, 3};
  ApplySelectiveColourRow8(src, dst, short71, 1, 3, 1, 0, 0, nullptr);
  CHECK(dst[0] == 1);
  CHECK(dst[2] == 3);
}

TEST_CASE("sector engines leave grey and any colour unchanged without corrections") {
  const auto none = Entries({});
  const std::vector<SectorRecord> noRecords;
  const auto strong = Entries({{11, R, 80}, {0, M, -60}, {1, G, 40}});
  // The steps 15, 17 and 51 all divide 255, so each channel reaches both of its ends; 257 maps 255
  // exactly to 65535.
  for (int r = 0; r < 256; r += 15) {
    for (int g = 0; g < 256; g += 17) {
      for (int b = 0; b < 256; b += 51) {
        CHECK(Twelve8(none, {r, g, b}) == std::array<int, 3>{r, g, b});
        CHECK(Twelve16(none, {r * 257, g * 257, b * 257}) ==
              std::array<int, 3>{r * 257, g * 257, b * 257});
        std::uint8_t px[3] = {std::uint8_t(r), std::uint8_t(r), std::uint8_t(r)};
        // With C = M = Y = v the membership is 2v - v - v = 0, below the threshold however strong
        // the entries are.
        ApplySelectiveColourRow8(px, px, strong, 1, 3, 1, 0, 0, nullptr);
        CHECK(px[0] == r);  // grey has no membership anywhere
        ApplyColourMatrixRow8(px, px, noRecords, 1, 3, 1, 0, 0, nullptr);
        CHECK(px[1] == r);
      }
    }
  }
}

TEST_CASE("large amounts saturate instead of wrapping") {
  // Cyan and green both add to C'; with 16-bit running values two +30000 % amounts would wrap
  // to a negative C' and leave red at full strength.
  const auto entries = Entries({{0, C, 30000}, {0, G, 30000}});
  CHECK(Twelve8(entries, {255, 0, 0})[0] == 0);
  CHECK(Twelve16(entries, {65535, 0, 0})[0] == 0);
  // The pixel has C 127 and M and Y 255. Cyan and green pull C' to 0, so red becomes 255; green
  // also pulls Y' to 0, so blue becomes 255; M stays full and green stays 0.
  const auto down = Entries({{0, C, -30000}, {0, G, -30000}});
  CHECK(Twelve8(down, {128, 0, 0}) == std::array<int, 3>{255, 0, 255});
}

TEST_CASE("a soft mask blends the twelve-sector result, fully at coverage 255") {
  TwelveSectorSet owner;
  owner.entries = Entries({{0, R, -15}});
  test::SetRectMask(&owner.mask, {0, 0, 4, 4}, 255);
  CHECK(Twelve8(owner.entries, {255, 0, 0}, &owner) == std::array<int, 3>{255, 35, 35});
  CHECK(Twelve16(owner.entries, {65535, 0, 0}, &owner) == std::array<int, 3>{65535, 9253, 9253});
  // SetRectMask also clears the band, so coverage 0 is rendered afresh instead of reusing the 255
  // from the calls above.
  test::SetRectMask(&owner.mask, {0, 0, 4, 4}, 0);
  CHECK(Twelve8(owner.entries, {255, 0, 0}, &owner) == std::array<int, 3>{255, 0, 0});
  test::SetRectMask(&owner.mask, {1, 0, 4, 4}, 255);  // pixel 0 lies outside
  CHECK(Twelve8(owner.entries, {255, 0, 0}, &owner) == std::array<int, 3>{255, 0, 0});
  std::uint8_t px[3] = {255, 0, 0};
  // The mask still leaves out pixel 0, yet the correction applies: in this mode the mask has no
  // say.
  ApplySelectiveColourRow8(px, px, owner.entries, 1, 3, 1, 0, 0, &owner,
                           PreviewPassMode::ColourGrid);
  CHECK(px[1] == 35);
}

}  // namespace
}  // namespace vq
