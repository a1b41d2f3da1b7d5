#pragma once

// What our own exact roads share with the engine's unoptimised evaluation: its rounding of a
// value to a word and of a word to a byte, a curve and matrix RGB profile's first stages, and
// the lattice a road is checked on before it is used.

#include <lcms2.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vq {

// The engine's rounding of a value 0..1 to a word, to the bit: its floor goes through a
// 16.16 fixed-point sum, which differs from floor() just below whole numbers. Where a curve is
// steep, a word's difference in the index of a sampled curve is several words of result.
inline std::uint16_t SaturateWord(double v) {
  v = v * 65535.0 + 0.5;
  if (v <= 0) return 0;
  if (v >= 65535.0) return 65535;
  const double shifted = (v - 32767.0) + 68719476736.0 * 1.5;
  const auto fixed = static_cast<std::int32_t>(std::bit_cast<std::uint64_t>(shifted) & 0xFFFFFFFFu);
  return static_cast<std::uint16_t>((fixed >> 16) + 32767);
}

// Stores a result word as a sample of type T: a byte rounded as the engine narrows words.
template <typename T>
void StoreWord(std::uint8_t* p, std::uint16_t word) {
  if constexpr (sizeof(T) == 1) {
    const auto v = static_cast<std::uint8_t>((word * 65281u + 8388608u) >> 24);
    std::memcpy(p, &v, 1);
  } else {
    std::memcpy(p, &word, 2);
  }
}

// The engine transform a road is checked against, deleted with it.
class EngineTransform {
 public:
  explicit EngineTransform(cmsHTRANSFORM t) : transform_(t) {}
  EngineTransform(const EngineTransform&) = delete;
  EngineTransform& operator=(const EngineTransform&) = delete;
  ~EngineTransform() {
    if (transform_) cmsDeleteTransform(transform_);
  }
  [[nodiscard]] cmsHTRANSFORM get() const { return transform_; }

 private:
  cmsHTRANSFORM transform_ = nullptr;
};

// The engine's exact transform between two profiles on the given intents, 16-bit words.
[[nodiscard]] cmsHTRANSFORM MakeExactEngineTransform(cmsHPROFILE source, cmsHPROFILE destination,
                                                     cmsUInt32Number sourceIntent,
                                                     cmsUInt32Number destinationIntent,
                                                     cmsUInt32Number outputFormat);

// The colorant matrix of a curve and matrix profile, RGB columns to XYZ rows.
[[nodiscard]] bool ReadColorants(cmsHPROFILE profile, double m[3][3]);

// The linear value of every 16-bit sample through a curve, as the engine evaluates it.
[[nodiscard]] std::vector<float> LinearValues(const cmsToneCurve& curve);

// RGB samples over the whole cube, thick in the shadows where curves are steepest, three
// words a pixel.
[[nodiscard]] std::vector<std::uint16_t> CheckLattice();

}  // namespace vq
