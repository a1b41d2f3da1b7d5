#pragma once
// The global colour correction: a shift of the red, green and blue curves' output levels at
// points 1 to 5, set per tonal zone by three trackbar positions (50 = no shift). The frame
// remembers the shift beside the curve levels without it, so that the next opening shows it.
#include <array>
#include <cstdint>

#include "ui/frame_settings.h"

namespace vq {

// Zone bits: the three-quarter tones (points 4 and 5), the half tones (point 3) and the
// quarter tones (points 1 and 2).
inline constexpr std::uint8_t kGlobalZoneHighlights = 1;
inline constexpr std::uint8_t kGlobalZoneMidtones = 2;
inline constexpr std::uint8_t kGlobalZoneShadows = 4;
inline constexpr std::uint8_t kGlobalZonesAll = 7;

inline constexpr int kGlobalPositionMax = 100;
inline constexpr int kGlobalPositionCentre = 50;

// A trackbar step acts fully, halved or quartered.
enum class GlobalSensitivity : std::uint8_t { Full = 0, Half = 1, Quarter = 2 };

using GlobalPositions = std::array<int, 3>;  // red, green, blue trackbars

// The stored zones, 0 read as all.
[[nodiscard]] std::uint8_t GlobalZonesOf(const FrameSettings& frame);
// On opening: the base is the curve without the stored shift, clamped to the level range.
void PrepareGlobalCorrectionBase(FrameSettings& frame);
// On closing: the shift is what the curves now differ from the base; the zones are kept.
void StoreGlobalCorrection(FrameSettings& frame, std::uint8_t zones);
// Curve points 1..5 of every channel back to the base, no shift, all zones.
void ResetGlobalCorrection(FrameSettings& frame);

// Shifts the points of the zones that are on of one colour channel (0 red .. 2 blue).
void ApplyGlobalPosition(FrameSettings& frame, int colour, int position, std::uint8_t zones,
                         GlobalSensitivity sensitivity);
void ApplyGlobalPositions(FrameSettings& frame, const GlobalPositions& positions,
                          std::uint8_t zones, GlobalSensitivity sensitivity);
// The positions that give the frame's shift at the first zone that is on.
[[nodiscard]] GlobalPositions GlobalPositionsFromFrame(const FrameSettings& frame,
                                                       std::uint8_t zones,
                                                       GlobalSensitivity sensitivity);

// The curve point a value field shows for zone column 0..2 (highlights, midtones, shadows).
[[nodiscard]] int GlobalZonePoint(int column);
// A level as the field shows it: the level, or the ink percentage 100 - level / 2.55.
[[nodiscard]] int GlobalFieldValue(int level, bool levels);

// Zone buttons: a plain press keeps only that zone, Shift toggles it (the last one stays on),
// a double press turns all on.
enum class ZonePress { Only, Toggle, All };
[[nodiscard]] std::uint8_t PressGlobalZone(std::uint8_t zones, std::uint8_t zone, ZonePress press);

// The colour circle, in offsets from its centre in pixels (y grows downwards) and radii.
struct CirclePoint {
  double hue = 0;     // 0..1, red to the right, cyan to the left
  double radius = 0;  // 1 on the ellipse
};
[[nodiscard]] CirclePoint CirclePointAt(double dx, double dy, double rx, double ry);
// The positions of a point inside the ellipse: its hue at saturation min(radius, 1).
[[nodiscard]] GlobalPositions CirclePositions(const CirclePoint& point);
// The step of each position while the cursor lies outside the ellipse in that direction.
[[nodiscard]] GlobalPositions CircleNudge(double hue);
// Where the circle marks the colour of the positions; false for a grey (no hue).
[[nodiscard]] bool CircleMarkOffset(const GlobalPositions& positions, double rx, double ry, int* x,
                                    int* y);

// The sensitivity chosen by the cursor's height within the switch.
[[nodiscard]] GlobalSensitivity SensitivityAtHeight(int y, int height);

}  // namespace vq
