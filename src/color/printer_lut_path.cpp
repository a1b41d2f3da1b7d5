#include "color/printer_lut_path.h"

#include <lcms2_plugin.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "color/exact_road_parts.h"

namespace vq {

namespace {

constexpr double kEncodedXyzMax = 1.0 + 32767.0 / 32768.0;
constexpr double kD50[3] = {cmsD50X, cmsD50Y, cmsD50Z};
// Below this the engine's Lab function is a line, above it a cube root.
constexpr double kRootLimit = (24.0 / 116.0) * (24.0 / 116.0) * (24.0 / 116.0);
// The table of roots spans 2^-7 (below the limit) to 2^2 (beyond the brightest encodable
// colour against the white point) in steps of 1/256 of an octave.
constexpr int kRootOctaves = 9;
constexpr std::uint32_t kLowestRootExponent = 127 - 7;
constexpr int kRootStepBits = 8;
// Words of room about a rounding edge: a value's last float bits, rounded twice on a 16-bit
// lut's scale, and the error of a refined root stay well inside it.
constexpr double kEdge = 1.0 / 32;

// The word a Lab value rounds to, and whether it lies clear of the edges between words.
bool ClearWord(float v, std::uint16_t& word) {
  const double x = static_cast<double>(v) * 65535.0 + 0.5;
  if (x < 1.0 - kEdge) {
    word = 0;
    return true;
  }
  if (x >= 65535.0 + kEdge) {
    word = 65535;
    return true;
  }
  const auto whole = static_cast<std::int32_t>(x);
  const double rest = x - whole;
  word = static_cast<std::uint16_t>(whole);
  return rest > kEdge && rest < 1.0 - kEdge;
}

// The engine's Lab function above its line.
double ExactRoot(double t) { return std::pow(t, 1.0 / 3.0); }

// Which of the three Lab functions (of X, Y and Z) each Lab channel reads.
constexpr std::initializer_list<int> kChannelReads[3] = {{1}, {0, 1}, {1, 2}};

// The lut's curves are tabulated: the engine reads them at the nearest word.
bool AllTabulated(const _cmsStageToneCurvesData& curves, cmsUInt32Number count) {
  if (curves.nCurves != count) return false;
  for (cmsUInt32Number c = 0; c < count; ++c) {
    const cmsToneCurve* curve = curves.TheCurves[c];
    if (curve == nullptr || cmsIsToneCurveMultisegment(curve) ||
        cmsGetToneCurveParametricType(curve) != 0) {
      return false;
    }
  }
  return true;
}

// The output table the engine reads for an intent: the float one would win, and a missing one
// falls back to the perceptual table.
cmsTagSignature OutputTableTag(cmsHPROFILE profile, cmsUInt32Number intent, bool& usable) {
  const cmsTagSignature words[3] = {cmsSigBToA0Tag, cmsSigBToA1Tag, cmsSigBToA2Tag};
  const cmsTagSignature floats[3] = {cmsSigBToD0Tag, cmsSigBToD1Tag, cmsSigBToD2Tag};
  usable = intent <= INTENT_SATURATION && !cmsIsTag(profile, floats[intent]);
  if (!usable) return words[0];
  return cmsIsTag(profile, words[intent]) ? words[intent] : words[0];
}

}  // namespace

std::unique_ptr<PrinterLutPath> PrinterLutPath::Make(cmsHPROFILE source, cmsHPROFILE destination,
                                                     cmsUInt32Number sourceIntent,
                                                     cmsUInt32Number destinationIntent) {
  if (source == nullptr || destination == nullptr) return nullptr;
  if (cmsGetColorSpace(source) != cmsSigRgbData ||
      cmsGetColorSpace(destination) != cmsSigCmykData || cmsGetPCS(source) != cmsSigXYZData ||
      cmsGetPCS(destination) != cmsSigLabData) {
    return nullptr;
  }
  if (sourceIntent == INTENT_ABSOLUTE_COLORIMETRIC ||
      destinationIntent == INTENT_ABSOLUTE_COLORIMETRIC)
    return nullptr;
  if (!cmsIsMatrixShaper(source) || cmsIsCLUT(source, sourceIntent, LCMS_USED_AS_INPUT)) {
    return nullptr;
  }
  bool usable = false;
  const cmsTagSignature tag = OutputTableTag(destination, destinationIntent, usable);
  if (!usable) return nullptr;
  std::uint8_t type[4] = {};
  if (cmsReadRawTag(destination, tag, type, sizeof type) < sizeof type) return nullptr;
  const bool lut8 = std::memcmp(type, "mft1", 4) == 0;
  const bool lut16 = std::memcmp(type, "mft2", 4) == 0;
  if (!lut8 && !lut16) return nullptr;
  const auto* lut = static_cast<const cmsPipeline*>(cmsReadTag(destination, tag));
  if (lut == nullptr) return nullptr;

  auto path = std::unique_ptr<PrinterLutPath>(new PrinterLutPath);
  path->labScale_ = lut16;
  // The lut's stages: curves on Lab, the grid, curves on the inks; either curves may be absent.
  const cmsStage* stage = cmsPipelineGetPtrToFirstStage(lut);
  const auto curvesHere = [&](cmsUInt32Number count, auto& tables) {
    for (auto& table : tables) {
      table.resize(65536);
      for (std::uint32_t w = 0; w < 65536; ++w) table[w] = static_cast<std::uint16_t>(w);
    }
    if (stage == nullptr || cmsStageType(stage) != cmsSigCurveSetElemType) return true;
    const auto& curves = *static_cast<const _cmsStageToneCurvesData*>(cmsStageData(stage));
    if (!AllTabulated(curves, count)) return false;
    for (cmsUInt32Number c = 0; c < count; ++c) {
      for (std::uint32_t w = 0; w < 65536; ++w) {
        // The value before the curve is any whose word is w; the one after is the next
        // stage's word.
        const float before = static_cast<float>(w) / 65535.0f;
        if (SaturateWord(before) != w) return false;
        tables[c][w] = SaturateWord(cmsEvalToneCurveFloat(curves.TheCurves[c], before));
      }
    }
    stage = cmsStageNext(stage);
    return true;
  };
  if (!curvesHere(3, path->inCurves_)) return nullptr;
  if (stage == nullptr || cmsStageType(stage) != cmsSigCLutElemType ||
      cmsStageInputChannels(stage) != 3 || cmsStageOutputChannels(stage) != 4) {
    return nullptr;
  }
  const auto& grid = *static_cast<const _cmsStageCLutData*>(cmsStageData(stage));
  if (grid.HasFloatValues || grid.Tab.T == nullptr || grid.Params == nullptr ||
      grid.Params->nInputs != 3 || grid.Params->nOutputs != 4) {
    return nullptr;
  }
  path->grid_.assign(grid.Tab.T, grid.Tab.T + grid.nEntries);
  for (int axis = 0; axis < 3; ++axis) {
    path->domain_[axis] = static_cast<int>(grid.Params->Domain[axis]);
    path->stride_[axis] = static_cast<int>(grid.Params->opta[2 - axis]);
  }
  stage = cmsStageNext(stage);
  if (!curvesHere(4, path->outCurves_) || stage != nullptr) return nullptr;

  double toXyz[3][3];
  if (!ReadColorants(source, toXyz)) return nullptr;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) path->toXyz_[r][c] = toXyz[r][c] * (1.0 / kEncodedXyzMax);
  const cmsTagSignature curveTags[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  for (int c = 0; c < 3; ++c) {
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(source, curveTags[c]));
    if (curve == nullptr) return nullptr;
    path->linearTables_[c] = LinearValues(*curve);
    path->linear_[c] = path->linearTables_[c].data();
    // Channels with the same curve read one table: one in cache instead of three.
    for (int earlier = 0; earlier < c; ++earlier) {
      if (!path->linearTables_[earlier].empty() &&
          path->linearTables_[earlier] == path->linearTables_[c]) {
        path->linear_[c] = path->linear_[earlier];
        path->linearTables_[c] = {};
        break;
      }
    }
  }
  for (int c = 0; c < 3; ++c) {
    path->linear8_[c].resize(256);
    for (std::uint32_t v = 0; v < 256; ++v) path->linear8_[c][v] = path->linear_[c][v * 257];
  }
  path->roots_.resize((std::size_t{kRootOctaves} << kRootStepBits) + 1);
  for (std::size_t j = 0; j < path->roots_.size(); ++j) {
    const double x = std::ldexp(1.0 + double(j % (1u << kRootStepBits)) / (1u << kRootStepBits),
                                int(j >> kRootStepBits) - 7);
    path->roots_[j] = std::cbrt(x);
  }

