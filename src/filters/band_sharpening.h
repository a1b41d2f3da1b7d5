#pragma once
// The band filter of the output road: each band the chain produced is sharpened (or freed of
// grain) with the row cores. A row needs K rows above and below, so the last rows of every
// band wait for the next one, and a call returns fewer rows than it was given for every band
// but the last. Over an image the rows returned add up to its height, in order, each filtered
// once from the unfiltered values of its neighbours; the first and last K rows pass as they
// are.
#include <cstdint>
#include <span>
#include <vector>

#include "core/row_ranges.h"
#include "filters/unsharp_mask.h"

namespace vq {

class BandSharpening {
 public:
  // `margin` is the frame's filter margin K (1 to 3); `width` the samples of a plane row;
  // `depth` 8 or 16. `filtered` is false for the types that only pass rows through.
  BandSharpening(const SharpenParams& params, bool filtered, int margin, std::int32_t width,
                 int depth);

  [[nodiscard]] int Margin() const { return margin_; }
  // Rows the band buffer must have room for beyond the rows given.
  [[nodiscard]] std::int32_t ExtraRows() const { return 2 * margin_; }

  // One band of `rows` rows `stride` bytes apart at the start of `band` (which has room for
  // ExtraRows more); `lastBand` when they end the image. Leaves the rows ready for delivery
  // at the start of `band` and their count in `ready`. `SharpenBand` filters the first plane
  // of each row, `SharpenBandPlanar` three planes one after another. False when memory is
  // short or the band does not fit: the image cannot be completed then.
  [[nodiscard]] bool SharpenBand(std::span<std::uint8_t> band, std::int32_t rows,
                                 std::int64_t stride, bool lastBand, std::int32_t* ready,
                                 RowWorkers* workers = nullptr);
  [[nodiscard]] bool SharpenBandPlanar(std::span<std::uint8_t> band, std::int32_t rows,
                                       std::int64_t stride, bool lastBand, std::int32_t* ready,
                                       RowWorkers* workers = nullptr);

 private:
  [[nodiscard]] bool Run(std::span<std::uint8_t> band, std::int32_t rows, std::int64_t stride,
                         bool lastBand, int planes, std::int32_t* ready, RowWorkers* workers);
  void FilterRows(std::uint8_t* band, std::int32_t first, std::int32_t count, std::int64_t stride,
                  std::int32_t blockRows, int planes, SharpenScratch& scratch) const;

  SharpenParams params_;
  bool filtered_;
  int margin_;
  std::int32_t width_;
  int depth_;
  std::int32_t carried_ = 0;  // last rows of the stream kept for the next band
  std::int32_t pending_ = 0;  // of them, those not yet delivered
  std::vector<std::uint8_t> carry_;
  std::vector<std::uint8_t> window_;
};

}  // namespace vq
