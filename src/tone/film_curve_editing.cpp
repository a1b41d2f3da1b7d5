/*
 * Edits the control points of film curves and works out the zoomed rectangle they are drawn into.
 * A curve holds 16-bit pairs per colour channel and its last point sets the scale, so the editing
 * reads fractions with PointFraction and writes them back with SetFraction. Dragging, smoothing
 * and bending write interior points only, which keeps that scale fixed while fractions are
 * converted. Zooming and panning share one clamp that keeps the rectangle over the graph. Saving
 * serialises the profile into a record of the user's own id range.
 */
#include "tone/film_curve_editing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tone/film_profile_sets.h"

namespace vq {
namespace {

constexpr double kNeighbourMargin = 0.02;
constexpr double kProportionalMargin = 0.1;
constexpr double kTiny = 1e-9;

// Truncation goes toward zero, so halves round up only from 0 upwards: 2.5 gives 3, but -1.2 gives
// 0.
int HalfUpTruncated(double v) { return static_cast<int>(std::trunc(v + 0.5)); }

// Reads the raw coordinate that fraction 1 stands for. back() needs a point to be there, so
// PointFraction tests for an empty curve first.
double Scale(const FilmCurve& curve, int colour, int axis) {
  return curve.points.back().pairs[std::size_t(colour)][std::size_t(axis)];
}

// Clamps before scaling: with a scale of 4000, x = 0.25 is stored as 1000 and x = 1.3 as 4000.
// Writing the last point this way would change the scale itself, so callers pass interior points.
void SetFraction(FilmCurve& curve, int index, int colour, double x, double y) {
  auto& pair = curve.points[std::size_t(index)].pairs[std::size_t(colour)];
  pair[0] =
      static_cast<std::int16_t>(HalfUpTruncated(std::clamp(x, 0.0, 1.0) * Scale(curve, colour, 0)));
  pair[1] =
      static_cast<std::int16_t>(HalfUpTruncated(std::clamp(y, 0.0, 1.0) * Scale(curve, colour, 1)));
}

// The shift of a proportional drag at fraction v: zero at both ends, `delta` at the start.
double ProportionalShift(double v, double start, double delta) {
  // With start 0.5 and delta 0.1 the factor is 0.4, so v = 0.5 moves by the full 0.1 and v = 0.25
  // by 0.4 x 0.1875 = 0.075.
  const double denominator = (1 - start) * start;
  if (std::abs(denominator) < kTiny) return 0;  // a start on an end moves nothing else
  return delta / denominator * v * (1 - v);
}

}  // namespace

int WorkingCurveIndex(const FilmProfile& profile, float exposure) {
  if (profile.curves.empty()) return -1;
  const double t = std::clamp(static_cast<double>(exposure), 0.0, 1.0);
  // Three curves at exposure 0.75 give 1.5, which rounds up to index 2.
  return std::min(HalfUpTruncated(t * double(profile.curves.size() - 1)),
                  int(profile.curves.size()) - 1);
}

FilmCurve* WorkingCurve(FilmProfile& profile, float exposure) {
  const int index = WorkingCurveIndex(profile, exposure);
  return index < 0 ? nullptr : &profile.curves[std::size_t(index)];
}

void BendFilmCurves(FilmProfile& profile, float exposure, const FilmCorrectionTables& tables) {
  const int count = static_cast<int>(profile.curves.size());
  for (const auto& table : tables) {
    // Checked before a curve is touched, so a table of the wrong size leaves the profile as it
    // was.
    if (table.size() != 65536) return;
  }
  for (int f = 0; f < count; ++f) {
    // Three curves at exposure 0.75 lie around position 1.5: curves 1 and 2 weigh 0.5 each, and
    // curve 0 comes to -0.5 and is skipped.
    const double weight = 1.0 - std::abs(f - (count - 1) * double(exposure));
    if (weight <= 0.0) continue;
    FilmCurve& curve = profile.curves[std::size_t(f)];
    // The size becomes an int before the subtraction, so an empty curve starts at -2 and the loop
    // does not run.
    for (int i = int(curve.points.size()) - 2; i >= 1; --i) {
      for (int c = 0; c < kFilmColourChannels; ++c) {
        const FilmPointFraction p = PointFraction(curve, i, c);
        const double y = std::clamp(p.y, 0.0, 1.0);
        const double corrected =
            tables[std::size_t(c)][std::size_t(HalfUpTruncated(y * 65535.0))] / 65535.0;
        SetFraction(curve, i, c, p.x, weight * corrected + (1.0 - weight) * y);
      }
    }
  }
}

FilmPointFraction PointFraction(const FilmCurve& curve, int index, int colour) {
  if (curve.points.empty() || index < 0 || index >= int(curve.points.size())) return {};
  const double sx = Scale(curve, colour, 0);
  const double sy = Scale(curve, colour, 1);
  const auto& pair = curve.points[std::size_t(index)].pairs[std::size_t(colour)];
  // A zero scale gives fraction 0 instead of a division by zero.
  return {sx > 0 ? pair[0] / sx : 0, sy > 0 ? pair[1] / sy : 0};
}

void DragFilmPoint(const FilmCurve& start, FilmCurve& curve, int index, FilmChannel channel,
                   double x, double y, bool proportional) {
  const int n = static_cast<int>(start.points.size());
  // Both curves need the same number of points because one index addresses both below.
  if (n < 3 || index < 1 || index > n - 2 || curve.points.size() != start.points.size()) return;
  int first = 0, last = kFilmColourChannels - 1;
  if (channel != FilmChannel::Master) first = last = static_cast<int>(channel) - 1;
  // The start of a master drag is the mean of the three channels.
  double x0 = 0, y0 = 0;
  for (int c = first; c <= last; ++c) {
    x0 += PointFraction(start, index, c).x;
    y0 += PointFraction(start, index, c).y;
  }
  x0 /= (last - first + 1);
  y0 /= (last - first + 1);
  // Limits of x: the neighbours, or the proportional band.
  double low = 0, high = 1;
  if (proportional) {
    low = kProportionalMargin * x0;
    high = 1 - kProportionalMargin * (1 - x0);
  } else {
    double leftGap = 1, rightGap = 1;
    for (int c = first; c <= last; ++c) {
      // The channel closest to its neighbour limits a master drag: with right gaps of 0.10, 0.06
      // and 0.08 the point may go at most 0.06 x 0.98 = 0.0588 to the right.
      const double here = PointFraction(start, index, c).x;
      leftGap = std::min(leftGap, here - PointFraction(start, index - 1, c).x);
      rightGap = std::min(rightGap, PointFraction(start, index + 1, c).x - here);
    }
    low = x0 - leftGap * (1 - kNeighbourMargin);
    high = x0 + rightGap * (1 - kNeighbourMargin);
  }
  // std::clamp needs ordered limits, and a negative gap between neighbours can turn these round.
  x = std::clamp(x, std::min(low, high), std::max(low, high));
  y = std::clamp(y, 0.0, 1.0);
  const double dx = x - x0;
  const double dy = y - y0;
  for (int c = first; c <= last; ++c) {
    const FilmPointFraction s = PointFraction(start, index, c);
    SetFraction(curve, index, c, s.x + dx, s.y + dy);
    if (!proportional) continue;
    for (int k = 1; k <= n - 2; ++k) {
      if (k == index) continue;
      // The other points are worked out from `start`, not from `curve`, so repeated mouse moves do
      // not add up shifts or rounding.
      const FilmPointFraction p = PointFraction(start, k, c);
      SetFraction(curve, k, c, p.x + ProportionalShift(p.x, s.x, dx),
                  p.y + ProportionalShift(p.y, s.y, dy));
    }
  }
}

bool SmoothFilmCurve(FilmCurve& curve) {
  const int n = static_cast<int>(curve.points.size());
  if (n < 2 || n > 50) return false;
  for (int c = 0; c < kFilmColourChannels; ++c) {
    // Each channel is tested before the first change, so a refusal leaves the curve untouched.
    if (Scale(curve, c, 0) <= 0 || Scale(curve, c, 1) <= 0) return false;
  }
  const FilmCurve original = curve;
  for (int c = 0; c < kFilmColourChannels; ++c) {
    std::vector<FilmPointFraction> p(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) p[std::size_t(i)] = PointFraction(original, i, c);
    p.front() = {0, 0};
    p.back() = {1, 1};
    // The pulls are measured before a point moves, and the two ends keep a pull of zero.
    std::vector<FilmPointFraction> d(static_cast<std::size_t>(n));
    for (int i = 1; i < n - 1; ++i) {
      const FilmPointFraction a = p[std::size_t(i - 1)], b = p[std::size_t(i + 1)],
                              q = p[std::size_t(i)];
      const double ux = b.x - a.x, uy = b.y - a.y;
      const double length = ux * ux + uy * uy;
      if (length < kTiny) continue;  // coinciding neighbours: no pull
      // Finds the foot of the perpendicular. For neighbours (0, 0) and (1, 1) and a point (0.5,
      // 0.7), t is 0.6, the foot is (0.6, 0.6) and the pull is (0.05, -0.05).
      const double t = ((q.x - a.x) * ux + (q.y - a.y) * uy) / length;
      d[std::size_t(i)] = {(a.x + t * ux - q.x) / 2, (a.y + t * uy - q.y) / 2};
    }
    for (int i = 1; i < n - 1; ++i) {
      const FilmPointFraction di = d[std::size_t(i)], dl = d[std::size_t(i - 1)],
                              dr = d[std::size_t(i + 1)];
      SetFraction(curve, i, c, p[std::size_t(i)].x + (2 * di.x - dl.x - dr.x) / 3,
                  p[std::size_t(i)].y + (2 * di.y - dl.y - dr.y) / 3);
    }
  }
  return true;
}

FilmGraphView UnzoomedFilmGraph(const FilmGraphRect& graph) { return {graph, graph, 1}; }

namespace {

// One axis of the zoomed rectangle: `low` moved so that [low, low + extent] covers the graph.
int CoveringStart(int low, int extent, int graphLow, int graphHigh) {
  // The limits are ordered only while the extent is at least the graph's size, which a zoom of 1
  // or more ensures. A graph from 10 to 110 with extent 200 allows starts from -90 to 10.
  return std::clamp(low, graphHigh - extent, graphLow);
}

}  // namespace

bool ZoomFilmGraph(FilmGraphView& view, int x, int y, bool in) {
  // Halving zoom 1 gives 0, which the next test refuses.
  const int zoom = in ? view.zoom * 2 : view.zoom / 2;
  if (zoom < 1 || zoom > kMaxFilmGraphZoom) return false;
  const double fx =
      view.zoomed.Width() > 0 ? double(x - view.zoomed.left) / view.zoomed.Width() : 0;
  const double fy =
      view.zoomed.Height() > 0 ? double(y - view.zoomed.top) / view.zoomed.Height() : 0;
  const int width = view.graph.Width() * zoom;
  const int height = view.graph.Height() * zoom;
  // In a graph from 0 to 100, zooming in at x = 30 gives fx = 0.3 and left = 30 - 60 = -30. When
  // zooming out the clamp can win, and the point under the pointer then shifts.
  const int left =
      CoveringStart(x - HalfUpTruncated(fx * width), width, view.graph.left, view.graph.right);
  const int top =
      CoveringStart(y - HalfUpTruncated(fy * height), height, view.graph.top, view.graph.bottom);
  view.zoom = zoom;
  view.zoomed = {left, top, left + width, top + height};
  return true;
}

void PanFilmGraph(FilmGraphView& view, int dx, int dy) {
  const int width = view.zoomed.Width();
  const int height = view.zoomed.Height();
  // At zoom 1 both limits are the graph's own edge, so panning moves nothing.
  const int left = CoveringStart(view.zoomed.left + dx, width, view.graph.left, view.graph.right);
  const int top = CoveringStart(view.zoomed.top + dy, height, view.graph.top, view.graph.bottom);
  view.zoomed = {left, top, left + width, top + height};
}

bool IsProtectedFilmId(std::int32_t id) { return id < kFirstUserFilmId; }

std::int32_t WriteUserFilm(ResourceFile store, const FilmProfile& profile, const std::string& name,
                           std::int32_t id) {
  // Id 0 is below the user range too, so it is let through here as the request for a new id.
  if (id != 0 && IsProtectedFilmId(id)) return 0;
  if (id == 0) id = UniqueRecordIdFrom(store, kFilmProfileRecordType, kFirstUserFilmId);
  const std::vector<std::uint8_t> blob = SerializeFilmProfile(profile);
  if (!AddRecord(store, kFilmProfileRecordType, id, blob.data(),
                 static_cast<std::uint32_t>(blob.size()), name.c_str())) {
    return 0;
  }
  return id;
}

}  // namespace vq
