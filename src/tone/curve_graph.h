#pragma once
// The picture of a frame's tone curves in a small graph: one curve per channel, the
// combined curve while all three colours are edited together, the seven points of the
// edited block and the densitometer's markers. Levels run upwards and inputs to the right
// in RGB display; the CMY display mirrors both axes. Composed as plain geometry here and
// drawn by the dialogs.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tone/tone_curves.h"
#include "ui/frame_settings.h"

namespace vq {

inline constexpr int kCurveGraphInset = 3;
inline constexpr int kCurveSegmentPixels = 3;  // one curve segment per 3 pixels of width
inline constexpr int kCurveMarkHalf = 3;       // point marks are 6 x 6 pixels

// The plot area inside a graph's client rectangle and its integer scales: a level v lies
// v x 1000 / sy pixels from the plot edge vertically, an input x (w x x) / 256 horizontally.
struct CurveGraphGeometry {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width = 1;
  int height = 1;
  int sx = 256000;
  int sy = 256000;
};
// The plot area of a client rectangle; a plot narrower or lower than one pixel counts as one.
[[nodiscard]] CurveGraphGeometry CurveGraphFor(int clientWidth, int clientHeight);

struct GraphPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const GraphPoint&, const GraphPoint&) = default;
};

struct GraphCurve {
  int channel = 0;                 // 0 master, 1..3 red, green, blue
  bool combined = false;           // the curve of the edited block over all three colours
  std::vector<GraphPoint> points;  // a polyline, from the right edge leftwards
};

struct GraphPointMark {
  GraphPoint centre;
  bool active = false;
};

struct GraphMarker {
  int channel = 0;
  GraphPoint centre;
};

struct CurveGraphState {
  const FrameSettings* frame = nullptr;
  const ToneEditState* edit = nullptr;
  bool rgbDisplay = true;
  // The densitometer's current fixed point: its sample, when one is measured.
  std::optional<std::array<std::uint8_t, 3>> markerSample;
};

struct CurveGraphPicture {
  CurveGraphGeometry geometry;
  std::vector<GraphCurve> curves;  // in drawing order, the selected ones last
  std::array<GraphPointMark, kToneBasePoints> marks{};
  std::vector<GraphMarker> markers;
};

[[nodiscard]] CurveGraphPicture ComposeCurveGraph(const CurveGraphGeometry& geometry,
                                                  const CurveGraphState& state);

// Where a point of the edited block sits for the mouse, and the lowest point whose 6 x 6
// square holds the cursor (none when no point does).
[[nodiscard]] GraphPoint CurvePointPosition(const CurveGraphGeometry& g, const ToneBlock& edited,
                                            int point, bool rgbDisplay);
[[nodiscard]] std::optional<int> HitCurvePoint(const CurveGraphGeometry& g, const ToneBlock& edited,
                                               GraphPoint cursor, bool rgbDisplay);

}  // namespace vq
