#pragma once
// The final image read in several passes and delivered merged: each pass is a complete band
// source of the same frame, read and finished into its pass file before the first merged
// row is handed on; the pass files go when the image is delivered or abandoned.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "pipeline/band_source.h"
#include "pipeline/tone_transfer.h"
#include "retouch/multiscan.h"
#include "ui/frame_settings.h"

namespace vq {

// Whether the frame is read in several passes: a multi-sampling or exposure-merge setting
// on a frame of at least 8 bits.
[[nodiscard]] bool IsMultiscanEnabled(const FrameSettings& frame);

// What the source can read again: exposures to merge, and the pass counts of its
// multi-sampling settings (by the frame's index, 0 first). An image file offers neither.
struct MultiscanOffer {
  bool exposures = false;
  std::span<const std::int32_t> samplingPasses;
};
// The passes of the frame's run: 4 or 2 exposures to merge, else the source's passes for
// its multi-sampling setting; 0 (one plain reading) when the source offers none.
[[nodiscard]] int MultiscanPassCount(const FrameSettings& frame, const MultiscanOffer& offer);

// Where the passes come from: the frame opened through the processing chain once per pass.
class MultiscanPasses {
 public:
  virtual ~MultiscanPasses() = default;
  // The bands of pass `pass` (0 first, the least exposed); null when it cannot be opened.
  [[nodiscard]] virtual BandSource* OpenPass(int pass) = 0;
  virtual void ClosePass() = 0;
  // The chain's marks of the rows last read (one byte a sample, 255: clipped before its
  // division); empty when it marks none.
  [[nodiscard]] virtual std::span<const std::uint8_t> ClipMarks() const { return {}; }
  [[nodiscard]] virtual bool Cancelled() { return false; }
};

class MultiscanBands final : public BandSource {
 public:
  explicit MultiscanBands(std::filesystem::path folder) : run_(std::move(folder)) {}

  // Reads every pass of an image of `rows` rows `rowBytes` long (`planes` planes of
  // `depth`-bit samples). Cancelled, failed or out of room, no pass file is left.
  [[nodiscard]] Status Read(std::int32_t rows, std::int64_t rowBytes, int planes, int depth,
                            bool exposureMerge, int passCount, MultiscanPasses& passes);

  // Merged exposures are linear light: the frame's tone settings take them to the rows
  // delivered, at `depth` (8 or 16) bits, with `workingGamma` as the encoding. Given after
  // Read; false (and the merged rows stay as they are) when the tables cannot be built.
  [[nodiscard]] bool SetMergedTone(const FrameSettings& frame, const ToneContext& context,
                                   bool negative, double workingGamma, int depth);

  // Rows of the delivered depth: the passes' own, or that of the merged tone.
  SourceRows ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow, std::int32_t rowCount,
                      std::int64_t rowBytes) override;
  // The passes were finished when they were read; the band filter runs once, on the merge.
  void Abandon() override { run_.End(); }
  void SetSharpening(std::unique_ptr<BandSharpening> sharpening) {
    sharpening_ = std::move(sharpening);
  }
  [[nodiscard]] BandSharpening* Sharpening() override { return sharpening_.get(); }

  [[nodiscard]] const MultiscanRun& Run() const { return run_; }

 private:
  // The merged lines through the tone step into `rows`.
  [[nodiscard]] bool ApplyTone(std::span<std::uint8_t> rows, std::int32_t count);

  MultiscanRun run_;
  std::unique_ptr<BandSharpening> sharpening_;
  std::int64_t rowBytes_ = 0;  // of the passes
  struct MergedTone {
    explicit MergedTone(const ToneContext& context) : provider(context), transfer(&provider) {}
    ToneProvider provider;
    ToneTransfer transfer;
    int depth = 16;
    std::vector<std::uint16_t> merged;
  };
  std::unique_ptr<MergedTone> tone_;
};

}  // namespace vq
