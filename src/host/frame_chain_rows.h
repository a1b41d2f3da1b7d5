#pragma once
// The frame rendered through the processing chain as the rows a file writer takes: the run
// over the current source, a descreening type's doubled rendering scaled back, the frame's
// orientation and free angle.
#include <cstdint>
#include <memory>

#include "core/status.h"
#include "formats/image_writer.h"
#include "pipeline/band_layout.h"
#include "pipeline/final_image_rows.h"
#include "pipeline/output_size.h"
#include "prefs/options_record.h"
#include "ui/frame_settings.h"

namespace vq {

class FrameChainRows final : public ImageRowSource {
 public:
  // Opens the chain for `frame` (its output size computed) with `options`. `intermediate`
  // keeps the working space's RGB and the size as it is, for files read back into the chain.
  // Null on failure, with the reason as the writing tells it in `failure`.
  [[nodiscard]] static std::unique_ptr<FrameChainRows> Open(
      const FrameSettings& frame, const OptionsRecord& options, bool intermediate,
      WriterRowLayout layout, FinalImageRows::Progress progress, Status* failure);
  ~FrameChainRows() override;
  FrameChainRows(const FrameChainRows&) = delete;
  FrameChainRows& operator=(const FrameChainRows&) = delete;

  [[nodiscard]] FinalImageRows& Rows();
  [[nodiscard]] const BandFormat& Format() const;
  [[nodiscard]] OutputColourModel Model() const;

  [[nodiscard]] Status ReadBand(std::uint32_t firstRow, std::uint32_t rowCount,
                                std::span<std::uint8_t> rows, std::uint32_t& delivered) override;
  [[nodiscard]] bool Cancelled() const override;

 private:
  struct Parts;
  explicit FrameChainRows(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace vq
