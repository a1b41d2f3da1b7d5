#pragma once
// The band reader of the descreening types without whole-image descreening: the chain
// renders the frame at twice its output size, and each source row pair is averaged to half
// size, the half rows are averaged once more with their neighbours, and the result is
// resampled to the output size (linearly when reducing, by cubic convolution when
// enlarging). The two averages take out the finest detail of a printed screen.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace vq {

// Asks the chain for `rowCount` source rows from `firstRow` into `destination`; sets
// `delivered` and answers true when those rows end the image.
using SourceRowRead =
    std::function<bool(bool endRequest, std::uint8_t* destination, std::int32_t firstRow,
                       std::int32_t rowCount, std::int32_t* delivered)>;

struct ScaledBandShape {
  std::int32_t sourceWidth = 0;  // samples of a source plane row: twice the output width
  std::int32_t sourceRows = 0;   // twice the output height
  std::int32_t outputWidth = 0;
  std::int32_t outputHeight = 0;
  int planes = 1;                 // 1 (grey) or 3, one plane after another in each row
  int depth = 8;                  // 8 or 16
  std::int32_t rowsPerCall = 64;  // the most source rows one call reads
};

// Rows of one or three planes, one plane after another: each pair of `width`-sample rows
// becomes one row of half the width, each sample the truncated mean of a 2 x 2 block.
template <typename T>
void HalveRows(const T* a, const T* b, T* out, std::int32_t width, int planes);
// In place: each sample the truncated mean of its 2 x 2 block with the next row; the last
// takes its left neighbour's new value.
template <typename T>
void AverageRowPair(T* row, const T* next, std::int32_t width, int planes);
// An output row between half rows `a` and `b` at the vertical fraction t, linear both ways.
template <typename T>
void ScaleRowLinear(const T* a, const T* b, T* out, double t, std::int32_t inWidth,
                    std::int32_t outWidth, int planes);
// An output row from four half rows at the vertical fraction t, cubic convolution both ways.
template <typename T>
void ScaleRowCubic(const T* const rows[4], T* out, double t, std::int32_t inWidth,
                   std::int32_t outWidth, int planes);

class ScaledBandReader {
 public:
  explicit ScaledBandReader(const ScaledBandShape& shape);

  // Output rows from `firstOutputRow` (at most `wanted`) into `output`, rows one after another;
  // returns how many were made, which may be fewer when the rows below are not yet read.
  // `lastBand` (in and out) is the chain's end of the image; an end request passes to the
  // chain and drops the held rows. -1 when memory is short.
  [[nodiscard]] std::int32_t ReadScaledBand(bool endRequest, bool* lastBand,
                                            std::span<std::uint8_t> output,
                                            std::int32_t firstOutputRow, std::int32_t wanted,
                                            const SourceRowRead& read);

  [[nodiscard]] std::int64_t SourceRowBytes() const;
  [[nodiscard]] std::int64_t HalfRowBytes() const;
  [[nodiscard]] std::int64_t OutputRowBytes() const;

 private:
  template <typename T>
  [[nodiscard]] std::int32_t Read(bool endRequest, bool* lastBand, std::span<std::uint8_t> output,
                                  std::int32_t firstOutputRow, std::int32_t wanted,
                                  const SourceRowRead& read);

  ScaledBandShape shape_;
  std::int32_t rowsRead_ = 0;  // source rows got from the chain
  std::int32_t held_ = 0;      // half rows kept from the last call
  std::int32_t nextSmooth_ = 0;
  bool oddRow_ = false;  // a source row read without its pair, first in the source buffer
  std::vector<std::uint8_t> source_;
  std::vector<std::uint8_t> half_;
};

}  // namespace vq
