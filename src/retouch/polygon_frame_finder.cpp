/*
 * Looks for originals with a search mode and threshold picked from the requested type, then turns
 * the raw candidates into a final list. Depending on the mode, candidates are kept, shrunk a
 * little or checked one by one; for the target types only the largest survives, refined where the
 * type asks for it. A size and overlap filter runs last on whatever was found, and the whole image
 * stands in when it leaves nothing. The caller's list is written only at the end, so a cancelled
 * search leaves it as it was.
 */
#include "retouch/polygon_frame_finder.h"

#include <cmath>

#include "retouch/frame_candidates.h"
#include "retouch/target_refinement.h"

namespace vq {
namespace {

constexpr std::int32_t kDefaultThreshold = 25;
constexpr std::int32_t kGreyTargetThreshold = 50;
constexpr float kLargeSide = 12.0f;
constexpr float kSmallestArea = 3.6f;
constexpr float kSmallestSide = 1.5f;

// `mode` steers the candidate search and what happens to each candidate; `check` goes to the
// candidate check and the target refinement. They are separate because the border test can replace
// the mode alone.
struct Search {
  std::int32_t mode;
  std::int32_t check;
  std::int32_t threshold;
};

Search SearchFor(std::int32_t type) {
  switch (static_cast<OriginalKind>(type)) {
    case OriginalKind::Reflective:
    case OriginalKind::ReflectiveTarget:
      return {0, 0, kDefaultThreshold};
    case OriginalKind::ReflectiveTargetWhole:
      return {0, 0, kGreyTargetThreshold};
    case OriginalKind::DarkSurround:
    case OriginalKind::TransparentTarget:
    case OriginalKind::TransparentTargetWhole:
      return {1, 1, kDefaultThreshold};
    default:
      return {type, type, kDefaultThreshold};
  }
}

bool Is(std::int32_t type, std::initializer_list<OriginalKind> types) {
  for (const OriginalKind t : types) {
    if (type == static_cast<std::int32_t>(t)) return true;
  }
  return false;
}

// The sides along the first and second edges in centimetres.
struct Sides {
  float s1, s2;
  [[nodiscard]] float Area() const { return s1 * s2; }
};

// Needs at least 3 points. The first edge is converted with the horizontal scale and the second
// with the vertical one.
Sides SidesOf(const Polygon& p, ImageScale scale) {
  return {static_cast<float>(PointDistance(p.points[0], p.points[1])) / scale.pxPerCmX,
          static_cast<float>(PointDistance(p.points[1], p.points[2])) / scale.pxPerCmY};
}

// The index of the quadrilateral with the largest area; 0 when none has a positive one.
std::size_t LargestQuadrilateral(const std::vector<Polygon>& list, ImageScale scale) {
  std::size_t best = 0;
  float score = 0.0f;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].points.size() != 4) continue;
    const float s = SidesOf(list[i], scale).Area();
    // The strict comparison keeps the first of equally large ones.
    if (s > score) {
      score = s;
      best = i;
    }
  }
  return best;
}

std::vector<Polygon> Accepted(const std::vector<Polygon>& list, std::int32_t type,
                              ImageScale scale) {
  std::vector<Polygon> accepted;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Polygon& q = list[i];
    if (q.points.size() != 4) continue;
    const Sides s = SidesOf(q, scale);
    if (Is(type, {OriginalKind::LargeOriginals}) && (s.s1 < kLargeSide || s.s2 < kLargeSide)) {
      continue;
    }
    // Both limits matter: 2 x 1.5 cm passes the side test, but its 3.0 square centimetres are
    // below 3.6.
    if (s.Area() < kSmallestArea || s.s1 < kSmallestSide || s.s2 < kSmallestSide) continue;
    bool covered = false;
    for (std::size_t j = 0; j < list.size() && !covered; ++j) {
      const Polygon& r = list[j];
      if (j == i || r.points.size() < 3) continue;
      // Only a strictly larger polygon covers this one, so two overlapping frames of equal area
      // both stay. The comparison runs over the whole input, including polygons that are
      // themselves rejected.
      covered = PolygonOverlaps(q, r) && SidesOf(r, scale).Area() > s.Area();
    }
    if (!covered) accepted.push_back(q);
  }
  return accepted;
}

}  // namespace

bool DetectFrames(const DibView& image, float widthCm, float heightCm, std::int32_t type,
                  std::vector<Polygon>* list, const std::function<bool()>& cancelled) {
  // An empty `cancelled` counts as never cancelled.
  const auto stop = [&cancelled] { return cancelled && cancelled(); };
  if (stop()) return false;
  const std::int32_t w = image.width, h = image.height;
  const ImageScale scale{static_cast<float>(w) / widthCm, static_cast<float>(h) / heightCm};
  std::vector<Polygon> found;
  const bool wholeTarget =
      Is(type, {OriginalKind::ReflectiveTargetWhole, OriginalKind::TransparentTargetWhole});
  if (wholeTarget && GreyBorderTest(image)) {
    found.push_back({{{0, 0}, {w, 0}, {w, h}, {0, h}}});
  } else {
    Search search = SearchFor(type);
    if (BorderLuminanceTest(image, type)) search.mode = 3;
    const bool refineGiven =
        Is(type, {OriginalKind::RefineReflectiveTarget, OriginalKind::RefineTransparentTarget});
    if (refineGiven) {
      // Copied, not moved, because the search can still be cancelled below.
      found = *list;
    } else {
      const std::vector<Polygon> candidates =
          FindFrameCandidates(image, {0, 0}, search.mode, 1, search.threshold);
      for (const Polygon& c : candidates) {
        if (stop()) return false;
        if (search.mode == static_cast<std::int32_t>(OriginalKind::LargeOriginals)) {
          found.push_back(c);
        } else if (search.mode == 0) {
          // Pulls each side in by a tenth of a centimetre, truncated to whole pixels: at 118
          // pixels per cm, -11.8 becomes -11. A candidate without 4 points stays as it is.
          Polygon inner = c;
          (void)GrowQuadrilateral(&inner, static_cast<std::int32_t>(-0.1f * scale.pxPerCmX));
          found.push_back(std::move(inner));
        } else {
          std::vector<Polygon> frames = CheckFrameCandidate(c, image, scale, search.check);
          // A candidate for which the check returns no frames is kept whole.
          if (frames.empty()) frames.push_back(c);
          for (Polygon& f : frames) found.push_back(std::move(f));
        }
      }
    }
    if (stop()) return false;
    const bool keepBest = wholeTarget;
    const bool refineBest =
        refineGiven || Is(type, {OriginalKind::ReflectiveTarget, OriginalKind::TransparentTarget});
    if ((keepBest || refineBest) && !found.empty()) {
      const Polygon best = found[LargestQuadrilateral(found, scale)];
      // The index is 0 also when no quadrilateral has a positive area, so the chosen entry may
      // have another number of points.
      if (best.points.size() == 4) {
        found = {keepBest ? best : RefineTargetFrame(best, image, scale, search.check)};
      }
    }
  }
  std::vector<Polygon> result = Accepted(found, type, scale);
  if (result.empty()) result.push_back({{{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}}});
  *list = std::move(result);
  return true;
}

}  // namespace vq
