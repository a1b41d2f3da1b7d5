/*
 * Does the arithmetic behind a page that edits six percentages for each of twelve hue sectors,
 * without drawing or keeping state between calls. Sector numbers form a ring, so column and
 * selection questions are answered modulo twelve. Typed text, strip steps and wheel drags each
 * turn input into new values and share one limit. For the wheel, MakeWheelGeometry derives the
 * measures from the window size; ComponentLine and DragValue then both take that geometry, so a
 * line drawn and a value dragged use the same scale.
 */
#include "colorcorrect/twelve_colour_page.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vq {
namespace {

constexpr double kTurn = 6.2831852;

// The % operator keeps the sign of its left side, so twelve is added before the second remainder:
// -1 becomes 11, and 13 becomes 1.
int Wrap(int sector) { return ((sector % kTwelveSectors) + kTwelveSectors) % kTwelveSectors; }

void Add(SectorValues6 values, int component, int delta) {
  auto& v = values[static_cast<std::size_t>(component)];
  // Widened to 64 bits first, so the sum cannot overflow before it is limited: 990 + 20 gives
  // 1000.
  v = LimitSectorValue(std::int64_t{v} + delta);
}

}  // namespace

int VisibleSector(int first, int column) { return Wrap(first + column); }

std::optional<int> ColumnOfSector(int first, int sector) {
  // The distance from the first column going round the ring. With first = 9, sector 1 gives
  // Wrap(-8) = 4 and is visible, while sector 5 gives 8 and is hidden.
  const int column = Wrap(sector - first);
  return column < kVisibleSectorColumns ? std::optional<int>(column) : std::nullopt;
}

HiddenSelection HiddenSelected(int first, std::span<const std::uint8_t, kTwelveSectors> selection) {
  HiddenSelection hidden;
  // Offsets 0 to 5 are on view. Of the other six, 6 to 8 follow the last column and 9 to 11 are
  // the same as -3 to -1, just before the first.
  for (int k = 0; k < 3; ++k) {
    hidden.left = hidden.left || selection[static_cast<std::size_t>(Wrap(first + 9 + k))] != 0;
    hidden.right = hidden.right || selection[static_cast<std::size_t>(Wrap(first + 6 + k))] != 0;
  }
  return hidden;
}

std::int16_t LimitSectorValue(std::int64_t value) {
  return static_cast<std::int16_t>(
      std::clamp<std::int64_t>(value, -kSectorValueLimit, kSectorValueLimit));
}

// Only spaces at the two ends are dropped; a space inside, as in "- 5", makes the text invalid. A
// comma is turned into a point before conversion, so "-2,5" is read as -2.5 and rounds away from
// zero to -3.
std::optional<std::int16_t> ParseSectorValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t end = text.size();
  while (end > i && text[end - 1] == ' ') --end;
  if (i == end) return std::int16_t{0};
  std::string number;
  if (text[i] == '-' || text[i] == '+') number += text[i++];
  bool point = false;
  bool digits = false;
  for (; i < end; ++i) {
    const char c = text[i];
    // The cast is needed because isdigit is undefined for negative char values other than EOF.
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      number += c;
      digits = true;
    } else if ((c == '.' || c == ',') && !point) {
      number += '.';
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // Rejects a lone sign or decimal point, which pass the loop without supplying a number.
  if (!digits) return std::nullopt;
  const double value = std::strtod(number.c_str(), nullptr);
  // Limited before rounding, because llround has no defined result for a number too large for its
  // return type, which a long row of digits can produce.
  const double limited = std::clamp(value, double{-kSectorValueLimit}, double{kSectorValueLimit});
  return LimitSectorValue(std::llround(limited));
}

int SectorOfHue(double hueFraction) {
  // Rounded to whole degrees first. Each sector reaches 15 degrees to either side of its hue, so
  // sector 0 spans the wrap from 345 to 14. A fraction of 0.25 gives 90 degrees and (90 - 15) / 30
  // + 1 = 3.
  const int h = static_cast<int>(std::floor(hueFraction * 360.0 + 0.5));
  if (h < 15 || h >= 345) return 0;
  return (h - 15) / 30 + 1;
}

