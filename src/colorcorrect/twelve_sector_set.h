#pragma once
// Building a twelve-sector correction set from its 12 x 6 matrix of percentages, and the
// 8-bit lookup table that samples such a set on the grid.
#include <array>
#include <cstdint>
#include <span>

#include "colorcorrect/colour_lut_3d.h"
#include "colorcorrect/mask_region.h"
#include "colorcorrect/sector_engines.h"

namespace vq {

// The matrix with primary components that act together with an ink component moved onto
// the inks: R onto M and Y when M or Y is set, G onto C and Y, B onto C and M. Every test
// reads the unfolded values.
[[nodiscard]] std::array<std::int16_t, kTwelveSectorEntries> FoldPrimaryColumns(
    std::span<const std::int16_t, kTwelveSectorEntries> matrix);

// Builds the 72 entries from the folded matrix and, with a mask name and a rectangle, the
// set's mask. 0, -108 when memory is short, or the result of PrepareMaskRegion.
[[nodiscard]] std::int16_t BuildMatrixLayer12(
    std::span<const std::int16_t, kTwelveSectorEntries> matrix, TwelveSectorSet* set,
    const char* maskName, const ShortRect* rect, bool mapThroughFrame, bool mapThroughOrientation,
    MaskEnvironment* environment);

// Grid point s holds 8 s in each channel, 255 at the last point.
void FillIdentityGrid8(ColourLut3D* table);
// The identity grid passed through the set's entries, without its mask.
void BuildSectorLut8(ColourLut3D* table, const TwelveSectorSet& set);

}  // namespace vq
