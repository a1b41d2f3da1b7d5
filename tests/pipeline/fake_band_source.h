#pragma once
// A processing run stand-in for the band delivery: every sample is a function of its row,
// column and channel, 8-bit colour comes out as G, R, B like the real run's, and it can
// fail or end early after a given row.
#include <cstdint>
#include <cstring>
#include <span>

#include "pipeline/band_layout.h"
#include "pipeline/band_source.h"

namespace vq::testing {

// The sample value of channel `channel` (0 R, 1 G, 2 B, 3 a fourth plane) at (row, column).
inline unsigned ImageSample(std::int32_t row, std::int32_t column, int channel, int depth) {
  const unsigned value = static_cast<unsigned>(row * 7 + column * 13 + channel * 61 + row * column);
  if (depth == 1) {
    return ((row / 3 + column / 5 + channel) & 1u);
  }
  return depth == 16 ? (value * 257u + 3u) & 0xFFFFu : value & 0xFFu;
}

class FakeBandSource final : public BandSource {
 public:
  explicit FakeBandSource(const BandFormat& format) : format_(format) {}

  std::int32_t failAtRow = -1;  // a read that reaches this row fails
  std::int32_t endAtRow = -1;   // the image ends (early) here
  int reads = 0;
  int abandoned = 0;

  void Abandon() override { ++abandoned; }

  SourceRows ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow, std::int32_t rowCount,
                      std::int64_t rowBytes) override {
    ++reads;
    SourceRows result;
    const std::int32_t last = endAtRow >= 0 ? endAtRow : format_.rows;
    for (std::int32_t i = 0; i < rowCount && firstRow + i < last; ++i) {
      const std::int32_t row = firstRow + i;
      if (row == failAtRow) {
        result.failed = true;
        return result;
      }
      WriteRow(rows.data() + i * rowBytes, row);
      ++result.produced;
    }
    result.endOfImage = firstRow + result.produced >= last;
    return result;
  }

  // A fourth plane, as a colour conversion to CMYK would add it.
  bool FinishBand(const BandView& band) override {
    if (format_.planes != 4) {
      return true;
    }
    for (std::int32_t row = band.rect.top; row < band.rect.bottom; ++row) {
      std::uint8_t* plane =
          band.samples.data() + (row - band.rect.top) * band.rowBytes + 3 * band.planeRowBytes;
      for (std::int32_t column = 0; column < format_.columns; ++column) {
        Put(plane, column, ImageSample(row, column, 3, format_.depth));
      }
    }
    return true;
  }

 private:
  void Put(std::uint8_t* plane, std::int32_t column, unsigned value) const {
    if (format_.depth == 1) {
      if (value != 0) {
        plane[column >> 3] =
            static_cast<std::uint8_t>(plane[column >> 3] | (0x80u >> (column & 7)));
      }
    } else if (format_.depth == 16) {
      const auto sample = static_cast<std::uint16_t>(value);
      std::memcpy(plane + column * 2, &sample, 2);
    } else {
      plane[column] = static_cast<std::uint8_t>(value);
    }
  }

  void WriteRow(std::uint8_t* row, std::int32_t y) const {
    const std::int64_t planeBytes = PlaneRowBytes(format_.columns, format_.depth);
    std::memset(row, 0, static_cast<std::size_t>(planeBytes * format_.planes));
    const bool greenFirst = format_.depth == 8 && format_.colourChannels == 3;
    for (int plane = 0; plane < format_.colourChannels; ++plane) {
      const int channel = greenFirst && plane < 2 ? 1 - plane : plane;
      for (std::int32_t x = 0; x < format_.columns; ++x) {
        Put(row + plane * planeBytes, x, ImageSample(y, x, channel, format_.depth));
      }
    }
  }

  BandFormat format_;
};

}  // namespace vq::testing
