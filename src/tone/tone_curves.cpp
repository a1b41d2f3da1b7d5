/*
 * Turns a frame's tone settings into lookup tables and keeps those settings consistent while they
 * are edited. A gradation table starts as a spline through seven base points, takes the grey
 * balance, then gets ramps outside shadow and highlight. The 16-bit builder reads the result
 * through a transfer curve (gamma, calibration or inverted negative); the byte builder works
 * without one. `EvaluateTonePoint` and `FitTonePoint` are inverses apart from truncation and
 * clamping, and the editing functions build on that pair. Editing loads an average of the selected
 * channels and later stores back the difference. The last functions convert old gradation records.
 */
#include "tone/tone_curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/curve_spline.h"
#include "core/fixed_point.h"
#include "tone/curve_points.h"
#include "tone/tone_tables.h"

namespace vq {
namespace {

// Shape tables of the midtone correction, one entry per base point.
constexpr int kLevelShiftLogNeg[kToneBasePoints] = {0, 10, 8, 4, 0, 0, 0};
// The tables hold the size of the shift at a midtone correction of 20 either way: at -20, point 2
// gets -47 x -20 / 20 = +47 output levels. The zeros at both ends keep the end points still.
constexpr int kValueShiftLogNeg[kToneBasePoints] = {0, -29, -47, -41, -25, -14, 0};
constexpr int kLevelShiftLogPos[kToneBasePoints] = {0, 0, 0, 15, 9, 7, 0};
constexpr int kValueShiftLogPos[kToneBasePoints] = {0, 20, 36, 55, 34, 21, 0};
constexpr int kValueShiftPlainNeg[kToneBasePoints] = {0, -11, -23, -33, -23, -14, 0};
constexpr int kValueShiftPlainPos[kToneBasePoints] = {0, 15, 24, 31, 29, 17, 0};

// What the correction controls do to one base point: a stretch of the output about 128 and two
// additive shifts, one on the input level and one on the output.
struct PointCorrection {
  int contrast;    // percent, held in a signed byte
  int levelShift;  // P1
  int valueShift;  // P2
};

// Contrast is weighted by the point's distance from the middle: f is 1.5 at input 128 and 0.5 at
// 32 or 224. Points 1 and 2 add the shadow correction, 4 and 5 the highlight correction, point 3
// neither. The weight comes from the input point held in `block`, so storing a new input point
// there changes the percentage as well.
PointCorrection CorrectionOf(int i, const ToneBlock& block) {
  // Stopping here for the end points and for indices out of range also keeps the table reads below
  // within bounds.
  if (i <= 0 || i >= kToneBasePoints - 1) {
    return {0, 0, 0};
  }
  const double f = 1.5 - std::fabs(block.inputPoints[i] - 128.0) / 96.0;
  int a = TruncateToInt32(block.contrast * f);
  if (i < 3) {
    a += TruncateToInt32(block.shadowCorrection * f);
  } else if (i > 3) {
    a += TruncateToInt32(block.highlightCorrection * f);
  }
  // The sum is kept in a signed byte; saturate rather than let a strong correction wrap
  // around into its opposite.
  a = std::clamp(a, -128, 127);
  const int m = block.midtoneCorrection;
  int p1 = 0;
  int p2 = 0;
  // A negative correction raises the output and a positive one lowers it: at +20 the plain table
  // gives point 3 a shift of -(31 x 20) / 20 = -31. The integer division cuts towards zero. The
  // input level moves in the logarithmic form alone.
  if (block.logarithmicMidtone != 0) {
    p1 = m < 0 ? (kLevelShiftLogNeg[i] * m) / 20 : -(kLevelShiftLogPos[i] * m) / 20;
    p2 = m < 0 ? (kValueShiftLogNeg[i] * m) / 20 : -(kValueShiftLogPos[i] * m) / 20;
  } else {
    p2 = m < 0 ? (kValueShiftPlainNeg[i] * m) / 20 : -(kValueShiftPlainPos[i] * m) / 20;
  }
  return {a, p1, p2};
}

std::int32_t Rounded(double v) { return AddHalfAndTruncate(v); }

// The cast cuts a fraction off, so a caller that wants rounding passes a value that is already
// rounded.
template <typename T>
T ClampTo(double v, double maximum) {
  return static_cast<T>(std::clamp(v, 0.0, maximum));
}

bool IsColour(const FrameSettings& frame) { return frame.colorMode == FrameColorMode::Color; }

// Channels 1 to 3 use planes 0 to 2. Channel 0 has no plane of its own and shares plane 2 with
// channel 3.
int PlaneOfChannel(int channel) { return channel == 0 ? 2 : channel - 1; }

// The curve body between shadow and highlight through the seven evaluated base points, the
// ends flat; values on a scale of `s` per tone level.
struct CurveBody {
  std::vector<std::uint16_t> values;
  // First and last index of the body, both inclusive, with 0 <= lo <= hi <= size - 1.
  std::int32_t lo = 0;
  std::int32_t hi = 0;
};

// How the base points reach the spline: as whole levels for a byte table, scaled by `s` and cut to
// integers, or scaled with their fractions kept.
enum class SplineKind { Bytes, Single, Double };

// `size` must be at least 1. The spline fills just the span from lo to hi, whose first entry lies
// at index lo of the table.
CurveBody BuildCurveBody(const ToneBlock& block, std::size_t size, double s, SplineKind kind) {
  CurveBody body;
  body.values.assign(size, 0);
  const auto last = static_cast<std::int32_t>(size - 1);
  body.lo = std::clamp(TruncateToInt32(block.shadow * s), 0, last);
  // With 65536 entries s is 257, so a highlight of 245 ends the body at 62965, and one above 255
  // ends it at the last entry. Clamping to lo leaves one entry in the span when the highlight lies
  // below the shadow.
  body.hi = block.highlight > 255 ? last
                                  : std::clamp(TruncateToInt32(block.highlight * s), body.lo, last);
  const auto count = static_cast<std::size_t>(body.hi - body.lo + 1);
  const std::span<std::uint16_t> span(body.values.data() + body.lo, count);
  if (kind == SplineKind::Bytes) {
    std::uint16_t xs[kToneBasePoints];
    std::uint16_t ys[kToneBasePoints];
    for (int i = 0; i < kToneBasePoints; ++i) {
      const TonePointValue v =
          EvaluateTonePoint(i, block.outputPoints[i], block.inputPoints[i], block);
      // A level shift can push a level below 0, which would wrap to a large unsigned value. The
      // output needs no clamp because `EvaluateTonePoint` holds it to 0..255.
      xs[i] = static_cast<std::uint16_t>(std::clamp(v.level, 0, 65535));
      ys[i] = static_cast<std::uint16_t>(v.output);
    }
    std::vector<std::uint8_t> bytes(count, 0);
    SplineTable8(xs, ys, bytes);
    std::copy(bytes.begin(), bytes.end(), span.begin());
  } else if (kind == SplineKind::Single) {
    std::int32_t xs[kToneBasePoints];
    std::int32_t ys[kToneBasePoints];
    for (int i = 0; i < kToneBasePoints; ++i) {
      const TonePointValue v =
          EvaluateTonePoint(i, block.outputPoints[i], block.inputPoints[i], block);
      xs[i] = TruncateToInt32(v.level * s);
      ys[i] = TruncateToInt32(v.output * s);
    }
    SplineTable16Int(xs, ys, span);
  } else {
    // Finer byte tables keep their levels exact: the fraction below a level is the dither's.
    double xs[kToneBasePoints];
    double ys[kToneBasePoints];
    for (int i = 0; i < kToneBasePoints; ++i) {
      const TonePointValue v =
          EvaluateTonePoint(i, block.outputPoints[i], block.inputPoints[i], block);
      xs[i] = v.level * s;
      ys[i] = v.output * s;
    }
    SplineTable16(xs, ys, span);
  }
  // Entries outside the body repeat its end values until the gradation builders lay the
  // compression ramps over them.
  std::fill(body.values.begin(), body.values.begin() + body.lo, body.values[body.lo]);
  std::fill(body.values.begin() + body.hi + 1, body.values.end(), body.values[body.hi]);
  return body;
}

// Passes the body, its limits and the permitted output range to the frame's grey points. The
// points are loaded from `frame`, not from `block`, so a caller that changes the grey balance must
// pass the changed frame. This has to run before the compression ramps, which start from the
// values at lo and hi.
void ApplyGreyBalance(CurveBody* body, std::int32_t range, double s, const ToneBlock& block,
                      int channel, const FrameSettings& frame, const ToneContext& context) {
  CurvePointSet points(kGreyPoints);
  LoadCurvePoints(frame, &points);
  CurveApplication how;
  how.lo = body->lo;
  how.hi = body->hi;
  how.outputMinimum = block.outputMinimum * s;
  // An output maximum above 255 means the top of the range. At s = 257 a maximum of 240 becomes
  // 61680.
  how.outputMaximum = block.outputMaximum > 255 ? range - 1.0 : block.outputMaximum * s;
  how.channel = channel;
  how.frame = &frame;
  how.context = &context;
  (void)points.ApplyToCurve(std::span<std::uint16_t>(body->values), range, how);
}

// Fills table[first..] with rounded(top x (i / (n - 1))^c), the same entries as `std::pow`
// per entry at a fraction of its cost. pow runs only at anchors; each anchor serves the
// entries up to 1/64 of its own position above it (less when |c| > 1) through the binomial
// series of (1 + d)^c, whose terms then shrink by 64 each. An entry whose series value
// lies too near a rounding boundary to decide is evaluated by pow.
void FillPowerCurve(std::span<std::uint16_t> table, std::size_t first, double top, double c) {
  constexpr int kTerms = 8;         // the rest of the series stays below 1e-11 of a level
  constexpr double kMargin = 1e-6;  // in levels, far above that and pow's own error
  // With |c| up to 1, anchors below 128 serve themselves alone, while anchor 6400 serves 6400 / 64
  // = 100 entries, up to 6499, with d at most 99 / 6400.
  const double reach = 64.0 * std::max(1.0, std::fabs(c));
  std::array<double, kTerms + 1> binomial{1.0};
  for (int k = 1; k <= kTerms; ++k) {
    // Each coefficient follows from the one before; for c = 0.5 they begin 1, 0.5, -0.125.
    binomial[k] = binomial[k - 1] * (c - (k - 1)) / k;
  }
  const double last = static_cast<double>(table.size() - 1);
  const auto exact = [&](std::size_t i) {
    return ClampTo<std::uint16_t>(Rounded(top * std::pow(static_cast<double>(i) / last, c)), top);
  };
  for (std::size_t anchor = first; anchor < table.size();) {
    const double base = top * std::pow(static_cast<double>(anchor) / last, c);
    const std::size_t end = std::min(
        table.size(), anchor + std::max<std::size_t>(1, static_cast<std::size_t>(anchor / reach)));
    table[anchor] = ClampTo<std::uint16_t>(Rounded(base), top);
    const double step = 1.0 / static_cast<double>(anchor);
    for (std::size_t i = anchor + 1; i < end; ++i) {
      const double d = static_cast<double>(i - anchor) * step;
      // Horner's scheme, from the highest term down to the constant 1.
      double sum = binomial[kTerms];
      for (int k = kTerms - 1; k >= 0; --k) {
        sum = sum * d + binomial[k];
      }
      const double y = base * sum;
      // Rounding on both sides of the margin shows whether the series can decide. A value of
      // 100.4999995 gives 100 below and 101 above, so `exact` settles it.
      const std::int32_t below = Rounded(y - kMargin);
      table[i] = below == Rounded(y + kMargin) ? ClampTo<std::uint16_t>(below, top) : exact(i);
    }
    anchor = end;
  }
}

}  // namespace

// Transparency takes precedence over camera raw. The result refers into `options`: assigning
// through it changes the option, and it must not outlive the record.
double& SelectWorkingGamma(WorkingGammaOptions& options, bool transparency, bool cameraRaw) {
  if (transparency) {
    return options.transparency;
  }
  return cameraRaw ? options.camera : options.reflective;
}

// Entry i becomes top x (i / (n - 1))^(1 / gamma), and entry 0 is 0. With a toe, a gentler curve
// replaces the steep start below x = e, and `FillPowerCurve` goes on from the first entry the toe
// leaves. A gamma that is zero, negative or not finite counts as 1.
void BuildGammaTable(std::span<std::uint16_t> table, std::int32_t range, double gamma, bool toe) {
  const std::size_t n = table.size();
  if (n == 0) {
    return;
  }
  if (!(gamma > 0.0) || !std::isfinite(gamma)) {
    gamma = 1.0;
  }
  // The entries are 16 bits wide, so top may not exceed 65535.
  const double top = std::clamp(range, 1, 65536) - 1.0;
  const double c = 1.0 / gamma;
  // The exponent 1 / (c - 1) grows without limit as gamma nears 1. At 1.1 it is -11 and the toe
  // would end at x = 1e-11, before the first entry, so nothing is lost by leaving it out.
  const bool withToe = toe && gamma >= 1.1;
  // e is the point where the toe meets the power curve in both value and slope: there x^c equals
  // 10e and the slope is 10c, which is f. For gamma 2.2, c is 0.4545, e is about 0.0147, and both
  // curves pass through 0.147.
  const double e = withToe ? std::pow(10.0, 1.0 / (c - 1.0)) : 0.0;
  const double f = 10.0 * c;
  const double k = 10.0 * e - f * e;
  table[0] = 0;
  std::size_t i = 1;
  for (; i < n && withToe; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(n - 1);
    if (!(x < e)) {
      break;
    }
    table[i] = ClampTo<std::uint16_t>(
        Rounded(top * (k * (1.0 - std::pow(1.0 - x / e, 1.5)) + f * x)), top);
  }
  FillPowerCurve(table, i, top, c);
}

// Contrast stretches the stored output about 128, then brightness and the midtone shift are added.
// For point 3 at input 128, contrast 20 counts as 30 %, so a stored 160 with brightness 10 gives
// 32 x 1.3 + 10 + 128 = 179.6, cut to 179. Brightness moves the end points too, although their
// correction is zero. The level is not clamped and may leave 0..255.
TonePointValue EvaluateTonePoint(int point, std::int32_t storedOutput, std::int32_t storedInput,
                                 const ToneBlock& block) {
  const PointCorrection p = CorrectionOf(point, block);
  const double v =
      (storedOutput - 128.0) * (1.0 + p.contrast / 100.0) + block.brightness + 128.0 + p.valueShift;
  return {std::clamp(TruncateToInt32(v), 0, 255), storedInput + p.levelShift};
}

// Solves `EvaluateTonePoint` for the stored pair. Truncation makes the round trip inexact: the 179
// of the example there fits to a stored 159, which evaluates to 178. The result is not clamped, so
// it can lie outside 0..255.
FittedTonePoint FitTonePoint(int point, std::int32_t wanted, std::int32_t level,
                             const ToneBlock& block) {
  const PointCorrection p = CorrectionOf(point, block);
  const double factor = 1.0 + p.contrast / 100.0;
  // At -100 % contrast every stored output gives the same result; keep the midpoint.
  const std::int32_t output =
      factor == 0.0
          ? 128
          : TruncateToInt32((wanted - block.brightness - p.valueShift - 128.0) / factor + 128.0);
  return {output, level - p.levelShift};
}

// Uses the base points and their corrections alone. Shadow, highlight, grey balance and the output
// and compression ranges have no effect on this table.
void BuildToneLutFromPoints(std::span<std::uint8_t> table, const ToneBlock& block) {
  std::uint16_t xs[kToneBasePoints];
  std::uint16_t ys[kToneBasePoints];
  for (int i = 0; i < kToneBasePoints; ++i) {
    const TonePointValue v =
        EvaluateTonePoint(i, block.outputPoints[i], block.inputPoints[i], block);
    xs[i] = static_cast<std::uint16_t>(std::clamp(v.level, 0, 65535));
    ys[i] = static_cast<std::uint16_t>(v.output);
  }
  SplineTable8(xs, ys, table);
}

// Joins the calibration points by straight lines. A line covers the entries from its start up to
// but not including its end, so an entry at a joint belongs to the line that begins there. A
// `maximum` of 0 stands for the table's last index.
void BuildCalibrationPointCurve(std::span<std::uint16_t> table, int channel, std::int32_t maximum,
                                const ToneContext& context) {
  const auto n = static_cast<std::int32_t>(table.size());
  if (n == 0) {
    return;
  }
  const std::int32_t top = std::clamp(maximum == 0 ? n - 1 : maximum, 0, 65535);
  std::vector<PointD> points;
  if (context.services != nullptr) {
    points = context.services->CalibrationPoints(PlaneOfChannel(channel), n, top);
  }
  if (points.size() < 2) {
    // Without a calibration one line serves the whole table. With top = n - 1 its slope is 1 and
    // the table becomes the identity.
    points = {{0.0, 0.0}, {static_cast<double>(n), top + 1.0}};
  }
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    const PointD a = points[k];
    const PointD b = points[k + 1];
    // Two points at the same x span no entries and would divide by zero.
    if (!(b.x > a.x)) {
      continue;
    }
    const double slope = (b.y - a.y) / (b.x - a.x);
    const double intercept = a.y - slope * a.x;
    for (auto i = static_cast<std::int32_t>(std::max(0.0, std::ceil(a.x))); i < b.x && i < n; ++i) {
      table[static_cast<std::size_t>(i)] =
          static_cast<std::uint16_t>(std::clamp(Rounded(i * slope + intercept), 0, top));
    }
  }
}

