#include "color/printer_lut_path.h"

#include <lcms2_plugin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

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
// The most a Lab value from refined roots lies from the engine's: the root's error after its
// Newton step (below 1e-12 of the root) times the largest weight of a root in a Lab value, with
// room to spare. A value this close to a rounding edge between floats is redone.
constexpr double kQuickError = 1.0 / (1ull << 36);
// The brightest ratio to the white point the table of roots covers, below 4 by more than a
// float's rounding, so that the ratio as a float stays in the table's last octave.
constexpr double kHighestRoot = 4.0 - 1.0 / 1024;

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
  // An 8-bit lut's nodes are bytes widened to words: kept as bytes, the grid takes half the
  // cache.
  if (lut8 && std::all_of(path->grid_.begin(), path->grid_.end(),
                          [](std::uint16_t node) { return node % 257 == 0; })) {
    path->grid8_.resize(path->grid_.size());
    for (std::size_t i = 0; i < path->grid_.size(); ++i)
      path->grid8_[i] = static_cast<std::uint8_t>(path->grid_[i] / 257);
    path->grid_ = {};
  }
  for (int axis = 0; axis < 3; ++axis) {
    path->domain_[axis] = static_cast<int>(grid.Params->Domain[axis]);
    path->stride_[axis] = static_cast<int>(grid.Params->opta[2 - axis]);
  }
  stage = cmsStageNext(stage);
  if (!curvesHere(4, path->outCurves_) || stage != nullptr) return nullptr;
  // Byte results come from the output curves narrowed once.
  for (int c = 0; c < 4; ++c) {
    path->outBytes_[c].resize(65536);
    for (std::uint32_t w = 0; w < 65536; ++w)
      StoreWord<std::uint8_t>(&path->outBytes_[c][w], path->outCurves_[c][w]);
  }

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

namespace {

// One Newton step from y towards the cube root of t, for one value or a pair of them.
template <typename V>
inline V RefinedRoot(V y, V t) {
  return (2.0 * y + t / (y * y)) * (1.0 / 3.0);
}

}  // namespace

// The root of t, 2^-7 <= t < 4, from the table, before its refining.
inline double PrinterLutPath::TableRoot(double t) const {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(static_cast<float>(t));
  const std::uint32_t exponent = bits >> 23;
  constexpr int kRestBits = 23 - kRootStepBits;
  const std::uint32_t index = ((exponent - kLowestRootExponent) << kRootStepBits) |
                              ((bits >> kRestBits) & ((1u << kRootStepBits) - 1));
  const double fraction = double(bits & ((1u << kRestBits) - 1)) * (1.0 / (1u << kRestBits));
  return roots_[index] + fraction * (roots_[index + 1] - roots_[index]);
}

namespace {

// A Lab channel from the three Lab functions, in the engine's steps, before its rounding to
// float.
inline double LabValue(int channel, const double f[3]) {
  if (channel == 0) return (116.0 * f[1] - 16.0) / 100.0;
  if (channel == 1) return (500.0 * (f[0] - f[1]) + 128.0) / 255.0;
  return (200.0 * (f[1] - f[2]) + 128.0) / 255.0;
}

// The same with products in place of the quotients, within the last bits of a double; for one
// pixel or a pair.
template <typename V>
inline V QuickLabValue(int channel, const V f[3]) {
  if (channel == 0) return (116.0 * f[1] - 16.0) * (1.0 / 100.0);
  if (channel == 1) return (500.0 * (f[0] - f[1]) + 128.0) * (1.0 / 255.0);
  return (200.0 * (f[1] - f[2]) + 128.0) * (1.0 / 255.0);
}

// The word the lut reads for a Lab value rounded to float: a 16-bit lut's older scale is one
// more rounding to float.
inline std::uint16_t LabWord(float value, bool olderScale) {
  if (olderScale) value = static_cast<float>(value * (65280.0 / 65535.0));
  return SaturateWord(value);
}

// The engine's ratio of an XYZ component to the white point's.
inline double WhiteRatio(const float xyz[3], int i) {
  return (static_cast<double>(xyz[i]) * kEncodedXyzMax) / kD50[i];
}

// The engine's fixed-point step between two nodes; its product may wrap, which unsigned
// arithmetic does the same way without overflow.
inline int Lerp(std::uint32_t rest, int low, int high) {
  return int(
      std::uint16_t(std::uint32_t(low) + ((std::uint32_t(high - low) * rest + 0x8000u) >> 16)));
}

// Four nodes' inks in 16-bit lanes: two pairs of nodes, the first of each pair low.
inline __m128i NodePair(const std::uint16_t* grid, int first, int second) {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(grid + first)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(grid + second)));
}

