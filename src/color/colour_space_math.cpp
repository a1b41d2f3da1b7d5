/*
 * Converts pixels between RGB and CIE Lab in a working space given by a gamma and chromaticities,
 * with some small channel and chart helpers beside it. One process-wide state holds the space, the
 * gamma tables, the cube tables and the integer matrices. SetConversionWorkingSpace stores the
 * space first, then AcquireLabTables derives matrices and tables from it, and only then do the
 * converters give meaningful results. Row converters go from 8-bit code to 12-bit linear light,
 * through the matrix to f() values and on to Lab, or back again; the point functions make the same
 * journey in doubles. Nothing here locks, so setting, acquiring and releasing must not overlap a
 * running conversion.
 */
#include "color/colour_space_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "color/colour_matrix.h"

namespace vq {

namespace {

// Thresholds and offsets are in 16.16 fixed point and slopes in 1/256: 580 is 0.008856 x 65536,
// and 1993 / 256 is about 7.785. They mirror the constants in XyzToLabPoint and LabToXyzPoint, so
// a change to one form must be carried to the other or rows and single points will disagree.
constexpr std::int64_t kLinearThreshold = 580;
constexpr std::int64_t kLinearSlope = 1993;
constexpr std::int64_t kLinearOffset = 9039;
constexpr std::int64_t kInverseThreshold = 13559;
constexpr std::int64_t kInverseSlope = 33;
// These two turn f() into L on a scale of 255. For white, f = 65536: (65536 >> 4) x 4733 - 2673997
// = 16712371, and >> 16 gives 255.
constexpr std::int64_t kLightnessFactor = 4733;
constexpr std::int64_t kLightnessOffset = 2673997;

// One type serves both directions, but each instance fills only the vector of its own direction:
// the state's decode instance uses decode, its encode instance uses encode. An empty vector tells
// the converters that the tables are not acquired.
struct SharedTable {
  int references = 0;
  std::vector<std::uint16_t> decode;  // 256 entries, 8-bit code to 12-bit linear
  std::vector<std::uint8_t> encode;   // 4,096 entries, 12-bit linear to 8-bit code
};

// The cube tables have 4097 entries so that interpolation can read entry i + 1 for i up to 4095.
// forward holds the matrix times 65536, inverse its inverse times 4096, and whiteSums the forward
// row sums times 4095, which is what linear white (4095, 4095, 4095) yields.
struct ConversionState {
  double gamma = 1.0;
  double inverseGamma = 1.0;
  std::array<std::int32_t, 4097> cube{};
  std::array<std::int32_t, 4097> cubeRoot{};
  bool cubesBuilt = false;  // the cube tables do not depend on the gamma: built once
  SharedTable decode;
  SharedTable encode;
  std::array<std::int64_t, 9> forward{};
  std::array<std::int64_t, 3> whiteSums{};
  std::array<std::int64_t, 9> inverse{};
  WorkingSpaceDescription space{1.8f,
                                {0.625f, 0.34f, 0.28f, 0.595f, 0.155f, 0.07f, 0.3127f, 0.329f}};
};

ConversionState& State() {
  static ConversionState state;
  return state;
}

// floor keeps the rounding right for the negative entries an inverse matrix has: -2.7 becomes -3,
// where adding 0.5 and casting would truncate to -2.
std::int64_t RoundHalfUp(double v) { return static_cast<std::int64_t>(std::floor(v + 0.5)); }

// The primaries' columns scaled so that they add up to the white's chromaticity (x, y, z).
void PrimaryMatrix(const WorkingSpaceDescription& space, float m[9], float w[3]) {
  const float* c = space.chromaticities;
  float p[9];
  // Row by row p holds x, y and z = 1 - x - y, with red, green and blue as its columns.
  for (int i = 0; i < 3; ++i) {
    const float x = c[2 * i], y = c[2 * i + 1];
    p[i] = x;
    p[3 + i] = y;
    p[6 + i] = 1.0f - x - y;
  }
  w[0] = c[6];
  w[1] = c[7];
  w[2] = 1.0f - c[6] - c[7];
  float pInverse[9];
  // The unscaled columns go in first, so m still holds the plain chromaticities when the inversion
  // reports failure.
  std::copy(p, p + 9, m);
  if (InvertMatrix3x3(p, pInverse)) {
    float scale[3];
    MultiplyMatrixVector(pInverse, w, scale);
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) m[3 * r + k] = p[3 * r + k] * scale[k];
  }
}

// Must run again after each change of the space, as the integer matrices are copies.
// AcquireLabTables does so on each call.
void BuildMatrices(ConversionState& s) {
  float m[9];
  float w[3];
  PrimaryMatrix(s.space, m, w);
  for (int i = 0; i < 9; ++i) s.forward[i] = RoundHalfUp(double(m[i]) * 65536.0);
  for (int r = 0; r < 3; ++r) {
    s.whiteSums[r] = (s.forward[3 * r] + s.forward[3 * r + 1] + s.forward[3 * r + 2]) * 4095;
  }
  float mInverse[9];
  if (InvertMatrix3x3(m, mInverse)) {
    for (int i = 0; i < 9; ++i) s.inverse[i] = RoundHalfUp(double(mInverse[i]) * 4096.0);
  }
}

// f() of a 16.16 ratio to white. Below the threshold it is a straight line; above it the low four
// bits of t interpolate between table entries, so t = 1000 gives i = 62 and fr = 8, halfway
// between entries 62 and 63. Ratios of 65536 and more return the last entry, so nothing is
// brighter than white.
std::int64_t CubeRootF(const ConversionState& s, std::int64_t t) {
  if (t <= kLinearThreshold) return kLinearOffset + ((t * kLinearSlope) >> 8);
  const std::int64_t i = t >> 4;
  if (i >= 4096) return s.cubeRoot[4096];
  const std::int64_t fr = t & 15;
  return ((16 - fr) * s.cubeRoot[i] + fr * s.cubeRoot[i + 1] + 7) >> 4;
}

// Undoes CubeRootF: 9039, the f of black, comes back as 0 and 65536 as 65536. An f below 9039
// gives a negative ratio, which is left for the clamp in FToRgb8 to deal with.
std::int64_t CubeF(const ConversionState& s, std::int64_t f) {
  if (f <= kInverseThreshold) return ((f - kLinearOffset) * kInverseSlope + 128) >> 8;
  const std::int64_t i = f >> 4;
  if (i >= 4096) return s.cube[4096];
  const std::int64_t fr = f & 15;
  return ((16 - fr) * s.cube[i] + fr * s.cube[i + 1] + 7) >> 4;
}

// Linear 12-bit RGB to the three Lab f() values in 16.16 fixed point.
void LinearToF(const ConversionState& s, std::int64_t r, std::int64_t g, std::int64_t b,
               std::int64_t f[3]) {
  for (int row = 0; row < 3; ++row) {
    // Dividing by the white sum makes the result relative to white: r = g = b = 4095 gives sum =
    // whiteSums[row], so t = 65536 in each row, the three f() values agree and a and b are zero.
    const std::int64_t sum =
        r * s.forward[3 * row] + g * s.forward[3 * row + 1] + b * s.forward[3 * row + 2];
    const std::int64_t t =
        s.whiteSums[row] != 0
            ? static_cast<std::int64_t>(double(sum) / double(s.whiteSums[row]) * 65536.0 + 0.5)
            : 0;
    f[row] = CubeRootF(s, t);
  }
}

// Takes f() values back through XYZ to gamma-coded bytes. The scales have to cancel: whiteSums
// carries 65536 x 4095, the shift by 12 drops 4096, inverse puts 4096 back and the final shift by
// 16 leaves linear light in 0..4095.
void FToRgb8(const ConversionState& s, std::int64_t fX, std::int64_t fY, std::int64_t fZ,
             std::uint8_t* out0, std::uint8_t* out1, std::uint8_t* out2) {
  const std::int64_t f[3] = {fX, fY, fZ};
  std::int64_t xyz[3];
  for (int i = 0; i < 3; ++i) {
    const std::int64_t t = CubeF(s, f[i]);
    const auto v = static_cast<std::int64_t>(double(t) * double(s.whiteSums[i]) / 65536.0 + 0.5);
    xyz[i] = (v + 2047) >> 12;
  }
  std::uint8_t* outs[3] = {out0, out1, out2};
  for (int r = 0; r < 3; ++r) {
    std::int64_t lin = (s.inverse[3 * r] * xyz[0] + s.inverse[3 * r + 1] * xyz[1] +
                        s.inverse[3 * r + 2] * xyz[2] + 0x7FFF) >>
                       16;
    // Lab can name colours outside the working space; the clamp also keeps the index within the
    // 4096 entries of the table.
    lin = std::clamp<std::int64_t>(lin, 0, 4095);
    *outs[r] = s.encode.encode[static_cast<std::size_t>(lin)];
  }
}

}  // namespace