int SixSectorOfHue(double hueFraction) {
  // From red anticlockwise: red, yellow, green, cyan, blue, magenta.
  static constexpr std::array<int, 6> kByHue{0, 5, 1, 3, 2, 4};
  const int h = static_cast<int>(std::floor(hueFraction * 360.0 + 0.5));
  if (h < 30 || h > 329) return kByHue[0];
  // The division counts 60-degree steps round the circle, and the table turns that count into the
  // R, G, B, C, M, Y order: 180 degrees gives step 3, cyan, and 60 degrees gives step 1, which is
  // sector 5, yellow.
  return kByHue[static_cast<std::size_t>((h - 30) / 60 + 1)];
}

void StepSector(SectorStrip strip, int sector, int step, SectorValues6 values) {
  const int s = Wrap(sector);
  const int a = step;
  if (strip == SectorStrip::Lightness) {
    static constexpr std::array<std::array<int, 2>, 6> kPairs{{{kCompR, kCompC},
                                                               {kCompY, kCompB},
                                                               {kCompG, kCompM},
                                                               {kCompC, kCompR},
                                                               {kCompB, kCompY},
                                                               {kCompM, kCompG}}};
    // Both components of an opposite pair move by the same amount. Halving the sector number makes
    // an even sector and the odd one after it share a pair.
    for (int component : kPairs[static_cast<std::size_t>(s / 2)]) Add(values, component, a);
    return;
  }
  if (strip == SectorStrip::Saturation) {
    struct Change {
      int component;
      int times;
    };
    // One row per sector, each entry a component and a multiple of the step: sector 0 with step 5
    // lowers R by 5 and raises C by 10. Rows with two changes are filled up with {0, 0}; component
    // 0 is R, so it is the zero multiple that marks an entry as unused.
    static constexpr std::array<std::array<Change, 4>, kTwelveSectors> kTable{{
        {{{kCompR, -1}, {kCompC, 2}, {0, 0}, {0, 0}}},
        {{{kCompR, -1}, {kCompY, -1}, {kCompC, 1}, {kCompB, 1}}},
        {{{kCompY, -2}, {kCompB, 1}, {0, 0}, {0, 0}}},
        {{{kCompY, -1}, {kCompG, -1}, {kCompB, 1}, {kCompM, 1}}},
        {{{kCompG, -1}, {kCompM, 2}, {0, 0}, {0, 0}}},
        {{{kCompG, -1}, {kCompC, -1}, {kCompM, 1}, {kCompR, 1}}},
        {{{kCompC, -2}, {kCompR, 1}, {0, 0}, {0, 0}}},
        {{{kCompC, -1}, {kCompB, -1}, {kCompR, 1}, {kCompY, 1}}},
        {{{kCompB, -1}, {kCompY, 2}, {0, 0}, {0, 0}}},
        {{{kCompB, -1}, {kCompM, -1}, {kCompY, 1}, {kCompG, 1}}},
        {{{kCompM, -2}, {kCompG, 1}, {0, 0}, {0, 0}}},
        {{{kCompM, -1}, {kCompR, -1}, {kCompG, 1}, {kCompC, 1}}},
    }};
    for (const Change& c : kTable[static_cast<std::size_t>(s)]) {
      if (c.times != 0) Add(values, c.component, c.times * a);
    }
    return;
  }
  if (a == 0) return;
  if (s % 2 == 1) {
    // Between two basic hues: one neighbour's component gives way to the other's.
    static constexpr std::array<std::array<int, 2>, 6> kOdd{{{kCompM, kCompG},
                                                             {kCompR, kCompC},
                                                             {kCompY, kCompB},
                                                             {kCompG, kCompM},
                                                             {kCompC, kCompR},
                                                             {kCompB, kCompY}}};
    // Sector 1 with step 5 takes 5 from M and adds 5 to G; a negative step does the reverse.
    const auto& pair = kOdd[static_cast<std::size_t>(s / 2)];
    Add(values, pair[0], -a);
    Add(values, pair[1], a);
    return;
  }
  // A basic hue: its own component P, the neighbour N+ towards positive turning, N- behind.
  static constexpr std::array<std::array<int, 3>, 6> kEven{{{kCompR, kCompY, kCompM},
                                                            {kCompY, kCompG, kCompR},
                                                            {kCompG, kCompC, kCompY},
                                                            {kCompC, kCompB, kCompG},
                                                            {kCompB, kCompM, kCompC},
                                                            {kCompM, kCompR, kCompB}}};
  const auto& e = kEven[static_cast<std::size_t>(s / 2)];
  const int own = e[0];
  // The sign of the step decides which neighbour is moved towards; the amounts below use only its
  // size.
  const int ahead = a > 0 ? e[1] : e[2];
  const int behind = a > 0 ? e[2] : e[1];
  const int p = std::abs(a);
  const bool primary = s % 4 == 0;  // sectors 0, 4 and 8 are R, G and B
  const int ownStep = primary ? p : 2 * p;
  const int otherStep = primary ? 2 * p : p;
  // What an earlier step the other way added is taken back first. From zero, sector 0 with step 5
  // gives R -5 and Y 10; step -5 then finds Y above 0 behind it and returns both to 0. Only with
  // nothing positive behind does the component ahead grow.
  if (values[static_cast<std::size_t>(behind)] > 0) {
    Add(values, own, ownStep);
    Add(values, behind, -otherStep);
  } else {
    Add(values, own, -ownStep);
    Add(values, ahead, otherStep);
  }
}

