/*
 * Follows both kinds of correction layer, six-sector record sets and twelve-sector tables, from
 * the stored matrix to the corrected pixels. The layer cases call InitLayerTables first, then
 * BuildLayerLuts, then the apply functions; the tables are indexed like the list, so layer 2 finds
 * its data in slot 2. Other cases cover sector gains, the repair of stored lists, and masks that a
 * fake environment supplies.
 */
#include "colorcorrect/correction_layers.h"

#include <doctest/doctest.h>

#include <cstring>
#include <string>
#include <vector>

#include "colorcorrect/rect_mask.h"

namespace vq {
namespace {

// Corrects a single pixel at position (0, 0), in place, so a mask decides by whether it covers
// that point.
std::array<int, 3> Six8(const SectorRecordSet& set, std::array<int, 3> rgb,
                        MaskRegionRecord* mask = nullptr,
                        PreviewPassMode pass = PreviewPassMode::Normal) {
  std::uint8_t px[3] = {std::uint8_t(rgb[0]), std::uint8_t(rgb[1]), std::uint8_t(rgb[2])};
  ApplyColourMatrixRow8(px, px, set.records, 1, 3, 1, 0, 0, mask, pass);
  return {px[0], px[1], px[2]};
}

TEST_CASE("six sectors: the default set, amounts truncated toward zero and the mask") {
  ColourCorrectionState state;
  ResetColourCorrection(&state);
  CHECK(state.defaultSectorSet.Count() == 12);
  // Pure red loses 66 and gains 47 in green and blue, while the grey below has no sector to belong
  // to and stays as it is.
  CHECK(Six8(state.defaultSectorSet, {255, 0, 0}) == std::array<int, 3>{189, 47, 47});
  CHECK(Six8(state.defaultSectorSet, {90, 90, 90}) == std::array<int, 3>{90, 90, 90});

  std::array<std::int16_t, kSixSectorEntries> matrix{};
  matrix[0] = -50;
  SectorRecordSet set;
  REQUIRE(BuildSelectiveLayer6(matrix, &set, nullptr, nullptr, false, kMaskRecordType, false,
                               nullptr) == 0);
  REQUIRE(set.Count() == 1);
  // Amounts are cut toward zero: flooring would turn the small negative fractions at the start
  // into -1 instead of 0.
  const std::int16_t expected[8] = {0, 0, 0, -1, -1, -2, -2, -3};
  for (int i = 0; i < 8; ++i) CHECK(set.records[0].amounts[i] == expected[i]);

  MaskRegionRecord mask;
  // The region starts at column 5, so the pixel at column 0 stays uncorrected, except in the
  // colour-grid pass, which ignores the mask.
  test::SetRectMask(&mask, {5, 0, 9, 9}, 255);
  CHECK(Six8(state.defaultSectorSet, {255, 0, 0}, &mask) == std::array<int, 3>{255, 0, 0});
  CHECK(Six8(state.defaultSectorSet, {255, 0, 0}, &mask, PreviewPassMode::ColourGrid) ==
        std::array<int, 3>{189, 47, 47});

  // 16-bit: coverage 255 gives the same as no band at all.
  std::uint16_t a[3] = {65535, 0, 0}, b[3] = {65535, 0, 0};
  MaskRegionRecord full, noBand;
  test::SetRectMask(&full, {0, 0, 9, 9}, 255);
  test::SetRectMask(&noBand, {0, 0, 9, 9}, 255, false);
  ApplyColourMatrixRow16(a, a, state.defaultSectorSet.records, 1, 3, 1, 0, 0, &full);
  ApplyColourMatrixRow16(b, b, state.defaultSectorSet.records, 1, 3, 1, 0, 0, &noBand);
  CHECK(std::equal(a, a + 3, b));
  // Two rows left untouched would also be equal, so this makes sure a correction took place.
  CHECK(a[0] < 65535);
  FreeColourCorrectionState(&state);
}

TEST_CASE("sector gains and the sector-value matrix") {
  struct Row {
    int level, strength, value;
  };
  // A level of 0 is first raised to 1, in the caller's array as well, which is why it gives the
  // same 200 as level 1.
  const Row rows[] = {{40, 0, 0}, {20, 0, 30}, {1, 0, 200}, {255, 0, -25}, {0, 0, 200}};
  for (const Row& row : rows) {
    SectorValues values{};
    std::array<std::int32_t, kSixSectors> levels{};
    levels.fill(row.level);
    ComputeSectorGains(&values, &levels, std::int8_t(row.strength));
    CHECK(values[0] == row.value);
    CHECK(levels[5] == std::max(row.level, 1));
  }
  SectorValues v{};
  CHECK_FALSE(HasSectorValues(&v));
  CHECK_FALSE(HasSectorValues(nullptr));
  v[1] = 10;
  const auto m = SectorValueMatrix(v);
  // Value 1 lands in matrix row 5, so values and rows are ordered differently. An amount of 10
  // becomes -10 in column 2 and +20 in column 5, the two records counted further down.
  for (int i = 0; i < kSixSectorEntries; ++i) {
    const int expected = i == 5 * 6 + 2 ? -10 : i == 5 * 6 + 5 ? 20 : 0;
    CHECK(m[static_cast<std::size_t>(i)] == expected);
  }
  ColourCorrectionState state;
  ApplySixColorMatrix(&state, &v);
  CHECK(state.sectorValueSet.Count() == 2);
  // Null values empty the set built just before.
  ApplySixColorMatrix(&state, nullptr);
  CHECK(state.sectorValueSet.Count() == 0);
}

struct LayerFixture {
  CorrectionLayerList list{};
  LayerTables tables;
  LayerFixture() { REQUIRE(InitLayerTables(&tables)); }
  // Appends a layer that is active from the start; kind 1 uses the six-sector matrix and kind 2
  // the twelve-sector one. The reference points into the list itself, so it stays usable after
  // further calls.
  CorrectionLayer& Add(int kind) {
    CorrectionLayer& layer = list.layers[list.count++];
    layer = MakeNewLayer();
    layer.kind = kind;
    return layer;
  }
};

TEST_CASE("layers apply in order, skip inactive ones and keep the count within the list") {
  LayerFixture f;
  f.Add(1).sixSectorMatrix[0 * 6 + 3] = 26;  // red colours: more cyan
  CorrectionLayer& off = f.Add(1);
  off.sixSectorMatrix[0] = 100;
  off.active = 0x100;                    // only the low byte counts
  f.Add(2).twelveSectorMatrix[0] = -15;  // red sector, red component
  REQUIRE(BuildLayerLuts(nullptr, false, f.list, &f.tables, false, nullptr) == 0);
  CHECK(f.tables.six[0].Count() == 1);
  CHECK(f.tables.six[1].Count() == 0);
  REQUIRE(f.tables.twelve[2].entries.size() == kTwelveSectorEntries);
  CHECK(f.tables.twelve[2].anyNonZero);
  CHECK(f.tables.twelve[2].entries[0].amounts[240] == -35);

  std::uint8_t px[3] = {255, 0, 0};
  ApplyColourLayers8(px, px, 1, 3, 1, 0, 0, f.list, &f.tables);
  // Layer 0: C' = 0 + 66 gives (189, 0, 0); layer 2 then works on that colour.
  std::uint8_t expected[3] = {189, 0, 0};
  // Applying layer 2 alone to the result of layer 0 gives the expected colour, which ties the test
  // to the order of the layers.
  ApplySelectiveColourRow8(expected, expected, f.tables.twelve[2].entries, 1, 3, 1, 0, 0, nullptr);
  CHECK(std::equal(px, px + 3, expected));

  // The apply function must limit the count itself, since nothing repairs the list before this
  // call.
  f.list.count = 9;  // as read from a damaged record
  std::uint16_t px16[3] = {30000, 30000, 30000};
  ApplyColourLayers16(px16, px16, 1, 3, 1, 0, 0, f.list, &f.tables);
  CHECK(px16[0] == 30000);
  // The count is still 9 here, so freeing has to stay within the list too.
  FreeColourLayers(f.list, &f.tables);
  CHECK(f.tables.six[0].Count() == 0);
  CHECK(f.tables.twelve[2].entries.empty());
  FreeLayerTables(&f.tables);
}

TEST_CASE("neutral layers change no colour at 8 and 16 bits") {
  LayerFixture f;
  f.Add(1);
  f.Add(2);
  REQUIRE(BuildLayerLuts(nullptr, false, f.list, &f.tables, false, nullptr) == 0);
  REQUIRE(f.tables.twelve[1].entries.size() == kTwelveSectorEntries);  // all disabled
  std::vector<std::uint8_t> row8;
  std::vector<std::uint16_t> row16;
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 85) {
        row8.insert(row8.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)});
        // The extra 3 gives red low bits that no 8-bit value times 257 has, so a detour through 8
        // bits would show up.
        row16.insert(row16.end(),
                     {std::uint16_t(r * 257 + 3), std::uint16_t(g * 257), std::uint16_t(b * 257)});
      }
  const auto before8 = row8;
  const auto before16 = row16;
  const auto n = std::uint16_t(row8.size() / 3);
  ApplyColourLayers8(row8.data(), row8.data(), n, 3, 1, 0, 0, f.list, &f.tables);
  ApplyColourLayers16(row16.data(), row16.data(), n, 3, 1, 0, 0, f.list, &f.tables);
  CHECK(row8 == before8);
  CHECK(row16 == before16);
}

