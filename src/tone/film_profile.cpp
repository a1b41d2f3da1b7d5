/*
 * Reads and writes film profiles as byte blobs, builds and edits their curves, and renders them
 * into 16-bit lookup tables. The editing functions leave their input alone and return a new curve
 * or profile. For rendering, the exposure selects one curve or two neighbours; each is scaled by
 * its own last point into knots on the target range, and a spline through the knots fills the
 * table. A curve that yields too few knots is replaced by a straight line across the same range.
 * Two neighbours are rendered separately and then blended entry by entry.
 */
#include "tone/film_profile.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstring>

#include "core/curve_spline.h"

namespace vq {
namespace {

constexpr std::uint32_t kProfileHeaderBytes = 6;
constexpr std::uint32_t kCurveHeaderBytes = 2;
constexpr std::uint32_t kPointBytes = 12;
constexpr int kMinUsablePoints = 3;
constexpr int kMaxUsablePoints = 60;

// round() of the film tools: v + 0.5 truncated toward zero.
double RoundHalfUp(double v) { return std::trunc(v + 0.5); }

// Cuts off any fraction, so callers that want rounding apply RoundHalfUp first.
std::uint16_t ToSample(double v) { return static_cast<std::uint16_t>(std::clamp(v, 0.0, 65535.0)); }

// Copies the bytes because a value in the blob may sit at any alignment. The offset is not checked
// here; ParseFilmProfile proves that the bytes exist before it calls.
template <class T>
T ReadAt(std::span<const std::uint8_t> blob, std::size_t offset) {
  T value;
  std::memcpy(&value, blob.data() + offset, sizeof value);
  return value;
}

template <class T>
void Append(std::vector<std::uint8_t>& out, T value) {
  const std::size_t at = out.size();
  out.resize(at + sizeof value);
  std::memcpy(out.data() + at, &value, sizeof value);
}

// The channel's (x, y) at a point; the master channel averages the three colours.
std::array<std::int32_t, 2> PairOf(const FilmPoint& point, FilmChannel channel) {
  if (channel == FilmChannel::Master) {
    // Starting at 1 makes the division by 3 round to nearest for sums of 0 or more: 10, 10 and 12
    // give 33 / 3 = 11. The 32-bit sums hold three 16-bit values without overflow.
    std::array<std::int32_t, 2> sum{1, 1};
    for (const auto& pair : point.pairs) {
      sum[0] += pair[0];
      sum[1] += pair[1];
    }
    return {sum[0] / 3, sum[1] / 3};
  }
  // The colours are numbered from 1 in FilmChannel but from 0 in the pairs, and Master has already
  // returned.
  const auto& pair = point.pairs[static_cast<int>(channel) - 1];
  return {pair[0], pair[1]};
}

// Knots of a usable curve mapped onto the range; empty when the curve is not usable.
void CurveKnots(const FilmCurve* curve, const FilmCurveRange& range, FilmChannel channel,
                double exponent, std::vector<double>& xs, std::vector<double>& ys) {
  xs.clear();
  ys.clear();
  if (curve == nullptr) return;
  const int n = static_cast<int>(curve->points.size());
  if (n < kMinUsablePoints || n > kMaxUsablePoints) return;
  // The last point is the curve's full scale, so it lands exactly on (x1, y1). A scale of 0 or
  // less leaves the lists empty, which EvaluateFilmCurve answers with the straight line.
  const auto scale = PairOf(curve->points.back(), channel);
  if (scale[0] <= 0 || scale[1] <= 0) return;
  for (const FilmPoint& point : curve->points) {
    const auto pair = PairOf(point, channel);
    const double fx = std::clamp(static_cast<double>(pair[0]) / scale[0], 0.0, 1.0);
    double fy = static_cast<double>(pair[1]) / scale[1];
    // An exponent of 0 means no gamma. Negative fractions are raised to 0 first, since pow of a
    // negative base with a fractional exponent is NaN.
    if (exponent != 0) fy = std::pow(std::max(fy, 0.0), exponent);
    fy = std::clamp(fy, 0.0, 1.0);
    const double x = range.x0 + (range.x1 - range.x0) * fx;
    const double y = range.y0 + (range.y1 - range.y0) * fy;
    // Points that fall on the same x, such as several negative inputs all clamped to x0, become
    // one knot holding the last y.
    if (!xs.empty() && x == xs.back()) {
      ys.back() = y;
      continue;
    }
    xs.push_back(x);
    ys.push_back(y);
  }
}

// The caller must have cut start and last to the table, as the entries are written without a
// check. With x 0..255 and y 0..65535, entry 128 becomes 128 / 255 x 65535 = 32896.
void FillStraightLine(std::span<std::uint16_t> table, std::int64_t start, std::int64_t last,
                      const FilmCurveRange& range, double exponent) {
  const double width = range.x1 - range.x0;
  for (std::int64_t i = start; i <= last; ++i) {
    // A range of one position has no slope; it holds the start value.
    double t = width != 0 ? (static_cast<double>(i) - range.x0) / width : 0.0;
    if (exponent != 0) t = std::pow(std::max(t, 0.0), exponent);
    table[static_cast<std::size_t>(i)] =
        ToSample(RoundHalfUp(range.y0 + t * (range.y1 - range.y0)));
  }
}

}  // namespace

std::uint32_t FilmCurveSize(const FilmCurve& curve) {
  return kCurveHeaderBytes + kPointBytes * static_cast<std::uint32_t>(curve.points.size());
}

std::uint32_t FilmProfileSize(const FilmProfile* profile) {
  std::uint32_t size = kProfileHeaderBytes;
  if (profile != nullptr) {
    for (const FilmCurve& curve : profile->curves) size += FilmCurveSize(curve);
  }
  return size;
}

// The pointer refers into the profile's own vector, so it is valid only until the curves are
// changed or the profile is destroyed.
const FilmCurve* NthFilmCurve(const FilmProfile& profile, int n) {
  if (n < 0 || n >= static_cast<int>(profile.curves.size())) return nullptr;
  return &profile.curves[static_cast<std::size_t>(n)];
}

std::optional<FilmProfile> ParseFilmProfile(std::span<const std::uint8_t> blob) {
  if (blob.size() < kProfileHeaderBytes) return std::nullopt;
  if (ReadAt<std::int32_t>(blob, 0) != 0) return std::nullopt;
  const std::int16_t count = ReadAt<std::int16_t>(blob, 4);
  if (count < 1 || count > kMaxFilmCurves) return std::nullopt;
  FilmProfile profile;
  std::size_t offset = kProfileHeaderBytes;
  for (int c = 0; c < count; ++c) {
    // The offset never passes the blob's size, so this unsigned subtraction cannot wrap.
    if (blob.size() - offset < kCurveHeaderBytes) return std::nullopt;
    const std::int16_t points = ReadAt<std::int16_t>(blob, offset);
    offset += kCurveHeaderBytes;
    // The sign is tested before the cast, which would turn a negative count into a huge one. A
    // count of 0 is accepted; such a curve later renders as the straight line.
    if (points < 0 || (blob.size() - offset) / kPointBytes < static_cast<std::size_t>(points)) {
      return std::nullopt;
    }
    FilmCurve curve;
    curve.points.resize(static_cast<std::size_t>(points));
    for (FilmPoint& point : curve.points) {
      for (auto& pair : point.pairs) {
        pair[0] = ReadAt<std::int16_t>(blob, offset);
        pair[1] = ReadAt<std::int16_t>(blob, offset + 2);
        offset += 4;
      }
    }
    profile.curves.push_back(std::move(curve));
  }
  return profile;
}

std::vector<std::uint8_t> SerializeFilmProfile(const FilmProfile& profile) {
  std::vector<std::uint8_t> out;
  // FilmProfileSize matches the bytes appended below, so the vector does not have to grow on the
  // way.
  out.reserve(FilmProfileSize(&profile));
  Append<std::int32_t>(out, 0);
  Append(out, static_cast<std::int16_t>(profile.curves.size()));
  for (const FilmCurve& curve : profile.curves) {
    Append(out, static_cast<std::int16_t>(curve.points.size()));
    for (const FilmPoint& point : curve.points) {
      for (const auto& pair : point.pairs) {
        Append(out, pair[0]);
        Append(out, pair[1]);
      }
    }
  }
  return out;
}

std::optional<FilmCurve> MakeLinearFilmCurve(int n, std::int32_t step) {
  if (n < 2) return std::nullopt;
  FilmCurve curve;
  curve.points.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // step is the value of the last point, not the distance between points: n = 3 with step 32767
    // gives 0, 16384 and 32767. The product is taken as a double so that it cannot overflow an
    // int.
    const auto value =
        static_cast<std::int16_t>(RoundHalfUp(static_cast<double>(i) * step / (n - 1)));
    for (auto& pair : curve.points[static_cast<std::size_t>(i)].pairs) pair = {value, value};
  }
  return curve;
}

