#pragma once
// The small area of the image that the sharpening dialog's panes show at output resolution:
// where it lies (centred on the picked point, held inside the image) and the cache file that
// keeps the last area read, so that the dialog opens without reading the image again.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/frame_settings.h"

namespace vq {

// The area to read, in inches on the source, laid out as the frame's area; all 0 until a
// point is picked or a cache file is read. Before a read x and y hold the picked centre.
struct PickRecord {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};
static_assert(sizeof(PickRecord) == 32);

struct AreaGeometry {
  std::int32_t paneWidth = 0;  // pixels
  std::int32_t paneHeight = 0;
  double resolution = 0;  // the frame's input resolution, dpi
  double scaleX = 100;    // percent
  double scaleY = 100;
  double descreenGrowth = 1;  // area growth while the dialog reads for descreening
  double imageWidth = 0;      // inches
  double imageHeight = 0;
};
// The area around the pick record's centre that fills the pane at the resolution, grown
// about its centre for descreening and held inside the image.
[[nodiscard]] PickRecord PreviewReadArea(const PickRecord& centre, const AreaGeometry& g);

// The preview area in image pixels and the image's whole area, as the descreening preview
// maps them.
struct MappingRects {
  std::int32_t area[4] = {};  // left, top, right, bottom
  std::int32_t image[4] = {};
};
static_assert(sizeof(MappingRects) == 32);

// The cache file: the pick record, the height and width (16-bit), then the rows of a
// top-down 32-bit bitmap.
inline constexpr std::size_t kSharpenPreviewHeaderBytes = 36;
[[nodiscard]] std::vector<std::uint8_t> PreviewCacheBytes(const PickRecord& pick,
                                                          std::int32_t width, std::int32_t height,
                                                          std::span<const std::uint8_t> rows);
struct PreviewCacheContents {
  PickRecord pick;
  std::span<const std::uint8_t> rows;  // within the bytes given
};
// The contents when the file is whole and of the pane's size; none otherwise (a header
// that promises more than the file holds is not used).
[[nodiscard]] std::optional<PreviewCacheContents> ParsePreviewCache(
    std::span<const std::uint8_t> bytes, std::int32_t width, std::int32_t height);

// Whether a cache read with `stored` may stand for `current`: within half a pixel per inch
// on both axes and, for descreening, at the same screen ruling.
[[nodiscard]] bool PreviewCacheFits(const FrameSettings& current, const FrameSettings& stored,
                                    bool descreening);

}  // namespace vq
