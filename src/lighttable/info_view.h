#pragma once
// The arithmetic of the info pane, apart from any window: the text under it that gives an
// image's pixel size and byte size, and which part of the image it shows where, fitted to
// the pane or magnified around the point the user points at.
#include <cstdint>
#include <string>

#include "pipeline/orientation.h"

namespace vq {

// The info pane's display sizes: 1 to 6 a thumbnail size code, then these two.
inline constexpr int kInfoFitToPane = 7;
inline constexpr int kInfoExifText = 8;
// The side at which the pane loads its image.
inline constexpr int kInfoImageSide = 512;

// "W x H Pixel (size)": up to 1,024 bytes in bytes, up to 1,048,576 in KB, above in MB,
// both with two decimals.
[[nodiscard]] std::string ImageSizeText(std::int64_t width, std::int64_t height,
                                        std::uint64_t bytes);

struct InfoViewPlan {
  std::int32_t scaledWidth = 0;  // the whole image as it is drawn, turned
  std::int32_t scaledHeight = 0;
  IntRect source{};  // the part of the scaled image shown
  IntRect target{};  // where it goes, relative to the pane's inner area
};

// The view of an image of `width` x `height` (a pending quarter turn exchanges them) in an
// inner area of `innerWidth` x `innerHeight`: fitted for kInfoFitToPane, else at the size
// code's side per 512 pixels, centred on the point (in 128-pixel thumbnail coordinates,
// times the item's scale) and kept inside the image; a smaller image is centred.
[[nodiscard]] InfoViewPlan PlanInfoView(std::int32_t width, std::int32_t height, bool quarterTurn,
                                        int displaySize, std::int32_t innerWidth,
                                        std::int32_t innerHeight, PixelPoint point,
                                        double itemScale);

// The magnifier over the preview pane: the window of the zoom preview (`zoom`, as it shows)
// that an inner area of `inner` shows at 1:1 around the point of the shown thumbnail
// (`thumbnail` pixels, as it shows), kept inside the preview; a preview smaller than the
// area is centred in it.
[[nodiscard]] InfoViewPlan PlanMagnifiedView(PixelSize zoom, PixelSize thumbnail, PixelPoint point,
                                             PixelSize inner);

}  // namespace vq