std::optional<FilmProfile> MakeLinearFilmProfile(int n, std::int32_t step) {
  auto curve = MakeLinearFilmCurve(n, step);
  if (!curve) return std::nullopt;
  return FilmProfile{{std::move(*curve)}};
}

FilmProfile InsertFilmCurve(const FilmProfile* profile, const FilmCurve& curve, int position) {
  if (profile == nullptr || profile->curves.empty()) return FilmProfile{{curve}};
  FilmProfile result = *profile;
  const int count = static_cast<int>(result.curves.size());
  // A negative position inserts at the front. EvaluateFilmProfile spaces curves evenly over the
  // exposure, so an insertion also moves the others: the second of two curves sits at 1, the
  // second of three at 0.5.
  const int at = std::clamp(position, 0, count);
  result.curves.insert(result.curves.begin() + at, curve);
  return result;
}

std::optional<FilmCurve> AddFilmCurvePoint(
    const FilmCurve& curve, const std::array<double, kFilmColourChannels>& xFractions,
    const std::array<double, kFilmColourChannels>& yFractions) {
  const std::size_t n = curve.points.size();
  if (n < 2) return std::nullopt;
  FilmCurve result;
  result.points.resize(n + 1);
  const FilmPoint& last = curve.points.back();
  for (const auto& pair : last.pairs) {
    if (pair[0] <= 0 || pair[1] <= 0) return result;
  }
  // Each channel is merged on its own, so the new pair may land at a different index in red than
  // in green, and one resulting point can mix new and old pairs.
  for (int c = 0; c < kFilmColourChannels; ++c) {
    const auto& scale = last.pairs[c];
    const std::array<std::int16_t, 2> added = {
        static_cast<std::int16_t>(RoundHalfUp(xFractions[c] * scale[0])),
        static_cast<std::int16_t>(RoundHalfUp(yFractions[c] * scale[1]))};
    std::size_t out = 0;
    bool placed = false;
    for (const FilmPoint& point : curve.points) {
      // The strict comparison puts the new pair after existing ones with the same x.
      if (!placed && point.pairs[c][0] > added[0]) {
        result.points[out++].pairs[c] = added;
        placed = true;
      }
      result.points[out++].pairs[c] = point.pairs[c];
    }
    // With no larger x found, the new pair takes the final slot and thereby becomes the channel's
    // scale in CurveKnots.
    if (!placed) result.points[out].pairs[c] = added;
  }
  return result;
}

