/*
 * Builds lookup tables for the tone curves of each output plane and runs lines of 16-bit samples
 * through them, to 16-bit or 8-bit output. BuildChainTables must succeed before the gradation
 * lookups will work, and its choice of output depth decides which of the two accepts the tables.
 * For colour-managed output it also makes an encoding table, which EncodeChainLines applies to the
 * samples in place. The raw colour step at the end needs no tables: it takes its curves and matrix
 * from the caller. Lines are planar throughout, with the planes of one line following each other.
 */
#include "pipeline/chain_tables.h"

#include <new>

#include "tone/tone_curves.h"
#include "tone/tone_tables.h"

namespace vq {
namespace {

// Tone block and curve channel of an output plane.
int ChannelOfPlane(int plane, int planes) { return planes == 3 ? plane + 1 : 0; }

// The negative checks come first because the casts would turn a negative count into a huge one.
// The product of two 31-bit numbers and at most three planes still fits in 64 bits, so it cannot
// wrap to a small value and pass.
bool Fits(std::size_t available, std::int32_t lineCount, std::int32_t width, int planes) {
  return lineCount >= 0 && width >= 0 &&
         available >= static_cast<std::uint64_t>(lineCount) * static_cast<std::uint64_t>(width) *
                          static_cast<std::uint64_t>(planes);
}

}  // namespace

// Capacity is counted rather than size, as it is the memory the vectors really hold.
std::size_t ChainTables::Bytes() const {
  std::size_t bytes = 0;
  for (int k = 0; k < 3; ++k) {
    bytes += (gradation16[k].capacity() + encode[k].capacity()) * sizeof(std::uint16_t) +
             gradation8[k].capacity();
  }
  return bytes;
}

// Assigning a fresh record gives the vectors' memory back, which clearing them would not do, and
// resets the flags with it.
void FreeChainTables(ChainTables* tables) { *tables = ChainTables{}; }

// The old tables go first, and `active` is set only at the end, so a refused plane count or a lack
// of memory never leaves half-built tables in use.
bool BuildChainTables(ChainTables* tables, const FrameSettings& frame, int planes,
                      bool sixteenBitOutput, double sourceGamma, const ToneContext& context,
                      bool colourManaged) {
  FreeChainTables(tables);
  if (planes != 1 && planes != 3) {
    return false;
  }
  // Single-plane output is never colour managed, since EncodeChainLines works on three planes.
  tables->colourManaged = colourManaged && planes == 3;
  tables->planes = planes;
  tables->sixteenBit = sixteenBitOutput;
  // The gamma is a divisor further down; zero, negative and NaN values all fail this test and
  // become 1.
  tables->sourceGamma = sourceGamma > 0.0 ? sourceGamma : 1.0;
  // The negative conversion's own curve variant is chosen when both negative options are on.
  const int variant = context.internalNegative && context.negativeNikon ? 0 : 1;
  try {
    for (int k = 0; k < planes; ++k) {
      // Three planes use tone blocks 1 to 3, while a single plane uses block 0.
      const int channel = ChannelOfPlane(k, planes);
      const ToneBlock& block = frame.tone[channel];
      if (sixteenBitOutput) {
        tables->gradation16[k].assign(kChainTableSize, 0);
        BuildGradationCurve16(tables->gradation16[k], block,
                              static_cast<std::int32_t>(kChainTableSize), channel, variant, frame,
                              tables->sourceGamma, context);
      } else {
        tables->gradation8[k].assign(kChainTableSize, 0);
        BuildGradationLut8(tables->gradation8[k], block, channel, variant, frame,
                           tables->sourceGamma, context);
      }
      if (tables->colourManaged) {
        // Every plane has the same encoding: it is computed once.
        if (k == 0) {
          tables->encode[k].assign(kChainTableSize, 0);
          BuildGammaTable(tables->encode[k], static_cast<std::int32_t>(kChainTableSize),
                          context.workingGamma / tables->sourceGamma, false);
        } else {
          // Relies on plane 0 having been filled in the first pass of the loop.
          tables->encode[k] = tables->encode[0];
        }
        // The encoding table has to be complete by now, because the gradation just built is
        // reworked through it in place.
        if (sixteenBitOutput) {
          ComposeThroughInverse16(tables->gradation16[k], tables->encode[k],
                                  static_cast<std::int32_t>(kChainTableSize));
        } else {
          ComposeThroughInverse8(tables->gradation8[k], tables->encode[k],
                                 static_cast<std::int32_t>(kChainTableSize));
        }
      }
    }
  } catch (const std::bad_alloc&) {
    FreeChainTables(tables);
    return false;
  }
  tables->active = true;
  return true;
}

// Without colour management, or with too short a span, the lines stay as they are and the caller
// gets no signal.
void EncodeChainLines(const ChainTables& tables, std::span<std::uint16_t> lines,
                      std::int32_t lineCount, std::int32_t width) {
  if (!tables.colourManaged || !Fits(lines.size(), lineCount, width, 3)) {
    return;
  }
  const auto w = static_cast<std::size_t>(width);
  for (std::int32_t line = 0; line < lineCount; ++line) {
    for (int k = 0; k < 3; ++k) {
      const std::uint16_t* table = tables.encode[k].data();
      std::uint16_t* samples = lines.data() + (static_cast<std::size_t>(line) * 3 + k) * w;
      for (std::size_t i = 0; i < w; ++i) {
        // The sample itself is the index and is not checked, so a table must have an entry for
        // every 16-bit value.
        samples[i] = table[samples[i]];
      }
    }
  }
}

// Each result lands at the index its sample came from, so source and destination may be the same
// buffer.
bool ApplyChainLutLines16(const ChainTables& tables, std::span<const std::uint16_t> source,
                          std::span<std::uint16_t> destination, std::int32_t lineCount,
                          std::int32_t width) {
  const int planes = tables.planes;
  if (!tables.active || !tables.sixteenBit || !Fits(source.size(), lineCount, width, planes) ||
      !Fits(destination.size(), lineCount, width, planes)) {
    return false;
  }
  const auto w = static_cast<std::size_t>(width);
  for (std::int32_t line = 0; line < lineCount; ++line) {
    for (int k = 0; k < planes; ++k) {
      const std::uint16_t* table = tables.gradation16[k].data();
      const std::size_t at = (static_cast<std::size_t>(line) * planes + k) * w;
      for (std::size_t i = 0; i < w; ++i) {
        destination[at + i] = table[source[at + i]];
      }
    }
  }
  return true;
}

bool ApplyChainLutLines8(const ChainTables& tables, std::span<const std::uint16_t> source,
                         std::span<std::uint8_t> destination, std::int32_t lineCount,
                         std::int32_t width, bool swapRedGreen) {
  const int planes = tables.planes;
  if (!tables.active || tables.sixteenBit || !Fits(source.size(), lineCount, width, planes) ||
      !Fits(destination.size(), lineCount, width, planes)) {
    return false;
  }
  const auto w = static_cast<std::size_t>(width);
  for (std::int32_t line = 0; line < lineCount; ++line) {
    for (int k = 0; k < planes; ++k) {
      int target = k;
      if (swapRedGreen && planes == 3 && k < 2) {
        // Only the place of the output changes: a plane still goes through its own table. With
        // width 100, plane 0 of the first line is read at 0 and written at 100, plane 1 goes the
        // other way and plane 2 stays.
        target = 1 - k;
      }
      const std::uint8_t* table = tables.gradation8[k].data();
      const std::size_t from = (static_cast<std::size_t>(line) * planes + k) * w;
      const std::size_t to = (static_cast<std::size_t>(line) * planes + target) * w;
      for (std::size_t i = 0; i < w; ++i) {
        destination[to + i] = table[source[from + i]];
      }
    }
  }
  return true;
}

}  // namespace vq

