#pragma once
// Editing a film profile's curves on the film palette's curve page: moving a point of one
// channel (or of all three), proportionally or alone, and saving the edited profile as the
// user's own film.
#include <cstdint>
#include <array>
#include <string>
#include <vector>

#include "core/resource_file.h"
#include "tone/film_profile.h"

namespace vq {

inline constexpr std::int32_t kFirstUserFilmId = 2501;

// The curve the page shows and edits: number round(exposure x (count - 1)); null for none.
[[nodiscard]] FilmCurve* WorkingCurve(FilmProfile& profile, float exposure);
[[nodiscard]] int WorkingCurveIndex(const FilmProfile& profile, float exposure);

// A point of one colour channel as fractions of the channel's scale (the last point).
struct FilmPointFraction {
  double x = 0, y = 0;
};
[[nodiscard]] FilmPointFraction PointFraction(const FilmCurve& curve, int index, int colour);

// Moves interior point `index` of the channel (Master: all three colour channels, each
// keeping its offset from the start) from `start` (the curve as it was at the press) to
// (x, y) in fractions. Alone, x stays 2 % of the gap inside the neighbours; proportionally
// the other interior points follow by s x (1 - x), s = (x - x0) / ((1 - x0) x0), and x stays
// inside 0.1 x0 .. 1 - 0.1 (1 - x0). Nothing moves for an end point or a curve of fewer
// than 3 points.
void DragFilmPoint(const FilmCurve& start, FilmCurve& curve, int index, FilmChannel channel,
                   double x, double y, bool proportional);

// Smooths the colour channels of a curve of 2 to 50 points with positive scales: each
// interior point moves by (2 D_i - D_i-1 - D_i+1) / 3, D_i being half the way to the line
// through its neighbours. False when the curve does not qualify.
bool SmoothFilmCurve(FilmCurve& curve);

// Bends the curves around the exposure toward a correction of each colour channel (65,536
// entries over 0 ... 1): interior y fraction y of curve f, weighted by
// g = 1 - |f - (count - 1) x exposure| where that is above 0, becomes
// g x correction(y) + (1 - g) x y. The ends and the x fractions stay.
using FilmCorrectionTables = std::array<std::vector<std::uint16_t>, kFilmColourChannels>;
void BendFilmCurves(FilmProfile& profile, float exposure, const FilmCorrectionTables& tables);

// The curve graph's view: the graph in the page and the zoomed rectangle the curves are
// drawn into, which always covers the graph.
struct FilmGraphRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  [[nodiscard]] int Width() const { return right - left; }
  [[nodiscard]] int Height() const { return bottom - top; }
};
struct FilmGraphView {
  FilmGraphRect graph;
  FilmGraphRect zoomed;
  int zoom = 1;  // 1, 2, 4 or 8
};
inline constexpr int kMaxFilmGraphZoom = 8;
// A view of the whole graph at zoom 1.
[[nodiscard]] FilmGraphView UnzoomedFilmGraph(const FilmGraphRect& graph);
// Doubles (in) or halves the zoom around (x, y), which stays where it is; false at the limit.
bool ZoomFilmGraph(FilmGraphView& view, int x, int y, bool in);
// Moves the zoomed rectangle, which keeps covering the graph.
void PanFilmGraph(FilmGraphView& view, int dx, int dy);

// Built-in films (ids up to 2500) are never saved over.
[[nodiscard]] bool IsProtectedFilmId(std::int32_t id);
// Writes the profile as film `id` of the store (replacing it), or, with id 0, under the next
// id above max(2501, highest); answers the id, 0 on failure.
[[nodiscard]] std::int32_t WriteUserFilm(ResourceFile store, const FilmProfile& profile,
                                         const std::string& name, std::int32_t id);

}  // namespace vq
