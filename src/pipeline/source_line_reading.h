#pragma once
// Reading the frame's area of the current source through its image reader and bringing it to
// the frame's output size, band by band: the crop of the frame's area, the line buffers, the
// reader's tone tables for 8-bit output and the resampler. A run is prepared once and then
// asked for output lines with increasing first lines until it reports the frame complete.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/short_rect.h"
#include "core/status.h"
#include "formats/image_reader.h"
#include "ui/frame_settings.h"
#include "pipeline/line_resampler.h"
#include "tone/tone_context.h"

namespace vq {

// A table the reader applies to a channel's samples; `bits` is the width of its index.
struct ReaderToneTable {
  int bits = 8;
  std::vector<std::uint16_t> entries;
};

// The image reader as the line reading sees it. Lines count from 1; each call delivers one
// plane of one line, `samples.size()` samples from `firstColumn` on.
class SourceLineReader {
 public:
  virtual ~SourceLineReader() = default;
  [[nodiscard]] virtual bool ReadLine(std::int32_t line, std::int32_t firstColumn, int plane,
                                      std::span<std::uint8_t> samples) = 0;
  [[nodiscard]] virtual bool ReadLine(std::int32_t line, std::int32_t firstColumn, int plane,
                                      std::span<std::uint16_t> samples) = 0;
  // The reader computes grey from RGB (with the grey conversion) and delivers it as plane 0.
  virtual void DeliverGreyFromRgb(bool on) = 0;
  [[nodiscard]] virtual const ReaderToneTable* ToneTable(int channel) const = 0;
  // Sets (or with nullopt removes) the table of a channel; false when it cannot be kept.
  [[nodiscard]] virtual bool SetToneTable(int channel, std::optional<ReaderToneTable> table) = 0;
  // The reader's close: line reading has ended (the reader itself stays).
  virtual void EndLineReading() = 0;
  // `count` lines from `line` on, each the planes of `planes` one after another, `width`
  // samples each from `firstColumn` on, into `lines` (deep samples as words, aligned): the
  // lines ReadLine gives. With `workers`, a reader that can decodes them on several threads.
  [[nodiscard]] virtual bool ReadLines(std::int32_t line, std::int32_t count,
                                       std::int32_t firstColumn, std::span<const int> planes,
                                       std::size_t width, bool deep, std::span<std::uint8_t> lines,
                                       RowWorkers* workers);
};

struct SourceCrop {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const SourceCrop&, const SourceCrop&) = default;
};

// The frame's area (scan units) on a source of width x height pixels whose whole extent is
// `extent` scan units; at least one pixel, inside the source. Nullopt for an empty source or
// extent.
[[nodiscard]] std::optional<SourceCrop> ComputeSourceCrop(const RectD& area, PointD extent,
                                                          std::int32_t width, std::int32_t height);
// The crop on the source's reduced version.
[[nodiscard]] SourceCrop ReduceCrop(const SourceCrop& crop, std::int32_t width, std::int32_t height,
                                    std::int32_t reducedWidth, std::int32_t reducedHeight);
// The reduced version serves a preview when the output is below twice its crop both ways.
[[nodiscard]] bool ReducedVersionSuffices(const SourceCrop& reduced, std::int32_t outputWidth,
                                          std::int32_t outputHeight);
// Of the reduced sizes a reader offers (smallest first) for a `width` x `height` source, the
// smallest whose crop still covers the output both ways, with that crop in `reducedCrop`;
// nullopt when none does, so that the preview loses no detail to the reduction.
[[nodiscard]] std::optional<std::size_t> ChooseReducedSize(std::span<const ReducedSize> sizes,
                                                           const SourceCrop& crop,
                                                           std::int32_t width, std::int32_t height,
                                                           std::int32_t outputWidth,
                                                           std::int32_t outputHeight,
                                                           SourceCrop* reducedCrop);

// entry 0 is 0; entry i = 255 x (i / (n - 1))^(1 / gamma), rounded, 0..255.
void BuildGammaTable8(double gamma, std::span<std::uint8_t> table);

