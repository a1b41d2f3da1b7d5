#pragma once
// Curve files of other editors (".acv"): big-endian 16-bit words, a version, a curve count,
// then per curve a point count and that many (output, input) pairs of levels 0..255. Only
// the curves' values at the frame's seven point positions are taken over; the system's own
// curve through the points replaces the file's shape between them.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/status.h"
#include "ui/frame_settings.h"

namespace vq {

inline constexpr std::size_t kCurveFileReadLimit = 1024;  // bytes of a file that are read
// A curve may gain two end points and must stay within what a spline takes.
inline constexpr int kCurveFileMaxPoints = 95;

struct CurveFilePoint {
  std::uint8_t input = 0;
  std::uint8_t output = 0;
};

struct CurveFileCurves {
  // One curve for every channel, or (version 1 with five curves) the composite curve then
  // red, green and blue.
  std::vector<std::vector<CurveFilePoint>> curves;
  [[nodiscard]] bool PerChannel() const { return curves.size() == 4; }
};

// The curves of a file's first bytes; none when the bytes are short, a curve has no point
// or too many, a level lies outside 0..255 or two points share an input.
[[nodiscard]] std::optional<CurveFileCurves> ParseCurveFile(std::span<const std::uint8_t> bytes);

// One curve as a table of 257 entries, flat before its first and after its last point.
[[nodiscard]] std::array<std::uint8_t, 257> BuildCurveFileTable(
    std::span<const CurveFilePoint> points);

// The five shaping values of every block become 0 and each point's output the curve's
// value at its input: a colour channel through its own curve and then the composite one.
void ApplyCurveFile(const CurveFileCurves& curves, FrameSettings* frame);

// Reads the curves of a file, opened for reading only; a file that cannot be read or that
// is damaged leaves the frame as it was and tells why.
[[nodiscard]] Status LoadCurveFile(const char* path, CurveFileCurves* curves);

}  // namespace vq
