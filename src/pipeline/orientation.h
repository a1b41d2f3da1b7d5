#pragma once
// Orientation of the preview and of each frame: horizontal and vertical flips plus clockwise
// quarter turns, the 16-row table that turns them into three drawing switches, and the
// mappings of rectangles and points between unoriented (the image's own axes) and oriented
// space. "Exchange the axes" is a clockwise quarter turn inside the bounds, not a transpose.
#include <array>
#include <cstdint>
#include <span>

#include "core/resource_file.h"
#include "core/short_rect.h"
#include "ui/frame_settings.h"

namespace vq {

struct PixelPoint {
  std::int32_t x;
  std::int32_t y;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// The three switches of one orientation, applied in this order: reverse x, reverse y, then
// exchange (turn clockwise). `bottomUp` is reverseY XOR exchange: the host delivery places
// the bands of the oriented image from the bottom upward when it is set.
struct OrientationSwitches {
  bool reverseX;
  bool reverseY;
  bool exchange;
  bool bottomUp;
  friend bool operator==(const OrientationSwitches&, const OrientationSwitches&) = default;
};

inline constexpr int kOrientationCount = 16;

// Row index of an orientation: horizontal flip x 8 + vertical flip x 4 + turns; the byte
// offset in the stored table is four times that (`OrientationIndex`). Turns outside 0..3
// are reduced modulo 4, so a damaged record never reaches outside the table.
[[nodiscard]] int OrientationRow(bool flipHorizontal, bool flipVertical, int quarterTurns);
[[nodiscard]] int OrientationIndex(bool flipHorizontal, bool flipVertical, int quarterTurns);
[[nodiscard]] OrientationSwitches SwitchesForRow(int row);
[[nodiscard]] OrientationSwitches OrientationSwitchesOf(bool flipHorizontal, bool flipVertical,
                                                        int quarterTurns);
// Byte 2 of the row of the frame's own orientation.
[[nodiscard]] bool FrameSwapsAxes(const FrameSettings& frame);
[[nodiscard]] OrientationSwitches FrameOrientationSwitches(const FrameSettings& frame);

// The process-wide preview orientation and its stored record ('PvOt' 128
// "pPreviewOrientation", 8 bytes little-endian: marker int32 1, two flag bytes, int16 turns).
struct PreviewOrientation {
  std::int32_t setMarker = 0;
  bool flipHorizontal = false;  // reverses x
  bool flipVertical = false;    // reverses y
  std::int16_t quarterTurns = 0;

  void Set(bool horizontal, bool vertical, int turns);
  bool ToggleFlip();  // returns the new horizontal flip
  int TurnQuarter();  // (turns + 1) mod 4, returned
  [[nodiscard]] OrientationSwitches Switches() const;
  [[nodiscard]] bool SwapsAxes() const { return Switches().exchange; }
};

inline constexpr std::size_t kPreviewOrientationRecordSize = 8;
[[nodiscard]] std::array<std::uint8_t, kPreviewOrientationRecordSize> EncodePreviewOrientation(
    const PreviewOrientation& orientation);
// False (and every value 0, the marker 1) unless the record is 8 bytes with the marker 1.
[[nodiscard]] bool DecodePreviewOrientation(std::span<const std::uint8_t> record,
                                            PreviewOrientation* orientation);

// The preview orientation of the device store. A missing, short or unmarked record gives
// no orientation (all 0, the marker 1) and false.
[[nodiscard]] bool LoadPreviewOrientation(ResourceFile deviceStore,
                                          PreviewOrientation* orientation);
// Writes the record first and only then removes any other 'PvOt' records, so that a failed
// write keeps the stored orientation.
[[nodiscard]] bool StorePreviewOrientation(ResourceFile deviceStore,
                                           const PreviewOrientation& orientation);

// Rectangle geometry.
void SwapRectExtent(IntRect* rect);
void TransposeRect(IntRect* rect);
void TurnRectQuarter(IntRect* rect, int turns);
[[nodiscard]] IntRect OrientRect(IntRect rect, const IntRect& bounds,
                                 const OrientationSwitches& switches);
[[nodiscard]] IntRect UnorientRect(IntRect rect, const IntRect& bounds,
                                   const OrientationSwitches& switches);
[[nodiscard]] PixelPoint OrientPoint(PixelPoint point, const IntRect& bounds,
                                     const OrientationSwitches& switches);
[[nodiscard]] PixelPoint UnorientPoint(PixelPoint point, const IntRect& bounds,
                                       const OrientationSwitches& switches);

// The point turned by minus `angle` (radians, single precision) about (cx, cy), plus (dx, dy).
[[nodiscard]] PixelPoint RotatePointAboutCentre(std::int32_t x, std::int32_t y, std::int32_t cx,
                                                std::int32_t cy, std::int32_t dx, std::int32_t dy,
                                                float angle);
// Direction of (x, y) seen from (cx, cy): asin(dx / d), mirrored to pi - b when dy < 0.
[[nodiscard]] double BearingRadians(double x, double y, double cx, double cy);
[[nodiscard]] double BearingDegrees(double x, double y, double cx, double cy);
[[nodiscard]] PointD RotatePointDegrees(double x, double y, double degrees, double cx, double cy);

// The rectangle into which the fitted drawing members show a source of the given size inside
// `target`: the aspect is kept (with exchange the source's extents are compared with the
// target's exchanged ones), at least 1 x 1, drawn with exchanged extents when `exchange` is
// set, and centred on the target.
[[nodiscard]] IntRect FitOrientedRect(std::int32_t sourceWidth, std::int32_t sourceHeight,
                                      const IntRect& target, bool exchange);

// Rows of pixels of 1, 8, 16, 24, 32, 48 or 64 bits (interleaved): reverse x and reverse y
// in place, then with exchange a clockwise quarter turn into `destination` (width and
// height exchanged, rows of `destinationRowBytes`), else a plain copy. Row bytes of 0 mean
// ceil(width x bits / 8). False when the depth is not one of these (1-bit rows: widths in
// whole bytes only) or a buffer is too small.
[[nodiscard]] bool TransformBitmapBits(std::span<std::uint8_t> bits, std::int32_t width,
                                       std::int32_t height, std::int32_t bitsPerPixel,
                                       std::int32_t rowBytes, const OrientationSwitches& switches,
                                       std::span<std::uint8_t> destination,
                                       std::int32_t destinationRowBytes);
// Reverse x and reverse y in place (the exchange switch is ignored).
[[nodiscard]] bool ReverseBitmapBits(std::span<std::uint8_t> bits, std::int32_t width,
                                     std::int32_t height, std::int32_t bitsPerPixel,
                                     std::int32_t rowBytes, const OrientationSwitches& switches);

}  // namespace vq