TEST_CASE("stored layer lists are repaired and mask names copied within their fields") {
  CorrectionLayerList list{};
  list.count = 7;
  list.current = -3;
  // Fills the whole field and leaves no terminator; the repair must give up the last character for
  // one.
  std::memset(list.layers[1].maskName, 'x', kLayerMaskNameBytes);
  CHECK(SanitizeCorrectionLayers(&list));
  CHECK(list.count == 4);
  CHECK(list.current == 1);
  CHECK(std::strlen(list.layers[1].maskName) == kLayerMaskNameBytes - 1);
  // A second pass finds nothing left to repair and reports false.
  CHECK_FALSE(SanitizeCorrectionLayers(&list));

  char frameMaskName[64];
  std::memset(frameMaskName, '?', sizeof frameMaskName);
  CopyMaskName(frameMaskName, list.layers[1].maskName);
  CHECK(std::string(frameMaskName) == std::string(63, 'x'));
  CopyMaskName(frameMaskName, std::span<const char>("Sky", 4));
  CHECK(std::string(frameMaskName) == "Sky");
  CHECK(frameMaskName[63] == '\0');
}

// Knows two stored regions: "Sky" with an area and "Empty" without one. Other names return null,
// as for a missing record. The fixed scale and soft size give the feather width checked below.
class FakeEnvironment : public MaskEnvironment {
 public:
  std::unique_ptr<MaskRegion> LoadRegionRecord(std::string_view name, FourCC,
                                               ShortRect* drawnIn) override {
    if (name != "Sky" && name != "Empty") return nullptr;
    *drawnIn = {0, 0, 100, 200};
    return std::make_unique<test::RectMask>(
        name == "Sky" ? RegionBounds{10, 10, 50, 50} : RegionBounds{}, 255);
  }
  ShortRect MapTargetRect(const ShortRect& target) override { return target; }
  bool LeavesRegionsUnshifted() const override { return false; }
  double SoftMaskSize() const override { return 0.05; }
  double PreviewScaleX() const override { return 0.5; }
  bool PreviewSwapsAxes() const override { return false; }
};