std::optional<FilmCurve> RemoveFilmCurvePoint(const FilmCurve& curve, int index) {
  const int n = static_cast<int>(curve.points.size());
  // This test also keeps the clamp below valid, as its limits 1 and n - 2 would cross for fewer
  // than three points.
  if (n <= 2) return std::nullopt;
  FilmCurve result = curve;
  result.points.erase(result.points.begin() + std::clamp(index, 1, n - 2));
  return result;
}

void EvaluateFilmCurve(const FilmCurve* curve, std::span<std::uint16_t> table,
                       const FilmCurveRange& range, FilmChannel channel, double gamma) {
  // Written as a negation so that a NaN limit is refused as well.
  if (table.empty() || !(range.x1 >= range.x0)) return;
  const auto start = static_cast<std::int64_t>(std::max(0.0, std::ceil(range.x0)));
  const auto last = std::min(static_cast<std::int64_t>(std::trunc(range.x1)),
                             static_cast<std::int64_t>(table.size()) - 1);
  if (start > last) return;
  // Gamma 2 gives exponent 0.5, which lifts a y fraction of 0.25 to 0.5; 0 switches the step off.
  const double exponent = gamma > 0 ? 1.0 / gamma : 0.0;

  std::vector<double> xs, ys;
  CurveKnots(curve, range, channel, exponent, xs, ys);
  // Finds any knot whose x is not below the next one, so points out of order count as not
  // increasing.
  const bool increasing =
      std::adjacent_find(xs.begin(), xs.end(), std::greater_equal<>()) == xs.end();
  // Counted again here because merging can shrink a curve that had enough points: x values 0, 0,
  // 100, 100 leave two knots.
  if (xs.size() <= 2 || !increasing) {
    FillStraightLine(table, start, last, range, exponent);
    return;
  }
  // The spline is sampled over the whole range and cut to the table afterwards.
  std::vector<std::uint16_t> samples(
      static_cast<std::size_t>(std::trunc(range.x1 - static_cast<double>(start))) + 1);
  SplineTable16(xs, ys, samples);
  // y0 may be larger than y1 for a falling range, and clamp needs its limits in order.
  const double low = std::min(range.y0, range.y1);
  const double high = std::max(range.y0, range.y1);
  for (std::int64_t i = start; i <= last; ++i) {
    const std::uint16_t v = samples[static_cast<std::size_t>(i - start)];
    table[static_cast<std::size_t>(i)] = ToSample(std::clamp(static_cast<double>(v), low, high));
  }
}

