#pragma once
// How the final image is cut into bands for the host and how the samples of a band are
// laid out, re-ordered and re-oriented on their way. A band holds whole rows; each row
// holds its planes one after another (plane rows), with 1-bit rows packed 8 pixels to a
// byte, most significant bit first. Plain data in and out.
#include <cstdint>
#include <span>

namespace vq {

// No band handed to the host is larger than this.
inline constexpr std::int64_t kBandByteLimit = 1'000'000;
// The host's image size has 16-bit fields.
inline constexpr std::int32_t kLargestHostExtent = 32767;

// Rows are gathered in sub-bands of this many rows for one colour channel (fewer for more).
inline constexpr std::int32_t kSubBandRowsGrey = 300;

struct BandFormat {
  std::int32_t rows = 0;  // of the unoriented image
  std::int32_t columns = 0;
  std::int16_t depth = 8;           // bits per sample: 1, 8 or 16
  std::int16_t planes = 3;          // host planes: 1, 3 or 4
  std::int16_t colourChannels = 3;  // channels the processing run produces: 1 or 3
  // Rows of the descreening source when the frame is descreened at twice the size, else 0.
  std::int32_t descreenSourceRows = 0;
};

// Rows and columns within the host's limits, a known depth and a plane count that the
// channels fit into. Everything below assumes it.
[[nodiscard]] bool IsDeliverableFormat(const BandFormat& format);

[[nodiscard]] constexpr int SampleBytes(int depth) { return depth == 16 ? 2 : 1; }
// Bytes of one plane row of `columns` pixels.
[[nodiscard]] std::int64_t PlaneRowBytes(std::int32_t columns, int depth);
// Bytes of one row with all its planes.
[[nodiscard]] std::int64_t BandRowBytes(const BandFormat& format);
// Rows read at a time: 300 for grey, 100 for RGB, scaled for descreening, and fewer when
// so many rows would pass the band limit.
[[nodiscard]] std::int32_t RowsPerSubBand(const BandFormat& format);
// Rows handed over in one band: as many whole sub-bands as fit within the band limit.
[[nodiscard]] std::int32_t RowsPerBand(const BandFormat& format);

// The orientation of a frame as four switches: mirror x, mirror y, exchange the axes (a
// clockwise quarter turn after the mirrors) and place the bands from the bottom upward.
struct BandOrientation {
  bool mirrorX = false;
  bool mirrorY = false;
  bool exchangeAxes = false;
  bool reverseBands = false;
  friend bool operator==(const BandOrientation&, const BandOrientation&) = default;
};
// Any stored number of quarter turns is taken modulo 4.
[[nodiscard]] BandOrientation BandOrientationOf(bool flipHorizontal, bool flipVertical,
                                                int quarterTurns);

// Rectangle in pixels, right and bottom exclusive.
struct BandRect {
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int32_t bottom = 0;
  std::int32_t right = 0;
  [[nodiscard]] std::int32_t Width() const { return right - left; }
  [[nodiscard]] std::int32_t Height() const { return bottom - top; }
  friend bool operator==(const BandRect&, const BandRect&) = default;
};

// Where a band of the unoriented image (`imageRows` high) lies in the oriented image.
[[nodiscard]] BandRect OrientedBandRect(const BandRect& band, std::int32_t imageRows,
                                        const BandOrientation& orientation);

// The strides the host is told for a band: planar rows, or pixels interleaved.
struct BandStrides {
  std::int16_t colBytes = 0;
  std::int32_t rowBytes = 0;
  std::int32_t planeBytes = 0;
};
[[nodiscard]] BandStrides PlanarStrides(std::int32_t columns, int depth, int planes);
[[nodiscard]] BandStrides InterleavedStrides(std::int32_t columns, int depth, int planes);

// A band as the host receives it; `samples` points into the deliverer's buffers and stays
// valid until the next band is gathered.
struct HostBand {
  BandRect rect;  // in the oriented image
  BandStrides strides;
  const std::uint8_t* samples = nullptr;
};

// 8-bit colour rows arrive from the processing run as G, R, B; the host takes R, G, B.
void SwapFirstTwoPlanes(std::span<std::uint8_t> band, std::int32_t rows, std::int64_t planeRowBytes,
                        std::int64_t rowBytes);
// CMYK planes are handed over inverted (the host counts ink, the run counts light).
void InvertSamples(std::span<std::uint8_t> samples);

// Copies a band of planar rows into `destination` as the oriented band: planar rows of
// the oriented width. 1-, 8- and 16-bit samples. False when a buffer is too small.
[[nodiscard]] bool OrientBandSamples(std::span<const std::uint8_t> band, std::int32_t rows,
                                     std::int32_t columns, int depth, int planes,
                                     const BandOrientation& orientation,
                                     std::span<std::uint8_t> destination);

// Interleaves a band of planar 8- or 16-bit rows pixel by pixel. False when a buffer is
// too small or the depth is 1.
[[nodiscard]] bool InterleaveBandPlanes(std::span<const std::uint8_t> band, std::int32_t rows,
                                        std::int32_t columns, int depth, int planes,
                                        std::span<std::uint8_t> destination);

}  // namespace vq