// The same for byte nodes, widened by 257 as the engine widens them.
inline __m128i NodePair(const std::uint8_t* grid, int first, int second) {
  std::int32_t a, b;
  std::memcpy(&a, grid + first, 4);
  std::memcpy(&b, grid + second, 4);
  const __m128i bytes = _mm_unpacklo_epi32(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b));
  return _mm_unpacklo_epi8(bytes, bytes);
}

// Lerp on eight 16-bit lanes, to the bit: the 32-bit product of the step and `rest` is its
// high half, the rounding's carry out of its low half, and for a step down the step's sign
// word times `rest`.
inline __m128i LerpLanes(__m128i rest, __m128i low, __m128i high) {
  const __m128i step = _mm_sub_epi16(high, low);
  const __m128i carry = _mm_srli_epi16(_mm_mullo_epi16(step, rest), 15);
  const __m128i up = _mm_add_epi16(_mm_mulhi_epu16(step, rest), carry);
  const __m128i rising = _mm_cmpeq_epi16(_mm_subs_epu16(low, high), _mm_setzero_si128());
  return _mm_add_epi16(low, _mm_sub_epi16(up, _mm_andnot_si128(rising, rest)));
}

}  // namespace

// Every word follows from the float a Lab value rounds to; ours rounds to the engine's float
// unless it lies within the roots' error of an edge between floats, which is rare and redone.
// Both Lab functions are taken for each component, so that no branch depends on the colour.
inline bool PrinterLutPath::QuickLab(const float xyz[3], std::uint16_t lab[3]) const {
  constexpr double kRatio[3] = {kEncodedXyzMax / kD50[0], kEncodedXyzMax / kD50[1],
                                kEncodedXyzMax / kD50[2]};
  double f[3];
  bool clear = true;
  for (int i = 0; i < 3; ++i) {
    const double t = static_cast<double>(xyz[i]) * kRatio[i];
    clear &= t < kHighestRoot;
    const bool onRoots = t > kRootLimit && t < kHighestRoot;
    const double root = onRoots ? t : kHighestRoot / 2;
    f[i] = onRoots ? RefinedRoot(TableRoot(root), root) : (841.0 / 108.0) * t + (16.0 / 116.0);
  }
  for (int channel = 0; channel < 3; ++channel) {
    const double v = QuickLabValue(channel, f);
    clear &= static_cast<float>(v - kQuickError) == static_cast<float>(v + kQuickError);
    lab[channel] = LabWord(static_cast<float>(v), labScale_);
  }
  return clear;
}

// The same for two pixels, one in each lane, in the same steps; bit 0 and bit 1 tell whether
// the first and the second pixel's words are clear.
inline int PrinterLutPath::QuickLabPair(const float first[3], const float second[3],
                                        std::uint16_t firstLab[3],
                                        std::uint16_t secondLab[3]) const {
  constexpr double kRatio[3] = {kEncodedXyzMax / kD50[0], kEncodedXyzMax / kD50[1],
                                kEncodedXyzMax / kD50[2]};
  const auto select = [](__m128d mask, __m128d yes, __m128d no) {
    return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
  };
  __m128d f[3];
  int clear = 3;
  for (int i = 0; i < 3; ++i) {
    const __m128d t =
        _mm_set_pd(static_cast<double>(second[i]), static_cast<double>(first[i])) * kRatio[i];
    const __m128d below = _mm_cmplt_pd(t, _mm_set1_pd(kHighestRoot));
    clear &= _mm_movemask_pd(below);
    const __m128d onRoots = _mm_and_pd(_mm_cmpgt_pd(t, _mm_set1_pd(kRootLimit)), below);
    const __m128d root = select(onRoots, t, _mm_set1_pd(kHighestRoot / 2));
    const __m128d y = _mm_set_pd(TableRoot(root[1]), TableRoot(root[0]));
    f[i] = select(onRoots, RefinedRoot(y, root), (841.0 / 108.0) * t + (16.0 / 116.0));
  }
  for (int channel = 0; channel < 3; ++channel) {
    const __m128d v = QuickLabValue(channel, f);
    clear &=
        _mm_movemask_ps(_mm_cmpeq_ps(_mm_cvtpd_ps(v - kQuickError), _mm_cvtpd_ps(v + kQuickError)));
    const __m128 value = _mm_cvtpd_ps(v);
    firstLab[channel] = LabWord(value[0], labScale_);
    secondLab[channel] = LabWord(value[1], labScale_);
  }
  return clear;
}

