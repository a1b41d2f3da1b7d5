/*
 * Turns one RGB colour into four ink values along one of five routes and, where the route can
 * tell, decides whether the colour can be printed and what would be printed in its place.
 * ReadCmykInks asks CmykInkSourceFor for the route and fills a CmykReading that starts out with no
 * ink and in gamut. The separation tables and the printer profile leave outOfGamut false even when
 * gamutTest is set.
 */
#include "host/densitometer_cmyk.h"

#include <cstdlib>

#include "color/colour_space_math.h"
#include "color/colour_state.h"
#include "color/output_luts.h"
#include "color/separation_tables.h"
#include "host/own_colour_conversions.h"

namespace vq {
namespace {

// The transform must be switched active and also be present; with either missing, a
// colour-matching output falls to the host's conversion.
bool PrinterTransformActive() {
  const ColourState& state = GlobalColourState();
  constexpr int kToPrinter = static_cast<int>(StateTransform::InternalToPrinter);
  return state.active[kToPrinter] && state.transforms[kToPrinter] != nullptr;
}

// The output tables' inks; out of their gamut, the colour that their inks print: the colour
// part and the black part of the reverse table, multiplied.
void ReadThroughTables(const std::uint8_t rgb[3], bool gamutTest, double gamma,
                       CmykReading& reading) {
  // The Lab tables stay held from here to the release at the end, so an early return in between
  // would leave them acquired.
  AcquireLabTables(gamma);
  std::uint16_t lab[3] = {};
  ConvertRgbRowToLab(rgb, lab, 1, 3, 1, 3, 1);
  SeparateRowsThroughLut(lab, reading.inks.data(), 1, 4, 1, 4, 1);
  if (gamutTest && !IsInGamut(lab[0], lab[1], lab[2])) {
    reading.outOfGamut = true;
    std::uint16_t printedLab[3] = {};
    std::uint8_t blackLab[3] = {};
    ReverseRowsThroughLut(reading.inks.data(), printedLab, blackLab, 1, 4, 1, 3, 1);
    std::uint8_t colour[3] = {};
    std::uint8_t black[3] = {};
    ConvertLab16RowToRgb8(printedLab, colour, 1, 3, 1, 3, 1);
    ConvertLabRowToRgb8(blackLab, black, 1, 3, 1, 3, 1);
    MultiplyRowChannels(colour, black, colour, 1, 3, 1);
    reading.printable = {colour[0], colour[1], colour[2]};
  }
  ReleaseLabTables();
}

void ReadThroughHost(const std::uint8_t rgb[3], bool gamutTest, const HostCmykServices& host,
                     CmykReading& reading) {
  bool outside = false;
  if (host.toCmyk) {
    host.toCmyk(rgb, reading.inks.data(), &outside);
  } else {
    RgbToPlainCmyk(rgb, reading.inks.data());
  }
  // The plain complements leave `outside` false, so a host without its own toCmyk reports no
  // colour as unprintable.
  if (!gamutTest || !outside) return;
  reading.outOfGamut = true;
  std::uint8_t printed[3] = {};
  if (host.toRgb) {
    host.toRgb(reading.inks.data(), printed);
  } else {
    PlainCmykToRgb(reading.inks.data(), printed);
  }
  reading.printable = {printed[0], printed[1], printed[2]};
}

// The press's inks; when the colour does not come back from the press as it went, the press
// cannot print it and shows what comes back instead.
void ReadThroughProof(const std::uint8_t rgb[3], bool gamutTest, const CmykReadoutSettings& s,
                      CmykReading& reading) {
  (void)TransformRowInternalOutput(rgb, reading.inks.data(), 1, true, true, false, false, false,
                                   s.proofToPress);
  if (!gamutTest) return;
  std::uint8_t back[3] = {rgb[0], rgb[1], rgb[2]};
  // Without an answer from the way back there is nothing to compare, so the inks stand and the
  // colour counts as printable.
  if (!TransformRowInternalOutput(reading.inks.data(), back, 1, true, false, true, false, true,
                                  s.proofFromPress)) {
    return;
  }
  for (int c = 0; c < 3; ++c) {
    // One channel is enough. With the tolerance of 6, a 200 that comes back as 194 or 206 still
    // passes, while 193 or 207 marks the colour.
    if (std::abs(int(back[c]) - int(rgb[c])) > kProofGamutTolerance) reading.outOfGamut = true;
  }
  if (reading.outOfGamut) reading.printable = {back[0], back[1], back[2]};
}

}  // namespace

// The first match wins, so a complete proof overrides the output mode. A mode whose tables or
// transform are not ready falls through to the host, as does plain RGB output.
CmykInkSource CmykInkSourceFor(const CmykReadoutSettings& s) {
  if (s.proofToPress != nullptr && s.proofFromPress != nullptr) return CmykInkSource::Proof;
  if (s.outputMode == OutputColourMode::Separation && s.separationOn && SeparationTablesReady()) {
    return CmykInkSource::SeparationTables;
  }
  if (s.outputMode == OutputColourMode::ColourMatching && !s.rgbOutput &&
      PrinterTransformActive()) {
    return CmykInkSource::PrinterProfile;
  }
  if (s.outputMode == OutputColourMode::TableCmyk && !CurrentOutputLuts().forward.empty())
    return CmykInkSource::OutputTables;
  return CmykInkSource::Host;
}

CmykReading ReadCmykInks(RgbSample sample, bool gamutTest, const CmykReadoutSettings& settings,
                         const HostCmykServices& host) {
  const std::uint8_t rgb[3] = {sample.red, sample.green, sample.blue};
  CmykReading reading;
  switch (CmykInkSourceFor(settings)) {
    case CmykInkSource::Proof:
      ReadThroughProof(rgb, gamutTest, settings, reading);
      break;
    case CmykInkSource::SeparationTables:
      SeparatePixelsInterleaved(rgb, reading.inks.data(), 1);
      break;
    case CmykInkSource::PrinterProfile:
      TransformRowInternalOutput(rgb, reading.inks.data(), 1, true, true, false, false, false,
                                 nullptr);
      break;
    case CmykInkSource::OutputTables:
      ReadThroughTables(rgb, gamutTest, settings.workingGamma, reading);
      break;
    case CmykInkSource::Host:
      ReadThroughHost(rgb, gamutTest, host, reading);
      break;
  }
  return reading;
}

}  // namespace vq
