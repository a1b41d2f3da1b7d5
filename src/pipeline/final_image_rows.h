#pragma once
// The final image as a file writer takes it: the band engine's oriented bands cut into whole
// rows, top row first. Bands that do not arrive as full-width rows from the top (quarter
// turns, images placed bottom up) are first gathered into a temporary file.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "formats/image_writer.h"
#include "pipeline/band_engine.h"
#include "pipeline/band_source.h"
#include "pipeline/rotated_delivery.h"

namespace vq {

// How the writer wants each row's samples.
enum class WriterRowLayout {
  Interleaved,  // pixel by pixel in the file's channel order
  RunPlanes,    // plane rows one after another, in the order the processing run makes them
};

// A frame turned by a free angle: the oriented image, read over the frame's area, is
// gathered whole and turned upright tile by tile into the frame's own extent, as the host
// receives it.
struct FreeRotation {
  TileRotator* rotator = nullptr;
  float angle = 0.0f;  // radians
  // The extents of the image read (the frame's area) and of the frame upright, in frame units.
  double unrotatedWidth = 0;
  double unrotatedHeight = 0;
  double rotatedWidth = 0;
  double rotatedHeight = 0;
};

class FinalImageRows final : public ImageRowSource {
 public:
  // Told between bands how many of the oriented image's rows (or, while a turned image is
  // gathered, of its area's rows) are done; true stops the rows as cancelled.
  using Progress = std::function<bool(std::int64_t done, std::int64_t total)>;

  // `format` must be deliverable; 1-bit line art comes as packed rows, and is refused when
  // turned (its bands would be columns).
  FinalImageRows(BandSource& source, const BandFormat& format, const BandOrientation& orientation,
                 WriterRowLayout layout, Progress progress = {});
  // The same turned by the free angle; Width and Height are those of the turned image, 0
  // when its size is beyond what the output can hold.
  FinalImageRows(BandSource& source, const BandFormat& format, const BandOrientation& orientation,
                 WriterRowLayout layout, const FreeRotation& rotation, Progress progress = {});
  ~FinalImageRows() override;
  FinalImageRows(const FinalImageRows&) = delete;
  FinalImageRows& operator=(const FinalImageRows&) = delete;

  [[nodiscard]] std::uint32_t Width() const { return static_cast<std::uint32_t>(size_.columns); }
  [[nodiscard]] std::uint32_t Height() const { return static_cast<std::uint32_t>(size_.rows); }
  [[nodiscard]] std::size_t RowBytes() const { return rowBytes_; }

  [[nodiscard]] Status ReadBand(std::uint32_t firstRow, std::uint32_t rowCount,
                                std::span<std::uint8_t> rows, std::uint32_t& delivered) override;
  [[nodiscard]] bool Cancelled() const override;

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  [[nodiscard]] Status NextBand(HostBand* band);
  [[nodiscard]] std::size_t RowBytesOf(std::int32_t columns) const;
  [[nodiscard]] Status GatherWholeImage();
  [[nodiscard]] Status GatherTurnedImage();
  // Writes rows of a band in the writer's layout at their place in the gathered file.
  [[nodiscard]] bool PlaceBand(const HostBand& band);
  // One oriented plane-row band's row `row` written in the writer's layout.
  void ConvertRow(const HostBand& band, std::int32_t row, std::span<std::uint8_t> out) const;

  BandSource& source_;
  BandFormat format_;
  BandEngine engine_;
  WriterRowLayout layout_;
  std::optional<FreeRotation> rotation_;
  ImageSize size_;  // of the image the writer receives
  Progress progress_;
  std::int64_t done_ = 0;  // rows handed out, or rows of the area gathered
  bool streams_ = true;    // bands come as whole rows, top to bottom
  bool exchangesAxes_ = false;
  bool prepared_ = false;
  std::size_t rowBytes_ = 0;  // of one row in the writer's layout
  // Streaming: the last band, and its rows not yet handed out.
  HostBand pending_;
  std::uint32_t pendingFirst_ = 0;
  std::uint32_t pendingRows_ = 0;
  // Gathered: the whole oriented image in the writer's layout.
  std::unique_ptr<std::FILE, FileCloser> gathered_;
};

}  // namespace vq