// Replaces the six primary values and leaves gamma and white alone. Types other than 2 and 3
// change nothing.
void SetPrimariesByType(WorkingSpaceDescription& space, int type) {
  static constexpr float kType2[6] = {0.64f, 0.33f, 0.29f, 0.71f, 0.14f, 0.08f};
  static constexpr float kType3[6] = {0.625f, 0.34f, 0.28f, 0.595f, 0.155f, 0.07f};
  const float* preset = type == 2 ? kType2 : type == 3 ? kType3 : nullptr;
  if (preset != nullptr) std::copy(preset, preset + 6, space.chromaticities);
}

void SetWhitePointByType(WorkingSpaceDescription& space, int type) {
  static constexpr float kWhites[5][2] = {{0.3457f, 0.3585f},
                                          {0.3324f, 0.3474f},
                                          {0.3127f, 0.329f},
                                          {0.299f, 0.3149f},
                                          {0.2848f, 0.2932f}};
  // The table starts at type 2, so type 4 picks entry 2, white (0.3127, 0.329). Types outside 2..6
  // keep the white already there.
  if (type < 2 || type > 6) return;
  space.chromaticities[6] = kWhites[type - 2][0];
  space.chromaticities[7] = kWhites[type - 2][1];
}

bool SetupColourSpaces(WorkingSpaceDescription& space, const MonitorDescription* monitor,
                       const ProfileWorkingSpace& profile) {
  space.gamma = 1.8f;
  SetPrimariesByType(space, 3);
  SetWhitePointByType(space, 4);
  if (monitor != nullptr && monitor->gamma != 0) {
    // Rounds a 16.16 value to four decimals: 117965 gives (1179650000 + 32767) / 65536 = 18000,
    // hence 1.8. The product is taken in 64 bits because it outgrows 32 bits for values from about
    // 3.28.
    const auto fourDecimals = [](std::int32_t v) {
      return float(double((std::int64_t{v} * 10000 + 0x7FFF) / 0x10000) / 10000.0);
    };
    space.gamma = fourDecimals(monitor->gamma);
    for (int i = 0; i < 8; ++i) space.chromaticities[i] = fourDecimals(monitor->chromaticities[i]);
  }
  // The profile stage needs the white and the third colorant. Without them the presets or the
  // monitor's values stand, and the caller is told false.
  if (!profile.available || !profile.whiteRead || !profile.colorantRead[2]) return false;
  const WorkingSpaceDescription saved = space;
  const double* w = profile.whiteXyz;
  const double wSum = w[0] + w[1] + w[2];
  if (wSum <= 0.0) {
    space = saved;
    return false;
  }
  space.gamma = float(profile.gamma);
  space.chromaticities[6] = float(w[0] / wSum);
  space.chromaticities[7] = float(w[1] / wSum);
  for (int c = 0; c < 3; ++c) {
    // A red or green colorant that was not read keeps the primary set by the stage before.
    if (!profile.colorantRead[c]) continue;
    double xyz[3];
    for (int k = 0; k < 3; ++k) {
      // Colorants are given relative to the profile's illuminant, so each component is rescaled to
      // the profile's own white before it is reduced to a chromaticity. A zero illuminant
      // component would divide by zero and leaves its component unscaled.
      xyz[k] = profile.illuminant[k] != 0.0 ? profile.colorants[c][k] * w[k] / profile.illuminant[k]
                                            : profile.colorants[c][k];
    }
    const double sum = xyz[0] + xyz[1] + xyz[2];
    if (sum <= 0.0) {
      // Earlier colorants, the gamma and the white may have been written by now, so the whole
      // description goes back.
      space = saved;
      return false;
    }
    space.chromaticities[2 * c] = float(xyz[0] / sum);
    space.chromaticities[2 * c + 1] = float(xyz[1] / sum);
  }
  return true;
}

