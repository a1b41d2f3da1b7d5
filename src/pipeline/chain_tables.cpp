#include "pipeline/chain_tables.h"

#include <new>

#include "pipeline/tone_curves.h"

namespace vq {
namespace {

// Tone block and curve channel of an output plane.
int ChannelOfPlane(int plane, int planes) { return planes == 3 ? plane + 1 : 0; }

bool Fits(std::size_t available, std::int32_t lineCount, std::int32_t width, int planes) {
  return lineCount >= 0 && width >= 0 &&
         available >= static_cast<std::uint64_t>(lineCount) * static_cast<std::uint64_t>(width) *
                          static_cast<std::uint64_t>(planes);
}

}  // namespace

std::size_t ChainTables::Bytes() const {
  std::size_t bytes = 0;
  for (int k = 0; k < 3; ++k) {
    bytes += gradation16[k].capacity() * sizeof(std::uint16_t) + gradation8[k].capacity();
  }
  return bytes;
}

void FreeChainTables(ChainTables* tables) { *tables = ChainTables{}; }

bool BuildChainTables(ChainTables* tables, const FrameSettings& frame, int planes,
                      bool sixteenBitOutput, double sourceGamma, const ToneContext& context) {
  FreeChainTables(tables);
  if (planes != 1 && planes != 3) {
    return false;
  }
  tables->planes = planes;
  tables->sixteenBit = sixteenBitOutput;
  tables->sourceGamma = sourceGamma > 0.0 ? sourceGamma : 1.0;
  // The negative conversion's own curve variant is chosen when both negative options are on.
  const int variant = context.internalNegative && context.negativeNikon ? 0 : 1;
  try {
    for (int k = 0; k < planes; ++k) {
      const int channel = ChannelOfPlane(k, planes);
      const ToneBlock& block = frame.tone[channel];
      if (sixteenBitOutput) {
        tables->gradation16[k].assign(kChainTableSize, 0);
        BuildGradationCurve16(tables->gradation16[k], block, static_cast<std::int32_t>(kChainTableSize),
                              channel, variant, frame, tables->sourceGamma, context);
      } else {
        tables->gradation8[k].assign(kChainTableSize, 0);
        BuildGradationLut8(tables->gradation8[k], block, channel, variant, frame,
                           tables->sourceGamma, context);
      }
    }
  } catch (const std::bad_alloc&) {
    FreeChainTables(tables);
    return false;
  }
  tables->active = true;
  return true;
}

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
