#pragma once
// The lookup tables of a processing run over a source deeper than 8 bits: one gradation
// table of 65,536 entries per output plane, indexed by the full 16-bit sample and built
// once when the run is set up, so that every band is table lookups only. Lines are planar
// (plane 0, 1, 2 of `width` samples each); the 8-bit step writes red to plane 1 and green
// to plane 0, so that 8-bit colour comes out as G, R, B.
#include <cstdint>
#include <span>
#include <vector>

#include "ui/frame_settings.h"
#include "tone/tone_context.h"

namespace vq {

inline constexpr std::size_t kChainTableSize = 65536;

struct ChainTables {
  bool active = false;
  bool sixteenBit = false;  // gradation gives 16-bit samples, else bytes
  double sourceGamma = 1.0;
  int planes = 0;
  bool gradationApplies = true;  // false: 16-bit colour is delivered without gradation
  bool colourManaged = false;    // lines pass the input colour transform in working encoding
  std::vector<std::uint16_t> gradation16[3];
  std::vector<std::uint8_t> gradation8[3];
  std::vector<std::uint16_t> encode[3];  // source encoding to working-gamma encoding

  [[nodiscard]] std::size_t Bytes() const;
};

// Builds the gradation of each plane from the frame's tone blocks (red, green and blue for
// three planes, the master block for one), taking source data of `sourceGamma` to the
// working gamma of `context`. False when a table cannot be had (the tables are then empty).
// With `colourManaged` the three planes also get encode tables to the working gamma, and
// the gradation is composed with their inverse, so that it applies to the colour
// transform's results.
[[nodiscard]] bool BuildChainTables(ChainTables* tables, const FrameSettings& frame, int planes,
                                    bool sixteenBitOutput, double sourceGamma,
                                    const ToneContext& context, bool colourManaged = false);
// Each plane of the lines through its encode table, in place.
void EncodeChainLines(const ChainTables& tables, std::span<std::uint16_t> lines,
                      std::int32_t lineCount, std::int32_t width);
void FreeChainTables(ChainTables* tables);

// `lineCount` lines of `width` samples per plane through the gradation. False when the
// tables do not fit the call (missing, wrong depth or too few planes) or a buffer is short.
[[nodiscard]] bool ApplyChainLutLines16(const ChainTables& tables,
                                        std::span<const std::uint16_t> source,
                                        std::span<std::uint16_t> destination,
                                        std::int32_t lineCount, std::int32_t width);
[[nodiscard]] bool ApplyChainLutLines8(const ChainTables& tables,
                                       std::span<const std::uint16_t> source,
                                       std::span<std::uint8_t> destination, std::int32_t lineCount,
                                       std::int32_t width, bool swapRedGreen);

}  // namespace vq

namespace vq {

// The camera colour step of a matched camera raw file: the development engine's curves and
// matrix, and above three quarters of the clip level a blend toward the pixel's average.
struct RawColourStep {
  const std::uint16_t* curves[3] = {nullptr, nullptr, nullptr};  // 65,536 entries, or none
  double matrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double clipLevel = 1.0;  // of full scale; 0, negative or not finite counts as 1
  bool noHighlightBlend = false;
};
// Planar lines in, planar lines out (they may be the same). False when a buffer is short.
[[nodiscard]] bool ApplyRawColourLines16(const RawColourStep& step,
                                         std::span<const std::uint16_t> source,
                                         std::span<std::uint16_t> destination,
                                         std::int32_t lineCount, std::int32_t width);

}  // namespace vq