// Replaces the description only. WorkingSpaceRelativeXyz sees it at once, while the conversions
// keep their old matrices until the next AcquireLabTables.
void SetConversionWorkingSpace(const WorkingSpaceDescription& space) { State().space = space; }

std::array<double, 9> WorkingSpaceRelativeXyz() {
  float m[9];
  float w[3];
  PrimaryMatrix(State().space, m, w);
  std::array<double, 9> relative{};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k)
      relative[static_cast<std::size_t>(3 * r + k)] = w[r] != 0 ? double(m[3 * r + k]) / w[r] : 0.0;
  return relative;
}

// Gamma, inverse gamma and matrices are renewed on each call, but a gamma table is filled only
// when its count rises from zero. Each call must be paired with one ReleaseLabTables.
void AcquireLabTables(double gamma) {
  ConversionState& s = State();
  s.gamma = gamma;
  s.inverseGamma = gamma != 0.0 ? 1.0 / gamma : 1.0;
  for (int i = 0; !s.cubesBuilt && i <= 4096; ++i) {
    const double x = i / 4096.0;
    s.cube[i] = static_cast<std::int32_t>(x * x * x * 65536.0 + 0.5);
    s.cubeRoot[i] = static_cast<std::int32_t>(std::cbrt(x) * 65536.0 + 0.5);
  }
  s.cubesBuilt = true;
  if (s.decode.references++ == 0) {
    s.decode.decode.resize(256);
    for (int i = 0; i < 256; ++i) {
      // Example for gamma 1.8: code 128 gives (128 / 255)^1.8 x 4095, about 1184.3, stored as
      // 1184. The encode table takes 1184 back to 128.
      s.decode.decode[i] = static_cast<std::uint16_t>(std::pow(i / 255.0, s.gamma) * 4095.0 + 0.5);
    }
  }
  if (s.encode.references++ == 0) {
    s.encode.encode.resize(4096);
    for (int i = 0; i < 4096; ++i) {
      s.encode.encode[i] =
          static_cast<std::uint8_t>(std::pow(i / 4095.0, s.inverseGamma) * 255.0 + 0.5);
    }
  }
  BuildMatrices(s);
}

