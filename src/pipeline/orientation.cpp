/*
 * Reduces flips and quarter turns to three switches (reverse x, reverse y, exchange) and applies
 * them to rectangles, points and bitmap rows. A setting becomes a table row, the row becomes
 * switches, and the geometry and pixel functions take those switches. Going to oriented space,
 * both reversals come before the exchange; the way back undoes them in the opposite order. The
 * preview's setting also travels through an 8-byte record in the device store. The free-angle and
 * fitting functions stand apart from the table.
 */
#include "pipeline/orientation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "core/byte_order.h"
#include "core/fixed_point.h"
#include "ui/pixel_rows.h"

namespace vq {
namespace {

constexpr double kPi = 3.141592653589793;

// Bytes 0..2 of the stored table (reverse x, reverse y, exchange); byte 3 is derived.
constexpr std::uint8_t kOrientationTable[kOrientationCount][3] = {
    {0, 0, 0}, {0, 0, 1}, {1, 1, 0}, {1, 1, 1},  // no flip, turns 0..3
    {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 1, 1},  // vertical flip
    {1, 0, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1},  // horizontal flip
    {1, 1, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 1},  // both flips
};

// The remainder of a negative number is negative in C++, hence the second step: -1 gives 3, and 7
// gives 3 as well.
int NormaliseTurns(int turns) { return ((turns % 4) + 4) % 4; }

// Mirrors the rectangle inside the bounds: in 0..100, 10..30 becomes 70..90. The width is taken
// first because left is overwritten before right is set. Applying it twice restores the rectangle,
// which UnorientRect relies on.
void ReverseX(IntRect* r, const IntRect& b) {
  const std::int32_t w = r->right - r->left;
  r->left = b.right + b.left - r->right;
  r->right = r->left + w;
}

void ReverseY(IntRect* r, const IntRect& b) {
  const std::int32_t h = r->bottom - r->top;
  r->top = b.bottom + b.top - r->bottom;
  r->bottom = r->top + h;
}

}  // namespace

// The flips act on the already turned picture. A horizontal flip with one turn is row 8 + 1 = 9,
// which holds reverse y and exchange, not reverse x, because the turn has swapped the axes.
int OrientationRow(bool flipHorizontal, bool flipVertical, int quarterTurns) {
  return (flipHorizontal ? 8 : 0) + (flipVertical ? 4 : 0) + NormaliseTurns(quarterTurns);
}

int OrientationIndex(bool flipHorizontal, bool flipVertical, int quarterTurns) {
  return OrientationRow(flipHorizontal, flipVertical, quarterTurns) * 4;
}

// Any row is wrapped into the table, negative ones too: -1 reads row 15, which has only the
// exchange set and so gives bottomUp true.
OrientationSwitches SwitchesForRow(int row) {
  const auto& bytes =
      kOrientationTable[((row % kOrientationCount) + kOrientationCount) % kOrientationCount];
  const bool reverseY = bytes[1] != 0;
  const bool exchange = bytes[2] != 0;
  return {bytes[0] != 0, reverseY, exchange, reverseY != exchange};
}

OrientationSwitches OrientationSwitchesOf(bool flipHorizontal, bool flipVertical,
                                          int quarterTurns) {
  return SwitchesForRow(OrientationRow(flipHorizontal, flipVertical, quarterTurns));
}

OrientationSwitches FrameOrientationSwitches(const FrameSettings& frame) {
  return OrientationSwitchesOf(frame.flipHorizontal != 0, frame.flipVertical != 0,
                               frame.quarterTurns);
}

bool FrameSwapsAxes(const FrameSettings& frame) { return FrameOrientationSwitches(frame).exchange; }

void PreviewOrientation::Set(bool horizontal, bool vertical, int turns) {
  flipHorizontal = horizontal;
  flipVertical = vertical;
  // Reduced to 0..3 before the cast, so no turn count is cut off by the 16 bits.
  quarterTurns = static_cast<std::int16_t>(NormaliseTurns(turns));
  setMarker = 1;
}

bool PreviewOrientation::ToggleFlip() {
  flipHorizontal = !flipHorizontal;
  return flipHorizontal;
}

int PreviewOrientation::TurnQuarter() {
  // Goes from 3 back to 0, and also brings a value written straight into the field back into
  // range.
  quarterTurns = static_cast<std::int16_t>(NormaliseTurns(quarterTurns + 1));
  return quarterTurns;
}

OrientationSwitches PreviewOrientation::Switches() const {
  return OrientationSwitchesOf(flipHorizontal, flipVertical, quarterTurns);
}

// The marker written is the constant 1, whatever setMarker holds.
std::array<std::uint8_t, kPreviewOrientationRecordSize> EncodePreviewOrientation(
    const PreviewOrientation& orientation) {
  const auto turns = static_cast<std::uint16_t>(orientation.quarterTurns);
  return {1,
          0,
          0,
          0,
          static_cast<std::uint8_t>(orientation.flipHorizontal ? 1 : 0),
          static_cast<std::uint8_t>(orientation.flipVertical ? 1 : 0),
          static_cast<std::uint8_t>(turns & 0xFF),
          static_cast<std::uint8_t>(turns >> 8)};
}

bool DecodePreviewOrientation(std::span<const std::uint8_t> record,
                              PreviewOrientation* orientation) {
  // Reset first, so that both early returns leave a defined orientation.
  orientation->Set(false, false, 0);
  // The size is checked before any byte is read; the fixed offsets below depend on it.
  if (record.size() != kPreviewOrientationRecordSize) {
    return false;
  }
  if (ReadLe32(record.data()) != 1) {
    return false;
  }
  // Signed, so stored bytes FF FF read as -1, which Set turns into 3.
  const auto turns = static_cast<std::int16_t>(ReadLe16(record.data() + 6));
  orientation->Set(record[4] != 0, record[5] != 0, turns);
  return true;
}

namespace {

constexpr FourCC kPreviewOrientationType = MakeFourCC("PvOt");
constexpr char kPreviewOrientationName[] = "pPreviewOrientation";

}  // namespace

bool LoadPreviewOrientation(ResourceFile deviceStore, PreviewOrientation* orientation) {
  std::uint32_t size = 0;
  std::array<std::uint8_t, kPreviewOrientationRecordSize> record{};
  // The size must match before the read, because the buffer holds exactly one record. The first
  // record is taken by index, whatever its id.
  if (CountRecords(deviceStore, kPreviewOrientationType) < 1 ||
      !GetIndRecordSize(deviceStore, kPreviewOrientationType, 1, &size) ||
      size != kPreviewOrientationRecordSize ||
      !ReadIndRecord(deviceStore, kPreviewOrientationType, 1, record.data(),
                     static_cast<std::uint32_t>(record.size()))) {
    orientation->Set(false, false, 0);
    return false;
  }
  return DecodePreviewOrientation(record, orientation);
}

bool StorePreviewOrientation(ResourceFile deviceStore, const PreviewOrientation& orientation) {
  const auto record = EncodePreviewOrientation(orientation);
  if (!AddRecord(deviceStore, kPreviewOrientationType, kFirstRecordId, record.data(),
                 static_cast<std::uint32_t>(record.size()), kPreviewOrientationName)) {
    return false;
  }
  bool ok = true;
  std::vector<RecordSummary> records;
  if (ListRecords(deviceStore, kPreviewOrientationType, &records)) {
    for (const RecordSummary& r : records) {
      if (r.id != kFirstRecordId) {
        // The delete stands before `ok`, so one failure does not keep the remaining records from
        // being tried. Loading goes by index, so a record left under another id might be the one
        // read.
        ok = DeleteRecord(deviceStore, kPreviewOrientationType, r.id) && ok;
      }
    }
  }
  return ok;
}

// Keeps the top left corner: {10, 20, 40, 30} becomes {10, 20, 20, 50}.
void SwapRectExtent(IntRect* rect) {
  const std::int32_t w = rect->right - rect->left;
  const std::int32_t h = rect->bottom - rect->top;
  rect->right = rect->left + h;
  rect->bottom = rect->top + w;
}

// Unlike SwapRectExtent this swaps the corner as well, mirroring in the main diagonal: {10, 20,
// 40, 30} becomes {20, 10, 30, 40}.
void TransposeRect(IntRect* rect) {
  const std::int32_t w = rect->right - rect->left;
  const std::int32_t h = rect->bottom - rect->top;
  std::swap(rect->left, rect->top);
  rect->right = rect->left + h;
  rect->bottom = rect->top + w;
}

// Swaps the extents for odd turns, then shifts the result. Turns are not reduced here: anything
// but 1, 2 or 3 leaves the rectangle as it is.
void TurnRectQuarter(IntRect* rect, int turns) {
  if (turns == 1 || turns == 3) {
    SwapRectExtent(rect);
  }
  // Measured after the swap, so for odd turns w is the old height. With one turn {10, 20, 40, 30}
  // is first {10, 20, 20, 50}, then moves right by h = 30 to {40, 20, 50, 50}.
  const std::int32_t w = rect->right - rect->left;
  const std::int32_t h = rect->bottom - rect->top;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  switch (turns) {
    case 1:
      dx = h;
      break;
    case 2:
      dx = w;
      dy = h;
      break;
    case 3:
      dy = w;
      break;
    default:
      return;
  }
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
}

// Both `r` and `b` are in unoriented space; the result lies in the oriented one, which shares the
// top left corner of `b`.
IntRect OrientRect(IntRect r, const IntRect& b, const OrientationSwitches& s) {
  if (s.reverseX) {
    ReverseX(&r, b);
  }
  if (s.reverseY) {
    ReverseY(&r, b);
  }
  // A clockwise turn: the distance from the bottom edge becomes the distance from the left. In
  // bounds {0, 0, 100, 50}, {10, 5, 30, 15} becomes {35, 10, 45, 30}.
  if (s.exchange) {
    const std::int32_t w = r.right - r.left;
    const std::int32_t h = r.bottom - r.top;
    const std::int32_t left = b.left + b.bottom - r.bottom;
    const std::int32_t top = b.top + r.left - b.left;
    r = {left, top, left + h, top + w};
  }
  return r;
}

// Inverse of OrientRect. `b` is still the unoriented bounds, not the turned ones.
IntRect UnorientRect(IntRect r, const IntRect& b, const OrientationSwitches& s) {
  if (s.exchange) {
    const std::int32_t w = r.right - r.left;
    const std::int32_t h = r.bottom - r.top;
    // The right edge of the turned bounds, whose width is the height of `b`. For bounds {0, 0,
    // 100, 50} it is 50, and {35, 10, 45, 30} goes back to {10, 5, 30, 15}.
    const std::int32_t exchangedRight = b.left + (b.bottom - b.top);
    const std::int32_t left = b.left + r.top - b.top;
    const std::int32_t top = b.top + exchangedRight - r.right;
    r = {left, top, left + h, top + w};
  }
  if (s.reverseY) {
    ReverseY(&r, b);
  }
  if (s.reverseX) {
    ReverseX(&r, b);
  }
  return r;
}

// The point is handled as a 1 x 1 rectangle so that it stays a pixel inside the bounds: reversed
// in a width of 100, x = 0 becomes 99, not 100.
PixelPoint OrientPoint(PixelPoint p, const IntRect& b, const OrientationSwitches& s) {
  const IntRect r = OrientRect({p.x, p.y, p.x + 1, p.y + 1}, b, s);
  return {r.left, r.top};
}

PixelPoint UnorientPoint(PixelPoint p, const IntRect& b, const OrientationSwitches& s) {
  const IntRect r = UnorientRect({p.x, p.y, p.x + 1, p.y + 1}, b, s);
  return {r.left, r.top};
}

PixelPoint RotatePointAboutCentre(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                                  std::int32_t dx, std::int32_t dy, float angle) {
  // With y growing downward, a positive angle turns anticlockwise on the screen: pi / 2 takes (cx
  // + 1, cy) to (cx, cy - 1).
  const float s = std::sin(-angle);
  const float c = std::cos(-angle);
  const float ex = static_cast<float>(x - cx);
  const float ey = static_cast<float>(y - cy);
  const float u = ex * c - ey * s;
  const float v = ex * s + ey * c;
  // Round half up on both sides of the centre, so that angle 0 keeps every point.
  return {cx + dx + static_cast<std::int32_t>(std::floor(u + 0.5f)),
          cy + dy + static_cast<std::int32_t>(std::floor(v + 0.5f))};
}

// Zero points along positive y and the angle grows toward positive x, so (1, 0) seen from the
// origin is pi / 2 and (0, -1) is pi. Results run from -pi / 2 to 3 pi / 2, not 0 to 2 pi.
double BearingRadians(double x, double y, double cx, double cy) {
  const double dx = x - cx;
  const double dy = y - cy;
  const double d = std::sqrt(dx * dx + dy * dy);
  // A point on the centre has no direction; 0 avoids dividing zero by zero.
  const double b = d != 0.0 ? std::asin(dx / d) : 0.0;
  return dy < 0.0 ? kPi - b : b;
}

double BearingDegrees(double x, double y, double cx, double cy) {
  return BearingRadians(x, y, cx, cy) * 180.0 / kPi;
}

PointD RotatePointDegrees(double x, double y, double degrees, double cx, double cy) {
  // Returns the exact input, free of the rounding of the trigonometric route.
  if (degrees == 0.0) {
    return {x, y};
  }
  const double d = std::hypot(x - cx, y - cy);
  const double c = BearingRadians(x, y, cx, cy) + degrees * kPi / 180.0;
  // Sine gives x and cosine gives y because the bearing is measured from the y axis: (0, 1) turned
  // by 90 degrees about the origin lands on (1, 0).
  return {std::sin(c) * d + cx, std::cos(c) * d + cy};
}

IntRect FitOrientedRect(std::int32_t sourceWidth, std::int32_t sourceHeight, const IntRect& target,
                        bool exchange) {
  const auto tw = static_cast<float>(target.right - target.left);
  const auto th = static_cast<float>(target.bottom - target.top);
  const auto sw = static_cast<float>(sourceWidth);
  const auto sh = static_cast<float>(sourceHeight);
  const float rw = exchange ? sw / th : sw / tw;
  const float rh = exchange ? sh / tw : sh / th;
  // The larger ratio sets the scale, so both extents fit. For 200 x 100 in a 100 x 100 target the
  // ratios are 2 and 1, giving 100 x 50.
  const float m = rh < rw ? rw : rh;
  std::int32_t w = 1;
  std::int32_t h = 1;
  // An empty target makes a ratio infinite or not a number, and an empty source makes it 0; the
  // size then stays 1 x 1.
  if (m > 0.0f && std::isfinite(m)) {
    w = std::max(1, AddHalfAndTruncate(sw / m));
    h = std::max(1, AddHalfAndTruncate(sh / m));
  }
  // Sizes were computed on the source's axes; the drawn rectangle has them exchanged, so 100 x 50
  // becomes 50 x 100.
  if (exchange) {
    std::swap(w, h);
  }
  IntRect r{target.left, target.top, target.left + w, target.top + h};
  // Half of the free space, truncated: with 5 spare columns 2 go to the left and 3 to the right.
  const std::int32_t ox = ((target.left + target.right) - (r.left + r.right)) / 2;
  const std::int32_t oy = ((target.top + target.bottom) - (r.top + r.bottom)) / 2;
  return {r.left + ox, r.top + oy, r.right + ox, r.bottom + oy};
}

namespace {

// The row layout of a bitmap of `bitsPerPixel` bits: 1, 8, 16, 24, 32, 48 or 64.
struct BitmapShape {
  // Distance from one row to the next, padding included.
  std::size_t rowBytes = 0;
  // Bytes that hold pixels, without padding.
  std::size_t packedBytes = 0;
};

// Fills the shape only for positive extents and a listed depth; callers must not use it after
// false.
bool ShapeOf(std::size_t size, std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel,
             std::int32_t rowBytes, BitmapShape* shape) {
  constexpr std::int32_t kDepths[] = {1, 8, 16, 24, 32, 48, 64};
  if (width <= 0 || height <= 0 || rowBytes < 0 ||
      std::find(std::begin(kDepths), std::end(kDepths), bitsPerPixel) == std::end(kDepths)) {
    return false;
  }
  // Rounded up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2.
  shape->packedBytes =
      (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel) + 7) / 8;
  shape->rowBytes = rowBytes == 0 ? shape->packedBytes : static_cast<std::size_t>(rowBytes);
  return shape->rowBytes >= shape->packedBytes &&
         (static_cast<std::size_t>(height) - 1) * shape->rowBytes + shape->packedBytes <= size;
}

// Bit rows are mirrored byte-wise: only rows of whole bytes of pixels can be.
bool CanReverse(std::int32_t width, std::int32_t bitsPerPixel, const OrientationSwitches& s) {
  return !(s.reverseX && bitsPerPixel == 1 && width % 8 != 0);
}

void ReverseInPlace(std::span<std::uint8_t> bits, std::int32_t height, std::int32_t bitsPerPixel,
                    const BitmapShape& s, const OrientationSwitches& switches) {
  std::vector<std::uint8_t> scratch(s.rowBytes);
  if (switches.reverseX) {
    // Row by row, so that the padding at the end of a row stays there.
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
      MirrorRows(bits.data() + y * s.rowBytes, scratch.data(), 1, bitsPerPixel, s.packedBytes,
                 true);
    }
  }
  if (switches.reverseY) {
    FlipRows(bits.data(), scratch.data(), height, s.rowBytes);
  }
}

}  // namespace

