#pragma once
// The large preview cache of a high-resolution prescan: its header, then every row at the
// high resolution as the run delivered it (planar, one or three planes of 16-bit samples).
// It is written aside while the prescan runs and takes its name only when the image is
// complete, so an interrupted prescan never leaves one that could pass for whole. Zooming
// crops it instead of reading the source again.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <vector>

#include "core/short_rect.h"
#include "pipeline/prescan_cache.h"

namespace vq {

class LargePreviewCacheWriter {
 public:
  LargePreviewCacheWriter() = default;
  ~LargePreviewCacheWriter();
  LargePreviewCacheWriter(const LargePreviewCacheWriter&) = delete;
  LargePreviewCacheWriter& operator=(const LargePreviewCacheWriter&) = delete;

  // Starts the file with its header; false (and no file) when it cannot be made.
  [[nodiscard]] bool Open(const std::filesystem::path& file, const LargeCacheHeader& header);
  [[nodiscard]] bool IsOpen() const { return file_.is_open(); }
  // Appends `count` rows of planes x width samples. A failed write abandons the file.
  [[nodiscard]] bool AppendRows(std::span<const std::uint16_t> rows, std::int32_t count);
  // Repeats the last row up to the header's height and gives the file its name; false (and
  // no file) when no row was written or a write failed.
  [[nodiscard]] bool Finish();
  // Closes and removes what was written.
  void Abandon();

 private:
  std::ofstream file_;
  std::filesystem::path target_;
  std::filesystem::path aside_;
  LargeCacheHeader header_;
  std::int32_t rows_ = 0;
  std::vector<std::uint16_t> lastRow_;
};

// The cache's header, checked against its file (16-bit samples only).
[[nodiscard]] std::optional<LargeCacheHeader> ReadLargeCacheHeader(
    const std::filesystem::path& file);

// The part of the cache that shows `area` (inches, inside the cache's area), rounded to cache
// pixels.
[[nodiscard]] IntRect CropOfArea(const LargeCacheHeader& header, const RectD& area);

// The crop at `width` x `height` pixels, nearest neighbour: three planes of 16-bit samples in
// planar rows (a one-plane cache gives its grey in every plane). False on a short read.
[[nodiscard]] bool ReadLargeCacheCrop(const std::filesystem::path& file,
                                      const LargeCacheHeader& header, const IntRect& crop,
                                      std::int32_t width, std::int32_t height,
                                      std::vector<std::uint16_t>* samples);

}  // namespace vq