// Gamma comes first and calibration second: the gamma value is the index into the calibration
// curve. Both tables have the length of `table`, so values and indices share one scale.
void BuildCalibrationTransfer(std::span<std::uint16_t> table, double gamma, int channel,
                              const ToneContext& context) {
  const auto n = static_cast<std::int32_t>(table.size());
  std::vector<std::uint16_t> gammaTable(table.size());
  std::vector<std::uint16_t> points(table.size());
  BuildGammaTable(gammaTable, n, gamma, context.gammaToe);
  BuildCalibrationPointCurve(points, channel, 0, context);
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = points[std::min<std::size_t>(gammaTable[i], table.size() - 1)];
  }
}

// Inverts the input in three parts: from entry 0 to lo the output goes from top to outHi, from lo
// to hi it falls from outHi to outLo, and above hi it falls to 0. With a 16-bit preview outHi is
// top and outLo is 0, so the outer parts are flat. A table of fewer than two entries is left as it
// is.
void BuildNegativeTransferCurve(std::span<std::uint16_t> table, double gamma, int channel,
                                const FrameSettings& frame, const ToneContext& context) {
  const auto n = static_cast<std::int32_t>(table.size());
  if (n < 2) {
    return;
  }
  const int c = std::clamp(channel, 0, kToneChannels - 1);
  const double top = n - 1.0;
  double lo = 0.0;
  double hi = 0.0;
  // The frame's pairs are fractions of the full scale. When they do not apply, lo and hi stay 0
  // and the next test turns to the options' levels.
  if (context.sixteenBitPreview && !context.deviceNegativeLevels) {
    lo = frame.negativePairs[c][0] * top;
    hi = frame.negativePairs[c][1] * top;
  }
  // A pair that is empty, reversed or closer than about 1 % is not used. The levels 0 and 255 that
  // replace it by default open the whole table at any gamma.
  if (!(hi * 0.99 > lo)) {  // also for NaN
    const double g = gamma > 0.0 ? gamma : 1.0;
    lo = std::pow(context.negativeLevels[c][0] / 255.0, g) * top;
    hi = std::pow(context.negativeLevels[c][1] / 255.0, g) * top;
  }
  lo = std::clamp(lo, 0.0, top);
  hi = std::clamp(hi, lo, top);
  // The divisions by hi - lo need a width of at least one entry. In a table of 256, lo = hi = 255
  // becomes 254 and 255.
  if (hi - lo < 1.0) {
    hi = std::min(top, lo + 1.0);
    lo = hi - 1.0;
  }
  // For n = 256 without a 16-bit preview the main part runs from 243.2 down to 12.8, which leaves
  // output levels for the two outer ramps.
  const double outHi = context.sixteenBitPreview ? top : 0.95 * n;
  const double outLo = context.sixteenBitPreview ? 0.0 : 0.05 * n;
  const std::int32_t ilo = lo > 0.0 ? TruncateToInt32(lo) : 0;
  const auto ihi = static_cast<std::int32_t>(std::ceil(hi));
  const auto put = [&](std::int32_t i, double v) {
    table[static_cast<std::size_t>(i)] =
        static_cast<std::uint16_t>(std::clamp(Rounded(v), 0, n - 1));
  };

  if (ilo == 0) {
    put(0, outHi);
  } else {
    for (std::int32_t i = 0; i <= ilo; ++i) {
      put(i, top + (outHi - top) * (i / lo));
    }
  }
  // lo and hi may fall between entries. The main part takes the entries strictly between them,
  // while ilo and ihi belong to the outer parts.
  const std::int32_t first = ilo + 1;
  const std::int32_t last = std::min(ihi - 1, n - 1);
  if (first <= last) {
    for (std::int32_t i = first; i <= last; ++i) {
      put(i, outHi + (outLo - outHi) * ((i - lo) / (hi - lo)));
    }
    if (context.sixteenBitPreview && context.services != nullptr) {
      // The film curve runs the other way; a film that cannot be loaded leaves the straight
      // inversion in place instead of an empty span.
      std::reverse(table.begin() + first, table.begin() + last + 1);
      context.services->FillFilmCurveSpan(table, first, last, TruncateToInt32(outLo),
                                          TruncateToInt32(outHi), channel, frame, gamma);
      std::reverse(table.begin() + first, table.begin() + last + 1);
    }
    // The channel's factor k acts fully at the hi end and fades to 1 at the lo end, where the
    // output is brightest. Halfway t is 0.5, so k = 1.2 gives (1 - 0.0625) x 0.2 + 1 = 1.1875.
    // Channel 0 has no factor of its own.
    if (frame.autoChannelBalance != 0 && channel >= 1 && channel <= 3) {
      const double k = frame.channelBalance[channel - 1];
      for (std::int32_t i = first; i <= last; ++i) {
        const double t = 1.0 - (i - lo) / (hi - lo);
        const double factor = (1.0 - t * t * t * t) * (k - 1.0) + 1.0;
        const double v = table[static_cast<std::size_t>(i)] * factor;
        put(i, std::isfinite(v) ? std::min(v, 65535.0) : 0.0);
      }
    }
  }
  // With hi at the end of the table no ramp is left to draw, and top - hi in the other branch
  // could be zero.
  if (ihi >= n - 1) {
    put(n - 1, outLo);
  } else {
    for (std::int32_t i = ihi; i < n; ++i) {
      put(i, outLo * (top - i) / (top - hi));
    }
  }
}

