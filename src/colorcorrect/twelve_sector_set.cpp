/*
 * Turns a 12 x 6 matrix into a correction set, and samples a finished set into a lookup table.
 * BuildMatrixLayer12 folds the matrix, converts the values to entries and then, if asked, prepares
 * a mask. BuildSectorLut8 reads those entries, so the set must be built first; it overwrites the
 * whole table. Set and table belong to the caller and are changed in place.
 */
#include "colorcorrect/twelve_sector_set.h"

#include <algorithm>
#include <new>

namespace vq {

std::array<std::int16_t, kTwelveSectorEntries> FoldPrimaryColumns(
    std::span<const std::int16_t, kTwelveSectorEntries> matrix) {
  enum { R, G, B, C, M, Y };
  std::array<std::int16_t, kTwelveSectorEntries> folded{};
  std::copy(matrix.begin(), matrix.end(), folded.begin());
  auto add = [](std::int16_t& to, int amount) {
    // The sum is taken as int and held to the 16-bit range: 30000 + 10000 is stored as 32767
    // instead of wrapping.
    to = static_cast<std::int16_t>(std::clamp(to + amount, -32768, 32767));
  };
  for (int row = 0; row < kTwelveSectors; ++row) {
    const std::int16_t* r = matrix.data() + row * kSectorComponents;
    std::int16_t* out = folded.data() + row * kSectorComponents;
    // Tests read the matrix and sums go to the copy, so one fold cannot trigger another. R 10, M
    // 5, Y 0 becomes R 0, M 15, Y 10; R 10 with M and Y both 0 stays as it is.
    if (r[R] != 0 && (r[M] != 0 || r[Y] != 0)) {
      add(out[M], r[R]);
      add(out[Y], r[R]);
      out[R] = 0;
    }
    if (r[G] != 0 && (r[C] != 0 || r[Y] != 0)) {
      add(out[C], r[G]);
      add(out[Y], r[G]);
      out[G] = 0;
    }
    if (r[B] != 0 && (r[C] != 0 || r[M] != 0)) {
      add(out[C], r[B]);
      add(out[M], r[B]);
      out[B] = 0;
    }
  }
  return folded;
}

std::int16_t BuildMatrixLayer12(std::span<const std::int16_t, kTwelveSectorEntries> matrix,
                                TwelveSectorSet* set, const char* maskName, const ShortRect* rect,
                                bool mapThroughFrame, bool mapThroughOrientation,
                                MaskEnvironment* environment) {
  const auto folded = FoldPrimaryColumns(matrix);
  set->anyNonZero = false;
  try {
    set->entries.resize(kTwelveSectorEntries);
  } catch (const std::bad_alloc&) {
    // On this return anyNonZero is already false and the mask has not been touched.
    return -108;
  }
  for (std::size_t k = 0; k < folded.size(); ++k) {
    set->entries[k] = MakeSectorEntry(folded[k]);
    set->anyNonZero = set->anyNonZero || folded[k] != 0;
  }
  ClearMaskRegionRecord(&set->mask);
  if (maskName == nullptr || maskName[0] == '\0' || rect == nullptr) return 0;
  ShortRect target = *rect;
  if (mapThroughOrientation && environment != nullptr && environment->PreviewSwapsAxes()) {
    // Both sides are measured on *rect, because target changes between the two lines. A target 100
    // wide and 50 high becomes 50 wide and 100 high, with the same top left corner.
    target.right = static_cast<std::int16_t>(target.left + ShortRectHeight(*rect));
    target.bottom = static_cast<std::int16_t>(target.top + ShortRectWidth(*rect));
  }
  const std::int16_t result = PrepareMaskRegion(&set->mask, maskName, target, mapThroughFrame,
                                                kMaskRecordType, environment);
  if (mapThroughOrientation && set->mask.region) set->mask.region->OrientToPreview(*rect);
  return result;
}

void FillIdentityGrid8(ColourLut3D* table) {
  auto level = [](int s) {
    // The last point would be 32 * 8 = 256, which does not fit a byte.
    return static_cast<std::uint8_t>(s < kLutGridPoints - 1 ? s * 8 : 255);
  };
  for (int a = 0; a < kLutGridPoints; ++a) {
    for (int b = 0; b < kLutGridPoints; ++b) {
      for (int c = 0; c < kLutGridPoints; ++c) {
        std::uint8_t* p = table->values.data() + ColourLut3D::Index(a, b, c);
        p[0] = level(a);
        p[1] = level(b);
        p[2] = level(c);
      }
    }
  }
}

void BuildSectorLut8(ColourLut3D* table, const TwelveSectorSet& set) {
  FillIdentityGrid8(table);
  // One grid row of 33 points at a time keeps the engine's 16-bit pixel count.
  constexpr int kRowPixels = kLutGridPoints;
  for (int row = 0; row < kLutGridPoints * kLutGridPoints; ++row) {
    std::uint8_t* p = table->values.data() + static_cast<std::size_t>(row) * kRowPixels * 3;
    // Source and destination are the same row, so the identity values are replaced by their
    // corrected ones.
    ApplySelectiveColourRow8(p, p, set.entries, kRowPixels, 3, 1, 0, 0, nullptr);
  }
}

}  // namespace vq
