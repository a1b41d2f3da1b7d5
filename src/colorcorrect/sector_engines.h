#pragma once
// The selective colour engines. Both work on inverted samples (C = max - R, M = max - G,
// Y = max - B) and add signed amounts to running C', M', Y' by correction colour:
// R to M' and Y', G to C' and Y', B to C' and M', C, M and Y to one each. The twelve-sector
// engine weighs a pixel by its three nearest of twelve hue sectors; the six-sector engine
// by its measure in each of six sectors. Masked pixels blend with the coverage m as
// floor(source x (max - m) / max) + floor(result x m / max).
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "colorcorrect/colour_lut_3d.h"
#include "colorcorrect/mask_region.h"

namespace vq {

inline constexpr int kTwelveSectors = 12;
inline constexpr int kSixSectors = 6;
inline constexpr int kSectorComponents = 6;  // R, G, B, C, M, Y
inline constexpr int kTwelveSectorEntries = kTwelveSectors * kSectorComponents;
inline constexpr int kSixSectorEntries = kSixSectors * kSectorComponents;

enum class CorrectionColour : std::int32_t { Red, Green, Blue, Cyan, Magenta, Yellow };

// amounts[i] = trunc(i x p / 100 + 0.5), kept within 16 bits; `factor` p / 100.
using AmountTable = std::array<std::int16_t, 256>;
void FillAmountTable(double percent, AmountTable* amounts);

// One component of one of the twelve sectors; entry number = sector x 6 + component.
struct SectorEntry {
  AmountTable amounts{};  // by membership excess, 8-bit rows
  bool enabled = false;
  float factor = 0.0f;  // per unit of membership excess, 16-bit rows
};
// The entry for a percentage (0 disables it).
[[nodiscard]] SectorEntry MakeSectorEntry(std::int16_t percent);

// A twelve-sector correction set and the mask that limits it.
struct TwelveSectorSet {
  std::array<std::int16_t, kTwelveSectorEntries> matrix{};  // source of a calibration set
  std::vector<SectorEntry> entries;                         // 72 when built
  bool anyNonZero = false;
  MaskRegionRecord mask;
};

// One non-zero entry of a six-sector matrix.
struct SectorRecord {
  std::int32_t sourceSector = 0;  // matrix row 0..5
  CorrectionColour correction = CorrectionColour::Red;
  AmountTable amounts{};
  float factor = 0.0f;
};

// The twelve-sector engine. Nothing is written unless `entries` holds exactly 72 entries.
// The 8-bit engine ignores the mask during the preview's colour-grid pass; the 16-bit
// engine always honours it.
void ApplySelectiveColourRow8(const std::uint8_t* source, std::uint8_t* destination,
                              std::span<const SectorEntry> entries, std::uint16_t count,
                              std::uint16_t step, std::int16_t channelOffset, std::uint16_t x,
                              std::uint16_t y, TwelveSectorSet* owner,
                              PreviewPassMode pass = PreviewPassMode::Normal);
void ApplySelectiveColourRow16(const std::uint16_t* source, std::uint16_t* destination,
                               std::span<const SectorEntry> entries, std::int32_t count,
                               std::uint16_t step, std::uint16_t channelOffset, std::uint16_t x,
                               std::uint16_t y, TwelveSectorSet* owner);

// The six-sector engine over the records of a set; `mask` (optional) is the owning set's.
void ApplyColourMatrixRow8(const std::uint8_t* source, std::uint8_t* destination,
                           std::span<const SectorRecord> records, std::uint16_t count,
                           std::uint16_t step, std::int16_t channelOffset, std::uint16_t x,
                           std::uint16_t y, MaskRegionRecord* mask,
                           PreviewPassMode pass = PreviewPassMode::Normal);
void ApplyColourMatrixRow16(const std::uint16_t* source, std::uint16_t* destination,
                            std::span<const SectorRecord> records, std::uint16_t count,
                            std::uint16_t step, std::uint16_t channelOffset, std::uint16_t x,
                            std::uint16_t y, MaskRegionRecord* mask);

// The first of the three sectors that correct a pixel, from its inverted values.
[[nodiscard]] int FirstHueSector(std::int32_t c, std::int32_t m, std::int32_t y);

}  // namespace vq
