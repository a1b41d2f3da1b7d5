/*
 * Converts the expansion's eight values between their stored, shown and dragged forms, derives
 * them from preview pixels and keeps them as preset records. Colour channel c has its low at index
 * 2 + 2c and its high at 3 + 2c, and the measuring and solving code relies on that layout.
 * FindExtremeColours supplies the two colours from which FieldColoursOfExpansion and its inverse,
 * ExpansionOfFieldColours, work. The functions that read pixels first clip the rectangle to the
 * preview. No state is kept here between calls; presets live in the resource file the caller
 * passes.
 */
#include "tone/expansion_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/unit_samples.h"

namespace vq {
namespace {

constexpr int kColourChannels = 3;
constexpr int kLevels16 = 65536;

// Rounds halves up for values of zero or more, which is what the callers here pass: 2.5 gives 3
// and 2.4 gives 2.
int HalfUpTruncated(double v) { return static_cast<int>(std::trunc(v + 0.5)); }

// The lowest and highest level with at most `share` of the counts beyond them.
std::pair<int, int> LevelsWithin(const std::vector<std::uint32_t>& counts, std::uint64_t total,
                                 double share) {
  // With 1000 pixels and a share of 0.01 the limit is 10: counts of 4, 5 and 3 at levels 0, 1 and
  // 2 let low pass two levels (9 pixels) and stop at 2, since 12 exceeds 10. A share of zero still
  // passes empty levels, so low becomes the smallest value present.
  const auto limit = static_cast<std::uint64_t>(share * static_cast<double>(total));
  int low = 0;
  std::uint64_t below = 0;
  while (low < kLevels16 - 1 && below + counts[static_cast<std::size_t>(low)] <= limit) {
    below += counts[static_cast<std::size_t>(low)];
    ++low;
  }
  int high = kLevels16 - 1;
  std::uint64_t above = 0;
  // Stopping at low keeps the pair ordered. With half the pixels at 10, half at 20 and a share of
  // 0.5, low ends at 20 and high stops there too.
  while (high > low && above + counts[static_cast<std::size_t>(high)] <= limit) {
    above += counts[static_cast<std::size_t>(high)];
    --high;
  }
  return {low, high};
}

}  // namespace

ExpansionValues16 ExpansionFromFrame(const float (&pairs)[4][2]) {
  ExpansionValues16 values{};
  UnitFloatsToWords(std::span<const float>(&pairs[0][0], 8), values);
  return values;
}

void ExpansionToFrame(const ExpansionValues16& values, float (&pairs)[4][2]) {
  WordsToUnitFloats(values, std::span<float>(&pairs[0][0], 8));
}

int ExpansionDisplayLevel(std::uint16_t value) {
  // The root is the gamma and the subtraction the mirroring: 0 shows at level 255, 65535 at 0, and
  // 2621 at 204 because its root is about 0.2.
  return HalfUpTruncated((1.0 - std::sqrt(value / 65535.0)) * 255.0);
}

std::uint16_t ExpansionValueOfLevel(int level) {
  // Level 204 gives f = 0.2, and 0.04 * 65535 = 2621.4 is stored as 2621, which shows at 204
  // again.
  const double f = 1.0 - std::clamp(level, 0, 255) / 255.0;
  return static_cast<std::uint16_t>(HalfUpTruncated(f * f * 65535.0));
}

int DragExpansionLevel(int pressLevel, int distance, int otherLevel) {
  const int level = pressLevel + distance;
  // The side is decided by where the drag began. Pressed at 100 with the other handle at 150, a
  // drag of 60 is held at 130. The max and min keep the clamp's bounds in order near the ends:
  // with the other handle at 10 the upper bound is 0, and the gap gives way.
  if (pressLevel < otherLevel)
    return std::clamp(level, 0, std::max(0, otherLevel - kExpansionHandleGap));
  return std::clamp(level, std::min(255, otherLevel + kExpansionHandleGap), 255);
}

std::optional<ExpansionValues16> MeasureAutoExpansion(const ExpansionPreview& preview,
                                                      double tolerance, double gamma) {
  const int left = std::max(0, preview.left);
  const int top = std::max(0, preview.top);
  const int right = std::min(preview.width, preview.right);
  const int bottom = std::min(preview.height, preview.bottom);
  // The negated test also turns away a gamma that is not a number. The rectangle is tested first,
  // so width and height are positive when their product is formed.
  if (right <= left || bottom <= top || !(gamma > 0.1) ||
      preview.samples.size() < std::size_t(preview.width) * preview.height * kColourChannels) {
    return std::nullopt;
  }
  ExpansionValues16 values{};
  std::array<std::pair<double, double>, kColourChannels> unit{};
  const std::uint64_t total = std::uint64_t(right - left) * std::uint64_t(bottom - top);
  const double share = std::clamp(tolerance, 0.0, 0.5);
  std::vector<std::uint32_t> counts(kLevels16);
  for (int c = 0; c < kColourChannels; ++c) {
    std::fill(counts.begin(), counts.end(), 0u);
    for (int y = top; y < bottom; ++y) {
      // With a width of 100, the green samples of row 2 start at (2 * 3 + 1) * 100 = 700.
      const std::size_t row = (std::size_t(y) * kColourChannels + c) * std::size_t(preview.width);
      for (int x = left; x < right; ++x) ++counts[preview.samples[row + std::size_t(x)]];
    }
    const auto [low, high] = LevelsWithin(counts, total, share);
    values[std::size_t(2 + 2 * c)] = static_cast<std::uint16_t>(low);
    values[std::size_t(3 + 2 * c)] = static_cast<std::uint16_t>(high);
    unit[std::size_t(c)] = {low / 65535.0, high / 65535.0};
  }
  // The master pair: the colour channels' mean on the working gamma.
  double low = 0, high = 0;
  // With a gamma of 2, lows of 0.04, 0.16 and 0.36 become 0.2, 0.4 and 0.6; their mean 0.4 goes
  // back to 0.16, stored as 10486.
  for (const auto& [l, h] : unit) {
    low += std::pow(l, 1.0 / gamma);
    high += std::pow(h, 1.0 / gamma);
  }
  values[0] = static_cast<std::uint16_t>(HalfUpTruncated(std::pow(low / 3, gamma) * 65535.0));
  values[1] = static_cast<std::uint16_t>(HalfUpTruncated(std::pow(high / 3, gamma) * 65535.0));
  return values;
}

std::optional<ExpansionExtremes> FindExtremeColours(const ExpansionPreview& preview,
                                                    const ExpansionValues16& levels) {
  const int left = std::max(0, preview.left);
  const int top = std::max(0, preview.top);
  const int right = std::min(preview.width, preview.right);
  const int bottom = std::min(preview.height, preview.bottom);
  if (preview.samples.size() < std::size_t(preview.width) * preview.height * kColourChannels) {
    return std::nullopt;
  }
  // Stays empty when the clipped rectangle holds no pixel or no pixel lies within the levels.
  std::optional<ExpansionExtremes> found;
  double darkest = 0, brightest = 0;
  for (int y = top; y < bottom; ++y) {
    const std::size_t row = std::size_t(y) * kColourChannels * std::size_t(preview.width);
    for (int x = left; x < right; ++x) {
      std::array<double, kColourChannels> colour{};
      double place = 0;
      bool inside = true;
      for (int c = 0; c < kColourChannels && inside; ++c) {
        const int v = preview.samples[row + std::size_t(c) * preview.width + std::size_t(x)];
        const int low = levels[std::size_t(2 + 2 * c)];
        const int high = levels[std::size_t(3 + 2 * c)];
        inside = v >= low && v <= high;
        colour[std::size_t(c)] = v / 65535.0;
        // The sum orders pixels just as the mean would. With levels 10000 and 50000 a value of
        // 20000 adds 0.25; equal levels add 0, which avoids a division by zero.
        place += high > low ? double(v - low) / (high - low) : 0.0;
      }
      if (!inside) continue;
      // The first pixel inside sets both ends. Later ones must differ strictly, so among equal
      // places the earliest in row order stays.
      if (!found) {
        found = ExpansionExtremes{colour, colour};
        darkest = brightest = place;
      } else if (place < darkest) {
        darkest = place;
        found->darkest = colour;
      } else if (place > brightest) {
        brightest = place;
        found->brightest = colour;
      }
    }
  }
  return found;
}

std::optional<ExpansionFieldColours> FieldColoursOfExpansion(const ExpansionValues16& values,
                                                             const ExpansionExtremes& extremes) {
  ExpansionFieldColours fields;
  for (std::size_t c = 0; c < kColourChannels; ++c) {
    const double low = values[2 + 2 * c] / 65535.0;
    const double high = values[3 + 2 * c] / 65535.0;
    if (high - low <= 1e-10) return std::nullopt;
    fields.a[c] = std::clamp((high - extremes.darkest[c]) / (high - low), 0.0, 1.0);
    fields.b[c] = std::clamp((high - extremes.brightest[c]) / (high - low), 0.0, 1.0);
  }
  return fields;
}

std::optional<ExpansionValues16> ExpansionOfFieldColours(const ExpansionValues16& values,
                                                         const ExpansionExtremes& extremes,
                                                         const ExpansionFieldColours& fields) {
  ExpansionValues16 solved = values;
  for (std::size_t c = 0; c < kColourChannels; ++c) {
    // Subtracting the two field formulas gives a - b = (brightest - darkest) / (high - low), so
    // spread / apart is the width of the range. The extremes are picked on the three channels
    // together, so a single channel can be lower in the brightest colour than in the darkest; both
    // differences are then negative.
    const double spread = extremes.brightest[c] - extremes.darkest[c];
    const double apart = fields.a[c] - fields.b[c];
    // Both differences must have one sign, clear of zero: else no range gives these fields.
    if (!((spread > 1e-10 && apart > 1e-10) || (spread < -1e-10 && apart < -1e-10))) {
      return std::nullopt;
    }
    // With darkest 0.3, brightest 0.6 and fields 0.8 and 0.2, high is (0.48 - 0.06) / 0.6 = 0.7
    // and low is 0.7 - 0.3 / 0.6 = 0.2.
    const double high =
        (fields.a[c] * extremes.brightest[c] - fields.b[c] * extremes.darkest[c]) / apart;
    const double low = high - spread / apart;
    if (low < 0.0 || high > 1.0) return std::nullopt;
    solved[2 + 2 * c] = static_cast<std::uint16_t>(HalfUpTruncated(low * 65535.0));
    solved[3 + 2 * c] = static_cast<std::uint16_t>(HalfUpTruncated(high * 65535.0));
  }
  return solved;
}

ExpansionHistograms MeasureExpansionHistograms(const ExpansionPreview& preview) {
  ExpansionHistograms counts{};
  const int left = std::max(0, preview.left);
  const int top = std::max(0, preview.top);
  const int right = std::min(preview.width, preview.right);
  const int bottom = std::min(preview.height, preview.bottom);
  if (preview.samples.size() < std::size_t(preview.width) * preview.height * kColourChannels) {
    return counts;
  }
  // One table lookup per sample: the level of every value.
  std::vector<std::uint8_t> level(kLevels16);
  for (int v = 0; v < kLevels16; ++v) {
    level[std::size_t(v)] = static_cast<std::uint8_t>(ExpansionDisplayLevel(std::uint16_t(v)));
  }
  for (int y = top; y < bottom; ++y) {
    const std::size_t row = std::size_t(y) * kColourChannels * std::size_t(preview.width);
    for (int x = left; x < right; ++x) {
      std::uint32_t sum = 0;
      for (int c = 0; c < kColourChannels; ++c) {
        const std::uint16_t v =
            preview.samples[row + std::size_t(c) * preview.width + std::size_t(x)];
        ++counts[std::size_t(1 + c)][level[v]];
        sum += v;
      }
      // The mean is cut to a whole number and stays within the table: 100, 200 and 301 count as
      // 200.
      ++counts[0][level[sum / kColourChannels]];
    }
  }
  return counts;
}

template <typename Values>
std::optional<Values> ReadExpansionPreset(ResourceFile store, std::int32_t id) {
  std::uint32_t size = 0;
  Values values{};
  if (!GetRecordSize(store, kExpansionPresetType, id, &size) || size != sizeof(Values) ||
      !ReadRecord(store, kExpansionPresetType, id, values.data(), sizeof(Values))) {
    return std::nullopt;
  }
  return values;
}

template <typename Values>
std::int32_t FindMatchingExpansionPreset(ResourceFile store, const Values& values) {
  std::vector<RecordSummary> records;
  if (!ListRecords(store, kExpansionPresetType, &records)) return 0;
  for (const RecordSummary& r : records) {
    if (r.dataSize != sizeof(Values)) continue;
    // The first match in listing order wins.
    if (const auto stored = ReadExpansionPreset<Values>(store, r.id); stored && *stored == values) {
      return r.id;
    }
  }
  return 0;
}

template <typename Values>
Status SaveExpansionPreset(ResourceFile store, const std::string& name, const Values& values) {
  std::int32_t old = 0;
  // The lookup goes by type and name, not by size, so a preset of the other depth with this name
  // is replaced as well. A failed deletion ends the save before anything is added.
  if (FindRecordByName(store, kExpansionPresetType, name.c_str(), &old)) {
    if (Status deleted = DeleteRecord(store, kExpansionPresetType, old); !deleted.IsOk()) {
      return deleted;
    }
  }
  return AddRecord(store, kExpansionPresetType, UniqueRecordId(store, kExpansionPresetType),
                   values.data(), sizeof(Values), name.c_str());
}

// The templates are defined in this source, so others can link only to the depths instantiated
// here; a further one needs its own three lines.
template std::optional<ExpansionValues16> ReadExpansionPreset(ResourceFile, std::int32_t);
template std::optional<ExpansionValues8> ReadExpansionPreset(ResourceFile, std::int32_t);
template std::int32_t FindMatchingExpansionPreset(ResourceFile, const ExpansionValues16&);
template std::int32_t FindMatchingExpansionPreset(ResourceFile, const ExpansionValues8&);
template Status SaveExpansionPreset(ResourceFile, const std::string&, const ExpansionValues16&);
template Status SaveExpansionPreset(ResourceFile, const std::string&, const ExpansionValues8&);

std::string ProposedExpansionPresetName(ResourceFile store, const std::string& prefix) {
  // The id is not reserved by this; SaveExpansionPreset asks for one anew.
  return prefix + std::to_string(UniqueRecordId(store, kExpansionPresetType));
}

}  // namespace vq