// Variant 0 yields the positive curve even while negative conversion is on. In the positive case
// channel 0 gets the plain gamma table even in calibration mode.
void BuildTransferCurve(std::span<std::uint16_t> table, double gamma, int channel, int variant,
                        const FrameSettings& frame, const ToneContext& context) {
  const auto n = static_cast<std::int32_t>(table.size());
  const bool calibration = context.inputMode == InputColourMode::Calibration;
  if (!context.internalNegative || variant == 0) {
    if (calibration && channel != 0) {
      BuildCalibrationTransfer(table, gamma, channel, context);
    } else {
      BuildGammaTable(table, n, gamma, context.gammaToe);
    }
    return;
  }
  if (calibration) {
    std::vector<std::uint16_t> negative(table.size());
    std::vector<std::uint16_t> calibrated(table.size());
    BuildNegativeTransferCurve(negative, gamma, channel, frame, context);
    // The gamma has already gone into the negative curve, so the calibration takes 1.0, for which
    // the gamma table is the identity.
    BuildCalibrationTransfer(calibrated, 1.0, channel, context);
    ComposeTables16(table, n, negative, n, calibrated, n);
    return;
  }
  BuildNegativeTransferCurve(table, gamma, channel, frame, context);
}

// The order of the steps matters: the grey balance works on the body, the ramps join on to its
// result, then film curve and tone response are applied, and at the end the gradation is read
// through the transfer curve. `workingSize` is the resolution of these steps, held to 2..65536,
// and need not match the length of `table`.
void BuildGradationCurve16(std::span<std::uint16_t> table, const ToneBlock& block,
                           std::int32_t workingSize, int channel, int variant,
                           const FrameSettings& frame, double sourceGamma,
                           const ToneContext& context) {
  const std::int32_t size = std::clamp(workingSize, 2, 65536);
  const std::size_t n = table.size();
  if (n == 0) {
    return;
  }
  const double u = sourceGamma > 0.0 ? sourceGamma : 1.0;
  // Equal gammas give a ratio of 1 and with it a straight gamma table. A source gamma of 0 or less
  // counts as 1.
  const double gammaRatio = context.workingGamma / u;
  const double s = (size - 1) / 255.0;
  CurveBody body = BuildCurveBody(block, static_cast<std::size_t>(size), s, SplineKind::Single);
  std::vector<std::uint16_t>& a = body.values;

  std::vector<std::uint16_t> transfer(static_cast<std::size_t>(size));
  // The source's own curve is asked for last, once it is certain that neither a negative
  // conversion nor an input transform is in play and that the services exist. If it has none, the
  // table is built here instead.
  const bool ownTransfer = !context.internalNegative && !context.inputTransformNotice &&
                           context.services != nullptr &&
                           context.services->SourceTransferCurve(PlaneOfChannel(channel), transfer);
  if (!ownTransfer) {
    BuildTransferCurve(transfer, gammaRatio, channel, variant, frame, context);
  }
  if (context.matchedCameraRaw && context.services != nullptr) {
    context.services->AdjustTransferCurve(transfer, size);
  }

  ApplyGreyBalance(&body, size, s, block, channel, frame, context);

  const std::int32_t lo = body.lo;
  const std::int32_t hi = body.hi;
  // The lower ramp rises from the compression limit at entry 0 to the body's value at lo; at s =
  // 257 a limit of 10 starts it at 2570. With lo = 0 there is no ramp and the limit has no effect.
  if (lo > 0) {
    const double b = block.compressionLow * s;
    const double slope = (a[static_cast<std::size_t>(lo)] - b) / lo;
    for (std::int32_t i = 0; i < lo; ++i) {
      a[static_cast<std::size_t>(i)] = ClampTo<std::uint16_t>(Rounded(i * slope + b), size - 1);
    }
  }
  const double t = std::min<int>(block.compressionHigh, 255) * s;
  const std::int32_t d = size - 1 - hi;
  // The upper ramp starts from the body's value at hi. The last entry is set on its own, so that
  // it holds the compression limit itself and not a value one step short of it.
  if (d > 0) {
    const double start = a[static_cast<std::size_t>(hi)];
    const double slope = (t - start) / d;
    for (std::int32_t k = 0; k < d; ++k) {
      a[static_cast<std::size_t>(hi + k)] =
          ClampTo<std::uint16_t>(Rounded(k * slope + start), size - 1);
    }
    a[static_cast<std::size_t>(size - 1)] = ClampTo<std::uint16_t>(Rounded(t), size - 1);
  }

  if (context.services != nullptr) {
    // With a 16-bit preview the film curve belongs to `BuildNegativeTransferCurve`, so it is left
    // out here to keep it from acting twice.
    if (!context.sixteenBitPreview && !context.previewRun && context.internalNegative &&
        !context.negativeNikon) {
      context.services->ApplyFilmCurve16(a, frame, channel);
    }
    if (!context.matchedCameraRaw && frame.bitsPerSample != 1) {
      context.services->ApplyToneResponse16(a, channel, frame.rawExposure / 50.0,
                                            frame.rawExposureSecond / 50.0);
    }
  }

  // The gradation applies after the transfer curve.
  const double step = n > 1 ? (size - 1.0) / static_cast<double>(n - 1) : 0.0;
  // A table of another length reads the transfer curve at evenly spread positions: 256 entries
  // over 65536 give a step of 257. Between two transfer entries the value is interpolated, then
  // cut to an index into the gradation.
  for (std::size_t i = 0; i < n; ++i) {
    const double p = static_cast<double>(i) * step;
    const auto k = static_cast<std::size_t>(p);
    const double f = p - static_cast<double>(k);
    std::size_t at = transfer[k];
    if (k + 1 < transfer.size()) {
      at = static_cast<std::size_t>(transfer[k] * (1.0 - f) + transfer[k + 1] * f);
    }
    table[i] = a[std::min(at, a.size() - 1)];
  }
}

