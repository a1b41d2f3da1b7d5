#pragma once
// Demosaicing of colour-filter-array data into RGB. Two-by-two Bayer layouts are
// interpolated edge-directed: green along the direction of least change with a
// second-derivative correction, red and blue as colour differences to green, so edges
// come out without zippering or false colour. Other layouts fall back to the plain
// average of each colour's nearest samples.
#include <cstdint>
#include <span>

#include "core/row_ranges.h"
#include "raw/raw_image.h"

namespace vq {

// `mosaic` holds width x height samples whose colours `cfa` gives (its phase at the first
// sample); `rgb` receives width x height x 3 samples. Both demosaicings share their rows out
// through `workers` when given, else run in the caller's thread, with the same result.
void DemosaicImage(std::span<const std::uint16_t> mosaic, std::uint32_t width, std::uint32_t height,
                   const CfaLayout& cfa, std::span<std::uint16_t> rgb,
                   RowWorkers* workers = nullptr);

// The plain average of the same colour's samples in each pixel's 3 x 3 neighbourhood
// (5 x 5 when the 3 x 3 holds none), for any layout.
void DemosaicByAverage(std::span<const std::uint16_t> mosaic, std::uint32_t width,
                       std::uint32_t height, const CfaLayout& cfa, std::span<std::uint16_t> rgb,
                       RowWorkers* workers = nullptr);

// True when the layout is a 2 x 2 Bayer pattern: two greens on one diagonal, red and blue
// on the other.
[[nodiscard]] bool IsBayerLayout(const CfaLayout& cfa);

}  // namespace vq
