#pragma once
// The negative's expansion: per channel (master, red, green, blue) the low and high value of
// the negative that the conversion spreads over the output. The frame holds them as unit
// floats; the film palette's page edits them as 16-bit values, shows them on a display
// gamma of 2, measures them from the preview and keeps named presets of them.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/four_cc.h"
#include "core/resource_file.h"

namespace vq {

inline constexpr FourCC kExpansionPresetType = MakeFourCC("NgDt");
inline constexpr std::int32_t kExpansionHandleGap = 20;  // display levels between two handles

// Master low, master high, then the red, green and blue pairs.
using ExpansionValues16 = std::array<std::uint16_t, 8>;
inline constexpr ExpansionValues16 kFullExpansion{0, 65535, 0, 65535, 0, 65535, 0, 65535};
// The same pairs as bytes: what a source whose preview is 8 bits deep applies.
using ExpansionValues8 = std::array<std::uint8_t, 8>;
inline constexpr ExpansionValues8 kFullExpansion8{0, 255, 0, 255, 0, 255, 0, 255};

[[nodiscard]] ExpansionValues16 ExpansionFromFrame(const float (&pairs)[4][2]);
void ExpansionToFrame(const ExpansionValues16& values, float (&pairs)[4][2]);

// A value's level in the page's display (gamma 2, mirrored), and back.
[[nodiscard]] int ExpansionDisplayLevel(std::uint16_t value);
[[nodiscard]] std::uint16_t ExpansionValueOfLevel(int level);

// The display level a handle dragged `distance` levels from `pressLevel` takes: no closer
// than the gap to the other handle of its channel, and on its own side of it.
[[nodiscard]] int DragExpansionLevel(int pressLevel, int distance, int otherLevel);

// The preview's 16-bit samples in planar rows (red, green, blue rows of `width` samples),
// measured inside a rectangle of it.
struct ExpansionPreview {
  std::span<const std::uint16_t> samples;
  int width = 0;
  int height = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

// The automatic expansion: per colour channel the levels below and above which at most the
// tolerance's share of the pixels lies; the master pair is the three channels' mean taken on
// the working gamma (which must exceed 0.1). nullopt when nothing can be measured.
[[nodiscard]] std::optional<ExpansionValues16> MeasureAutoExpansion(const ExpansionPreview& preview,
                                                                    double tolerance, double gamma);

// The darkest and the brightest colour of the preview (by the mean of the three channels'
// places between their levels) among the pixels whose three values all lie within the
// colour channels' levels of `levels`; fractions of 65535, red, green, blue.
struct ExpansionExtremes {
  std::array<double, 3> darkest{};
  std::array<double, 3> brightest{};
};
[[nodiscard]] std::optional<ExpansionExtremes> FindExtremeColours(const ExpansionPreview& preview,
                                                                  const ExpansionValues16& levels);

// What the page's two colour fields show: per colour channel with low L and high H, field A
// (H - darkest) / (H - L) and field B (H - brightest) / (H - L), limited to 0 ... 1.
// nullopt when some channel's range is empty.
struct ExpansionFieldColours {
  std::array<double, 3> a{};
  std::array<double, 3> b{};
};
[[nodiscard]] std::optional<ExpansionFieldColours> FieldColoursOfExpansion(
    const ExpansionValues16& values, const ExpansionExtremes& extremes);
// The colour channels' pairs that make the fields show the given colours (the master pair is
// kept); nullopt when some channel has no such pair within 0 ... 65535.
[[nodiscard]] std::optional<ExpansionValues16> ExpansionOfFieldColours(
    const ExpansionValues16& values, const ExpansionExtremes& extremes,
    const ExpansionFieldColours& fields);

// The counts of the preview's values at their display levels: master (the mean of the
// three), red, green, blue.
using ExpansionHistograms = std::array<std::array<std::uint32_t, 256>, 4>;
[[nodiscard]] ExpansionHistograms MeasureExpansionHistograms(const ExpansionPreview& preview);

// Presets: a record of exactly 16 bytes (16-bit values) or 8 (the 8-bit pairs). A record of
// another size is no preset of this depth. `Values` is ExpansionValues16 or ExpansionValues8.
template <typename Values>
[[nodiscard]] std::optional<Values> ReadExpansionPreset(ResourceFile store, std::int32_t id);
// The record id whose data equals the values, or 0.
template <typename Values>
[[nodiscard]] std::int32_t FindMatchingExpansionPreset(ResourceFile store, const Values& values);
// Writes a new preset under the next free id, replacing one of the same name.
template <typename Values>
[[nodiscard]] Status SaveExpansionPreset(ResourceFile store, const std::string& name,
                                         const Values& values);
// "Negative_" and the next free id: the name a new preset is offered.
[[nodiscard]] std::string ProposedExpansionPresetName(ResourceFile store,
                                                      const std::string& prefix);

}  // namespace vq