void ReleaseLabTables() {
  ConversionState& s = State();
  for (SharedTable* table : {&s.decode, &s.encode}) {
    // A release without an acquisition is ignored, so the count cannot go negative.
    if (table->references == 0) continue;
    if (--table->references == 0) {
      table->decode.clear();
      table->encode.clear();
    }
  }
}

void ConvertRgbToLabPlanar8(std::uint8_t* rows, std::int32_t rowCount, std::int32_t n,
                            bool isSigned) {
  const ConversionState& s = State();
  // Without tables the rows stay RGB; no error is reported.
  if (s.decode.decode.empty()) return;
  for (std::int32_t row = 0; row < rowCount; ++row) {
    std::uint8_t* p = rows + std::ptrdiff_t{row} * 3 * n;
    for (std::int32_t k = 0; k < n; ++k) {
      std::int64_t f[3];
      // All three samples are read before any is written, which is what lets the planes be
      // converted in place.
      LinearToF(s, s.decode.decode[p[k]], s.decode.decode[p[n + k]], s.decode.decode[p[2 * n + k]],
                f);
      const std::int64_t l = ((f[1] >> 4) * kLightnessFactor - kLightnessOffset) >> 16;
      const std::int64_t a = (f[0] - f[1]) * 500;
      const std::int64_t b = (f[1] - f[2]) * 200;
      p[k] = static_cast<std::uint8_t>(std::clamp<std::int64_t>(l, 0, 255));
      // a and b are in 16.16 here. With f[0] - f[1] = 1311, a is 655500, which rounds to 10; it is
      // stored as 10 when signed, and as 138 when unsigned because 0x807FFF adds 128 along with
      // the rounding.
      if (isSigned) {
        p[n + k] = static_cast<std::uint8_t>(
            static_cast<std::int8_t>(std::clamp<std::int64_t>((a + 0x7FFF) >> 16, -127, 127)));
        p[2 * n + k] = static_cast<std::uint8_t>(
            static_cast<std::int8_t>(std::clamp<std::int64_t>((b + 0x7FFF) >> 16, -127, 127)));
      } else {
        p[n + k] =
            static_cast<std::uint8_t>(std::clamp<std::int64_t>((a + 0x807FFF) >> 16, 0, 255));
        p[2 * n + k] =
            static_cast<std::uint8_t>(std::clamp<std::int64_t>((b + 0x807FFF) >> 16, 0, 255));
      }
    }
  }
}