TEST_CASE("masks are prepared from stored regions; a missing or empty one corrects everything") {
  FakeEnvironment environment;
  std::array<std::int16_t, kSixSectorEntries> matrix{};
  matrix[3] = 26;
  // As large as the rectangle the region was drawn in but moved by 5 both ways, so the region's
  // left edge goes from 10 to 5.
  const ShortRect rect{5, 5, 105, 205};
  SectorRecordSet set;
  // The error code reports the missing region, yet the records are built and no mask is set, so
  // the layer works on the whole picture.
  CHECK(BuildSelectiveLayer6(matrix, &set, "Nothing", &rect, false, kMaskRecordType, false,
                             &environment) == -108);
  CHECK(set.Count() == 1);
  CHECK_FALSE(set.mask.region);
  CHECK(BuildSelectiveLayer6(matrix, &set, "Empty", &rect, false, kMaskRecordType, false,
                             &environment) == 0);
  CHECK_FALSE(set.mask.region);
  REQUIRE(BuildSelectiveLayer6(matrix, &set, "Sky", &rect, false, kMaskRecordType, false,
                               &environment) == 0);
  REQUIRE(set.mask.region);
  const RegionBounds box = set.mask.region->Bounds();
  CHECK(box.left == 5);  // shifted to the rectangle's origin
  CHECK(box.top == 5);
  CHECK(set.mask.featherWidth == 20);  // 200 x 0.05 / 0.5
  // The cast holds because FakeEnvironment creates its regions as test::RectMask.
  CHECK(static_cast<test::RectMask*>(set.mask.region.get())->maps == 1);
  FreeSelectiveLayer6(&set);
  CHECK_FALSE(set.mask.region);
}

}  // namespace
}  // namespace vq
