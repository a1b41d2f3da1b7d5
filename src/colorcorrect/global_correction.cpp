/*
 * Shifts the inner output points of the colour curves around a stored base and converts between
 * those shifts, slider positions and places on a colour circle. PrepareGlobalCorrectionBase must
 * run first, since applying, storing, resetting and reading positions all work against the base.
 * StoreGlobalCorrection then records the difference, from which the base can be recovered later.
 */
#include "colorcorrect/global_correction.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/hsl_color.h"

namespace vq {
namespace {

constexpr int kFirstPoint = 1;
constexpr int kLastPoint = 5;
constexpr int kLevelMax = 255;

int ClampLevel(int level) { return std::clamp(level, 0, kLevelMax); }

int Scaled(int amount, GlobalSensitivity sensitivity) {
  switch (sensitivity) {
    case GlobalSensitivity::Half:
      // Integer division drops the fraction toward zero, so -5 becomes -2.
      return amount / 2;
    case GlobalSensitivity::Quarter:
      return amount / 4;
    case GlobalSensitivity::Full:
      break;
  }
  return amount;
}

// Undoes Scaled except for the dropped fraction: 5 at half sensitivity is applied as 2 and read
// back as 4.
int Magnified(int difference, GlobalSensitivity sensitivity) {
  switch (sensitivity) {
    case GlobalSensitivity::Half:
      return difference * 2;
    case GlobalSensitivity::Quarter:
      return difference * 4;
    case GlobalSensitivity::Full:
      break;
  }
  return difference;
}

}  // namespace

std::uint8_t GlobalZonesOf(const FrameSettings& frame) {
  const std::uint8_t zones = frame.globalCorrectionZones & kGlobalZonesAll;
  // No known zone bit set counts as all zones, so callers never get an empty selection.
  return zones == 0 ? kGlobalZonesAll : zones;
}

void PrepareGlobalCorrectionBase(FrameSettings& frame) {
  for (int c = 0; c < kToneChannels; ++c) {
    for (int p = kFirstPoint; p <= kLastPoint; ++p) {
      const int base = frame.tone[c].outputPoints[p] - frame.globalCorrectionOffsets[c][p];
      // Output 250 with a stored offset of -20 would give 270 and is held at 255.
      frame.globalCorrectionBase[c][p] = static_cast<std::int16_t>(ClampLevel(base));
    }
  }
}

void StoreGlobalCorrection(FrameSettings& frame, std::uint8_t zones) {
  for (int c = 0; c < kToneChannels; ++c) {
    for (int p = kFirstPoint; p <= kLastPoint; ++p) {
      // Measured from the clamped output, not from the requested shift. Base 240 moved by 30 stops
      // at 255 and stores 15, so the next prepare finds 240 again.
      frame.globalCorrectionOffsets[c][p] = static_cast<std::int16_t>(
          frame.tone[c].outputPoints[p] - frame.globalCorrectionBase[c][p]);
    }
  }
  frame.globalCorrectionZones = zones;
}

void ResetGlobalCorrection(FrameSettings& frame) {
  for (int c = 0; c < kToneChannels; ++c) {
    for (int p = kFirstPoint; p <= kLastPoint; ++p) {
      frame.tone[c].outputPoints[p] = frame.globalCorrectionBase[c][p];
      // The offset is cleared along with the points, otherwise the next prepare would subtract it
      // a second time.
      frame.globalCorrectionOffsets[c][p] = 0;
    }
  }
}

void ApplyGlobalPosition(FrameSettings& frame, int colour, int position, std::uint8_t zones,
                         GlobalSensitivity sensitivity) {
  const int channel = colour + 1;  // the master curve is never shifted
  const int amount = Scaled(position - kGlobalPositionCentre, sensitivity);
  const int half = amount / 2;
  const auto shift = [&](int point, int by) {
    // Starts from the base each time, so repeated calls while a slider moves do not add up. Points
    // of unselected zones keep their present value.
    frame.tone[channel].outputPoints[point] =
        static_cast<std::int16_t>(ClampLevel(frame.globalCorrectionBase[channel][point] + by));
  };
  // The outermost points move half as far, which tapers the shift toward the curve ends. Twenty
  // above the centre at half sensitivity moves point 4 by 10 and point 5 by 5.
  if ((zones & kGlobalZoneHighlights) != 0) {
    shift(5, half);
    shift(4, amount);
  }
  if ((zones & kGlobalZoneMidtones) != 0) shift(3, amount);
  if ((zones & kGlobalZoneShadows) != 0) {
    shift(2, amount);
    shift(1, half);
  }
}

void ApplyGlobalPositions(FrameSettings& frame, const GlobalPositions& positions,
                          std::uint8_t zones, GlobalSensitivity sensitivity) {
  for (int c = 0; c < 3; ++c) ApplyGlobalPosition(frame, c, positions[c], zones, sensitivity);
}

GlobalPositions GlobalPositionsFromFrame(const FrameSettings& frame, std::uint8_t zones,
                                         GlobalSensitivity sensitivity) {
  // Reads a point that receives the full amount, never point 1 or 5. Highlights win over midtones,
  // and shadows are the fallback.
  const int point = (zones & kGlobalZoneHighlights) != 0 ? 4
                    : (zones & kGlobalZoneMidtones) != 0 ? 3
                                                         : 2;
  GlobalPositions positions{};
  for (int c = 0; c < 3; ++c) {
    const int difference =
        frame.tone[c + 1].outputPoints[point] - frame.globalCorrectionBase[c + 1][point];
    positions[c] = std::clamp(kGlobalPositionCentre + Magnified(difference, sensitivity), 0,
                              kGlobalPositionMax);
  }
  return positions;
}

int GlobalZonePoint(int column) {
  constexpr int kPoints[] = {4, 3, 2};
  return kPoints[std::clamp(column, 0, 2)];
}

int GlobalFieldValue(int level, bool levels) {
  if (levels) return level;
  // The percentage runs against the level: 0 gives 100, 128 gives 50 and 255 gives 0.
  return static_cast<int>(std::lround(100.0 - level / 2.55));
}

std::uint8_t PressGlobalZone(std::uint8_t zones, std::uint8_t zone, ZonePress press) {
  switch (press) {
    case ZonePress::All:
      return kGlobalZonesAll;
    case ZonePress::Toggle: {
      const std::uint8_t toggled = zones ^ zone;
      // Switching off the last zone is refused and the old selection returned.
      return (toggled & kGlobalZonesAll) == 0 ? zones : toggled;
    }
    case ZonePress::Only:
      break;
  }
  return zone;
}

CirclePoint CirclePointAt(double dx, double dy, double rx, double ry) {
  CirclePoint point;
  if (dx == 0 && dy == 0) return point;
  // atan2 gives the hue for every direction, the horizontal ones (dy = 0) included.
  double hue = std::atan2(dy, dx) / (2 * std::numbers::pi);
  // Brings the angle into one full turn: dx = 0, dy = -1 gives -0.25 and so 0.75.
  if (hue < 0) hue += 1;
  // A tiny negative hue can round up to exactly 1, which is the same direction as 0.
  point.hue = hue >= 1 ? 0 : hue;
  const double nx = rx > 0 ? dx / rx : 0;
  const double ny = ry > 0 ? dy / ry : 0;
  // May exceed 1 outside the ellipse; CirclePositions limits it when using it as saturation.
  point.radius = std::sqrt(nx * nx + ny * ny);
  return point;
}

GlobalPositions CirclePositions(const CirclePoint& point) {
  double r = 0.5;
  double g = 0.5;
  double b = 0.5;
  HslToRgb(point.hue, std::min(point.radius, 1.0), 0.5, &r, &g, &b);
  const auto position = [](double v) {
    return std::clamp(static_cast<int>(v * kGlobalPositionMax), 0, kGlobalPositionMax);
  };
  return {position(r), position(g), position(b)};
}

GlobalPositions CircleNudge(double hue) {
  // Six sectors of a sixth each, centred on multiples of a sixth, so the first one wraps round:
  // 0.95 and 0.05 both give the red nudge.
  if (hue < 0.0833 || hue >= 0.9167) return {+1, -1, -1};
  if (hue < 0.25) return {+1, +1, -1};
  if (hue < 0.4167) return {-1, +1, -1};
  if (hue < 0.5833) return {-1, +1, +1};
  if (hue < 0.75) return {-1, -1, +1};
  return {+1, -1, +1};
}

bool CircleMarkOffset(const GlobalPositions& positions, double rx, double ry, int* x, int* y) {
  constexpr double kNoHue = -1;
  double hue = 0;
  double saturation = 0;
  double lightness = 0;
  RgbToHsl(positions[0] / 100.0, positions[1] / 100.0, positions[2] / 100.0, &hue, &saturation,
           &lightness, kNoHue);
  // A grey has no direction on the circle; x and y are then left unwritten.
  if (hue < 0) return false;
  const double angle = 2 * std::numbers::pi * hue;
  *x = static_cast<int>(std::lround(std::min(rx, std::cos(angle) * rx * saturation)));
  *y = static_cast<int>(std::lround(std::sin(angle) * ry * saturation));
  return true;
}

GlobalSensitivity SensitivityAtHeight(int y, int height) {
  // Multiplying by three avoids rounding the thirds. At height 90, y 29 is full, 30 to 59 half and
  // 60 quarter.
  if (height <= 0 || y * 3 < height) return GlobalSensitivity::Full;
  if (y * 3 < height * 2) return GlobalSensitivity::Half;
  return GlobalSensitivity::Quarter;
}

}  // namespace vq