void ConvertRgbRowToLab(const std::uint8_t* source, std::uint16_t* destination, std::int32_t count,
                        std::int32_t sps, std::int32_t spl, std::int32_t dps, std::int32_t dpl) {
  const ConversionState& s = State();
  if (s.decode.decode.empty()) return;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::uint8_t* p = source + std::ptrdiff_t{k} * sps;
    std::int64_t f[3];
    LinearToF(s, s.decode.decode[p[0]], s.decode.decode[p[spl]], s.decode.decode[p[2 * spl]], f);
    std::uint16_t* o = destination + std::ptrdiff_t{k} * dps;
    // Shifting by 8 instead of 16 keeps eight more bits, so results are 256 times the 8-bit ones:
    // white L is 65282 and a neutral a or b is 32768.
    const std::int64_t l = ((f[1] >> 4) * kLightnessFactor - kLightnessOffset) >> 8;
    o[0] = static_cast<std::uint16_t>(std::clamp<std::int64_t>(l, 0, 65535));
    o[dpl] = static_cast<std::uint16_t>(
        std::clamp<std::int64_t>(((f[0] - f[1]) * 500 + 0x80007F) >> 8, 0, 65535));
    o[2 * dpl] = static_cast<std::uint16_t>(
        std::clamp<std::int64_t>(((f[1] - f[2]) * 200 + 0x80007F) >> 8, 0, 65535));
  }
}

void ConvertLabRowToRgb8(const std::uint8_t* source, std::uint8_t* destination, std::int32_t count,
                         std::int32_t sps, std::int32_t spl, std::int32_t dps, std::int32_t dpl) {
  const ConversionState& s = State();
  if (s.encode.encode.empty()) return;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::uint8_t* p = source + std::ptrdiff_t{k} * sps;
    // Solves the lightness formula for f: L = 0 gives 42783952 / 4733 = 9039, which CubeF turns
    // into exactly 0. The a and b bytes must be in the form offset by 128; 128 makes fX and fZ
    // equal to fY.
    const std::int64_t fY =
        ((kLightnessOffset + std::int64_t{p[0]} * 65536) * 16) / kLightnessFactor;
    const std::int64_t fX = fY + (std::int64_t{p[spl]} - 128) * 65536 / 500;
    const std::int64_t fZ = fY + (128 - std::int64_t{p[2 * spl]}) * 65536 / 200;
    std::uint8_t* o = destination + std::ptrdiff_t{k} * dps;
    FToRgb8(s, fX, fY, fZ, o, o + dpl, o + 2 * dpl);
  }
}

