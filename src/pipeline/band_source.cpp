/*
 * Cuts a band into smaller bands that share its samples, and keeps one process-wide record of the
 * final image that the run sets and the delivery reads.
 */
#include "pipeline/band_source.h"

#include <algorithm>

namespace vq {
namespace {

FinalImageSource finalImage;

}  // namespace

// Nothing is copied, so the result lives no longer than the band's samples. `first` must lie
// within the band, because the size left after it is an unsigned difference. With top 100, first 8
// and count 16 the new rectangle covers rows 108 to 124.
BandView BandRows(const BandView& band, std::int32_t first, std::int32_t count) {
  BandView rows = band;
  const auto at = static_cast<std::size_t>(first) * static_cast<std::size_t>(band.rowBytes);
  rows.samples = band.samples.subspan(
      at, std::min(band.samples.size() - at,
                   static_cast<std::size_t>(count) * static_cast<std::size_t>(band.rowBytes)));
  rows.rect.top = band.rect.top + first;
  rows.rect.bottom = rows.rect.top + count;
  return rows;
}

void SetFinalImageSource(const FinalImageSource& source) { finalImage = source; }
const FinalImageSource& CurrentFinalImageSource() { return finalImage; }

}  // namespace vq