bool ReverseBitmapBits(std::span<std::uint8_t> bits, std::int32_t width, std::int32_t height,
                       std::int32_t bitsPerPixel, std::int32_t rowBytes,
                       const OrientationSwitches& switches) {
  BitmapShape s;
  if (!ShapeOf(bits.size(), width, height, bitsPerPixel, rowBytes, &s) ||
      !CanReverse(width, bitsPerPixel, switches)) {
    return false;
  }
  // Reached only after every check has passed, so a false return leaves the bits unchanged.
  ReverseInPlace(bits, height, bitsPerPixel, s, switches);
  return true;
}

// The reversals happen in `bits` itself, so the source is left reversed after a successful call. A
// caller that needs it afterwards must keep a copy.
bool TransformBitmapBits(std::span<std::uint8_t> bits, std::int32_t width, std::int32_t height,
                         std::int32_t bitsPerPixel, std::int32_t rowBytes,
                         const OrientationSwitches& switches, std::span<std::uint8_t> destination,
                         std::int32_t destinationRowBytes) {
  BitmapShape s;
  BitmapShape d;
  const std::int32_t outWidth = switches.exchange ? height : width;
  const std::int32_t outHeight = switches.exchange ? width : height;
  // Both layouts are checked before the first write, the destination with its own exchanged
  // extents, so false leaves both buffers untouched.
  if (!ShapeOf(bits.size(), width, height, bitsPerPixel, rowBytes, &s) ||
      !ShapeOf(destination.size(), outWidth, outHeight, bitsPerPixel, destinationRowBytes, &d) ||
      !CanReverse(width, bitsPerPixel, switches)) {
    return false;
  }
  ReverseInPlace(bits, height, bitsPerPixel, s, switches);
  if (!switches.exchange) {
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
      // Width and depth are equal on both sides here, so the packed lengths are too. Padding in
      // the destination keeps what it held.
      std::memcpy(destination.data() + y * d.rowBytes, bits.data() + y * s.rowBytes, s.packedBytes);
    }
    return true;
  }
  // A clockwise quarter turn into packed rows, then to the destination's row layout.
  // The turn takes the pixels of a row from its byte count, so it is given packed rows.
  std::vector<std::uint8_t> packed;
  const std::uint8_t* rows = bits.data();
  // Rows without padding are turned straight from `bits`; only padded ones cost a copy.
  if (s.rowBytes != s.packedBytes) {
    packed.resize(s.packedBytes * static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
      std::memcpy(packed.data() + y * s.packedBytes, bits.data() + y * s.rowBytes, s.packedBytes);
    }
    rows = packed.data();
  }
  // One row for each source column: a 10 x 3 image of 24 bits gives 10 rows of 9 bytes.
  std::vector<std::uint8_t> turned(d.packedBytes * static_cast<std::size_t>(outHeight));
  RotateRowsIntoColumns(rows, turned.data(), height, bitsPerPixel, width, s.packedBytes, true);
  for (std::size_t y = 0; y < static_cast<std::size_t>(outHeight); ++y) {
    std::memcpy(destination.data() + y * d.rowBytes, turned.data() + y * d.packedBytes,
                d.packedBytes);
  }
  return true;
}

}  // namespace vq
