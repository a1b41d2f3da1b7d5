#pragma once
// The small picture in the progress window that grows band by band while an image is
// processed, with an optional buffer of the samples at a reduced size. Levels nest like the
// progress window's own; the caller that draws them holds them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/packed_dib.h"

namespace vq {

enum class PreviewSampleFormat : int { Bilevel = 0, Grey8 = 1, Grey16 = 2, Rgb8 = 3, Rgb16 = 6 };
// Which source channels become red, green and blue.
enum class PreviewChannelLayout : int { Rgb = 0, Grb = 1, Grey = 5 };

inline constexpr int kProgressPreviewNoMemory = -109;

// Rows hold their channels one after another; 16-bit samples are little-endian.
struct ProgressPreviewBand {
  const std::uint8_t* rows = nullptr;
  std::int32_t firstRow = 0;
  std::int32_t rowCount = 0;
  std::int32_t pixelsPerRow = 0;
  // Bytes from one row to the next; 0 when the rows hold only the format's channels (rows
  // with a further channel, such as CMYK's black, name their own).
  std::size_t rowBytes = 0;
  PreviewSampleFormat format = PreviewSampleFormat::Rgb8;
  PreviewChannelLayout layout = PreviewChannelLayout::Rgb;
  bool invert = false;
  bool mirror = false;
  bool flip = false;
  bool quarterTurn = false;
  // Unprocessed high-dynamic-range rows are shown through this table (257 entries, indexed
  // by the sample's high byte) so that they are not all dark; null shows the high byte.
  const std::uint8_t* highBitTable = nullptr;
};

struct ProgressPreviewPictures {
  std::vector<std::uint8_t> samples;  // interleaved, at the sample buffer's size
  std::int32_t sampleWidth = 0;
  std::int32_t sampleHeight = 0;
  PackedDib display;
};
struct PictureOrientation {
  bool mirror = false;
  bool flip = false;
  bool quarterTurn = false;
};

struct ProgressPreviewSizes {
  std::int32_t displayWidth = 0, displayHeight = 0, sampleWidth = 0, sampleHeight = 0, factor = 0;
};

// The nested levels of pictures one operation draws into the run's progress window.
class ProgressPreview {
 public:
  ProgressPreview();
  ~ProgressPreview();
  ProgressPreview(const ProgressPreview&) = delete;
  ProgressPreview& operator=(const ProgressPreview&) = delete;

  // Pushes a level; 0, or kProgressPreviewNoMemory when the picture cannot be made.
  [[nodiscard]] int Begin(std::int32_t width, std::int32_t height, bool sideways, bool wantSamples,
                          std::int64_t minimumPixels, std::int64_t sampleBudget);
  void Draw(const ProgressPreviewBand& band);
  // Hands out the collected pictures when asked (the display picture mirrored, flipped and
  // turned a quarter clockwise as asked), frees the level and pops it.
  void End(ProgressPreviewPictures* pictures, bool redraw,
           const PictureOrientation& orientation = {});
  // The sizes the current level's pictures got (0 without a level).
  [[nodiscard]] ProgressPreviewSizes Sizes() const;

 private:
  struct Levels;
  std::unique_ptr<Levels> levels_;
};

}  // namespace vq