void PrinterLutPath::ExactLab(const float xyz[3], std::uint16_t lab[3]) const {
  double f[3];
  for (int i = 0; i < 3; ++i) {
    const double t = WhiteRatio(xyz, i);
    f[i] = t <= kRootLimit ? (841.0 / 108.0) * t + (16.0 / 116.0) : std::pow(t, 1.0 / 3.0);
  }
  for (int channel = 0; channel < 3; ++channel)
    lab[channel] = LabWord(static_cast<float>(LabValue(channel, f)), labScale_);
}

inline void PrinterLutPath::ToXyz(float r, float g, float b, float xyz[3]) const {
  for (int c = 0; c < 3; ++c) {
    // The engine's order of sums, in double, rounded to float between its stages.
    double sum = 0;
    sum += r * toXyz_[c][0];
    sum += g * toXyz_[c][1];
    sum += b * toXyz_[c][2];
    xyz[c] = static_cast<float>(sum);
  }
}

// The engine's fixed-point place in the grid, after the lut's input curves.
inline PrinterLutPath::GridCell PrinterLutPath::Locate(const std::uint16_t lab[3]) const {
  GridCell cell;
  for (int axis = 0; axis < 3; ++axis) {
    const int in = inCurves_[std::size_t(axis)][lab[axis]];
    const int a = in * domain_[std::size_t(axis)];
    const int fixed = a + ((a + 0x7FFF) / 0xFFFF);
    cell.low[axis] = (fixed >> 16) * stride_[std::size_t(axis)];
    cell.high[axis] = cell.low[axis] + (in == 0xFFFF ? 0 : stride_[std::size_t(axis)]);
    cell.rest[axis] = std::uint32_t(fixed & 0xFFFF);
  }
  return cell;
}

// The lut's input curves and the engine's trilinear interpolation of its grid, to the bit;
// an 8-bit grid keeps its nodes as bytes.
template <typename Node>
inline void PrinterLutPath::ToInks(const Node* grid, const std::uint16_t lab[3],
                                   std::uint16_t inks[4]) const {
  constexpr int kNodeScale = sizeof(Node) == 1 ? 257 : 1;
  const auto [low, high, rest] = Locate(lab);
  for (int c = 0; c < 4; ++c) {
    const auto d = [&](int x, int y, int z) { return int(grid[x + y + z + c]) * kNodeScale; };
    const int x00 = Lerp(rest[0], d(low[0], low[1], low[2]), d(high[0], low[1], low[2]));
    const int x01 = Lerp(rest[0], d(low[0], low[1], high[2]), d(high[0], low[1], high[2]));
    const int x10 = Lerp(rest[0], d(low[0], high[1], low[2]), d(high[0], high[1], low[2]));
    const int x11 = Lerp(rest[0], d(low[0], high[1], high[2]), d(high[0], high[1], high[2]));
    inks[c] =
        static_cast<std::uint16_t>(Lerp(rest[2], Lerp(rest[1], x00, x10), Lerp(rest[1], x01, x11)));
  }
}