// The steps run at 65536 entries and the result is rounded to bytes once, at the end: 32768
// becomes 127.502 and then 128.
void BuildGradationLut8(std::span<std::uint8_t> table, const ToneBlock& block, int channel,
                        int variant, const FrameSettings& frame, double sourceGamma,
                        const ToneContext& context) {
  std::vector<std::uint16_t> wide(table.size());
  BuildGradationCurve16(wide, block, 65536, channel, variant, frame, sourceGamma, context);
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = ClampTo<std::uint8_t>(Rounded(wide[i] * 255.0 / 65535.0), 255.0);
  }
}

// Follows the steps of the 16-bit builder but applies no transfer curve. Up to 256 entries the
// work is done in whole levels; a longer table uses a finer scale and is brought back to bytes
// before the film curve and tone response.
void BuildGradationCurve(std::span<std::uint8_t> table, const ToneBlock& block, int channel,
                         const FrameSettings& frame, const ToneContext& context) {
  if (table.empty()) {
    return;
  }
  // At least 256 entries are worked out, so that one entry stands for one input level. A shorter
  // table receives the first of them.
  const std::size_t size = std::max<std::size_t>(table.size(), 256);
  const bool fine = size > 256;
  // For 65536 entries s is 256, so level 255 lies at 65280 and the range is 65281.
  const double s = fine ? static_cast<double>(size) / 256.0 : 1.0;
  // Values run from 0 to 255 levels on the table's scale.
  const std::int32_t range = std::min(TruncateToInt32(255.0 * s) + 1, 65536);
  CurveBody body = BuildCurveBody(block, size, s, fine ? SplineKind::Double : SplineKind::Bytes);
  std::vector<std::uint16_t>& a = body.values;
  ApplyGreyBalance(&body, range, s, block, channel, frame, context);

  const double maximum = range - 1.0;
  const std::int32_t lo = body.lo;
  const std::int32_t hi = body.hi;
  const double lower = block.compressionLow * s;
  // The ramp needs the body's value at lo, so it comes after the grey balance; the upper ramp
  // likewise needs the value at hi.
  if (lo > 0) {
    const double slope = (a[static_cast<std::size_t>(lo)] - lower) / lo;
    for (std::int32_t i = 0; i < lo; ++i) {
      a[static_cast<std::size_t>(i)] = ClampTo<std::uint16_t>(Rounded(i * slope) + lower, maximum);
    }
  }
  const auto last = static_cast<std::int32_t>(size - 1);
  const double top = std::min<int>(block.compressionHigh, 255) * s;
  if (hi < last) {
    const double start = a[static_cast<std::size_t>(hi)];
    const double slope = (top - start) / (last - hi);
    for (std::int32_t k = 0; hi + k < last; ++k) {
      a[static_cast<std::size_t>(hi + k)] =
          ClampTo<std::uint16_t>(Rounded(k * slope) + start, maximum);
    }
    a[static_cast<std::size_t>(last)] = ClampTo<std::uint16_t>(top, maximum);
  }

  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    // The finer scale is cut, not rounded, so a level begins where its full value is reached:
    // 65279 / 256 gives 254 and 65280 / 256 gives 255.
    bytes[i] = fine ? ClampTo<std::uint8_t>(TruncateToInt32(a[i] / s), 255.0)
                    : ClampTo<std::uint8_t>(a[i], 255.0);
  }
  if (context.services != nullptr) {
    if (!context.sixteenBitPreview && context.internalNegative && !context.negativeNikon) {
      context.services->ApplyFilmCurve8(bytes, frame, channel);
    }
    if (!context.matchedCameraRaw && frame.bitsPerSample != 1) {
      context.services->ApplyToneResponse8(bytes, channel, frame.rawExposure / 50.0,
                                           frame.rawExposureSecond / 50.0);
    }
  }
  std::copy_n(bytes.begin(), table.size(), table.begin());
}