#include <algorithm>
#include <cmath>

namespace vq {

// Sends each pixel through the curves and the matrix, then draws bright pixels towards grey. All
// three samples of a pixel are read before any is written, so the step can work in place.
bool ApplyRawColourLines16(const RawColourStep& step, std::span<const std::uint16_t> source,
                           std::span<std::uint16_t> destination, std::int32_t lineCount,
                           std::int32_t width) {
  if (!Fits(source.size(), lineCount, width, 3) || !Fits(destination.size(), lineCount, width, 3)) {
    return false;
  }
  // Clip levels that are not finite or not above zero count as 1, as do those above 1.
  const double k =
      std::isfinite(step.clipLevel) && step.clipLevel > 0.0 ? std::min(step.clipLevel, 1.0) : 1.0;
  const auto top = static_cast<std::int32_t>(k * 65535.0);
  // Blending starts at three quarters of the clip level: for level 1, top is 65535 and knee 49151.
  const auto knee = static_cast<std::int32_t>(top * 0.75);
  const auto w = static_cast<std::size_t>(width);
  for (std::int32_t line = 0; line < lineCount; ++line) {
    const std::size_t base = static_cast<std::size_t>(line) * 3 * w;
    for (std::size_t x = 0; x < w; ++x) {
      std::int32_t c[3];
      for (int j = 0; j < 3; ++j) {
        const std::uint16_t v = source[base + j * w + x];
        c[j] = step.curves[j] != nullptr ? step.curves[j][v] : v;
      }
      // The maximum is taken after the curves but before the matrix, so the blend depends on how
      // near the input is to clipping, not on what the matrix makes of it.
      const std::int32_t m = std::max({c[0], c[1], c[2]});
      double o[3];
      for (int i = 0; i < 3; ++i) {
        o[i] = std::trunc(step.matrix[i][0] * c[0] + step.matrix[i][1] * c[1] +
                          step.matrix[i][2] * c[2] + 0.5);
      }
      // A clip level so low that the knee meets the top blends fully above it.
      if (!step.noHighlightBlend && m > knee) {
        // For level 1 and m = 57343, t is 8192 / 16384 = 0.5, so outputs of 60000, 40000 and 20000
        // with mean 40000 become 50000, 40000 and 30000. From top upwards t stays 1 and the pixel
        // is neutral.
        const double t =
            top > knee ? std::min(static_cast<double>(m - knee) / (top - knee), 1.0) : 1.0;
        const double avg = std::trunc((o[0] + o[1] + o[2]) / 3.0);
        for (double& v : o) {
          v = std::trunc(v * (1.0 - t) + avg * t);
        }
      }
      for (int i = 0; i < 3; ++i) {
        // The matrix can give negative or too large values, which enter the mean as they are; they
        // must be clamped here because converting an out-of-range double to an integer is
        // undefined.
        destination[base + i * w + x] = static_cast<std::uint16_t>(std::clamp(o[i], 0.0, 65535.0));
      }
    }
  }
  return true;
}

}  // namespace vq
