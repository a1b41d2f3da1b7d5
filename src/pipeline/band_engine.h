#pragma once
// Gathers the final image band by band from a BandSource and describes each band as the
// host takes it: its place in the oriented image, its strides and its samples.
#include <cstdint>
#include <span>
#include <vector>

#include "filters/band_sharpening.h"
#include "pipeline/band_layout.h"
#include "pipeline/band_source.h"

namespace vq {

// How the host wants the samples.
enum class HostSampleLayout { Planar, Interleaved };

enum class BandStep { Delivered, Finished, Failed };

class BandEngine {
 public:
  // The format must be deliverable (IsDeliverableFormat).
  BandEngine(const BandFormat& format, const BandOrientation& orientation, HostSampleLayout layout);

  // Takes the buffers; false when memory is short (nothing can be delivered then).
  [[nodiscard]] bool AllocateBuffers();
  void FreeBuffers();

  // Gathers the next band and describes it; Finished once the last band has been handed
  // over; Failed when the source failed (the image is incomplete).
  [[nodiscard]] BandStep Next(BandSource& source, HostBand* band);

  [[nodiscard]] std::int32_t RowsDelivered() const { return nextRow_; }
  [[nodiscard]] const BandFormat& Format() const { return format_; }
  [[nodiscard]] const BandRect& LastBand() const { return lastBand_; }
  // The last band's samples as gathered, in the unoriented image's planar rows (CMYK already
  // inverted for the host); valid until the next call.
  [[nodiscard]] std::span<const std::uint8_t> LastBandSamples() const;
  // Size of the oriented image: the host's rows and columns.
  [[nodiscard]] std::int32_t HostRows() const;
  [[nodiscard]] std::int32_t HostColumns() const;

 private:
  [[nodiscard]] bool ReserveFilterRows(const BandSharpening& sharpening);
  [[nodiscard]] BandStep Gather(BandSource& source, std::int32_t* ready);

  BandFormat format_;
  BandOrientation orientation_;
  HostSampleLayout layout_;
  std::vector<std::uint8_t> band_;
  std::vector<std::uint8_t> output_;
  std::int32_t nextRow_ = 0;  // of the next band delivered
  std::int32_t readRow_ = 0;  // of the next row asked of the source
  bool endOfImage_ = false;
  BandRect lastBand_;
};

}  // namespace vq
