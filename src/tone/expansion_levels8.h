#pragma once
// The expansion of a negative whose preview is 8 bits deep: the source applies one (low,
// high) byte pair per channel as it reads the negative (master, red, green, blue), and the
// film palette edits the next pairs to apply. The automatic pairs come from the frame's
// histograms read with the full range, taken through each channel's conversion table.
#include <array>
#include <cstdint>

#include "tone/expansion_values.h"
#include "tone/frame_histograms.h"

namespace vq {

// A byte pair's level on the page's display (mirrored), and back.
[[nodiscard]] constexpr int ExpansionDisplayLevel8(std::uint8_t value) { return 255 - value; }
[[nodiscard]] constexpr std::uint8_t ExpansionValueOfLevel8(int level) {
  return static_cast<std::uint8_t>(255 - (level < 0 ? 0 : level > 255 ? 255 : level));
}

// Per channel: where a level of the negative read with the full range lands once converted.
using ExpansionTable8 = std::array<std::uint8_t, 256>;
using ExpansionTables8 = std::array<ExpansionTable8, 4>;

// The conversion table of a channel from its gradation built without the negative conversion
// (`plain`) and with it but without film curves (`negative`): the plain table taken after
// the inverse of the inverted negative one.
[[nodiscard]] ExpansionTable8 ComposeExpansionTable8(const ExpansionTable8& plain,
                                                     const ExpansionTable8& negative);

// What the automatic pairs are measured from: the frame's counts read with the full range
// and each channel's conversion table.
using ExpansionCounts8 = std::array<HistogramCounts, 4>;
struct ExpansionMeasurement8 {
  ExpansionCounts8 counts{};
  ExpansionTables8 tables{};
};

// The histograms of the master (the frame's grey), red, green and blue channels.
[[nodiscard]] ExpansionCounts8 ExpansionCountsOf(const FrameHistograms& histograms);

// The automatic pairs: for a channel with counts, the conversion of its last and first
// non-empty levels; a channel without counts keeps its pair of `current`. The pairs are then
// kept apart (a low above 249 becomes 250 with high 255, else high is at least low + 5).
[[nodiscard]] ExpansionValues8 AutoExpansion8(const ExpansionCounts8& counts,
                                              const ExpansionTables8& tables,
                                              const ExpansionValues8& current);

// The page's histograms: each measured level's count at its converted level, the levels a
// steep table skips filled in linearly, stored at the display levels (mirrored).
[[nodiscard]] ExpansionHistograms ConvertedExpansionHistograms8(const ExpansionCounts8& counts,
                                                                const ExpansionTables8& tables);

}  // namespace vq
