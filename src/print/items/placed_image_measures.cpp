/*
 * Turns the stored view rectangles and millimetre sizes of a placed picture into pixel counts,
 * resolution, scale, tip text and angles. The numeric helpers are free functions without shared
 * state, so each can be called alone. ItemInfoText joins them: it shortens the path, adds the size
 * text, and derives the resolution from pixels the caller has worked out beforehand.
 * PictureRectInFrame relies on PictureCropped to rule out empty rectangles before it divides.
 */
#include "print/items/placed_image_measures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace vq {

// The frame's share of the picture on each axis is applied to the file's pixels: a frame 300 wide
// over a picture 400 wide shows 3000 of 4000 file pixels.
std::optional<PixelSize> ItemPixelSize(const IntRect& frame, const IntRect& picture, PixelSize file,
                                       bool quarterTurned) {
  const std::int32_t pictureWidth = picture.right - picture.left;
  const std::int32_t pictureHeight = picture.bottom - picture.top;
  if (pictureWidth <= 0 || pictureHeight <= 0) return std::nullopt;
  // The file size is given unturned while both rectangles are as seen, so the axes must be matched
  // before scaling.
  if (quarterTurned) std::swap(file.width, file.height);
  // The cast comes before the product, so large files are multiplied in floating point and cannot
  // overflow an integer.
  const auto across = static_cast<double>(frame.right - frame.left) * file.width / pictureWidth;
  const auto down = static_cast<double>(frame.bottom - frame.top) * file.height / pictureHeight;
  return PixelSize{static_cast<std::int32_t>(std::lround(across)),
                   static_cast<std::int32_t>(std::lround(down))};
}

std::optional<std::int32_t> PrintResolution(PixelSize pixels, double widthMm, double heightMm) {
  if (pixels.width == 0 || pixels.height == 0 || widthMm == 0 || heightMm == 0) {
    return std::nullopt;
  }
  // 1772 x 1181 pixels on 150 x 100 mm give 300.56 and 300.47 with the half added; the smaller is
  // cut to 300.
  const double across = pixels.width / widthMm * kMmPerInch + 0.5;
  const double down = pixels.height / heightMm * kMmPerInch + 0.5;
  return static_cast<std::int32_t>(std::min(across, down));
}

std::optional<std::int32_t> ScalePercent(std::int32_t fileResolution, std::int32_t resolution) {
  if (resolution == 0) return std::nullopt;
  // A file of 300 dpi printing at 150 dpi gives 200 percent; the 100.0 keeps the division out of
  // integers.
  return static_cast<std::int32_t>(std::lround(100.0 * fileResolution / resolution));
}

std::optional<RectD> PictureSizeForResolution(PixelSize pixels, double dpi) {
  // Written as a negation so that a NaN is refused along with zero and negative values.
  if (!(dpi > 0)) return std::nullopt;
  return RectD{0, 0, pixels.width / dpi * kMmPerInch, pixels.height / dpi * kMmPerInch};
}

std::string ItemSizeText(double widthMm, double heightMm, LengthUnit display) {
  const char* name = display == LengthUnit::kCentimetre ? "cm"
                     : display == LengthUnit::kInch     ? "inch"
                                                        : nullptr;
  if (name == nullptr) return {};
  const double perUnit = display == LengthUnit::kCentimetre ? 10.0 : kMmPerInch;
  char text[96];
  std::snprintf(text, sizeof text, "%.1f x %.1f %s", widthMm / perUnit, heightMm / perUnit, name);
  return text;
}

namespace {

// An empty start matches nothing, unlike the usual prefix rule.
bool StartsWithNoCase(const std::string& text, const std::string& start) {
  if (start.empty() || text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    // std::tolower is undefined for negative values, which plain chars above 127 can be, hence the
    // casts.
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(start[i]))) {
      return false;
    }
  }
  return true;
}

// With the folder "D:\Photos\Albums\", "d:\photos\albums\Trip\a.jpg" becomes "albums\Trip\a.jpg",
// in the path's own spelling.
std::string ShownPath(const std::string& path, const std::string& albumsFolder) {
  std::string folder = albumsFolder;
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  const std::size_t parentEnd = folder.find_last_of('\\');
  // The added backslash keeps a sibling such as "AlbumsOld" from matching; a folder with no parent
  // leaves the path whole.
  if (parentEnd == std::string::npos || !StartsWithNoCase(path, folder + '\\')) return path;
  return path.substr(parentEnd + 1);
}

}  // namespace

std::string ItemInfoText(const std::string& path, const std::string& albumsFolder, double widthMm,
                         double heightMm, LengthUnit display, std::optional<PixelSize> pixels) {
  std::string text = ShownPath(path, albumsFolder);
  const std::string size = ItemSizeText(widthMm, heightMm, display);
  if (!size.empty()) text += "\n" + size;
  // The resolution needs the pixels too, so both lines go together.
  if (!pixels) return text;
  char line[64];
  std::snprintf(line, sizeof line, "\n%d x %d Pix", static_cast<int>(pixels->width),
                static_cast<int>(pixels->height));
  text += line;
  if (const auto dpi = PrintResolution(*pixels, widthMm, heightMm)) {
    std::snprintf(line, sizeof line, "\n%d dpi", static_cast<int>(*dpi));
    text += line;
  }
  return text;
}

// Empty rectangles count as not cut, which keeps PictureRectInFrame from dividing by a zero width
// or height.
bool PictureCropped(const PlacedPicture& base) {
  const IntRect& p = base.pictureRect;
  const IntRect& f = base.itemRect;
  if (p.right <= p.left || p.bottom <= p.top || f.right <= f.left || f.bottom <= f.top)
    return false;
  return !(p == f);
}

RectD PictureRectInFrame(const PlacedPicture& base, const RectD& frame) {
  if (!PictureCropped(base)) return frame;
  const IntRect& p = base.pictureRect;
  const IntRect& f = base.itemRect;
  // For a stored frame 0 to 200, a picture -50 to 250 and a new frame at 10, 100 wide, the factor
  // is 0.5: the picture starts at -15 and is 150 wide.
  const double sx = frame.width / (f.right - f.left), sy = frame.height / (f.bottom - f.top);
  return RectD{frame.x + (p.left - f.left) * sx, frame.y + (p.top - f.top) * sy,
               (p.right - p.left) * sx, (p.bottom - p.top) * sy};
}

double TurnAngle(double degrees, std::int32_t turns) {
  double angle = std::fmod(degrees + 90.0 * turns, 360.0);
  // std::fmod keeps the sign of its first argument: 30 degrees with -1 turn gives -60, which
  // becomes 300.
  if (angle < 0) angle += 360.0;
  return angle;
}

}  // namespace vq