// Clears the channel's grey-balance pairs in a copy, so the caller's frame stays unchanged. The
// copy is passed as the frame as well as the block, because the grey points are read from the
// frame.
void BuildChannelLutWithoutGreyBalance(std::span<std::uint8_t, 256> table,
                                       const FrameSettings& frame, int channel,
                                       const ToneContext& context) {
  const int c = std::clamp(channel, 0, kToneChannels - 1);
  FrameSettings copy = frame;
  for (auto& pair : copy.tone[c].greyBalance) {
    pair[0] = 0;
    pair[1] = 0;
  }
  BuildGradationCurve(table, copy.tone[c], c, copy, context);
}

namespace {

// Every int16 field that the editing copy averages and adds, by member.
constexpr std::int16_t ToneBlock::*kEditedFields[] = {
    &ToneBlock::shadow,
    &ToneBlock::highlight,
    &ToneBlock::outputMinimum,
    &ToneBlock::outputMaximum,
    &ToneBlock::contrast,
    &ToneBlock::brightness,
    &ToneBlock::midtoneCorrection,
    &ToneBlock::highlightCorrection,
    &ToneBlock::shadowCorrection,
    &ToneBlock::compressionLow,
    &ToneBlock::compressionHigh,
};

std::int16_t Clamp255(int v) { return static_cast<std::int16_t>(std::clamp(v, 0, 255)); }

// An edited lower limit of the output and compression ranges keeps this far below both upper
// limits, an upper one above both lower limits.
constexpr int kLimitGap = 10;
// With an upper limit of 255 and another of 240, a value of 250 is pulled down to 230.
std::int16_t HeldBelow(int value, int upper, int otherUpper) {
  return static_cast<std::int16_t>(std::min({value, upper - kLimitGap, otherUpper - kLimitGap}));
}
// The mirror case: with lower limits of 0 and 20, a value of 5 is lifted to 30.
std::int16_t HeldAbove(int value, int lower, int otherLower) {
  return static_cast<std::int16_t>(std::max({value, lower + kLimitGap, otherLower + kLimitGap}));
}

}  // namespace