  // The check: the engine's exact transform on the same intents.
  const EngineTransform exact(
      MakeExactEngineTransform(source, destination, sourceIntent, destinationIntent, TYPE_CMYK_16));
  if (exact.get() == nullptr) return nullptr;
  const std::vector<std::uint16_t> lattice = CheckLattice();
  const auto pixels = static_cast<cmsUInt32Number>(lattice.size() / 3);
  std::vector<std::uint16_t> expected(std::size_t{pixels} * 4);
  cmsDoTransform(exact.get(), lattice.data(), expected.data(), pixels);
  for (std::size_t i = 0; i < pixels; ++i) {
    const auto got = path->Pixel16({lattice[3 * i], lattice[3 * i + 1], lattice[3 * i + 2]});
    for (std::size_t c = 0; c < 4; ++c) {
      if (std::abs(int(got[c]) - int(expected[4 * i + c])) > 1) return nullptr;
    }
  }
  return path;
}

// The root of t from the table, refined by one Newton step; `near` when t lies off the table.
inline double PrinterLutPath::CubeRoot(double t, bool& near) const {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(static_cast<float>(t));
  const std::uint32_t exponent = bits >> 23;
  if (exponent < kLowestRootExponent || exponent >= kLowestRootExponent + kRootOctaves) {
    near = true;
    return 0;
  }
  constexpr int kRestBits = 23 - kRootStepBits;
  const std::uint32_t index = ((exponent - kLowestRootExponent) << kRootStepBits) |
                              ((bits >> kRestBits) & ((1u << kRootStepBits) - 1));
  const double fraction = double(bits & ((1u << kRestBits) - 1)) * (1.0 / (1u << kRestBits));
  const double y = roots_[index] + fraction * (roots_[index + 1] - roots_[index]);
  return (2.0 * y + t / (y * y)) * (1.0 / 3.0);
}

