/*
 * Keeps grey points in a fixed number of slots and bends tone tables through them. A slot counts
 * as empty when none of its levels is above zero, and adding, loading, storing and applying all
 * rest on that test. AddPoint refuses a point for which Order finds no ranking, and Apply asks
 * Order again before it changes a table. LoadCurvePoints and StoreCurvePoints convert between the
 * frame's 0..255 levels and the set's fractions.
 */
#include "tone/curve_points.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/fixed_point.h"

namespace vq {
namespace {

// One greater channel is enough, so two points can each be "greater" than the other; Order looks
// for such crossing pairs.
bool AnyGreater(const CurvePoint& a, const CurvePoint& b) {
  for (int c = 0; c < kToneChannels; ++c) {
    if (a.source[c] > b.source[c]) {
      return true;
    }
  }
  return false;
}

bool AnySmaller(const CurvePoint& a, const CurvePoint& b) { return AnyGreater(b, a); }

std::int32_t RoundIndex(double v, std::int32_t last) {
  return std::clamp(AddHalfAndTruncate(v), 0, last);
}

}  // namespace

bool IsValidCurvePoint(const CurvePoint& point) {
  for (int c = 0; c < kToneChannels; ++c) {
    if (point.source[c] > 0.0 || point.target[c] > 0.0) {
      return true;
    }
  }
  return false;
}

CurvePointSet::CurvePointSet(int slots) : points_(static_cast<std::size_t>(std::max(slots, 0))) {}

std::optional<std::vector<int>> CurvePointSet::Order() const {
  // Empty slots keep -1; points get ranks from 0 up.
  std::vector<int> ranks(points_.size(), -1);
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (!IsValidCurvePoint(points_[i])) {
      continue;
    }
    std::size_t end = i;
    bool seen = false;
    for (std::size_t j = 0; j < i; ++j) {
      if (!IsValidCurvePoint(points_[j])) {
        continue;
      }
      seen = seen || AnyGreater(points_[j], points_[i]);
      if (!seen) {
        continue;
      }
      // Greater in one channel and smaller in another: sources (0.2, 0.5) and (0.3, 0.4) cross and
      // cannot be ranked.
      if (AnySmaller(points_[j], points_[i])) {
        return std::nullopt;
      }
      end = j;
      break;
    }
    for (std::size_t k = 0; k < i; ++k) {
      if (ranks[k] >= static_cast<int>(end)) {
        ++ranks[k];
      }
    }
    ranks[i] = static_cast<int>(end);
  }
  // Ranks serve for comparison only and may have gaps: with slot 1 empty, 0.2 in slot 0 and 0.6 in
  // slot 2 get ranks 0 and 2.
  return ranks;
}

// Does not check the point against the others; AddPoint does that. Refusing index -1 lets AddPoint
// pass on the result of FirstFree when the set is full.
bool CurvePointSet::SetPoint(const CurvePoint& point, int index) {
  if (!IsValidCurvePoint(point) || index < 0 || index >= Count()) {
    return false;
  }
  points_[static_cast<std::size_t>(index)] = point;
  return true;
}

int CurvePointSet::FirstFree() const {
  for (int i = 0; i < Count(); ++i) {
    if (!IsValidCurvePoint(points_[static_cast<std::size_t>(i)])) {
      return i;
    }
  }
  return -1;
}

void CurvePointSet::ClearAll() {
  for (int i = 0; i < Count(); ++i) {
    ClearAt(i);
  }
}

void CurvePointSet::ClearAt(int index) {
  if (index >= 0 && index < Count()) {
    points_[static_cast<std::size_t>(index)] = CurvePoint{};
  }
}

// Keeps the points' relative order but changes their slot numbers, so indices held by a caller no
// longer fit afterwards.
void CurvePointSet::Compact() {
  std::stable_partition(points_.begin(), points_.end(), IsValidCurvePoint);
  for (auto& p : points_) {
    if (!IsValidCurvePoint(p)) {
      p = CurvePoint{};
    }
  }
}

// True only means that the index exists: an empty slot is returned as well, so callers test the
// point themselves.
bool CurvePointSet::GetPoint(CurvePoint* out, int index) const {
  if (index < 0 || index >= Count()) {
    *out = CurvePoint{};
    return false;
  }
  *out = points_[static_cast<std::size_t>(index)];
  return true;
}