void EvaluateFilmProfile(const FilmProfile& profile, float exposure, std::span<std::uint16_t> table,
                         const FilmCurveRange& range, FilmChannel channel, double gamma) {
  if (profile.curves.empty()) return;
  const float t = std::clamp(std::isnan(exposure) ? 0.0f : exposure, 0.0f, 1.0f);
  // Nine curves at exposure 0.3 give 8 x 0.3 = 2.4, so curves 2 and 3 are blended with f = 0.4. A
  // single curve gives 0 and takes the direct path.
  const float p = static_cast<float>(profile.curves.size() - 1) * t;
  const int lo = static_cast<int>(std::trunc(p));
  const int hi = static_cast<int>(std::ceil(p));
  if (lo == hi) {
    EvaluateFilmCurve(NthFilmCurve(profile, lo), table, range, channel, gamma);
    return;
  }
  // Both buffers start as copies of the table, so entries that EvaluateFilmCurve leaves alone
  // blend back to their old values.
  std::vector<std::uint16_t> a(table.begin(), table.end());
  std::vector<std::uint16_t> b(table.begin(), table.end());
  EvaluateFilmCurve(NthFilmCurve(profile, lo), a, range, channel, gamma);
  EvaluateFilmCurve(NthFilmCurve(profile, hi), b, range, channel, gamma);
  const double f = p - static_cast<float>(lo);
  // These limits must stay the same as in EvaluateFilmCurve, so that exactly the entries it fills
  // are blended.
  const auto start = static_cast<std::int64_t>(std::max(0.0, std::ceil(range.x0)));
  const auto last = std::min(static_cast<std::int64_t>(std::trunc(range.x1)),
                             static_cast<std::int64_t>(table.size()) - 1);
  for (std::int64_t i = start; i <= last; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // With f = 0.4, samples 1000 and 2000 give 600 + 800 = 1400.
    table[k] = ToSample(RoundHalfUp(a[k] * (1 - f) + b[k] * f));
  }
}

}  // namespace vq
