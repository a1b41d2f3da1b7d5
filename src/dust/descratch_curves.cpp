/*
 * Builds three forward tables and their three inverses, table i + 3 undoing table i. Each forward
 * curve is the frame's gradation or, for linear output, a neutral curve, and is then inverted, for
 * negatives by way of its complement. The flag entry behind the levels is written once all curves
 * stand. A failed allocation gives null instead of a partial set.
 */
#include "dust/descratch_curves.h"

#include <new>
#include <span>

#include "tone/tone_curves.h"
#include "tone/tone_tables.h"

namespace vq {
namespace {

constexpr std::int32_t kLevels = 65536;

// The span leaves out the flag entry at index 65536, so the table builders cannot overwrite it.
std::span<std::uint16_t> Curve(DescratchToneTable& table) { return {table.data(), kLevels}; }

// The neutral curve of a linear frame: the working gamma where the output carries it.
void FillNeutral(DescratchToneTable& table, const FrameSettings& frame, const ToneContext& context,
                 bool gammaForHdrOutput) {
  if ((gammaForHdrOutput || frame.bitsPerSample == 8) && context.workingGamma != 1.0) {
    BuildGammaTable(Curve(table), kLevels, context.workingGamma, false);
  } else {
    IdentityTable16(Curve(table), kLevels);
  }
}

}  // namespace

std::array<const DescratchToneTable*, 6> DescratchCurveTables::Pointers() const {
  std::array<const DescratchToneTable*, 6> pointers{};
  for (std::size_t i = 0; i < tables.size(); ++i) pointers[i] = tables[i].get();
  return pointers;
}

std::unique_ptr<DescratchCurveTables> BuildDescratchCurveTables(const FrameSettings& frame,
                                                                const ToneContext& context,
                                                                bool negative,
                                                                bool gammaForHdrOutput) {
  try {
    auto curves = std::make_unique<DescratchCurveTables>();
    for (auto& table : curves->tables) table = std::make_unique<DescratchToneTable>();
    const bool linear = frame.highDynamicRange != 0;
    const bool colour = frame.colorMode == FrameColorMode::Color;
    for (int i = 0; i < 3; ++i) {
      DescratchToneTable& forward = *curves->tables[static_cast<std::size_t>(i)];
      DescratchToneTable& inverse = *curves->tables[static_cast<std::size_t>(i + 3)];
      if (!linear || (negative && frame.bitsPerSample == 8)) {
        // Colour frames take tone entries 1 to 3 for red, green and blue; otherwise all three
        // curves come from entry 0.
        const int channel = colour ? i + 1 : 0;
        BuildGradationCurve16(Curve(forward), frame.tone[channel], kLevels, channel, 0, frame,
                              context.workingGamma, context);
      } else {
        FillNeutral(forward, frame, context, gammaForHdrOutput);
      }
      if (negative) {
        // The inverse of a negative's falling curve, taken on its complement.
        InvertTable16(Curve(forward), kLevels);
        InverseTable16(Curve(inverse), kLevels, Curve(forward));
        // Undoes the complement taken above, so that the forward curve is delivered as it was
        // built.
        InvertTable16(Curve(forward), kLevels);
        ReverseTable16(Curve(inverse));
        inverse[0] = inverse[1];
        inverse[kLevels - 1] = inverse[kLevels - 2];
      } else {
        InverseTable16(Curve(inverse), kLevels, Curve(forward));
      }
    }
    // Set in the inverses too, so a reader may ask any of the six tables.
    for (auto& table : curves->tables) (*table)[kLevels] = gammaForHdrOutput ? 1 : 0;
    return curves;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace vq
