/*
 * Fills a noise sequence and then maps bytes through a table indexed by the input level and a
 * noise value together. Init sizes both buffers, and the caller must fill the table before the
 * first lookup. Apply checks bounds and hands over to ApplyRows, which RunQuantiser reaches
 * directly through an untyped pointer. All lookups on one object share a noise position that moves
 * even in const calls, so results depend on the calls made before.
 */
#include "pipeline/dithered_lut.h"

#include <algorithm>
#include <new>
#include <random>

namespace vq {
namespace {

// Whether `count` steps of `step` from offset 0 stay inside `size` bytes.
bool Reaches(std::size_t size, std::int32_t lines, std::int32_t samples, std::ptrdiff_t lineStep,
             std::ptrdiff_t sampleStep) {
  // Negative steps are refused because the sum below finds only the furthest byte after offset 0.
  if (lineStep < 0 || sampleStep < 0) {
    return false;
  }
  // Counts must be at least 1, which Apply tests first. Two lines of three samples with steps 8
  // and 1 end at offset 8 + 2 = 10, so 11 bytes are needed.
  const auto last =
      static_cast<std::uint64_t>(lines - 1) * static_cast<std::uint64_t>(lineStep) +
      static_cast<std::uint64_t>(samples - 1) * static_cast<std::uint64_t>(sampleStep);
  return last < size;
}

}  // namespace

bool DitheredLut::Init(std::int32_t levels, std::int32_t noiseBits, std::uint32_t seed) {
  // Emptying both buffers first means a refused size leaves an empty table, on which ApplyRows
  // does nothing.
  table_.clear();
  noise_.clear();
  noisePos_ = 0;
  if (levels < 1 || levels > 65536 || noiseBits < 0 || noiseBits > 16) {
    return false;
  }
  const std::int32_t range = 1 << noiseBits;
  try {
    table_.assign(static_cast<std::size_t>(levels) * static_cast<std::size_t>(range), 0);
    noise_.assign(static_cast<std::size_t>(16 * range), 0);
  } catch (const std::bad_alloc&) {
    table_.clear();
    noise_.clear();
    return false;
  }
  levels_ = levels;
  noiseBits_ = noiseBits;
  std::minstd_rand generator(seed);
  for (auto& n : noise_) {
    // The remainder stays below `range`, so it fits in the low `noiseBits` bits of a table index.
    // With 0 bits every entry is 0 and the lookup is a plain one.
    n = static_cast<std::int32_t>(generator() % static_cast<std::uint32_t>(range));
  }
  return true;
}

void DitheredLut::Apply(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
                        std::int32_t lines, std::int32_t samples, std::ptrdiff_t sourceLineStep,
                        std::ptrdiff_t sourceSampleStep, std::ptrdiff_t destinationLineStep,
                        std::ptrdiff_t destinationSampleStep) const {
  if (source.empty() || destination.empty() || lines < 1 || samples < 1 ||
      !Reaches(source.size(), lines, samples, sourceLineStep, sourceSampleStep) ||
      !Reaches(destination.size(), lines, samples, destinationLineStep, destinationSampleStep)) {
    return;
  }
  ApplyRows(source.data(), destination.data(), lines, samples, sourceLineStep, sourceSampleStep,
            destinationLineStep, destinationSampleStep);
}

void DitheredLut::ApplyRows(const std::uint8_t* source, std::uint8_t* destination,
                            std::int32_t lines, std::int32_t samples, std::ptrdiff_t sourceLineStep,
                            std::ptrdiff_t sourceSampleStep, std::ptrdiff_t destinationLineStep,
                            std::ptrdiff_t destinationSampleStep) const {
  if (source == nullptr || destination == nullptr || table_.empty()) {
    return;
  }
  const auto noiseLength = static_cast<std::int32_t>(noise_.size());
  const std::uint32_t top = static_cast<std::uint32_t>(levels_ - 1);
  for (std::int32_t y = 0; y < lines; ++y) {
    const std::uint8_t* in = source + y * sourceLineStep;
    std::uint8_t* out = destination + y * destinationLineStep;
    for (std::int32_t x = 0; x < samples; ++x) {
      // The position steps before use and wraps at the end. It is not reset per row, so rows do
      // not all start on the same noise.
      noisePos_ = noisePos_ + 1 == noiseLength ? 0 : noisePos_ + 1;
      // Capping the level keeps the index inside the table: with 256 levels and 4 bits, level 200
      // and noise 5 read entry 3205, and the largest index is 4095.
      const std::uint32_t level = std::min<std::uint32_t>(*in, top);
      *out = table_[(level << noiseBits_) |
                    static_cast<std::uint32_t>(noise_[static_cast<std::size_t>(noisePos_)])];
      in += sourceSampleStep;
      out += destinationSampleStep;
    }
  }
}

void DitheredLut::RunQuantiser(const void* self, const std::uint8_t* source, std::uint8_t* target,
                               int rows, int samplesPerRow, std::ptrdiff_t sourceRowStep,
                               std::ptrdiff_t sourceSampleStep, std::ptrdiff_t targetRowStep,
                               std::ptrdiff_t targetSampleStep) {
  if (self != nullptr) {
    static_cast<const DitheredLut*>(self)->ApplyRows(source, target, rows, samplesPerRow,
                                                     sourceRowStep, sourceSampleStep, targetRowStep,
                                                     targetSampleStep);
  }
}

}  // namespace vq