void ConvertLab16RowToRgb8(const std::uint16_t* source, std::uint8_t* destination,
                           std::int32_t count, std::int32_t sps, std::int32_t spl, std::int32_t dps,
                           std::int32_t dpl) {
  const ConversionState& s = State();
  if (s.encode.encode.empty()) return;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::uint16_t* p = source + std::ptrdiff_t{k} * sps;
    // Same steps as ConvertLabRowToRgb8 with samples 256 times as large, matching what
    // ConvertRgbRowToLab writes: 65280 here equals 255 there, and 32768 is neutral.
    const std::int64_t fY = ((kLightnessOffset + std::int64_t{p[0]} * 256) * 16) / kLightnessFactor;
    const std::int64_t fX = fY + (std::int64_t{p[spl]} - 32768) * 256 / 500;
    const std::int64_t fZ = fY + (32768 - std::int64_t{p[2 * spl]}) * 256 / 200;
    std::uint8_t* o = destination + std::ptrdiff_t{k} * dps;
    FToRgb8(s, fX, fY, fZ, o, o + dpl, o + 2 * dpl);
  }
}

// Goes through the point functions in doubles, so it reads no gamma table, yet it needs the gamma
// and matrices left by AcquireLabTables. Its scale differs from ConvertRgbRowToLab: L = 100 maps
// to full 16-bit range and unsigned neutral lies near 32767, so rows of the two must not be mixed.
void ConvertWorkingRow16(const std::uint16_t* source, std::uint16_t* destination,
                         std::int32_t count, std::int32_t sps, std::int32_t spl, std::int32_t dps,
                         std::int32_t dpl, bool isSigned) {
  // 127 times this is 32767, so the clamped signed range just fits 16 bits.
  constexpr double kAbScale = 258.00787401574803;
  for (std::int32_t k = 0; k < count; ++k) {
    const std::uint16_t* p = source + std::ptrdiff_t{k} * sps;
    const double rgb[3] = {p[0] / 65535.0, p[spl] / 65535.0, p[2 * spl] / 65535.0};
    double xyz[3], lab[3];
    RgbToXyzPoint(rgb, xyz);
    XyzToLabPoint(xyz, lab);
    const double l = std::clamp(lab[0], 0.0, 100.0);
    const double a = std::clamp(lab[1], -127.0, 127.0);
    const double b = std::clamp(lab[2], -127.0, 127.0);
    std::uint16_t* o = destination + std::ptrdiff_t{k} * dps;
    o[0] = static_cast<std::uint16_t>(l * 655.35);
    if (isSigned) {
      o[dpl] = static_cast<std::uint16_t>(static_cast<std::int16_t>(a * kAbScale));
      o[2 * dpl] = static_cast<std::uint16_t>(static_cast<std::int16_t>(b * kAbScale));
    } else {
      o[dpl] = static_cast<std::uint16_t>((a + 127.0) * kAbScale);
      o[2 * dpl] = static_cast<std::uint16_t>((b + 127.0) * kAbScale);
    }
  }
}

void RgbToXyzPoint(const double rgb[3], double xyz[3]) {
  const ConversionState& s = State();
  double lin[3];
  // The clamp keeps pow away from negative bases. The factor 4095 matches the one inside
  // whiteSums, so it cancels and white yields 1, 1, 1.
  for (int i = 0; i < 3; ++i) lin[i] = std::pow(std::clamp(rgb[i], 0.0, 1.0), s.gamma) * 4095.0;
  for (int r = 0; r < 3; ++r) {
    const double sum =
        lin[0] * s.forward[3 * r] + lin[1] * s.forward[3 * r + 1] + lin[2] * s.forward[3 * r + 2];
    xyz[r] = s.whiteSums[r] != 0 ? sum / double(s.whiteSums[r]) : 0.0;
  }
}