struct LineReadingSettings {
  SourceCrop crop;
  std::int32_t outputWidth = 0;
  std::int32_t outputHeight = 0;
  int bitsPerSample = 8;  // the frame's: 1, 8 or 16
  bool colour = false;    // RGB, else grey
  bool previewRun = false;
  bool weighted = true;  // anti-aliased interpolation (off during a prescan)
  ColourFilter greySource = ColourFilter::White;  // grey frames: one plane, or White to mix
};

// The frame's settings for the line reading; `interpolationWeighted` is the options' choice.
[[nodiscard]] LineReadingSettings LineReadingSettingsFor(const FrameSettings& frame,
                                                         const SourceCrop& crop, bool previewRun,
                                                         bool prescan, bool interpolationWeighted,
                                                         ColourFilter greySource);

enum class LineReadingState { MoreLines, Complete, Failed };

class SourceLineReading {
 public:
  // Bits per sample to ask the reader for: line art is read as 8-bit grey and thresholded.
  [[nodiscard]] static int ReaderBitsPerSample(const LineReadingSettings& settings) {
    return settings.bitsPerSample == 16 ? 16 : 8;
  }
  // With `workers` (which must outlive the reading) the resampling of each band is shared
  // among them; the lines are the same as in one thread. Fails with run_status::kBadFrame
  // when there is nothing to resample, kOutOfMemory when the buffers cannot be had.
  [[nodiscard]] Status Prepare(const LineReadingSettings& settings, SourceLineReader* reader,
                               RowWorkers* workers = nullptr);
  // Writes up to `maximumLines` output lines from output line `first` (OutputLineBytes each)
  // and reports whether the frame is complete; `Failed` when a line could not be read or the
  // band would not fit: the lines are not to be used. Complete and Failed release everything.
  [[nodiscard]] LineReadingState ReadResampledLines(bool finish,
                                                    std::span<std::uint8_t> destination,
                                                    std::int32_t first, std::int32_t maximumLines,
                                                    std::int32_t* produced);
  void Release();

  [[nodiscard]] SampleFormat Format() const { return format_; }
  [[nodiscard]] std::int32_t GreyChannel() const { return greyChannel_; }
  [[nodiscard]] bool ConvertsToGrey() const { return convertToGrey_; }
  [[nodiscard]] std::size_t BufferBytes() const;

 private:
  // `count` source lines from the next one into `lines`, planar per line.
  [[nodiscard]] bool ReadSourceLines(std::int32_t count, std::span<std::uint8_t> lines);
  // The frame at the source's own size: output lines are source lines, read straight into
  // the destination.
  [[nodiscard]] LineReadingState ReadLinesInPlace(std::span<std::uint8_t> destination,
                                                  std::int32_t first, std::int32_t wanted,
                                                  std::int32_t maximumLines,
                                                  std::int32_t* produced);
  [[nodiscard]] std::int32_t LinesPerRead() const;

  LineReadingSettings settings_;
  SourceLineReader* reader_ = nullptr;
  RowWorkers* workers_ = nullptr;
  SampleFormat format_ = SampleFormat::Grey8;
  std::int32_t linesDropped_ = 0;
  std::int32_t linesRead_ = 0;
  double verticalRatio_ = 1.0;
  bool copiesSource_ = false;  // the output is the crop at its own size
  bool convertToGrey_ = false;
  std::int32_t greyChannel_ = 0;
  // The source lines of one read, 8- or 16-bit samples; kept in 16-bit words so that the
  // reader writes deep samples straight into it.
  std::vector<std::uint16_t> readBuffer_;
  [[nodiscard]] std::span<std::uint8_t> ReadBytes();
  LineResampler resampler_;
  bool prepared_ = false;
};

// Gives the reader the frame's gradation for 8-bit output; for 16-bit output removes its
// tables. False when a table could not be set (the others still are).
[[nodiscard]] bool SetReaderToneLuts(SourceLineReader* reader, const FrameSettings& frame,
                                     bool sixteenBitSource, int sourcePlanes, int greyChannel,
                                     double gamma48, const ToneContext& context);

}  // namespace vq
