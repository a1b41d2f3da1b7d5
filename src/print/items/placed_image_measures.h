#pragma once
// What the layout tells about a placed picture: the file pixels its frame shows, the
// resolution it prints at, its scale against the file's own resolution, its size text in
// the display unit, and its angle after quarter turns. Missing values give nothing rather
// than a division by zero.
#include <cstdint>
#include <optional>
#include <string>

#include "lighttable/thumbnail_orientation.h"
#include "pipeline/orientation.h"
#include "print/items/placed_image_state.h"
#include "print/page/page_geometry.h"

namespace vq {

// The file pixels inside `frame` when the whole file fills `picture` (view pixels); a
// quarter-turned picture shows the file's height across.
[[nodiscard]] std::optional<PixelSize> ItemPixelSize(const IntRect& frame, const IntRect& picture,
                                                     PixelSize file, bool quarterTurned);

// The printing resolution in dots per inch: the smaller of both axes, rounded down after
// adding a half.
[[nodiscard]] std::optional<std::int32_t> PrintResolution(PixelSize pixels, double widthMm,
                                                          double heightMm);
// The file's resolution against the printing one, in percent, rounded.
[[nodiscard]] std::optional<std::int32_t> ScalePercent(std::int32_t fileResolution,
                                                       std::int32_t resolution);
// The millimetre size of `pixels` printed at `dpi`.
[[nodiscard]] std::optional<RectD> PictureSizeForResolution(PixelSize pixels, double dpi);

// "15.0 x 10.0 cm" or "5.9 x 3.9 inch"; other units give an empty text.
[[nodiscard]] std::string ItemSizeText(double widthMm, double heightMm, LengthUnit display);

// The pointer's tip over a picture: its path (below the albums folder's parent when it lies
// in `albumsFolder`, so it starts with that folder's name), its size in the display unit,
// the file pixels its frame shows and the resolution it prints at, one per line; lines
// whose values are missing are left out.
[[nodiscard]] std::string ItemInfoText(const std::string& path, const std::string& albumsFolder,
                                       double widthMm, double heightMm, LengthUnit display,
                                       std::optional<PixelSize> pixels);

// Whether the picture is cut by its frame: its stored rectangle differs from its frame's.
[[nodiscard]] bool PictureCropped(const PlacedPicture& base);
// Where the picture lies when its frame is `frame` (any unit): the stored picture rectangle
// carried from the stored frame, axis by axis; the frame itself when the picture is not cut.
[[nodiscard]] RectD PictureRectInFrame(const PlacedPicture& base, const RectD& frame);

// The angle after `turns` clockwise quarter turns, in 0 to below 360 degrees.
[[nodiscard]] double TurnAngle(double degrees, std::int32_t turns);

}  // namespace vq
