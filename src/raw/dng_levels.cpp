/*
 * Turns stored raw samples into 16-bit values with black at 0 and white at 65535. Read gathers the
 * level fields, fills in defaults and checks them; the mapping methods index its vectors without
 * checks of their own, so it must succeed before they are called. An integer sample passes through
 * the linearisation table and then the arithmetic of MapLinear, a floating-point one goes straight
 * to MapLinear. For large images with suitable levels, Read works out that path ahead for every
 * 16-bit value, and MapRow only looks up the results.
 */
#include "raw/dng_levels.h"

#include <algorithm>
#include <cmath>

#include "raw/dng_tags.h"
#include "raw/raw_image.h"

namespace vq {
namespace {

using namespace dng_tag;

constexpr double kFullScale = 65535.0;
constexpr std::uint32_t kMaxLinearizationEntries = 65536;
// One entry for each value of a 16-bit sample, so a stored sample can index a table without a
// range check.
constexpr std::size_t kStoredValues = 65536;
// Tables beyond this many blacks would cost more to build and to keep in the caches than
// they save; so would tables with more entries than the image has samples.
constexpr std::size_t kMostTables = 16;
constexpr double kFloatWhite =
    1.0;  // floating-point data is scaled to 1 unless the file says otherwise

}  // namespace

DngError DngLevels::Read(const TiffDirectory& raw, const DngSampleLayout& layout,
                         std::uint32_t activeWidth, std::uint32_t activeHeight) {
  spp_ = layout.samplesPerPixel;
  // A linearisation table maps stored integers; floating-point samples are linear already.
  if (!layout.IsFloat()) linearization_ = raw.Unsigneds(kLinearizationTable);
  if (!layout.IsFloat() && raw.Has(kLinearizationTable) &&
      (linearization_.empty() || linearization_.size() > kMaxLinearizationEntries))
    return DngError::Damaged;
  const std::vector<std::uint32_t> dim = raw.Unsigneds(kBlackLevelRepeatDim);
  if (!dim.empty()) {
    // A repeat of 0 would make the remainders in MapLinear divide by zero.
    if (dim.size() != 2 || dim[0] < 1 || dim[1] < 1 || dim[0] > CfaLayout::kMaxRepeat ||
        dim[1] > CfaLayout::kMaxRepeat)
      return DngError::Damaged;
    repeatRows_ = dim[0];
    repeatColumns_ = dim[1];
  }
  black_ = raw.Reals(kBlackLevel);
  // No value means black at 0, and a single value spreads over the whole pattern. Otherwise the
  // count must match exactly: a 2 x 2 repeat with 3 samples per pixel needs 12 values.
  if (black_.empty()) black_.assign(std::size_t{repeatRows_} * repeatColumns_ * spp_, 0.0);
  if (black_.size() == 1)
    black_.assign(std::size_t{repeatRows_} * repeatColumns_ * spp_, black_[0]);
  if (black_.size() != std::size_t{repeatRows_} * repeatColumns_ * spp_) return DngError::Damaged;
  deltaH_ = raw.Reals(kBlackLevelDeltaH);
  deltaV_ = raw.Reals(kBlackLevelDeltaV);
  // MapLinear indexes the deltas directly by row and column of the active area, so a shorter list
  // would be read past its end.
  if ((!deltaH_.empty() && deltaH_.size() != activeWidth) ||
      (!deltaV_.empty() && deltaV_.size() != activeHeight))
    return DngError::Damaged;
  white_ = raw.Reals(kWhiteLevel);
  // The integer default is the largest value of the bit depth: 14 bits give 16383.
  const double defaultWhite = layout.IsFloat()
                                  ? kFloatWhite
                                  : std::ldexp(1.0, static_cast<int>(layout.bitsPerSample)) - 1.0;
  if (white_.empty()) white_.assign(spp_, defaultWhite);
  if (white_.size() == 1) white_.assign(spp_, white_[0]);
  if (white_.size() != spp_) return DngError::Damaged;
  // An infinite or NaN level would not fail later; MapLinear would quietly return 0 for the
  // samples it touches.
  const auto finite = [](double v) { return std::isfinite(v); };
  if (!std::all_of(black_.begin(), black_.end(), finite) ||
      !std::all_of(white_.begin(), white_.end(), finite) ||
      !std::all_of(deltaH_.begin(), deltaH_.end(), finite) ||
      !std::all_of(deltaV_.begin(), deltaV_.end(), finite))
    return DngError::Damaged;
  // A 2 x 2 pattern of one sample needs 4 tables, so it gets them from 4 * 65536 = 262144 samples
  // on, such as an area of 512 x 512. This comes last because building the tables already maps
  // values with all the levels above.
  const std::uint64_t samples = std::uint64_t{activeWidth} * activeHeight * spp_;
  if (!layout.IsFloat() && deltaH_.empty() && deltaV_.empty() && black_.size() <= kMostTables &&
      samples >= black_.size() * kStoredValues)
    BuildTables();
  return DngError::None;
}

// Fills the tables through Map, which never consults them itself. With a 2 x 2 repeat and one
// sample per pixel, row 1, column 0 is table 2 and starts at entry 131072.
void DngLevels::BuildTables() {
  tables_.resize(black_.size() * kStoredValues);
  for (std::uint32_t r = 0; r < repeatRows_; ++r) {
    for (std::uint32_t c = 0; c < repeatColumns_; ++c) {
      for (std::uint32_t s = 0; s < spp_; ++s) {
        std::uint16_t* table =
            tables_.data() + ((r * repeatColumns_ + c) * spp_ + s) * kStoredValues;
        for (std::size_t v = 0; v < kStoredValues; ++v)
          table[v] = Map(static_cast<std::uint16_t>(v), r, c, s);
      }
    }
  }
}

std::uint16_t DngLevels::Map(std::uint16_t value, std::uint32_t row, std::uint32_t column,
                             std::uint32_t s) const {
  // Values past the end of the table take its last entry: with 4096 entries, a stored 5000 reads
  // entry 4095. The test for an empty table comes first, as its size minus 1 would wrap around.
  const std::uint32_t linear =
      linearization_.empty()
          ? value
          : linearization_[std::min<std::size_t>(value, linearization_.size() - 1)];
  return MapLinear(static_cast<double>(linear), row, column, s);
}

std::uint16_t DngLevels::Map(float value, std::uint32_t row, std::uint32_t column,
                             std::uint32_t s) const {
  return MapLinear(static_cast<double>(value), row, column, s);
}

void DngLevels::MapRow(const std::uint16_t* in, std::uint32_t row, std::uint32_t columns,
                       std::uint16_t* out) const {
  if (tables_.empty()) {
    for (std::uint32_t c = 0; c < columns; ++c)
      for (std::uint32_t s = 0; s < spp_; ++s) out[c * spp_ + s] = Map(in[c * spp_ + s], row, c, s);
    return;
  }
  // The tables of this row's blacks, one for each sample of a repeat of the pattern.
  const std::uint32_t samplesPerRepeat = repeatColumns_ * spp_;
  // Large enough, because tables exist only for at most kMostTables blacks in the whole pattern,
  // and one row of it holds no more than that.
  std::array<const std::uint16_t*, kMostTables> tables{};
  // In a 2 x 2 pattern of one sample, row 3 falls on pattern row 1, so its tables are 2 and 3.
  const std::size_t firstTable = std::size_t{row % repeatRows_} * samplesPerRepeat;
  for (std::uint32_t i = 0; i < samplesPerRepeat; ++i)
    tables[i] = tables_.data() + (firstTable + i) * kStoredValues;
  const std::size_t samples = std::size_t{columns} * spp_;
  if (samplesPerRepeat == 1) {
    const std::uint16_t* table = tables[0];
    for (std::size_t i = 0; i < samples; ++i) out[i] = table[in[i]];
    return;
  }
  // `t` cycles through the repeat in place of a remainder for each sample; it starts at 0 because
  // the row starts at column 0.
  for (std::size_t i = 0, t = 0; i < samples; ++i) {
    out[i] = tables[t][in[i]];
    if (++t == samplesPerRepeat) t = 0;
  }
}

void DngLevels::MapRow(const float* in, std::uint32_t row, std::uint32_t columns,
                       std::uint16_t* out) const {
  for (std::uint32_t c = 0; c < columns; ++c)
    for (std::uint32_t s = 0; s < spp_; ++s) out[c * spp_ + s] = Map(in[c * spp_ + s], row, c, s);
}

// Averages over the pattern and the samples of a pixel; the row and column deltas are left out.
double DngLevels::MeanBlack() const {
  double sum = 0;
  for (const double b : black_) sum += b;
  return black_.empty() ? 0.0 : sum / static_cast<double>(black_.size());
}

double DngLevels::White() const { return white_.empty() ? kFullScale : white_[0]; }

// With black 1000 and white 5000, a value of 3000 gives 2000 / 4000 * 65535 = 32767.5, which
// rounds to 32768. The pattern repeats, but the deltas take the plain row and column.
std::uint16_t DngLevels::MapLinear(double value, std::uint32_t row, std::uint32_t column,
                                   std::uint32_t s) const {
  double black =
      black_[((row % repeatRows_) * repeatColumns_ + column % repeatColumns_) * spp_ + s];
  if (!deltaH_.empty()) black += deltaH_[column];
  if (!deltaV_.empty()) black += deltaV_[row];
  const double range = white_[s] - black;
  // White at or below black leaves no range to divide by.
  if (!(range > 0)) return 0;
  const double scaled = (value - black) / range * kFullScale;
  if (!(scaled > 0)) return 0;  // also a floating-point sample that is not a number
  // Adding 0.5 rounds to nearest as the cast truncates; the cap holds samples above white at
  // 65535, which the cast could not represent otherwise.
  return static_cast<std::uint16_t>(std::min(scaled + 0.5, kFullScale));
}

}  // namespace vq