namespace {

// A Lab channel from the three Lab functions, in the engine's steps and roundings, on the
// lut's scale.
inline float LabValue(int channel, const double f[3], bool olderScale) {
  double v;
  if (channel == 0) {
    v = (116.0 * f[1] - 16.0) / 100.0;
  } else if (channel == 1) {
    v = (500.0 * (f[0] - f[1]) + 128.0) / 255.0;
  } else {
    v = (200.0 * (f[1] - f[2]) + 128.0) / 255.0;
  }
  const auto value = static_cast<float>(v);
  if (!olderScale) return value;
  return static_cast<float>(value * (65280.0 / 65535.0));
}

// The same with products in place of the quotients: a rounding edge's room covers the
// difference in the last bits.
inline float QuickLabValue(int channel, const double f[3], bool olderScale) {
  double v;
  if (channel == 0) {
    v = (116.0 * f[1] - 16.0) * (1.0 / 100.0);
  } else if (channel == 1) {
    v = (500.0 * (f[0] - f[1]) + 128.0) * (1.0 / 255.0);
  } else {
    v = (200.0 * (f[1] - f[2]) + 128.0) * (1.0 / 255.0);
  }
  const auto value = static_cast<float>(v);
  if (!olderScale) return value;
  return static_cast<float>(value * (65280.0 / 65535.0));
}

// The engine's ratio of an XYZ component to the white point's.
inline double WhiteRatio(const float xyz[3], int i) {
  return (static_cast<double>(xyz[i]) * kEncodedXyzMax) / kD50[i];
}

}  // namespace

