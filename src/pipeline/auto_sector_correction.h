#pragma once
// The automatic sector correction: how saturated the frame's colours are in six hue
// sectors, measured on the corrected preview, turned into the frame's sector values.
#include <array>
#include <cstdint>

#include "ui/frame_settings.h"
#include "tone/measured_region.h"
#include "ui/dib_layout.h"

namespace vq {

inline constexpr int kSaturationSectors = 6;
inline constexpr int kSaturationBins = 256;
using SectorSaturationHistograms =
    std::array<std::array<std::uint32_t, kSaturationBins>, kSaturationSectors>;
using SectorLevels = std::array<std::int32_t, kSaturationSectors>;

// The level the six sectors' histograms stand for (each sector's high and mean saturation,
// smoothed around the hue ring, then averaged), given in all six entries.
[[nodiscard]] SectorLevels SectorSaturationLevels(
    const SectorSaturationHistograms& histograms,
    const std::array<std::uint32_t, kSaturationSectors>& counts);

// Counts the region of the displayed (corrected) preview, a 24- or 32-bit top-down picture,
// and gives its levels; false when nothing can be counted.
[[nodiscard]] bool MeasureSectorSaturationLevels(const DibView& displayed,
                                                 const MeasuredRegion& region,
                                                 SectorLevels* levels);

// The frame's sector values cleared; with measured levels, made from them at `strength`.
void ApplyAutoSectorCorrection(FrameSettings* frame, const SectorLevels* levels,
                               std::int8_t strength);

}  // namespace vq
