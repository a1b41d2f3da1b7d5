/*
 * Converts RGB pixels to RGB or grey between two matrix-shaper profiles with lookup tables and one
 * joined matrix, matching the Little CMS engine. Make turns down pairs that do not fit this form,
 * builds the tables and the matrix, and hands out a path only when its results on a lattice of
 * colours agree with the engine's to one 16-bit step. A pixel then goes through the input tables,
 * the matrix and CurveView::Word. The kernels hold bare pointers into the path's tables, so
 * MakeKernel must run after these are filled and before the first pixel is converted.
 */
#include "color/matrix_shaper_path.h"

#include "color/exact_road_parts.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace vq {

namespace {

constexpr int kOctaves = 64;  // linear values below 2^-64 are evaluated directly
constexpr int kStepsPerOctave = 256;
constexpr int kStepBits = 8;
// 127 is the bias of a float's exponent, so 63 is the stored exponent of 2^-64, where the first
// octave of the table begins.
constexpr std::uint32_t kLowestExponent = 127 - kOctaves;

// The inverse as the engine forms it, so that the joined matrix is the engine's to the bit.
bool Invert(const double a[3][3], double b[3][3]) {
  // The cofactors of the first row serve twice: they give the determinant and, divided by it, the
  // first column of the inverse.
  const double c0 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const double c1 = -a[1][0] * a[2][2] + a[1][2] * a[2][0];
  const double c2 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const double det = a[0][0] * c0 + a[0][1] * c1 + a[0][2] * c2;
  // A nearly singular matrix returns before `b` is written, and Make then gives no path.
  if (std::fabs(det) < 0.0001) return false;
  b[0][0] = c0 / det;
  b[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
  b[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
  b[1][0] = c1 / det;
  b[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
  b[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
  b[2][0] = c2 / det;
  b[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
  b[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
  return true;
}

}  // namespace

// Turns a linear value into an output word by one of three routes: the word table of a sampled
// curve, interpolation between octave entries, or the curve itself for what the octaves do not
// cover. The float's own bits give the octave index without a logarithm: 0.75 has exponent 126 and
// top mantissa bits 128, so the index is (126 - 63) * 256 + 128 = 16256, the entry made for
// exactly 0.75.
inline std::uint16_t MatrixShaperPath::CurveView::Word(float v) const {
  if (words != nullptr) return words[SaturateWord(v)];
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
  const std::uint32_t exponent = bits >> 23;  // the sign bit makes negatives large
  // Exponent 127 and above means 1.0 or more, and a set sign bit gives at least 256, so both leave
  // for the direct evaluation below, as do values under 2^-64.
  if (exponent >= kLowestExponent && exponent < 127) {
    const std::uint32_t index = ((exponent - kLowestExponent) << kStepBits) |
                                ((bits >> (23 - kStepBits)) & (kStepsPerOctave - 1));
    // The 15 mantissa bits that the index leaves over say how far the value lies between two
    // entries, from 0 to just below 1.
    const float fraction = static_cast<float>(bits & ((1u << (23 - kStepBits)) - 1)) *
                           (1.0f / (1u << (23 - kStepBits)));
    const float low = octaves[index];
    // The largest index is 16383, so `index + 1` reaches at most the closing entry for 1.0.
    return SaturateWord(low + fraction * (octaves[index + 1] - low));
  }
  // Zero lies in no octave, so its word was worked out beforehand; black pixels skip the
  // evaluation.
  if (v == 0.0f) return zero;
  return SaturateWord(cmsEvalToneCurveFloat(curve, v));
}

// Null stands for every refusal, from an unsuitable profile to a failed comparison at the end. The
// profiles are only read here: the path keeps its own tables and its own reversed curves.
std::unique_ptr<MatrixShaperPath> MatrixShaperPath::Make(cmsHPROFILE source,
                                                         cmsHPROFILE destination,
                                                         cmsUInt32Number sourceIntent,
                                                         cmsUInt32Number destinationIntent) {
  if (source == nullptr || destination == nullptr) return nullptr;
  const bool grey = cmsGetColorSpace(destination) == cmsSigGrayData;
  if (cmsGetColorSpace(source) != cmsSigRgbData ||
      (cmsGetColorSpace(destination) != cmsSigRgbData && !grey))
    return nullptr;
  // A grey profile on the Lab connection space reads lightness, not luminance.
  if (grey && cmsGetPCS(destination) != cmsSigXYZData) return nullptr;
  // Absolute colorimetric rendering adds a scaling by the media white points, which the joined
  // matrix does not contain.
  if (sourceIntent == INTENT_ABSOLUTE_COLORIMETRIC ||
      destinationIntent == INTENT_ABSOLUTE_COLORIMETRIC)
    return nullptr;
  if (!cmsIsMatrixShaper(source) || !cmsIsMatrixShaper(destination)) return nullptr;
  // A profile can carry lookup tables beside its matrix tags, and the engine prefers them for the
  // intent; the matrix would then give other colours.
  if (cmsIsCLUT(source, sourceIntent, LCMS_USED_AS_INPUT) ||
      cmsIsCLUT(destination, destinationIntent, LCMS_USED_AS_OUTPUT)) {
    return nullptr;
  }
  double toXyz[3][3], fromXyzInverse[3][3], fromXyz[3][3];
  if (!ReadColorants(source, toXyz)) return nullptr;
  if (grey) {
    // The engine picks luminance from its connection space: the identity in place of the
    // destination's matrix, and the encoding's scale applied on its own (below).
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) fromXyz[r][c] = r == c ? 1.0 : 0.0;
  } else if (!ReadColorants(destination, fromXyzInverse) || !Invert(fromXyzInverse, fromXyz)) {
    return nullptr;
  }
  // The engine scales both matrices by the encoding of its connection space and joins them;
  // the same steps in the same order give the same doubles.
  constexpr double kEncodedXyzMax = 1.0 + 32767.0 / 32768.0;
  for (auto& row : toXyz)
    for (double& v : row) v *= 1.0 / kEncodedXyzMax;
  // A grey destination keeps the scaled-down values, so a luminance of 1.0 leaves the matrix as
  // about 0.5, and Kernel::Grey multiplies the scale back before the curve. For RGB the two scales
  // cancel except for rounding.
  if (!grey) {
    for (auto& row : fromXyz)
      for (double& v : row) v *= kEncodedXyzMax;
  }
  auto path = std::unique_ptr<MatrixShaperPath>(new MatrixShaperPath);
  path->grey_ = grey;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Row r belongs to the output channel and column c to the source channel: the source's
      // matrix acts first, the inverse of the destination's second.
      path->matrix_[r][c] =
          fromXyz[r][0] * toXyz[0][c] + fromXyz[r][1] * toXyz[1][c] + fromXyz[r][2] * toXyz[2][c];
    }
  }
  const cmsTagSignature curveTags[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  for (int c = 0; c < 3; ++c) {
    // The curves read from the tags belong to their profiles and must not be freed here.
    const auto* in = static_cast<const cmsToneCurve*>(cmsReadTag(source, curveTags[c]));
    const auto* out = static_cast<const cmsToneCurve*>(
        cmsReadTag(destination, grey ? cmsSigGrayTRCTag : curveTags[c]));
    if (in == nullptr || out == nullptr) return nullptr;
    auto& table = path->input_[c];
    table = LinearValues(*in);
    // The engine widens a byte to a word by 257 before it reads the curve.
    auto& table8 = path->input8_[c];
    table8.resize(256);
    // Byte 128 takes entry 32896 and byte 255 entry 65535, so the word table needs all 65536
    // entries. A byte thus yields the same linear value as its widened word.
    for (std::uint32_t v = 0; v < 256; ++v) table8[v] = table[v * 257];
    OutputCurve& curve = path->output_[c];
    // The tag's curve leads from device values to linear light, and output needs the opposite
    // direction. The reversed curve is owned by the path, because Word still evaluates it for
    // values the octave table does not hold.
    curve.curve.reset(cmsReverseToneCurve(out));
    if (curve.curve == nullptr) return nullptr;
    if (cmsGetToneCurveParametricType(curve.curve.get()) == 0) {
      // A sampled curve is read by the engine at the nearest word: so is the table.
      curve.words.resize(65536);
      for (std::uint32_t w = 0; w < 65536; ++w) {
        curve.words[w] = cmsEvalToneCurve16(curve.curve.get(), static_cast<cmsUInt16Number>(w));
      }
    } else {
      // 64 octaves of 256 steps and one closing entry make 16385: entry 0 stands for 2^-64 and
      // entry 16384 for 1.0. The steps shrink with the value, so the steep start of a gamma curve
      // is followed as closely as its upper end.
      curve.octaves.resize(kOctaves * kStepsPerOctave + 1);
      for (std::size_t j = 0; j < curve.octaves.size(); ++j) {
        const double x = std::ldexp(1.0 + double(j % kStepsPerOctave) / kStepsPerOctave,
                                    int(j / kStepsPerOctave) - kOctaves);
        curve.octaves[j] = cmsEvalToneCurveFloat(curve.curve.get(), static_cast<float>(x));
      }
      curve.zero = SaturateWord(cmsEvalToneCurveFloat(curve.curve.get(), 0.0f));
    }
  }

  // This has to come before the check, since Pixel16 reads through the kernel's pointers.
  path->MakeKernel();

  // The check: the engine's exact transform on the same intents.
  const EngineTransform exact(MakeExactEngineTransform(
      source, destination, sourceIntent, destinationIntent, grey ? TYPE_GRAY_16 : TYPE_RGB_16));
  if (exact.get() == nullptr) return nullptr;
  const std::vector<std::uint16_t> lattice = CheckLattice();
  const int channels = path->OutputChannels();
  // The lattice holds three words for each colour.
  const auto pixels = static_cast<cmsUInt32Number>(lattice.size() / 3);
  std::vector<std::uint16_t> expected(std::size_t{pixels} * static_cast<unsigned>(channels));
  cmsDoTransform(exact.get(), lattice.data(), expected.data(), pixels);
  for (std::size_t i = 0; i < pixels; ++i) {
    const auto got = path->Pixel16({lattice[3 * i], lattice[3 * i + 1], lattice[3 * i + 2]});
    for (int c = 0; c < channels; ++c) {
      const std::size_t at = i * static_cast<unsigned>(channels) + static_cast<unsigned>(c);
      // One step of 65535 is allowed for the interpolation and the different rounding; a single
      // larger difference gives up the whole path.
      if (std::abs(int(got[static_cast<std::size_t>(c)]) - int(expected[at])) > 1) return nullptr;
    }
  }
  return path;
}

// Channels with the same curves read one table of each kind.
void MatrixShaperPath::MakeKernel() {
  // Each channel first points at its own tables and then gives up those that equal an earlier
  // channel's. With three equal curves, channels 1 and 2 both end on channel 0's table, so fewer
  // tables compete for the cache. This must run only once: a second run would take pointers from
  // tables already emptied.
  for (int c = 0; c < 3; ++c) {
    OutputCurve& curve = output_[c];
    CurveView& view = wide_.output[c];
    view.curve = curve.curve.get();
    view.zero = curve.zero;
    view.words = curve.words.empty() ? nullptr : curve.words.data();
    view.octaves = curve.octaves.empty() ? nullptr : curve.octaves.data();
    wide_.linear[c] = input_[c].data();
    narrow_.linear[c] = input8_[c].data();
    for (int earlier = 0; earlier < c; ++earlier) {
      // An emptied table can be passed over, as its owner is an earlier channel that is compared
      // too. The byte tables need no comparison, being picked from the word tables.
      if (!input_[earlier].empty() && input_[earlier] == input_[c]) {
        wide_.linear[c] = wide_.linear[earlier];
        narrow_.linear[c] = narrow_.linear[earlier];
        input_[c] = {};
        input8_[c] = {};
      }
      const OutputCurve& same = output_[earlier];
      if (!same.words.empty() && same.words == curve.words) {
        view.words = wide_.output[earlier].words;
        curve.words = {};
      }
      // The word for zero is kept apart from the octaves, so it must agree as well. The curve
      // object stays with its channel for the values outside the table.
      if (!same.octaves.empty() && same.octaves == curve.octaves && same.zero == curve.zero) {
        view.octaves = wide_.output[earlier].octaves;
        curve.octaves = {};
      }
    }
    // Copied after the sharing is settled, so both kernels read the same output tables and differ
    // only in their input tables.
    narrow_.output[c] = view;
    for (int k = 0; k < 3; ++k) wide_.matrix[c][k] = narrow_.matrix[c][k] = matrix_[c][k];
  }
}

// A colour outside the destination's gamut gives sums below 0 or above 1. They are not clipped
// here but passed on, and Word brings the result into range.
inline std::array<std::uint16_t, 3> MatrixShaperPath::Kernel::Convert(float r, float g,
                                                                      float b) const {
  std::array<std::uint16_t, 3> out{};
  for (int c = 0; c < 3; ++c) {
    // The engine's order of sums, in double, rounded to float between its stages.
    double sum = 0;
    sum += r * matrix[c][0];
    sum += g * matrix[c][1];
    sum += b * matrix[c][2];
    out[c] = output[c].Word(static_cast<float>(sum));
  }
  return out;
}

// Row 1 of the matrix is luminance, since the identity stood in for the destination's matrix, and
// output 0 holds the grey curve. The sum is rounded to float before the scale is applied and the
// product once more after it, so merging the two steps could change the last bit.
inline std::uint16_t MatrixShaperPath::Kernel::Grey(float r, float g, float b) const {
  double sum = 0;
  sum += r * matrix[1][0];
  sum += g * matrix[1][1];
  sum += b * matrix[1][2];
  constexpr double kEncodedXyzMax = 1.0 + 32767.0 / 32768.0;
  return output[0].Word(static_cast<float>(kEncodedXyzMax * static_cast<float>(sum)));
}

// Converts one 16-bit colour, with grey in the first word and zeros after it. It runs the same
// kernel functions as TranslateRows, so Make's comparison covers the arithmetic of whole pictures
// too.
std::array<std::uint16_t, 3> MatrixShaperPath::Pixel16(std::array<std::uint16_t, 3> rgb) const {
  const float r = wide_.linear[0][rgb[0]], g = wide_.linear[1][rgb[1]], b = wide_.linear[2][rgb[2]];
  if (grey_) return {wide_.Grey(r, g, b), 0, 0};
  return wide_.Convert(r, g, b);
}

template <typename In, typename Out>
void MatrixShaperPath::Translate(const std::uint8_t* source, std::uint32_t sourceStride,
                                 RgbLayout in, std::uint8_t* destination,
                                 std::uint32_t destinationStride, RgbLayout out,
                                 std::uint32_t width, std::uint32_t height) const {
  // Grey or colour is settled once here and becomes a template argument, which spares the inner
  // loop the test.
  if (grey_) {
    TranslateRows<true, In, Out>(source, sourceStride, in, destination, destinationStride, out,
                                 width, height);
  } else {
    TranslateRows<false, In, Out>(source, sourceStride, in, destination, destinationStride, out,
                                  width, height);
  }
}

template <bool kGrey, typename In, typename Out>
void MatrixShaperPath::TranslateRows(const std::uint8_t* source, std::uint32_t sourceStride,
                                     RgbLayout in, std::uint8_t* destination,
                                     std::uint32_t destinationStride, RgbLayout out,
                                     std::uint32_t width, std::uint32_t height) const {
  // A copy on the stack: the stores below may alias anything the object holds, but not it.
  const Kernel kernel = sizeof(In) == 1 ? narrow_ : wide_;
  // The layouts count in samples and the pointers move in bytes: for 16-bit samples a red index of
  // 2 becomes an offset of 4.
  const std::size_t inPixel = in.samplesPerPixel * sizeof(In);
  const std::size_t outPixel = out.samplesPerPixel * sizeof(Out);
  const std::size_t red = in.red * sizeof(In), green = in.green * sizeof(In),
                    blue = in.blue * sizeof(In);
  const std::size_t outRed = out.red * sizeof(Out), outGreen = out.green * sizeof(Out),
                    outBlue = out.blue * sizeof(Out);
  const auto sample = [](const std::uint8_t* p) {
    In v;
    // The strides are free, so a 16-bit sample may lie at an odd address; memcpy reads it without
    // needing alignment.
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  for (std::uint32_t y = 0; y < height; ++y) {
    // Strides are in bytes. The product is formed in std::size_t because 32 bits would overflow on
    // a large picture: 70000 rows of 70000 bytes are 4.9 billion.
    const std::uint8_t* s = source + std::size_t{y} * sourceStride;
    std::uint8_t* d = destination + std::size_t{y} * destinationStride;
    for (std::uint32_t x = 0; x < width; ++x, s += inPixel, d += outPixel) {
      const float r = kernel.linear[0][sample(s + red)], g = kernel.linear[1][sample(s + green)],
                  b = kernel.linear[2][sample(s + blue)];
      if constexpr (kGrey) {
        // Grey goes to the red position alone; as with a fourth sample in the colour case, the
        // pixel's other samples keep what they held.
        StoreWord<Out>(d + outRed, kernel.Grey(r, g, b));
      } else {
        const auto rgb = kernel.Convert(r, g, b);
        StoreWord<Out>(d + outRed, rgb[0]);
        StoreWord<Out>(d + outGreen, rgb[1]);
        StoreWord<Out>(d + outBlue, rgb[2]);
      }
    }
  }
}

// The template's body is in this source file, so other sources can link only the byte and word
// pairings instantiated here; a new sample type needs its own line.
template void MatrixShaperPath::Translate<std::uint8_t, std::uint8_t>(const std::uint8_t*,
                                                                      std::uint32_t, RgbLayout,
                                                                      std::uint8_t*, std::uint32_t,
                                                                      RgbLayout, std::uint32_t,
                                                                      std::uint32_t) const;
template void MatrixShaperPath::Translate<std::uint8_t, std::uint16_t>(const std::uint8_t*,
                                                                       std::uint32_t, RgbLayout,
                                                                       std::uint8_t*, std::uint32_t,
                                                                       RgbLayout, std::uint32_t,
                                                                       std::uint32_t) const;
template void MatrixShaperPath::Translate<std::uint16_t, std::uint8_t>(const std::uint8_t*,
                                                                       std::uint32_t, RgbLayout,
                                                                       std::uint8_t*, std::uint32_t,
                                                                       RgbLayout, std::uint32_t,
                                                                       std::uint32_t) const;
template void MatrixShaperPath::Translate<std::uint16_t, std::uint16_t>(
    const std::uint8_t*, std::uint32_t, RgbLayout, std::uint8_t*, std::uint32_t, RgbLayout,
    std::uint32_t, std::uint32_t) const;

}  // namespace vq