void XyzToRgbPoint(const double xyz[3], double rgb[3], bool* outOfRange) {
  const ConversionState& s = State();
  double v[3];
  // 268435456 is 65536 x 4096: it removes the scale of whiteSums and, in advance, that of inverse.
  // The remaining 4095 is divided out below.
  for (int i = 0; i < 3; ++i) v[i] = xyz[i] * double(s.whiteSums[i]) / 268435456.0;
  bool clamped = false;
  for (int r = 0; r < 3; ++r) {
    double lin =
        (s.inverse[3 * r] * v[0] + s.inverse[3 * r + 1] * v[1] + s.inverse[3 * r + 2] * v[2]) /
        4095.0;
    // Noted before the clamp, since afterwards an out-of-gamut colour looks like one on the edge.
    if (lin < 0.0 || lin > 1.0) clamped = true;
    lin = std::clamp(lin, 0.0, 1.0);
    rgb[r] = std::pow(lin, s.inverseGamma);
  }
  if (outOfRange != nullptr) *outOfRange = clamped;
}

// Expects XYZ relative to white, as RgbToXyzPoint gives it. At t = 0 the straight part leaves 16 /
// 116, so L comes out as 0.
void XyzToLabPoint(const double xyz[3], double lab[3]) {
  const auto f = [](double t) {
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 0.13793103448275862;
  };
  const double fx = f(xyz[0]), fy = f(xyz[1]), fz = f(xyz[2]);
  lab[0] = 116.0 * fy - 16.0;
  lab[1] = 500.0 * (fx - fy);
  lab[2] = 200.0 * (fy - fz);
}

void LabToXyzPoint(const double lab[3], double xyz[3]) {
  const double fy = (lab[0] + 16.0) / 116.0;
  const double f[3] = {fy + lab[1] / 500.0, fy, fy - lab[2] / 200.0};
  for (int i = 0; i < 3; ++i) {
    // 0.206893 is the cube root of 0.008856, so both directions switch branch at the same colour,
    // and 0.12842 is 1 / 7.787.
    xyz[i] = f[i] > 0.206893 ? f[i] * f[i] * f[i] : (f[i] - 0.137931) * 0.12842;
  }
}

void ConvertRgbToLabPoint(const double rgb[3], double lab[3]) {
  double xyz[3];
  RgbToXyzPoint(rgb, xyz);
  XyzToLabPoint(xyz, lab);
}

void ConvertLabToRgbPoint(const double lab[3], double rgb[3]) {
  double xyz[3];
  LabToXyzPoint(lab, xyz);
  XyzToRgbPoint(xyz, rgb);
}

// Source and destination share one layout, so a row may be multiplied in place. Dividing by 256
// means that factor 255 is not quite neutral: 255 x 255 gives 65152 >> 8 = 254.
void MultiplyRowChannels(const std::uint8_t* source, const std::uint8_t factors[3],
                         std::uint8_t* destination, std::int32_t count, std::int32_t pixelStep,
                         std::int32_t planeStep) {
  for (std::int32_t k = 0; k < count; ++k) {
    for (int c = 0; c < 3; ++c) {
      const std::ptrdiff_t at = std::ptrdiff_t{k} * pixelStep + std::ptrdiff_t{c} * planeStep;
      destination[at] = static_cast<std::uint8_t>((source[at] * factors[c] + 127) >> 8);
    }
  }
}