// Fills the editing copy. A frame that is not in colour copies channel 0 directly; a colour frame
// averages the channels selected in `channelMask`. The caller needs to keep the loaded block,
// because `StoreEditedToneBlock` works from the difference to it.
void LoadEditedToneBlock(ToneEditState* state, const FrameSettings& frame) {
  if (!IsColour(frame)) {
    state->edited = frame.tone[0];
    return;
  }
  std::vector<const ToneBlock*> selected;
  // Bits 1 to 3 of the mask stand for the channels of the same number; bit 0 is not looked at
  // here.
  for (int c = 1; c <= 3; ++c) {
    if ((state->channelMask & (1u << c)) != 0) {
      selected.push_back(&frame.tone[c]);
    }
  }
  // With no channel selected the editing copy keeps its earlier contents, and the division by the
  // count below is not reached.
  if (selected.empty()) {
    return;
  }
  const auto count = static_cast<int>(selected.size());
  ToneBlock& e = state->edited;
  for (int i = 0; i < kToneBasePoints; ++i) {
    int in = 0;
    int out = 0;
    for (const ToneBlock* b : selected) {
      in += static_cast<std::uint16_t>(b->inputPoints[i]);
      out += static_cast<std::uint16_t>(b->outputPoints[i]);
    }
    e.inputPoints[i] = static_cast<std::int16_t>(in / count);
    e.outputPoints[i] = static_cast<std::int16_t>(out / count);
  }
  for (auto field : kEditedFields) {
    int sum = 0;
    for (const ToneBlock* b : selected) {
      sum += b->*field;
    }
    e.*field = static_cast<std::int16_t>(sum / count);
  }
  double gamma = 0.0;
  int logarithmic = 0;
  for (const ToneBlock* b : selected) {
    gamma += b->gamma;
    logarithmic += b->logarithmicMidtone != 0 ? 1 : 0;
  }
  e.gamma = gamma / count;
  // The flag follows the majority, and a tie counts as on: one of two channels gives 2 x 1 >= 2.
  e.logarithmicMidtone = 2 * logarithmic >= count ? 1 : 0;
}

