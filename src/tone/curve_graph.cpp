#include "tone/curve_graph.h"

#include <algorithm>

namespace vq {
namespace {

constexpr std::uint8_t kMasterBit = 0x1;
constexpr std::uint8_t kAllColourBits = 0xE;

bool IsRgb(const FrameSettings& frame) { return frame.colorMode == FrameColorMode::Color; }

int LevelPixels(const CurveGraphGeometry& g, int level) { return level * 1000 / g.sy; }
int InputPixels(const CurveGraphGeometry& g, int input) { return (g.width * input) >> 8; }

std::vector<std::uint8_t> CurveTable(const ToneBlock& block, int entries, bool rgbDisplay) {
  std::vector<std::uint8_t> table(static_cast<std::size_t>(entries));
  if (entries < 2) return table;
  BuildToneLutFromPoints(table, block);
  // The drawing runs from the right edge leftwards with level 0 at the top, which is the CMY
  // view; RGB display reverses and complements the table so that the same drawing shows it
  // mirrored.
  if (rgbDisplay) {
    std::reverse(table.begin(), table.end());
    for (std::uint8_t& v : table) v = static_cast<std::uint8_t>(255 - v);
  }
  return table;
}

GraphCurve Polyline(const CurveGraphGeometry& g, const std::vector<std::uint8_t>& table,
                    int channel, bool combined) {
  GraphCurve curve{channel, combined, {}};
  curve.points.reserve(table.size());
  for (std::size_t k = 0; k < table.size(); ++k) {
    curve.points.push_back({g.right - kCurveSegmentPixels * static_cast<int>(k + 1),
                            g.top + LevelPixels(g, table[k])});
  }
  return curve;
}

// The order in which the channels are drawn: all of them from blue down when all or only
// the master is edited, else the unselected colours first so that the selected lie on top.
std::vector<int> DrawingOrder(bool rgb, std::uint8_t selection) {
  if (!rgb) return {0};
  std::vector<int> order;
  const bool all = selection == kMasterBit || selection == kAllColourBits;
  for (int pass = all ? 1 : 0; pass < 2; ++pass) {
    for (int c = 3; c >= 1; --c) {
      const bool selected = (selection & (1u << c)) != 0;
      if (all || selected == (pass == 1)) order.push_back(c);
    }
  }
  return order;
}

}  // namespace

CurveGraphGeometry CurveGraphFor(int clientWidth, int clientHeight) {
  CurveGraphGeometry g;
  g.left = kCurveGraphInset;
  g.top = kCurveGraphInset;
  g.width = std::max(1, clientWidth - 2 * kCurveGraphInset);
  g.height = std::max(1, clientHeight - 2 * kCurveGraphInset);
  g.right = g.left + g.width;
  g.bottom = g.top + g.height;
  g.sx = std::max(1, 256000 / g.width);
  g.sy = std::max(1, 256000 / g.height);
  return g;
}

CurveGraphPicture ComposeCurveGraph(const CurveGraphGeometry& g, const CurveGraphState& state) {
  CurveGraphPicture picture;
  picture.geometry = g;
  if (state.frame == nullptr || state.edit == nullptr) return picture;
  const FrameSettings& frame = *state.frame;
  const bool rgb = IsRgb(frame);
  // Sized by the graph: any width gets its whole curve.
  const int entries = g.width / kCurveSegmentPixels;
  std::array<std::vector<std::uint8_t>, kToneChannels> tables;
  for (int c = rgb ? 1 : 0; c <= (rgb ? 3 : 0); ++c) {
    tables[c] = CurveTable(frame.tone[c], entries, state.rgbDisplay);
  }
  const std::uint8_t selection = state.edit->channelMask;
  for (int c : DrawingOrder(rgb, selection))
    picture.curves.push_back(Polyline(g, tables[c], c, false));
  if (rgb && selection == kAllColourBits) {
    picture.curves.push_back(
        Polyline(g, CurveTable(state.edit->edited, entries, state.rgbDisplay), 0, true));
  }

  const ToneBlock& edited = state.edit->edited;
  for (int i = 0; i < kToneBasePoints; ++i) {
    const TonePointValue v =
        EvaluateTonePoint(i, edited.outputPoints[i], edited.inputPoints[i], edited);
    GraphPoint centre;
    if (state.rgbDisplay) {
      centre = {g.left + InputPixels(g, v.level), g.bottom - LevelPixels(g, v.output)};
    } else {
      const int inner = (i > 0 && i < kToneBasePoints - 1) ? 2 : 0;
      centre = {g.right - InputPixels(g, v.level) - inner, g.top + LevelPixels(g, v.output)};
    }
    picture.marks[i] = {centre, state.edit->pointLocks[i] != 0};
  }

  if (state.markerSample && entries > 0) {
    for (int c = rgb ? 1 : 0; c <= (rgb ? 3 : 0); ++c) {
      // A grey frame's three sample bytes are equal; its marker takes the first.
      const int level = (*state.markerSample)[rgb ? c - 1 : 0];
      const int offset = InputPixels(g, level);
      const int x = state.rgbDisplay ? g.left + offset : g.right - offset;
      // The curve is stored from the right edge leftwards.
      const int index = std::clamp((g.right - x) / kCurveSegmentPixels, 0, entries - 1);
      picture.markers.push_back({c, {x, g.top + LevelPixels(g, tables[c][index])}});
    }
  }
  return picture;
}

GraphPoint CurvePointPosition(const CurveGraphGeometry& g, const ToneBlock& edited, int point,
                              bool rgbDisplay) {
  const TonePointValue v =
      EvaluateTonePoint(point, edited.outputPoints[point], edited.inputPoints[point], edited);
  const int dx = v.level * 1000 / g.sx;
  const int dy = v.output * 1000 / g.sy;
  return rgbDisplay ? GraphPoint{g.left + dx, g.bottom - dy} : GraphPoint{g.right - dx, g.top + dy};
}

std::optional<int> HitCurvePoint(const CurveGraphGeometry& g, const ToneBlock& edited,
                                 GraphPoint cursor, bool rgbDisplay) {
  for (int i = 0; i < kToneBasePoints; ++i) {
    const GraphPoint p = CurvePointPosition(g, edited, i, rgbDisplay);
    if (cursor.x >= p.x - kCurveMarkHalf && cursor.x < p.x + kCurveMarkHalf &&
        cursor.y >= p.y - kCurveMarkHalf && cursor.y < p.y + kCurveMarkHalf) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace vq