// The limits form an open rectangle, and the nearest point inside it wins; on equal distance the
// lower slot stays.
int CurvePointSet::FindNear(double x, double y, double limitX, double limitY) const {
  int best = -1;
  double bestDistance = 0.0;
  for (int i = 0; i < Count(); ++i) {
    const CurvePoint& p = points_[static_cast<std::size_t>(i)];
    const double dx = std::fabs(x - p.x);
    const double dy = std::fabs(y - p.y);
    if (!(dx < limitX && dy < limitY)) {
      continue;
    }
    const double d = std::hypot(dx, dy);
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

bool CurvePointSet::AddPoint(const CurvePoint& point) {
  const int slot = FirstFree();
  if (!SetPoint(point, slot)) {
    return false;
  }
  // Order works on stored points, so the new one is put in first and taken out again if it crosses
  // another.
  if (!Order()) {
    ClearAt(slot);
    return false;
  }
  return true;
}

// Rescales the table in place, segment by segment between knots, so that its shape between two
// knots is kept while the knots take their new values. When it returns false the table is
// untouched.
template <typename T>
bool CurvePointSet::Apply(std::span<T> table, std::int32_t range,
                          const CurveApplication& how) const {
  const auto n = static_cast<std::int32_t>(table.size());
  if (n < 2 || range < 2) {
    return false;
  }
  const std::optional<std::vector<int>> ranks = Order();
  if (!ranks) {
    return false;
  }
  const std::int32_t t = n - 1;
  const std::int32_t lo = std::clamp(how.lo, 0, t);
  const std::int32_t hi = std::clamp(how.hi, lo, t);
  const double outSpan = how.outputMaximum - how.outputMinimum;
  // Maps an entry to the output range: with range 256 and output 10..245, entry 51 becomes 10 +
  // 235 * 51 / 255 = 57. The range check above keeps the divisor from being 0.
  const auto valueAt = [&](std::int32_t index) {
    return how.outputMinimum + outSpan * table[static_cast<std::size_t>(index)] / (range - 1);
  };

  // Under the negative conversion the levels were picked on the converted preview: move them
  // through the film curve first.
  const ToneContext* ctx = how.context;
  std::vector<std::uint16_t> film;
  double filmScale = 0.0;
  if (ctx != nullptr && ctx->services != nullptr && how.frame != nullptr &&
      !ctx->sixteenBitPreview && ctx->deviceOffersNegative && ctx->internalNegative &&
      !ctx->negativeNikon && how.frame->colorMode == FrameColorMode::Color) {
    // About 16384 steps cover lo..hi: for 0..255 the scale is 64 and the table has 16321 entries.
    // Level 0.5 then reads entry 127.5 * 64 = 8160, which an unchanged table turns back into 0.5.
    filmScale = 16384.0 / (hi - lo + 1);
    const auto f = static_cast<std::size_t>((hi - lo) * filmScale);
    film.resize(f + 1);
    std::iota(film.begin(), film.end(), std::uint16_t{0});
    ctx->services->ApplyFilmCurve16(film, *how.frame, how.channel);
  }
  const auto throughFilm = [&](double level) {
    if (film.empty()) {
      return level;
    }
    const auto last = static_cast<std::int32_t>(film.size() - 1);
    const std::int32_t k = RoundIndex(filmScale * (t * level - lo), last);
    return (lo + film[static_cast<std::size_t>(k)] / filmScale) / t;
  };

  struct Knot {
    std::int32_t position;
    double value;
  };
  std::vector<int> order;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (IsValidCurvePoint(points_[i])) {
      order.push_back(static_cast<int>(i));
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return (*ranks)[a] < (*ranks)[b]; });
  // Knot values are all read here, before the loop below starts to overwrite the table they come
  // from.
  std::vector<Knot> knots{{lo, valueAt(lo)}};
  const int c = std::clamp(how.channel, 0, kToneChannels - 1);
  for (int i : order) {
    const double s = throughFilm(points_[static_cast<std::size_t>(i)].source[c]);
    const double d = throughFilm(points_[static_cast<std::size_t>(i)].target[c]);
    // The source level picks the position, the target level the entry whose value is wanted there:
    // with 256 entries, source 0.2 and target 0.4 give position 51 the value of entry 102.
    knots.push_back({RoundIndex(t * s, t), valueAt(RoundIndex(t * d, t))});
  }
  knots.push_back({hi, valueAt(hi)});

  const double top = range - 1;
  for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
    const Knot& a = knots[k];
    const Knot& b = knots[k + 1];
    const double ta = table[static_cast<std::size_t>(a.position)];
    const double tb = table[static_cast<std::size_t>(b.position)];
    // In a linear table, knots 0 to 0 and 51 to 102 give m = 2, so entry 25 becomes 50. A segment
    // with equal end entries would divide by zero; it is shifted as a whole when the wanted values
    // agree, else set to the first one.
    const double m = tb != ta ? (b.value - a.value) / (tb - ta) : (b.value == a.value ? 1.0 : 0.0);
    const double o = a.value - ta * m;
    // Stops short of b, whose old entry the next segment still needs as its ta. Knots at the same
    // position give an empty loop.
    for (std::int32_t j = a.position; j < b.position; ++j) {
      auto& entry = table[static_cast<std::size_t>(j)];
      entry = static_cast<T>(std::clamp<double>(AddHalfAndTruncate(entry * m + o), 0.0, top));
    }
  }
  // The loops leave out their end position, so the last knot is written here.
  table[static_cast<std::size_t>(hi)] =
      static_cast<T>(std::clamp<double>(AddHalfAndTruncate(knots.back().value), 0.0, top));
  return true;
}