// The same with the four inks side by side in vector lanes: the nodes at the low and high
// blue-like corner share a register, so three lerps of eight lanes do the work of 28.
template <typename Node>
inline void PrinterLutPath::ToInksFast(const Node* grid, const std::uint16_t lab[3],
                                       std::uint16_t inks[4]) const {
  const auto [low, high, fraction] = Locate(lab);
  __m128i rest[3];
  for (int axis = 0; axis < 3; ++axis)
    rest[axis] = _mm_set1_epi16(static_cast<std::int16_t>(fraction[axis]));
  const int l1l2 = low[1] + low[2], l1h2 = low[1] + high[2];
  const int h1l2 = high[1] + low[2], h1h2 = high[1] + high[2];
  const __m128i y0 = LerpLanes(rest[0], NodePair(grid, low[0] + l1l2, low[0] + l1h2),
                               NodePair(grid, high[0] + l1l2, high[0] + l1h2));
  const __m128i y1 = LerpLanes(rest[0], NodePair(grid, low[0] + h1l2, low[0] + h1h2),
                               NodePair(grid, high[0] + h1l2, high[0] + h1h2));
  const __m128i z = LerpLanes(rest[1], y0, y1);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(inks), LerpLanes(rest[2], z, _mm_srli_si128(z, 8)));
}

std::array<std::uint16_t, 4> PrinterLutPath::Pixel16(std::array<std::uint16_t, 3> rgb) const {
  float xyz[3];
  ToXyz(linear_[0][rgb[0]], linear_[1][rgb[1]], linear_[2][rgb[2]], xyz);
  std::uint16_t lab[3], inks[4];
  if (!QuickLab(xyz, lab)) ExactLab(xyz, lab);
  if (grid8_.empty()) {
    ToInks(grid_.data(), lab, inks);
  } else {
    ToInks(grid8_.data(), lab, inks);
  }
  return {outCurves_[0][inks[0]], outCurves_[1][inks[1]], outCurves_[2][inks[2]],
          outCurves_[3][inks[3]]};
}

template <typename In, typename Out>
void PrinterLutPath::Translate(const std::uint8_t* source, std::uint32_t sourceStride, RgbLayout in,
                               std::uint8_t* destination, std::uint32_t destinationStride,
                               InkLayout out, std::uint32_t width, std::uint32_t height) const {
  if (grid8_.empty()) {
    Run<In, Out>(grid_.data(), source, sourceStride, in, destination, destinationStride, out, width,
                 height);
  } else {
    Run<In, Out>(grid8_.data(), source, sourceStride, in, destination, destinationStride, out,
                 width, height);
  }
}

// A few dozen pixels at a time through each stage: the stages' look-ups of one pixel wait on
// each other, those of different pixels do not.
template <typename In, typename Out, typename Node>
void PrinterLutPath::Run(const Node* grid, const std::uint8_t* source, std::uint32_t sourceStride,
                         RgbLayout in, std::uint8_t* destination, std::uint32_t destinationStride,
                         InkLayout out, std::uint32_t width, std::uint32_t height) const {
  constexpr std::uint32_t kBatch = 64;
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
  float xyz[kBatch][3];
  std::uint16_t lab[kBatch][3];
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* s = source + std::size_t{y} * sourceStride;
    std::uint8_t* d = destination + std::size_t{y} * destinationStride;
    for (std::uint32_t first = 0; first < width; first += kBatch) {
      const std::uint32_t count = std::min(kBatch, width - first);
      for (std::uint32_t i = 0; i < count; ++i, s += inPixel) {
        ToXyz(linear[0][sample(s + channel[0])], linear[1][sample(s + channel[1])],
              linear[2][sample(s + channel[2])], xyz[i]);
      }
      std::uint32_t i = 0;
      for (; i + 1 < count; i += 2) {
        const int clear = QuickLabPair(xyz[i], xyz[i + 1], lab[i], lab[i + 1]);
        if ((clear & 1) == 0) ExactLab(xyz[i], lab[i]);
        if ((clear & 2) == 0) ExactLab(xyz[i + 1], lab[i + 1]);
      }
      if (i < count && !QuickLab(xyz[i], lab[i])) ExactLab(xyz[i], lab[i]);
      for (std::uint32_t i = 0; i < count; ++i, d += outPixel) {
        std::uint16_t inks[4];
        ToInksFast(grid, lab[i], inks);
        for (int c = 0; c < 4; ++c) {
          if constexpr (sizeof(Out) == 1) {
            d[ink[c]] = outBytes_[std::size_t(c)][inks[c]];
          } else {
            StoreWord<Out>(d + ink[c], outCurves_[std::size_t(c)][inks[c]]);
          }
        }
      }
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