// Adds the change between `old` and the edited block to the selected channels, so differences
// between them survive. Shadows of 10 and 30 load as 20; an edit to 25 stores 15 and 35. `old`
// must be the block as it was before the edit. A frame that is not in colour takes the edited
// block whole.
void StoreEditedToneBlock(const ToneEditState& state, const ToneBlock& old, FrameSettings* frame) {
  if (!IsColour(*frame)) {
    frame->tone[0] = state.edited;
    return;
  }
  const ToneBlock& e = state.edited;
  for (int c = 1; c <= 3; ++c) {
    if ((state.channelMask & (1u << c)) == 0) {
      continue;
    }
    ToneBlock& b = frame->tone[c];
    for (int i = 0; i < kToneBasePoints; ++i) {
      b.inputPoints[i] =
          static_cast<std::int16_t>(b.inputPoints[i] + e.inputPoints[i] - old.inputPoints[i]);
      b.outputPoints[i] =
          static_cast<std::int16_t>(b.outputPoints[i] + e.outputPoints[i] - old.outputPoints[i]);
    }
    for (auto field : kEditedFields) {
      b.*field = static_cast<std::int16_t>(b.*field + e.*field - old.*field);
    }
    b.gamma += e.gamma - old.gamma;

    // Shadow and highlight stay 20 apart, and the limit that was edited is the one that gives way:
    // a shadow of 240 under a highlight of 255 becomes 235.
    if (e.shadow != old.shadow && b.shadow > b.highlight - 20) {
      b.shadow = static_cast<std::int16_t>(b.highlight - 20);
    }
    if (e.highlight != old.highlight && b.highlight < b.shadow + 20) {
      b.highlight = static_cast<std::int16_t>(b.shadow + 20);
    }
    // The clamps follow the distance rules, because a limit moved by them can land outside 0..255.
    b.shadow = Clamp255(b.shadow);
    b.highlight = Clamp255(b.highlight);
    // The distance to the other limits is enforced for a limit the user changed. The output limits
    // are settled and clamped first, since the compression limits are then measured against them.
    if (e.outputMinimum != old.outputMinimum) {
      b.outputMinimum = HeldBelow(b.outputMinimum, b.outputMaximum, b.compressionHigh);
    }
    if (e.outputMaximum != old.outputMaximum) {
      b.outputMaximum = HeldAbove(b.outputMaximum, b.outputMinimum, b.compressionLow);
    }
    b.outputMinimum = Clamp255(b.outputMinimum);
    b.outputMaximum = Clamp255(b.outputMaximum);
    if (e.compressionLow != old.compressionLow) {
      b.compressionLow = HeldBelow(b.compressionLow, b.compressionHigh, b.outputMaximum);
    }
    if (e.compressionHigh != old.compressionHigh) {
      b.compressionHigh = HeldAbove(b.compressionHigh, b.compressionLow, b.outputMinimum);
    }
    b.compressionLow = Clamp255(b.compressionLow);
    b.compressionHigh = Clamp255(b.compressionHigh);
  }
}

// Keeps the inner base points in order by moving a point's level to at least 6 above the one
// before. The two end points are left as stored.
void EvaluateEditedTonePoints(ToneEditState* state) {
  ToneBlock& b = state->edited;
  std::int32_t previous = EvaluateTonePoint(0, b.outputPoints[0], b.inputPoints[0], b).level;
  for (int i = 1; i < kToneBasePoints - 1; ++i) {
    const TonePointValue v = EvaluateTonePoint(i, b.outputPoints[i], b.inputPoints[i], b);
    // With the previous point at 60, a level of 62 moves to 66, and the next point is then
    // measured from 66.
    const std::int32_t level = std::max(v.level, previous + 6);
    // The level is stored without its midtone shift, which depends on the point's index and the
    // midtone settings but not on its input. The point therefore evaluates to the held level
    // again.
    b.inputPoints[i] = static_cast<std::int16_t>(FitTonePoint(i, v.output, level, b).storedInput);
    previous = level;
  }
}

