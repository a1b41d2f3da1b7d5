/*
 * Holds the arithmetic and the sample copying behind the bands. The size functions build on one
 * another, from plane row to whole row, sub-band and band, and they rely on a format that
 * IsDeliverableFormat accepts. Orientation has two halves that must agree: OrientedBandRect places
 * the whole band in the turned image, while OrientBandSamples moves the pixels within the band.
 * Nothing here keeps state; the callers own the buffers, and the two copying functions check their
 * sizes before writing.
 */
#include "pipeline/band_layout.h"

#include <algorithm>
#include <cstring>

#include "pipeline/orientation.h"

namespace vq {
namespace {

// Sample access for the three depths; 1-bit samples are single bits, MSB first.
unsigned ReadSample(const std::uint8_t* row, std::int32_t index, int depth) {
  if (depth == 1) {
    // Pixel 10 lies in byte 1 and is shifted down by 5, as bit 7 of a byte is its leftmost pixel.
    return (row[index >> 3] >> (7 - (index & 7))) & 1u;
  }
  if (depth == 16) {
    std::uint16_t value;
    // Copied bytewise because a byte buffer need not be aligned for 16-bit access.
    std::memcpy(&value, row + std::int64_t{index} * 2, 2);
    return value;
  }
  return row[index];
}

void WriteSample(std::uint8_t* row, std::int32_t index, int depth, unsigned value) {
  if (depth == 1) {
    const auto bit = static_cast<std::uint8_t>(0x80u >> (index & 7));
    // Changes the one bit and keeps the other seven pixels of the byte.
    row[index >> 3] =
        static_cast<std::uint8_t>(value != 0 ? row[index >> 3] | bit : row[index >> 3] & ~bit);
  } else if (depth == 16) {
    const auto sample = static_cast<std::uint16_t>(value);
    std::memcpy(row + std::int64_t{index} * 2, &sample, 2);
  } else {
    row[index] = static_cast<std::uint8_t>(value);
  }
}

}  // namespace

// The lower bounds matter as much as the limits: with at least one column and plane, a row has at
// least one byte, and the divisions by row size below cannot divide by zero. One-bit samples are
// accepted with a single plane only.
bool IsDeliverableFormat(const BandFormat& format) {
  const bool depthKnown = format.depth == 1 || format.depth == 8 || format.depth == 16;
  const bool planesKnown = format.planes == 1 || format.planes == 3 || format.planes == 4;
  const bool channelsFit = (format.colourChannels == 1 || format.colourChannels == 3) &&
                           format.colourChannels <= format.planes &&
                           (format.depth != 1 || format.planes == 1);
  return depthKnown && planesKnown && channelsFit && format.rows >= 1 &&
         format.rows <= kLargestHostExtent && format.columns >= 1 &&
         format.columns <= kLargestHostExtent && format.descreenSourceRows >= 0;
}

std::int64_t PlaneRowBytes(std::int32_t columns, int depth) {
  // One-bit rows are rounded up to whole bytes: 10 columns take 2 bytes, against 20 at 16 bits.
  return depth == 1 ? (std::int64_t{columns} + 7) / 8 : std::int64_t{columns} * SampleBytes(depth);
}

std::int64_t BandRowBytes(const BandFormat& format) {
  return std::int64_t{format.planes} * PlaneRowBytes(format.columns, format.depth);
}

std::int32_t RowsPerSubBand(const BandFormat& format) {
  std::int64_t rows = kSubBandRowsGrey / std::max<std::int16_t>(format.colourChannels, 1);
  if (format.descreenSourceRows > 0 && format.rows > format.descreenSourceRows) {
    // Scales the count by the enlargement: 100 rows of a 4000-row image made from 2000 source rows
    // become 200. The product is formed in 64 bits and multiplied first, to lose nothing to
    // rounding.
    rows = rows * format.rows / format.descreenSourceRows;
  }
  const std::int64_t rowBytes = BandRowBytes(format);
  if (rows * rowBytes > kBandByteLimit) {
    // 5000 columns of 16-bit RGB make rows of 30000 bytes; 100 of them pass the limit, so 33 are
    // read at a time.
    rows = kBandByteLimit / rowBytes;
  }
  // Even the widest deliverable row, 32767 columns of four 16-bit planes, takes 262136 bytes and
  // fits three times. The upper bound counts for narrow images, where descreening can scale the
  // rows past the host's range.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(rows, 1, kLargestHostExtent));
}

std::int32_t RowsPerBand(const BandFormat& format) {
  const std::int64_t subBandBytes = std::int64_t{RowsPerSubBand(format)} * BandRowBytes(format);
  // Rounding down keeps sub-bands whole: 300000 bytes each give 3 per band. The result may exceed
  // the rows of a small image; it is a capacity, not a promise.
  const std::int64_t subBands = std::max<std::int64_t>(kBandByteLimit / subBandBytes, 1);
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(subBands * RowsPerSubBand(format), kLargestHostExtent));
}