// The steps choose the layout: pixelStep 3 with planeStep 1 writes interleaved triplets, pixelStep
// 1 with planeStep count writes three planes.
void GreyToRgbRow8(const std::uint8_t* grey, std::uint8_t* rgb, std::int32_t count,
                   std::int32_t greyStep, std::int32_t pixelStep, std::int32_t planeStep) {
  for (std::int32_t k = 0; k < count; ++k) {
    const std::uint8_t v = grey[std::ptrdiff_t{k} * greyStep];
    for (int c = 0; c < 3; ++c)
      rgb[std::ptrdiff_t{k} * pixelStep + std::ptrdiff_t{c} * planeStep] = v;
  }
}

void InvertedGreyToRgbRow8(const std::uint8_t* grey, std::uint8_t* rgb, std::int32_t count,
                           std::int32_t greyStep, std::int32_t pixelStep, std::int32_t planeStep) {
  for (std::int32_t k = 0; k < count; ++k) {
    const auto v = static_cast<std::uint8_t>(255 - grey[std::ptrdiff_t{k} * greyStep]);
    for (int c = 0; c < 3; ++c)
      rgb[std::ptrdiff_t{k} * pixelStep + std::ptrdiff_t{c} * planeStep] = v;
  }
}

namespace {
// Works on interleaved pixels. With three channels and mask 0x5 the middle channel is zeroed and 2
// is returned; mask bits beyond the channels are not counted.
std::int32_t ClearChannels(std::uint8_t* buffer, std::int32_t count, std::uint32_t keepMask,
                           int channels) {
  std::int32_t kept = 0;
  for (int c = 0; c < channels; ++c) kept += (keepMask >> c) & 1;
  for (std::int32_t k = 0; k < count; ++k) {
    for (int c = 0; c < channels; ++c) {
      if (((keepMask >> c) & 1) == 0) buffer[std::ptrdiff_t{k} * channels + c] = 0;
    }
  }
  return kept;
}
}  // namespace

std::int32_t ClearTripletChannels(std::uint8_t* buffer, std::int32_t count,
                                  std::uint32_t keepMask) {
  return ClearChannels(buffer, count, keepMask, 3);
}

std::int32_t ClearQuadChannels(std::uint8_t* buffer, std::int32_t count, std::uint32_t keepMask) {
  return ClearChannels(buffer, count, keepMask, 4);
}

// The last entry reaches 255 because the index is divided by count - 1, so a table needs at least
// two entries. For 256 entries and gamma 1.8, entry 128 is 174.
void BuildGammaTable8(double gamma, std::int32_t count, std::uint8_t* out) {
  for (std::int32_t i = 0; i < count; ++i) {
    out[i] =
        static_cast<std::uint8_t>(std::pow(double(i) / (count - 1), 1.0 / gamma) * 255.0 + 0.5);
  }
}

void MultiplyMatrixVector(const float m[9], const float v[3], float out[3]) {
  // The products are finished in a local array before the copy, so out may be the same array as v.
  const float r[3] = {m[0] * v[0] + m[1] * v[1] + m[2] * v[2],
                      m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
                      m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
  std::copy(r, r + 3, out);
}

// Splits the index into row and column, then finds its place in the turned chart, which is rows
// wide for orientations 1 and 3. In a chart of 2 rows and 3 columns, patch 1 goes to offset 3, 9,
// 12 or 6 for orientations 0 to 3. Invalid arguments return 0, which is also a valid offset.
std::int32_t OrientedPatchOffset(std::int32_t i, std::int32_t rows, std::int32_t o,
                                 std::int32_t cols) {
  if (cols <= 0) return 0;
  const std::int32_t r = i / cols, c = i % cols;
  if (o < 0 || o > 3 || r >= rows) return 0;
  switch (o) {
    case 0:
      return 3 * (c + cols * r);
    case 1:
      return 3 * (rows * c + rows - r - 1);
    case 2:
      return 3 * (cols * (rows - r) - c - 1);
    default:
      return 3 * (rows * (cols - c - 1) + r);
  }
}

}  // namespace vq
