#pragma once
// The rules of the twelve-colour page: which sectors its six columns show, how a typed
// value is read, the sector of a picked hue, the strips' steps and the colour wheel's
// geometry. Values are percentages per sector and component (R, G, B, C, M, Y).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "colorcorrect/sector_engines.h"

namespace vq {

inline constexpr int kVisibleSectorColumns = 6;
// Values stay within this many percent, so that six components at full measure still add
// up inside the engines' 16-bit sums.
inline constexpr std::int16_t kSectorValueLimit = 1000;

enum SectorComponent : int { kCompR, kCompG, kCompB, kCompC, kCompM, kCompY };
using SectorValues6 = std::span<std::int16_t, kSectorComponents>;

// The sector shown by column 0..5 when `first` is the first visible one.
[[nodiscard]] int VisibleSector(int first, int column);
// The column that shows the sector, none when it is hidden.
[[nodiscard]] std::optional<int> ColumnOfSector(int first, int sector);
// Whether a selected sector lies hidden to the left (the three before the columns) or to
// the right (the three after them).
struct HiddenSelection {
  bool left = false;
  bool right = false;
};
[[nodiscard]] HiddenSelection HiddenSelected(
    int first, std::span<const std::uint8_t, kTwelveSectors> selection);

// A field's text as a value: empty is 0; digits with one decimal point or comma and a
// leading sign are rounded to the nearest whole percent and kept within the limit; anything
// else is none.
[[nodiscard]] std::optional<std::int16_t> ParseSectorValue(std::string_view text);
[[nodiscard]] std::int16_t LimitSectorValue(std::int64_t value);

// The sector of a hue given as a fraction of the full turn (0 red, in steps of 30 degrees).
[[nodiscard]] int SectorOfHue(double hueFraction);
// The same among the six sectors red, green, blue, cyan, magenta, yellow (0..5), each
// 60 degrees wide around its hue.
[[nodiscard]] int SixSectorOfHue(double hueFraction);

enum class SectorStrip { Lightness, Saturation, Hue };
// Applies a step of the strip to one sector's six values (each kept within the limit).
void StepSector(SectorStrip strip, int sector, int step, SectorValues6 values);

// Full scale at the wheel's rim for zoom steps 0..4; other values pass unchanged.
[[nodiscard]] std::int32_t FullScaleOfZoomStep(std::int32_t step);
[[nodiscard]] std::int32_t ZoomStepOfFullScale(std::int32_t fullScale);

struct WheelPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};
// The point at a distance and angle (degrees, anticlockwise from the right; screen y down).
[[nodiscard]] WheelPoint PolarPoint(WheelPoint centre, double distance, double degrees);
// The direction of the point seen from the origin, in whole degrees 0..359.
[[nodiscard]] int PointAngle(WheelPoint origin, WheelPoint point);

struct WheelGeometry {
  WheelPoint centre;
  std::int32_t radius = 0;  // the disc
  std::int32_t dot = 0;     // the centre and rim dots
  std::int32_t handle = 0;  // the value handles
  std::int32_t usable = 0;  // the length that stands for the full scale
};
[[nodiscard]] WheelGeometry MakeWheelGeometry(std::int32_t width, std::int32_t height);
// The direction of a component on the wheel, in degrees.
[[nodiscard]] int ComponentAngle(int component);
// The sector's display colour at saturation 0..1, as red, green, blue.
[[nodiscard]] std::array<std::uint8_t, 3> SectorDisplayColour(int sector, double saturation);

// A value line: from `from` to `to`, ending in a handle; dotted beyond the full scale.
struct WheelLine {
  WheelPoint from;
  WheelPoint to;
  bool dotted = false;
};
[[nodiscard]] std::optional<WheelLine> ComponentLine(const WheelGeometry& wheel, int component,
                                                     std::int16_t value, std::int32_t fullScale);

// The value a drag from the origin along `direction` gives at the cursor: 0 or the
// starting value outside +-60 degrees, else sign x scale x distance / usable length.
[[nodiscard]] std::int16_t DragValue(const WheelGeometry& wheel, WheelPoint origin, int direction,
                                     int sign, WheelPoint cursor, std::int32_t fullScale,
                                     std::int16_t startValue);

}  // namespace vq