BandOrientation BandOrientationOf(bool flipHorizontal, bool flipVertical, int quarterTurns) {
  // Bands go out bottom-up exactly when the oriented image's rows start at the bottom.
  const OrientationSwitches s = OrientationSwitchesOf(flipHorizontal, flipVertical, quarterTurns);
  // The values are matched to BandOrientation by position, so its members must keep this order.
  return {s.reverseX, s.reverseY, s.exchange, s.bottomUp};
}

// Reverses along the band axis first and exchanges the axes after that. Of 1000 image rows, a band
// of rows 0 to 100 and columns 0 to 600 moves to 900 to 1000 when reversed; exchanged as well, it
// covers rows 0 to 600 and columns 900 to 1000.
BandRect OrientedBandRect(const BandRect& band, std::int32_t imageRows,
                          const BandOrientation& orientation) {
  BandRect placed = band;
  if (orientation.reverseBands) {
    placed.top = imageRows - band.bottom;
    placed.bottom = placed.top + band.Height();
  }
  if (orientation.exchangeAxes) {
    return {band.left, placed.top, band.right, placed.bottom};
  }
  return placed;
}

// For 1000 columns of 16-bit RGB the strides are 2, 6000 and 2000 bytes. One-bit samples report a
// column stride of 1, although eight pixels share that byte.
BandStrides PlanarStrides(std::int32_t columns, int depth, int planes) {
  const std::int64_t planeBytes = PlaneRowBytes(columns, depth);
  return {static_cast<std::int16_t>(SampleBytes(depth)),
          static_cast<std::int32_t>(planes * planeBytes), static_cast<std::int32_t>(planeBytes)};
}

// Here the next plane is just one sample away: 1000 columns of 8-bit RGB give 3, 3000 and 1.
BandStrides InterleavedStrides(std::int32_t columns, int depth, int planes) {
  const int sample = SampleBytes(depth);
  return {static_cast<std::int16_t>(planes * sample),
          static_cast<std::int32_t>(std::int64_t{columns} * planes * sample), sample};
}

// Works in place and needs at least two planes per row; further planes are skipped by rowBytes and
// stay untouched.
void SwapFirstTwoPlanes(std::span<std::uint8_t> band, std::int32_t rows, std::int64_t planeRowBytes,
                        std::int64_t rowBytes) {
  for (std::int32_t row = 0; row < rows; ++row) {
    std::uint8_t* first = band.data() + row * rowBytes;
    std::swap_ranges(first, first + planeRowBytes, first + planeRowBytes);
  }
}

// Complementing bytes also suits 16-bit samples, since inverting both bytes equals 65535 minus the
// value. An 8-bit 200 becomes 55.
void InvertSamples(std::span<std::uint8_t> samples) {
  for (std::uint8_t& sample : samples) {
    sample = static_cast<std::uint8_t>(~sample);
  }
}

namespace {

// Where a pixel of the band goes in the oriented band: mirrors first, then a clockwise
// quarter turn, which takes (x, y) to column rows - 1 - y of row x.
struct OrientedPlace {
  std::int32_t row;
  std::int32_t column;
};
// `rows` is the height of the band, not of the image. In an exchanged band of 100 rows, pixel x 5
// of row 0 goes to row 5, column 99; OrientedBandRect shifts that to its place in the image.
OrientedPlace Place(std::int32_t x, std::int32_t y, std::int32_t rows, std::int32_t columns,
                    const BandOrientation& orientation) {
  const std::int32_t mx = orientation.mirrorX ? columns - 1 - x : x;
  const std::int32_t my = orientation.mirrorY ? rows - 1 - y : y;
  return orientation.exchangeAxes ? OrientedPlace{mx, rows - 1 - my} : OrientedPlace{my, mx};
}

// 8- and 16-bit samples: each plane row is walked with a fixed step in the destination.
template <typename Sample>
void OrientWholeSamples(const std::uint8_t* band, std::int32_t rows, std::int32_t columns,
                        int planes, const BandOrientation& orientation, std::uint8_t* destination) {
  const std::int32_t outColumns = orientation.exchangeAxes ? rows : columns;
  const std::int64_t outRowSamples = std::int64_t{outColumns} * planes;
  const std::int64_t outPlaneSamples = outColumns;
  // Moving one pixel right in the band moves this far in the destination.
  const std::int64_t step = orientation.exchangeAxes
                                ? (orientation.mirrorX ? -outRowSamples : outRowSamples)
                                : (orientation.mirrorX ? -1 : 1);
  constexpr std::int64_t size = sizeof(Sample);
  for (std::int32_t y = 0; y < rows; ++y) {
    // Only the first pixel of a row is placed; the step leads to the others. Two rows of three
    // pixels, a b c and d e f, exchanged without mirrors: row 0 starts at index 1 and steps by 2,
    // giving d a, e b, f c.
    const OrientedPlace first = Place(0, y, rows, columns, orientation);
    for (int plane = 0; plane < planes; ++plane) {
      const std::uint8_t* from = band + (std::int64_t{y} * planes + plane) * columns * size;
      std::uint8_t* to =
          destination + (first.row * outRowSamples + plane * outPlaneSamples + first.column) * size;
      for (std::int32_t x = 0; x < columns; ++x, from += size, to += step * size) {
        std::memcpy(to, from, sizeof(Sample));
      }
    }
  }
}

// Places every pixel singly, because neighbours in a source byte may land in different bytes or
// rows.
void OrientBits(const std::uint8_t* band, std::int32_t rows, std::int32_t columns, int planes,
                const BandOrientation& orientation, std::uint8_t* destination) {
  const std::int32_t outColumns = orientation.exchangeAxes ? rows : columns;
  const std::int64_t inPlane = PlaneRowBytes(columns, 1);
  const std::int64_t outPlane = PlaneRowBytes(outColumns, 1);
  for (std::int32_t y = 0; y < rows; ++y) {
    for (int plane = 0; plane < planes; ++plane) {
      const std::uint8_t* in = band + (std::int64_t{y} * planes + plane) * inPlane;
      for (std::int32_t x = 0; x < columns; ++x) {
        const OrientedPlace to = Place(x, y, rows, columns, orientation);
        std::uint8_t* out = destination + (std::int64_t{to.row} * planes + plane) * outPlane;
        WriteSample(out, to.column, 1, ReadSample(in, x, 1));
      }
    }
  }
}

}  // namespace