bool CurvePointSet::ApplyToCurve(std::span<std::uint8_t> table, std::int32_t range,
                                 const CurveApplication& how) const {
  // The cap keeps the upper clamp at 255 or less, so the cast to 8 bits cannot wrap.
  return Apply(table, std::min(range, 256), how);
}

bool CurvePointSet::ApplyToCurve(std::span<std::uint16_t> table, std::int32_t range,
                                 const CurveApplication& how) const {
  return Apply(table, std::min(range, 65536), how);
}

// Replaces the set's contents. Points that find no free slot or cross an earlier one are dropped
// without notice.
void LoadCurvePoints(const FrameSettings& frame, CurvePointSet* set) {
  set->ClearAll();
  for (int k = 0; k < kGreyPoints; ++k) {
    CurvePoint p;
    p.x = frame.greyPoints[k][0];
    p.y = frame.greyPoints[k][1];
    for (int c = 0; c < kToneChannels; ++c) {
      p.source[c] = frame.tone[c].greyBalance[k][0] / 255.0;
      p.target[c] = frame.tone[c].greyBalance[k][1] / 255.0;
    }
    if (IsValidCurvePoint(p)) {
      (void)set->AddPoint(p);
    }
  }
}

// The frame's entries are zeroed first so that removed points do not linger. The set itself is
// compacted on the way, and points beyond the frame's capacity are not stored.
void StoreCurvePoints(CurvePointSet* set, FrameSettings* frame) {
  for (int k = 0; k < kGreyPoints; ++k) {
    frame->greyPoints[k][0] = 0.0;
    frame->greyPoints[k][1] = 0.0;
    for (auto& block : frame->tone) {
      block.greyBalance[k][0] = 0;
      block.greyBalance[k][1] = 0;
    }
  }
  set->Compact();
  for (int k = 0; k < std::min(kGreyPoints, set->Count()); ++k) {
    CurvePoint p;
    if (!set->GetPoint(&p, k) || !IsValidCurvePoint(p)) {
      continue;
    }
    frame->greyPoints[k][0] = p.x;
    frame->greyPoints[k][1] = p.y;
    for (int c = 0; c < kToneChannels; ++c) {
      // Rounding, not truncating, returns a loaded level unchanged even if 51 / 255.0 * 255.0 came
      // out just below 51.
      frame->tone[c].greyBalance[k][0] =
          static_cast<std::int16_t>(AddHalfAndTruncate(p.source[c] * 255.0));
      frame->tone[c].greyBalance[k][1] =
          static_cast<std::int16_t>(AddHalfAndTruncate(p.target[c] * 255.0));
    }
  }
}

// Goes by position, not by levels as IsValidCurvePoint does, so an entry at (0, 0) is not counted.
int CountGreyPoints(const FrameSettings& frame) {
  int count = 0;
  for (const auto& position : frame.greyPoints) {
    if (position[0] != 0.0 || position[1] != 0.0) {
      ++count;
    }
  }
  return count;
}

}  // namespace vq
