/*
 * Turns level counts and conversion tables into the pairs and histograms the expansion page shows.
 * Counts are indexed by measured level, tables by its mirror (255 minus the level), so both
 * functions that join them flip one index. No state is kept between calls.
 */
#include "tone/expansion_levels8.h"

#include <span>

#include "tone/tone_curves.h"
#include "tone/tone_tables.h"

namespace vq {
namespace {

// Round adds one half and truncates toward zero.
std::uint32_t RoundCount(double v) { return v > 0.0 ? static_cast<std::uint32_t>(v + 0.5) : 0; }

}  // namespace

ExpansionTable8 ComposeExpansionTable8(const ExpansionTable8& plain,
                                       const ExpansionTable8& negative) {
  ExpansionTable8 inverted = negative;
  InvertBytes(inverted);
  ExpansionTable8 out{};
  MapLutThroughInverse(out, plain, inverted);
  return out;
}

ExpansionCounts8 ExpansionCountsOf(const FrameHistograms& histograms) {
  return {histograms[HistogramChannel::Grey], histograms[HistogramChannel::Red],
          histograms[HistogramChannel::Green], histograms[HistogramChannel::Blue]};
}

ExpansionValues8 AutoExpansion8(const ExpansionCounts8& counts, const ExpansionTables8& tables,
                                const ExpansionValues8& current) {
  ExpansionValues8 values = current;
  for (std::size_t k = 0; k < 4; ++k) {
    const HistogramCounts& c = counts[k];
    int first = -1;
    int last = -1;
    for (int level = 0; level < kHistogramLevels; ++level) {
      if (c[std::size_t(level)] == 0) continue;
      if (first < 0) first = level;
      last = level;
    }
    if (first < 0) continue;
    // Example with an identity table and counts from level 10 to 200: low is 255 - 200 = 55, high
    // is 255 - 10 = 245.
    values[2 * k] = tables[k][std::size_t(255 - last)];
    values[2 * k + 1] = tables[k][std::size_t(255 - first)];
  }
  ClampLevelPairs(values);
  return values;
}

ExpansionHistograms ConvertedExpansionHistograms8(const ExpansionCounts8& counts,
                                                  const ExpansionTables8& tables) {
  ExpansionHistograms out{};
  for (std::size_t k = 0; k < 4; ++k) {
    int nextFree = 0;
    double previous = -1.0;
    for (int s = 0; s < 256; ++s) {
      const double count = counts[k][std::size_t(255 - s)];
      const int converted = tables[k][std::size_t(s)];
      // Levels up to nextFree - 1 are already written, so a table that repeats or falls adds
      // nothing here.
      if (converted < nextFree) continue;
      // The first count has no predecessor and fills the levels below it flat. Later gaps are
      // interpolated: count 10 at level 0 and 40 at level 3 give 25 at level 2.
      const double from = previous < 0.0 ? count : previous;
      const int span = converted - nextFree;
      for (int level = nextFree; level <= converted; ++level) {
        const double t = span == 0 ? 1.0 : double(level - nextFree) / span;
        out[k][std::size_t(255 - level)] = RoundCount(from + (count - from) * t);
      }
      nextFree = converted + 1;
      previous = count;
    }
  }
  return out;
}

}  // namespace vq
