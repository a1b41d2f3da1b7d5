#pragma once
// The densitometer's inks for one colour, made the way the output makes them: by the press
// that a proof simulates, its separation tables, its printer profile or its output tables,
// and otherwise by the host's conversion. For the corrected colour the proof, the output
// tables and the host also tell whether the colour can be printed; when not, the colour
// printed in its place.
#include <array>
#include <cstdint>
#include <functional>

#include "color/colour_service.h"
#include "host/densitometer_readout.h"
#include "ui/output_colour_mode.h"

namespace vq {

// How the output makes its inks, from the colour options.
struct CmykReadoutSettings {
  OutputColourMode outputMode = OutputColourMode::Rgb;
  bool separationOn = false;  // the separation tables are switched on
  bool rgbOutput = true;      // the output profile is an RGB one
  double workingGamma = 2.2;  // of the Lab conversion in front of the output tables
  // While a proof is on: the working space to the press it simulates, and back.
  TransformHandle proofToPress = nullptr;
  TransformHandle proofFromPress = nullptr;
};

// A colour whose trip to the press and back moves a channel by more than this many levels
// is one the press cannot print.
inline constexpr int kProofGamutTolerance = 6;

enum class CmykInkSource { Proof, SeparationTables, PrinterProfile, OutputTables, Host };
// The source that applies now, given what is set up.
[[nodiscard]] CmykInkSource CmykInkSourceFor(const CmykReadoutSettings& settings);

// The host's conversions (255 is full ink); they fall back to the plain complements when
// the host has none. `outOfGamut` is set only on a valid answer of the host.
struct HostCmykServices {
  std::function<void(const std::uint8_t rgb[3], std::uint8_t cmyk[4], bool* outOfGamut)> toCmyk;
  std::function<void(const std::uint8_t cmyk[4], std::uint8_t rgb[3])> toRgb;
};

struct CmykReading {
  std::array<std::uint8_t, 4> inks{};  // C, M, Y, K: 0 none, 255 full
  bool outOfGamut = false;
  RgbSample printable;  // while out of gamut: the colour printed instead
};

// `gamutTest` asks for the gamut answer (the corrected colour's).
[[nodiscard]] CmykReading ReadCmykInks(RgbSample sample, bool gamutTest,
                                       const CmykReadoutSettings& settings,
                                       const HostCmykServices& host);

}  // namespace vq