inline bool PrinterLutPath::QuickLab(const float xyz[3], std::uint16_t lab[3]) const {
  constexpr double kRatio[3] = {kEncodedXyzMax / kD50[0], kEncodedXyzMax / kD50[1],
                                kEncodedXyzMax / kD50[2]};
  double t[3], f[3];
  bool exactRoot[3];
  for (int i = 0; i < 3; ++i) {
    t[i] = static_cast<double>(xyz[i]) * kRatio[i];
    exactRoot[i] = false;
    if (t[i] <= kRootLimit) {
      f[i] = (841.0 / 108.0) * t[i] + (16.0 / 116.0);
    } else {
      bool near = false;
      f[i] = CubeRoot(t[i], near);
      if (near) return false;
    }
  }
  for (int channel = 0; channel < 3; ++channel) {
    if (ClearWord(QuickLabValue(channel, f, labScale_), lab[channel])) continue;
    for (const int i : kChannelReads[channel]) {
      if (exactRoot[i]) continue;
      const double ratio = WhiteRatio(xyz, i);
      f[i] = ratio <= kRootLimit ? (841.0 / 108.0) * ratio + (16.0 / 116.0) : ExactRoot(ratio);
      exactRoot[i] = true;
    }
    // Every function this channel reads is exact now; the others may still be refined roots.
    lab[channel] = SaturateWord(LabValue(channel, f, labScale_));
  }
  return true;
}

void PrinterLutPath::ExactLab(const float xyz[3], std::uint16_t lab[3]) const {
  double f[3];
  for (int i = 0; i < 3; ++i) {
    const double t = WhiteRatio(xyz, i);
    f[i] = t <= kRootLimit ? (841.0 / 108.0) * t + (16.0 / 116.0) : ExactRoot(t);
  }
  for (int channel = 0; channel < 3; ++channel)
    lab[channel] = SaturateWord(LabValue(channel, f, labScale_));
}

// The engine's trilinear interpolation of 16-bit grids, to the bit.
inline void PrinterLutPath::Interpolate(const std::uint16_t in[3], std::uint16_t out[4]) const {
  int low[3], high[3], rest[3];
  for (int axis = 0; axis < 3; ++axis) {
    const int a = int(in[axis]) * domain_[axis];
    const int fixed = a + ((a + 0x7FFF) / 0xFFFF);
    low[axis] = (fixed >> 16) * stride_[axis];
    high[axis] = low[axis] + (in[axis] == 0xFFFF ? 0 : stride_[axis]);
    rest[axis] = fixed & 0xFFFF;
  }
  const auto lerp = [](int a, int l, int h) {
    return int(std::uint16_t(l + (((h - l) * a + 0x8000) >> 16)));
  };
  const std::uint16_t* g = grid_.data();
  for (int c = 0; c < 4; ++c) {
    const auto d = [&](int x, int y, int z) { return int(g[x + y + z + c]); };
    const int x00 = lerp(rest[0], d(low[0], low[1], low[2]), d(high[0], low[1], low[2]));
    const int x01 = lerp(rest[0], d(low[0], low[1], high[2]), d(high[0], low[1], high[2]));
    const int x10 = lerp(rest[0], d(low[0], high[1], low[2]), d(high[0], high[1], low[2]));
    const int x11 = lerp(rest[0], d(low[0], high[1], high[2]), d(high[0], high[1], high[2]));
    const int xy0 = lerp(rest[1], x00, x10);
    const int xy1 = lerp(rest[1], x01, x11);
    out[c] = static_cast<std::uint16_t>(lerp(rest[2], xy0, xy1));
  }
}