// Source and destination must be separate buffers: pixels are written out of reading order, so
// turning in place would overwrite samples not yet read.
bool OrientBandSamples(std::span<const std::uint8_t> band, std::int32_t rows, std::int32_t columns,
                       int depth, int planes, const BandOrientation& orientation,
                       std::span<std::uint8_t> destination) {
  const std::int32_t outRows = orientation.exchangeAxes ? columns : rows;
  const std::int32_t outColumns = orientation.exchangeAxes ? rows : columns;
  if (std::int64_t(band.size()) < rows * planes * PlaneRowBytes(columns, depth) ||
      std::int64_t(destination.size()) < outRows * planes * PlaneRowBytes(outColumns, depth)) {
    return false;
  }
  if (depth == 1) {
    // The pixel loop never writes the padding bits at a row's end. A buffer reused from the last
    // band would keep old bits there, such as the 6 spare ones of a 10-pixel row.
    std::fill_n(destination.begin(), outRows * planes * PlaneRowBytes(outColumns, 1),
                std::uint8_t{0});
    OrientBits(band.data(), rows, columns, planes, orientation, destination.data());
  } else if (depth == 16) {
    OrientWholeSamples<std::uint16_t>(band.data(), rows, columns, planes, orientation,
                                      destination.data());
  } else {
    OrientWholeSamples<std::uint8_t>(band.data(), rows, columns, planes, orientation,
                                     destination.data());
  }
  return true;
}

namespace {

template <typename Sample>
void InterleaveSamples(const std::uint8_t* band, std::int32_t rows, std::int32_t columns,
                       int planes, std::uint8_t* destination) {
  constexpr std::int64_t size = sizeof(Sample);
  const std::int64_t rowBytes = std::int64_t{columns} * planes * size;
  for (std::int32_t y = 0; y < rows; ++y) {
    for (int plane = 0; plane < planes; ++plane) {
      // Each plane row starts at its own offset within the pixel and advances by a whole pixel: R0
      // R1 G0 G1 B0 B1 becomes R0 G0 B0 R1 G1 B1.
      const std::uint8_t* from = band + y * rowBytes + std::int64_t{plane} * columns * size;
      std::uint8_t* to = destination + y * rowBytes + plane * size;
      for (std::int32_t x = 0; x < columns; ++x, from += size, to += planes * size) {
        std::memcpy(to, from, sizeof(Sample));
      }
    }
  }
}

}  // namespace

bool InterleaveBandPlanes(std::span<const std::uint8_t> band, std::int32_t rows,
                          std::int32_t columns, int depth, int planes,
                          std::span<std::uint8_t> destination) {
  const std::int64_t rowBytes = std::int64_t{columns} * planes * SampleBytes(depth);
  // One-bit pixels are refused because they do not fill whole bytes. Both buffers need the same
  // size, as interleaving only reorders samples within a row.
  if (depth == 1 || std::int64_t(band.size()) < rows * rowBytes ||
      std::int64_t(destination.size()) < rows * rowBytes) {
    return false;
  }
  if (depth == 16) {
    InterleaveSamples<std::uint16_t>(band.data(), rows, columns, planes, destination.data());
  } else {
    InterleaveSamples<std::uint8_t>(band.data(), rows, columns, planes, destination.data());
  }
  return true;
}

}  // namespace vq
