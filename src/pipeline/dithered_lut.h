#pragma once
// A byte lookup table whose input level is refined by a pseudo-random fraction before the
// lookup, so that a steep curve applied to 8-bit display data shows no steps: entry
// (v << noiseBits) + r holds the curve at level v + r / 2^noiseBits. The noise runs on from
// call to call. The seed is the caller's (a tick count in the preview, fixed in tests).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vq {

class DitheredLut {
 public:
  // `levels` input levels, `noiseBits` 0..16; false when the sizes are out of range or the
  // tables cannot be had. The table is left for the caller to fill.
  [[nodiscard]] bool Init(std::int32_t levels, std::int32_t noiseBits, std::uint32_t seed);
  [[nodiscard]] std::span<std::uint8_t> Table() { return table_; }
  [[nodiscard]] std::int32_t TableSize() const { return static_cast<std::int32_t>(table_.size()); }
  // Looks up `lines` x `samples` bytes with the given steps (bytes, not negative); nothing
  // when a buffer is empty or the steps reach outside it. Levels at or above `levels` use
  // the top level.
  void Apply(std::span<const std::uint8_t> source, std::span<std::uint8_t> destination,
             std::int32_t lines, std::int32_t samples, std::ptrdiff_t sourceLineStep,
             std::ptrdiff_t sourceSampleStep, std::ptrdiff_t destinationLineStep,
             std::ptrdiff_t destinationSampleStep) const;
  // The same over rows whose bounds the caller holds (steps may be negative, as for
  // bottom-up bitmap rows).
  void ApplyRows(const std::uint8_t* source, std::uint8_t* destination, std::int32_t lines,
                 std::int32_t samples, std::ptrdiff_t sourceLineStep,
                 std::ptrdiff_t sourceSampleStep, std::ptrdiff_t destinationLineStep,
                 std::ptrdiff_t destinationSampleStep) const;
  // The run operation of a channel quantiser of the bitmap passes; `self` is a DitheredLut.
  static void RunQuantiser(const void* self, const std::uint8_t* source, std::uint8_t* target,
                           int rows, int samplesPerRow, std::ptrdiff_t sourceRowStep,
                           std::ptrdiff_t sourceSampleStep, std::ptrdiff_t targetRowStep,
                           std::ptrdiff_t targetSampleStep);

 private:
  std::vector<std::uint8_t> table_;
  std::vector<std::int32_t> noise_;
  std::int32_t levels_ = 0;
  std::int32_t noiseBits_ = 0;
  mutable std::int32_t noisePos_ = 0;  // runs on across rows, channels and calls
};

// One table per colour channel; null where none could be made.
using DitheredTables = std::array<DitheredLut*, 3>;

}  // namespace vq