std::int32_t FullScaleOfZoomStep(std::int32_t step) {
  static constexpr std::array<std::int32_t, 5> kScales{200, 100, 50, 25, 10};
  // The scales are all larger than the step numbers, so a full scale passed in again comes back
  // unchanged.
  return step >= 0 && step < 5 ? kScales[static_cast<std::size_t>(step)] : step;
}

std::int32_t ZoomStepOfFullScale(std::int32_t fullScale) {
  for (std::int32_t step = 0; step < 5; ++step) {
    if (FullScaleOfZoomStep(step) == fullScale) return step;
  }
  return fullScale;
}

WheelPoint PolarPoint(WheelPoint centre, double distance, double degrees) {
  const double angle = degrees * kTurn / 360.0;
  // Screen y grows downwards, so the sine is subtracted: distance 10 at 90 degrees lands 10 pixels
  // above the centre.
  return {centre.x + static_cast<std::int32_t>(std::floor(std::cos(angle) * distance + 0.5)),
          centre.y - static_cast<std::int32_t>(std::floor(std::sin(angle) * distance + 0.5))};
}

int PointAngle(WheelPoint origin, WheelPoint point) {
  const int dx = point.x - origin.x;
  const int dy = origin.y - point.y;
  // Handled apart to avoid dividing by zero; a point on the origin itself counts as 90.
  if (dx == 0) return dy >= 0 ? 90 : 270;
  // The arctangent only covers the right half, so points to the left get another 180. A point 10
  // left and 10 below gives 45 + 180 = 225.
  int angle = static_cast<int>(std::atan(static_cast<double>(dy) / dx) * 360.0 / kTurn + 0.5);
  if (dx < 0) angle += 180;
  if (angle < 0) angle += 360;
  return angle;
}

WheelGeometry MakeWheelGeometry(std::int32_t width, std::int32_t height) {
  // Measures are given for a shorter side of 128 and scaled from there. At 128 the radius is 58,
  // the dot 5 and the usable length 58 - 15 = 43.
  const double scale = std::min(width, height) / 128.0;
  WheelGeometry g;
  g.centre = {width / 2, height / 2};
  g.radius = static_cast<std::int32_t>(58 * scale + 0.5);
  g.dot = static_cast<std::int32_t>(5 * scale + 0.5);
  g.handle = static_cast<std::int32_t>(2 * scale + 0.5);
  g.usable = g.radius - 3 * g.dot;
  return g;
}

