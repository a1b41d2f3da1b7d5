/*
 * Works out the rectangles a picture and its frame take at a wanted print resolution, and turns
 * typed scales and sizes into resolutions and millimetres. BeginResolutionDrag records the
 * starting geometry once, and ResizeForResolution derives each result from that record, not from
 * the result before it, so rounding does not build up during a drag. With cropping the frame stays
 * put and the picture is rescaled behind it; without it the frame is resized about its centre and
 * the picture follows.
 */
#include "print/page/resolution_resize.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vq {
namespace {

std::int32_t Width(const IntRect& r) { return r.right - r.left; }
std::int32_t Height(const IntRect& r) { return r.bottom - r.top; }

// Edges that coincide count as covered.
bool Covers(const IntRect& outer, const IntRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Moves `picture` by whole pixels towards covering `frame` on each axis.
IntRect PushOver(IntRect picture, const IntRect& frame) {
  // Only one gap per axis is closed. A picture at 10..110 over a frame at 0..100 moves by -10 and
  // covers it; one at 20..80 moves to 0..60 and still leaves a gap, which Covers then reports to
  // CropResize.
  std::int32_t dx = 0, dy = 0;
  if (picture.left > frame.left)
    dx = frame.left - picture.left;
  else if (picture.right < frame.right)
    dx = frame.right - picture.right;
  if (picture.top > frame.top)
    dy = frame.top - picture.top;
  else if (picture.bottom < frame.bottom)
    dy = frame.bottom - picture.bottom;
  return {picture.left + dx, picture.top + dy, picture.right + dx, picture.bottom + dy};
}

std::optional<ResolutionResult> CropResize(const ResolutionDrag& d, std::int32_t r,
                                           const ViewScale& scale) {
  ResolutionResult out{r, d.item, {}, d.itemMm};
  // Printed size is pixels over resolution: 3000 pixels at 300 dpi are 10 inches, or 254 mm. `r`
  // must be positive, which ResizeForResolution has checked.
  const double w = d.pixels.width / static_cast<double>(r) * kMmPerInch;
  const double h = d.pixels.height / static_cast<double>(r) * kMmPerInch;
  // Keeps the same point of the picture under the frame's centre. With a relative centre of 0.25,
  // a width of 200 mm and the frame's centre at 100, the left edge lies at 50.
  const RectD mm{d.frameCentre.x - w * d.relativeCentre.x, d.frameCentre.y - h * d.relativeCentre.y,
                 w, h};
  out.picture = PushOver(MmToViewRect(mm, scale), d.item);
  if (Covers(out.picture, d.item)) return out;
  // Too small to cover the frame: the largest resolution that still does.
  out.picture = FitRectToRatio(d.item, static_cast<double>(d.pixels.width) / d.pixels.height, true);
  // The limit is measured from the fitted view rectangle turned back into millimetres, so the
  // reported resolution matches what is shown.
  const RectD fitted = ViewRectToMm(out.picture, scale);
  if (const auto limit = PrintResolution(d.pixels, fitted.width, fitted.height)) {
    out.resolution = *limit;
  }
  return out;
}

}  // namespace

std::optional<ResolutionDrag> BeginResolutionDrag(const IntRect& picture, const IntRect& item,
                                                  const RectD& itemMm, bool crop, bool altHeld,
                                                  PixelSize filePixels, bool quarterTurned,
                                                  std::int32_t fileResolution,
                                                  const ViewScale& scale) {
  // After the swap, width runs across the page as the view rectangles do: 4000 x 3000 becomes 3000
  // x 4000.
  if (quarterTurned) std::swap(filePixels.width, filePixels.height);
  if (filePixels.width <= 0 || filePixels.height <= 0 || Width(picture) <= 0 ||
      Height(picture) <= 0) {
    return std::nullopt;
  }
  ResolutionDrag d;
  d.picture = picture;
  d.item = item;
  d.pictureMm = ViewRectToMm(picture, scale);
  d.itemMm = itemMm;
  // Alt inverts the mode: crop on with Alt held gives no crop, crop off with Alt held gives crop.
  d.crop = crop != altHeld;
  d.pixels = filePixels;
  d.fileResolution = fileResolution;
  d.frameCentre = {itemMm.x + itemMm.width / 2, itemMm.y + itemMm.height / 2};
  // Must precede the divisions by these extents below.
  if (d.pictureMm.width <= 0 || d.pictureMm.height <= 0) return std::nullopt;
  d.relativeCentre = {(d.frameCentre.x - d.pictureMm.x) / d.pictureMm.width,
                      (d.frameCentre.y - d.pictureMm.y) / d.pictureMm.height};
  return d;
}

std::optional<ResolutionResult> ResizeForResolution(const ResolutionDrag& d,
                                                    std::int32_t resolution,
                                                    const ViewScale& scale) {
  if (resolution <= 0 || Width(d.picture) <= 0 || Height(d.picture) <= 0) return std::nullopt;
  if (d.crop) return CropResize(d, resolution, scale);
  // Only the part of the file that the frame shows counts. A frame 200 wide over a picture 400
  // wide shows half of 3000 pixels, and 1500 pixels at 300 dpi make the frame 127 mm wide.
  const double w = static_cast<double>(Width(d.item)) / Width(d.picture) * d.pixels.width /
                   resolution * kMmPerInch;
  const double h = static_cast<double>(Height(d.item)) / Height(d.picture) * d.pixels.height /
                   resolution * kMmPerInch;
  ResolutionResult out;
  out.resolution = resolution;
  out.itemMm = {d.frameCentre.x - w / 2, d.frameCentre.y - h / 2, w, h};
  out.item = MmToViewRect(out.itemMm, scale);
  out.picture = MapRectBetweenFrames(true, d.item, d.picture, out.item);
  return out;
}

std::optional<std::int32_t> CurrentPrintResolution(const ResolutionDrag& d) {
  const auto shown = ItemPixelSize(d.item, d.picture, d.pixels, false);
  if (!shown) return std::nullopt;
  return PrintResolution(*shown, d.itemMm.width, d.itemMm.height);
}

std::optional<std::int32_t> ResolutionForScale(std::int32_t fileResolution,
                                               std::int32_t scalePercent) {
  if (scalePercent <= 0) return std::nullopt;
  // Scale and resolution are inverse: a 300 dpi file gives 600 at 50 % and 150 at 200 %. Results
  // below kLowestTypedResolution are raised to it.
  const auto r = static_cast<std::int32_t>(std::lround(100.0 * fileResolution / scalePercent));
  return std::max(r, kLowestTypedResolution);
}

std::optional<std::int32_t> ResolutionForScaleStep(std::int32_t fileResolution,
                                                   std::int32_t scalePercent, std::int32_t delta) {
  // Held at 1 so that a step down from a small scale, such as 5 with -10, still yields a
  // resolution.
  return ResolutionForScale(fileResolution, std::max(scalePercent + delta, 1));
}

RectD ItemSizeFromEdit(const RectD& itemMm, double widthCm, double heightCm, bool keepsBoth,
                       bool widthTyped) {
  RectD out = itemMm;
  // An item without extent has no proportion to keep, so both fields are taken as typed. The
  // factor 10 turns centimetres into millimetres, and the position is left alone.
  if (keepsBoth || itemMm.width <= 0 || itemMm.height <= 0) {
    out.width = widthCm * 10;
    out.height = heightCm * 10;
    return out;
  }
  // For an item of 150 x 100 mm this is 1.5, so a typed width of 30 cm gives 300 x 200 mm.
  const double proportion = itemMm.width / itemMm.height;
  if (widthTyped) {
    out.width = widthCm * 10;
    out.height = out.width / proportion;
  } else {
    out.height = heightCm * 10;
    out.width = out.height * proportion;
  }
  return out;
}

}  // namespace vq
