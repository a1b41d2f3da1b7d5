#pragma once
// The final image as a file writer takes it: the band engine's oriented bands cut into whole
// rows, top row first. Bands that do not arrive as full-width rows from the top (quarter
// turns, images placed bottom up) are first gathered into a temporary file.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "formats/image_writer.h"
#include "pipeline/band_engine.h"
#include "pipeline/band_source.h"

namespace vq {

// How the writer wants each row's samples.
enum class WriterRowLayout {
  Interleaved,  // pixel by pixel in the file's channel order
  RunPlanes,    // plane rows one after another, in the order the processing run makes them
};

class FinalImageRows final : public ImageRowSource {
 public:
  // `format` must be deliverable with a depth of 8 or 16; `cancelled` is asked between bands.
  FinalImageRows(BandSource& source, const BandFormat& format, const BandOrientation& orientation,
                 WriterRowLayout layout, std::function<bool()> cancelled = {});
  ~FinalImageRows() override;
  FinalImageRows(const FinalImageRows&) = delete;
  FinalImageRows& operator=(const FinalImageRows&) = delete;

  [[nodiscard]] std::uint32_t Width() const { return static_cast<std::uint32_t>(engine_.HostColumns()); }
  [[nodiscard]] std::uint32_t Height() const { return static_cast<std::uint32_t>(engine_.HostRows()); }
  [[nodiscard]] std::size_t RowBytes() const { return rowBytes_; }

  [[nodiscard]] WriteCode ReadBand(std::uint32_t firstRow, std::uint32_t rowCount,
                                   std::span<std::uint8_t> rows, std::uint32_t& delivered) override;
  [[nodiscard]] bool Cancelled() const override { return cancelled_ && cancelled_(); }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  [[nodiscard]] WriteCode NextBand(HostBand* band);
  [[nodiscard]] WriteCode GatherWholeImage();
  // One oriented plane-row band's row `row` written in the writer's layout.
  void ConvertRow(const HostBand& band, std::int32_t row, std::span<std::uint8_t> out) const;

  BandSource& source_;
  BandFormat format_;
  BandEngine engine_;
  WriterRowLayout layout_;
  std::function<bool()> cancelled_;
  bool streams_ = true;       // bands come as whole rows, top to bottom
  bool prepared_ = false;
  std::size_t rowBytes_ = 0;  // of one row in the writer's layout
  // Streaming: the rows of the last band not yet handed out.
  std::vector<std::uint8_t> pending_;
  std::uint32_t pendingFirst_ = 0;
  std::uint32_t pendingRows_ = 0;
  // Gathered: the whole oriented image in the writer's layout.
  std::unique_ptr<std::FILE, FileCloser> gathered_;
};

}  // namespace vq