int ComponentAngle(int component) {
  static constexpr std::array<int, kSectorComponents> kAngles{0, 120, 240, 180, 300, 60};
  return kAngles[static_cast<std::size_t>(std::clamp(component, 0, kSectorComponents - 1))];
}

std::array<std::uint8_t, 3> SectorDisplayColour(int sector, double saturation) {
  const auto level = [&](double k) {
    // Clamped before the cast, since converting a double outside the byte's range is undefined.
    // Saturation 0 makes every level 255, so all sectors turn white; at 1, level(127) is 128 and
    // sector 1 becomes 255, 128, 0.
    return static_cast<std::uint8_t>(std::clamp(255.0 - k * saturation, 0.0, 255.0));
  };
  const std::uint8_t f = 255;
  const std::uint8_t b = level(255);
  const std::uint8_t h = level(127);
  const std::uint8_t q = level(63);
  const std::uint8_t n = level(91);
  const std::array<std::array<std::uint8_t, 3>, kTwelveSectors> table{{{f, b, b},
                                                                       {f, h, b},
                                                                       {f, f, b},
                                                                       {q, f, b},
                                                                       {b, f, b},
                                                                       {b, f, q},
                                                                       {b, f, f},
                                                                       {b, h, f},
                                                                       {b, b, f},
                                                                       {h, b, f},
                                                                       {f, b, f},
                                                                       {f, b, n}}};
  return table[static_cast<std::size_t>(Wrap(sector))];
}

std::optional<WheelLine> ComponentLine(const WheelGeometry& wheel, int component,
                                       std::int16_t value, std::int32_t fullScale) {
  // Also keeps a zero full scale from reaching the division below.
  if (value == 0 || fullScale <= 0) return std::nullopt;
  const int magnitude = std::abs(int{value});
  // Beyond the full scale the length stops growing and only the dotting shows the excess. With
  // usable 43 and full scale 50, a value of 25 gives 22 pixels and 80 gives the full 43.
  const double length = std::trunc(
      wheel.usable * static_cast<double>(std::min(magnitude, fullScale)) / fullScale + 0.5);
  const double angle = ComponentAngle(component);
  WheelLine line;
  line.dotted = magnitude > fullScale;
  if (value > 0) {
    line.from = PolarPoint(wheel.centre, wheel.dot + 1, angle);
    line.to = PolarPoint(wheel.centre, wheel.dot + 1 + length, angle);
  } else {
    // Negative values grow inwards from the rim, positive ones outwards from the centre dot, both
    // along the component's own direction.
    line.from = PolarPoint(wheel.centre, wheel.radius - wheel.dot - 1, angle);
    line.to = PolarPoint(wheel.centre, wheel.radius - wheel.dot - 1 - length, angle);
  }
  return line;
}

std::int16_t DragValue(const WheelGeometry& wheel, WheelPoint origin, int direction, int sign,
                       WheelPoint cursor, std::int32_t fullScale, std::int16_t startValue) {
  const double dx = cursor.x - origin.x;
  const double dy = cursor.y - origin.y;
  // Distance is counted from the edge of the centre dot, so a cursor on the dot gives 0.
  const int e =
      std::max(0, static_cast<int>(std::floor(std::sqrt(dx * dx + dy * dy) + 0.5)) - wheel.dot);
  const int angle = PointAngle(origin, cursor);
  int off = std::abs(angle - direction) % 360;
  // Takes the shorter way round: directions 350 and 10 differ by 20, not 340.
  off = std::min(off, 360 - off);
  // Away from the direction, a cursor near the origin clears the value, while one a radius or more
  // beyond the dot restores the value from before the drag.
  if (off > 60) return e < wheel.radius ? std::int16_t{0} : startValue;
  if (wheel.usable <= 0) return startValue;
  // The distance is not capped at the usable length, so dragging further exceeds the full scale:
  // with usable 43, scale 50 and sign 1, distance 22 gives 26 and 86 gives 100.
  return LimitSectorValue(static_cast<std::int64_t>(
      std::trunc(sign * static_cast<double>(fullScale) * e / wheel.usable + 0.5)));
}

}  // namespace vq
