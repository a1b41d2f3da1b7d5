#pragma once
// The pixel paths from 16-bit preview samples to screen bytes: the 16-bit display tables, the
// 8-bit display tables (with the channel means a negative's automatic balance needs) and the
// colour path through the screen transform, exact or through a 32 x 32 x 32 grid of cell
// colours while a control is dragged.
#include <cstdint>
#include <vector>

#include "pipeline/display_transform.h"

namespace vq {

inline constexpr int kColourGridCells = 32;
inline constexpr std::int32_t kColourGridEntries =
    kColourGridCells * kColourGridCells * kColourGridCells;

// The screen colours of the grid's cell centres, three u16 per cell, cell (i, j, k) at
// (i x 32 + j) x 32 + k; empty until built.
using ColourGrid = std::vector<std::uint16_t>;

// Byte destination: `line` bytes between rows, `pixel` and `plane` steps in bytes (4 and -1
// from byte 2 of a 32-bit B, G, R, 0 pixel write red, green, blue).
struct ByteLayout {
  std::int64_t line = 0;
  std::int32_t pixel = 0;
  std::int32_t plane = 0;
};

// dst = the 16-bit table of each plane at src >> 2; one plane with `grey`.
[[nodiscard]] bool ApplyDisplayTables16(const DisplayTransformState& state,
                                        const std::uint16_t* source, const SampleLayout& from,
                                        std::uint16_t* destination, const SampleLayout& to,
                                        std::int32_t rows, std::int32_t cols, bool grey);

// Balance factors of the three channels from the means of the 8-bit output: the largest mean
// over each, scaled so that the smallest factor above 1 becomes 1.
struct ChannelBalance {
  float factors[3] = {1.0f, 1.0f, 1.0f};
};

// dst byte = the 8-bit table of each plane at src >> 2; with `grey` plane 0 only. `stats`,
// when given, receives the balance factors of the output (grey: the first two set to 1).
[[nodiscard]] bool ConvertForDisplay(const DisplayTransformState& state,
                                     const std::uint16_t* source, const SampleLayout& from,
                                     std::uint8_t* destination, const ByteLayout& to,
                                     std::int32_t rows, std::int32_t cols, bool grey,
                                     ChannelBalance* stats = nullptr);

// Tables, then the screen transform (by the fast mode), then the 8-bit tables. Building the
// grid transforms only the grid; using the grid needs one.
struct DisplayColourPath {
  FastPreviewMode mode = FastPreviewMode::Exact;
  ColourGrid* grid = nullptr;  // kept by whoever asked for the fast mode
};
[[nodiscard]] bool ApplyDisplayTransform(const DisplayTransformState& state, DisplayColourPath path,
                                         const std::uint16_t* source, const SampleLayout& from,
                                         std::uint8_t* destination, const ByteLayout& to,
                                         std::int32_t rows, std::int32_t cols, bool grey);

// The grid of cell-centre colours through `transform`.
[[nodiscard]] bool BuildColourGrid(TransformHandle transform, ColourGrid* grid);

}  // namespace vq