inline std::array<std::uint16_t, 4> PrinterLutPath::FromLinear(float r, float g, float b) const {
  float xyz[3];
  for (int c = 0; c < 3; ++c) {
    // The engine's order of sums, in double, rounded to float between its stages.
    double sum = 0;
    sum += r * toXyz_[c][0];
    sum += g * toXyz_[c][1];
    sum += b * toXyz_[c][2];
    xyz[c] = static_cast<float>(sum);
  }
  std::uint16_t lab[3];
  if (!QuickLab(xyz, lab)) ExactLab(xyz, lab);
  const std::uint16_t in[3] = {inCurves_[0][lab[0]], inCurves_[1][lab[1]], inCurves_[2][lab[2]]};
  std::uint16_t inks[4];
  Interpolate(in, inks);
  return {outCurves_[0][inks[0]], outCurves_[1][inks[1]], outCurves_[2][inks[2]],
          outCurves_[3][inks[3]]};
}

std::array<std::uint16_t, 4> PrinterLutPath::Pixel16(std::array<std::uint16_t, 3> rgb) const {
  return FromLinear(linear_[0][rgb[0]], linear_[1][rgb[1]], linear_[2][rgb[2]]);
}

template <typename In, typename Out>
void PrinterLutPath::Translate(const std::uint8_t* source, std::uint32_t sourceStride, RgbLayout in,
                               std::uint8_t* destination, std::uint32_t destinationStride,
                               InkLayout out, std::uint32_t width, std::uint32_t height) const {
  const std::array<const float*, 3> linear =
      sizeof(In) == 1
          ? std::array<const float*, 3>{linear8_[0].data(), linear8_[1].data(), linear8_[2].data()}
          : linear_;
  const std::size_t inPixel = in.samplesPerPixel * sizeof(In);
  const std::size_t outPixel = out.samplesPerPixel * sizeof(Out);
  const std::size_t channel[3] = {in.red * sizeof(In), in.green * sizeof(In), in.blue * sizeof(In)};
  std::size_t ink[4];
  for (int c = 0; c < 4; ++c) ink[c] = out.ink[std::size_t(c)] * sizeof(Out);
  const auto sample = [](const std::uint8_t* p) {
    In v;
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* s = source + std::size_t{y} * sourceStride;
    std::uint8_t* d = destination + std::size_t{y} * destinationStride;
    for (std::uint32_t x = 0; x < width; ++x, s += inPixel, d += outPixel) {
      const auto inks =
          FromLinear(linear[0][sample(s + channel[0])], linear[1][sample(s + channel[1])],
                     linear[2][sample(s + channel[2])]);
      for (int c = 0; c < 4; ++c) StoreWord<Out>(d + ink[c], inks[std::size_t(c)]);
    }
  }
}

template void PrinterLutPath::Translate<std::uint8_t, std::uint8_t>(const std::uint8_t*,
                                                                    std::uint32_t, RgbLayout,
                                                                    std::uint8_t*, std::uint32_t,
                                                                    InkLayout, std::uint32_t,
                                                                    std::uint32_t) const;
template void PrinterLutPath::Translate<std::uint8_t, std::uint16_t>(const std::uint8_t*,
                                                                     std::uint32_t, RgbLayout,
                                                                     std::uint8_t*, std::uint32_t,
                                                                     InkLayout, std::uint32_t,
                                                                     std::uint32_t) const;
template void PrinterLutPath::Translate<std::uint16_t, std::uint8_t>(const std::uint8_t*,
                                                                     std::uint32_t, RgbLayout,
                                                                     std::uint8_t*, std::uint32_t,
                                                                     InkLayout, std::uint32_t,
                                                                     std::uint32_t) const;
template void PrinterLutPath::Translate<std::uint16_t, std::uint16_t>(const std::uint8_t*,
                                                                      std::uint32_t, RgbLayout,
                                                                      std::uint8_t*, std::uint32_t,
                                                                      InkLayout, std::uint32_t,
                                                                      std::uint32_t) const;

}  // namespace vq