// Treats the locked points as fixed, lays a spline through them and moves the outputs of the other
// points on to it. Input points stay where they are. Evaluated values go into the spline, so the
// result is turned back into stored form by `FitTonePoint`.
void RefitToneCurvePoints(ToneEditState* state) {
  ToneBlock& b = state->edited;
  std::vector<std::uint16_t> xs;
  std::vector<std::uint16_t> ys;
  for (int i = 0; i < kToneBasePoints; ++i) {
    if (state->pointLocks[i] != 0) {
      const TonePointValue v = EvaluateTonePoint(i, b.outputPoints[i], b.inputPoints[i], b);
      xs.push_back(static_cast<std::uint16_t>(std::clamp(v.level, 0, 255)));
      ys.push_back(static_cast<std::uint16_t>(v.output));
    }
  }
  // The spline needs at least two points with strictly rising levels. Clamping to 0..255 can make
  // two levels equal, and then the block is left unchanged.
  if (xs.size() < 2 || !std::is_sorted(xs.begin(), xs.end()) ||
      std::adjacent_find(xs.begin(), xs.end()) != xs.end()) {
    return;
  }
  std::uint8_t spline[256] = {};
  SplineTable8(xs, ys, spline);
  const double x0 = xs.front();
  const double span = xs.back() - x0;
  for (int i = 0; i < kToneBasePoints; ++i) {
    if (state->pointLocks[i] != 0) {
      continue;
    }
    const TonePointValue v = EvaluateTonePoint(i, b.outputPoints[i], b.inputPoints[i], b);
    // The spline table is read as running from the first locked level to the last. With locks at 0
    // and 204, a point at 102 reads entry 127.5, rounded to 128. A point outside the locks takes
    // the value at the nearer end.
    const std::int32_t at = std::clamp(Rounded((v.level - x0) * 255.0 / span), 0, 255);
    b.outputPoints[i] =
        static_cast<std::int16_t>(FitTonePoint(i, spline[at], v.level, b).storedOutput);
  }
}

// Keeps the upper value of each pair at least 5 above the lower by raising it: 100 and 90 become
// 100 and 105.
void ClampLevelPairs(std::span<std::uint8_t, 8> pairs) {
  for (int k = 0; k < 4; ++k) {
    std::uint8_t& low = pairs[2 * k];
    std::uint8_t& high = pairs[2 * k + 1];
    // From 250 on, adding 5 could pass 255 and wrap in a byte, so the pair is pinned to 250 and
    // 255. A low of 249 still fits, with 254.
    if (low > 249) {
      low = 250;
      high = 255;
    } else if (high < low + 5) {
      high = static_cast<std::uint8_t>(low + 5);
    }
  }
}

// The first 59 bytes are taken over in place. The two compression limits lie at offsets 60 and 62
// of the old block and are copied one by one to wherever the new type holds them. Fields that none
// of this sets keep their initial values.
ToneBlock ToneBlockFromGradRecord(std::span<const std::uint8_t, kGradChannelBlockSize> old) {
  ToneBlock block{};
  auto* bytes = reinterpret_cast<std::uint8_t*>(&block);
  std::memcpy(bytes, old.data(), 59);
  std::memcpy(&block.compressionLow, old.data() + 60, sizeof block.compressionLow);
  std::memcpy(&block.compressionHigh, old.data() + 62, sizeof block.compressionHigh);
  block.curveVersion = 1;
  return block;
}

// Splits one record into its channel blocks, stored one after another. A record that is too short
// is refused before `blocks` is touched; extra bytes at the end are ignored.
bool ConvertGradRecord(std::span<const std::uint8_t> record,
                       std::array<ToneBlock, kToneChannels>* blocks) {
  if (record.size() < kToneChannels * kGradChannelBlockSize) {
    return false;
  }
  for (int c = 0; c < kToneChannels; ++c) {
    (*blocks)[static_cast<std::size_t>(c)] =
        ToneBlockFromGradRecord(record.subspan(static_cast<std::size_t>(c) * kGradChannelBlockSize)
                                    .first<kGradChannelBlockSize>());
  }
  return true;
}

// Converts the old records one at a time and returns how many were both added in the new form and
// deleted in the old. The two type codes differ in letter case alone, so they must be compared
// exactly.
std::int32_t ConvertGradRecords(ResourceFile preferences) {
  constexpr FourCC kOldType = MakeFourCC("GRAD");
  constexpr FourCC kNewType = MakeFourCC("Grad");
  std::vector<RecordSummary> records;
  if (!ListRecords(preferences, kOldType, &records)) {
    return 0;
  }
  std::int32_t converted = 0;
  // The loop runs over a list made beforehand, so adding and deleting records does not disturb it.
  // A record that cannot be read or is too short stays as it is, and the loop goes on.
  for (const RecordSummary& r : records) {
    std::vector<std::uint8_t> data(r.dataSize);
    std::array<ToneBlock, kToneChannels> blocks{};
    if (!ReadRecord(preferences, kOldType, r.id, data.data(), r.dataSize) ||
        !ConvertGradRecord(data, &blocks)) {
      continue;
    }
    // The blocks are written as they lie in memory, so their size is part of the stored format: 4
    // x 120 bytes.
    static_assert(sizeof(blocks) == 480);
    // The new record is added before the old one is deleted. If adding fails, the deletion is
    // skipped and the old settings remain.
    if (AddRecord(preferences, kNewType, UniqueRecordId(preferences, kNewType), blocks.data(),
                  sizeof(blocks), r.name) &&
        DeleteRecord(preferences, kOldType, r.id)) {
      ++converted;
    }
  }
  return converted;
}

}  // namespace vq
