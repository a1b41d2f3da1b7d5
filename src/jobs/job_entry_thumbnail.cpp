/*
 * Cuts the frame's area out of a drawing of the whole picture, fits it into the thumbnail square
 * and turns it as the frame is turned. ReadFileEntryThumbnail runs this path from an image file
 * and inverts the result for a negative. CorrectedJobThumbnail works on a copy of that base
 * picture, so the base can be corrected again with other settings. Pixels take four bytes
 * throughout, and an empty thumbnail stands for failure.
 */
#include "jobs/job_entry_thumbnail.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lighttable/thumbnail_render.h"
#include "lighttable/thumbnail_scaling.h"
#include "pipeline/chain_services.h"
#include "pipeline/orientation.h"

namespace vq {
namespace {

constexpr int kPixelBytes = 4;
// The file is drawn this large before the frame's part is cut out of it, so that a small
// frame of a large picture still fills its thumbnail.
constexpr std::int32_t kDrawnSide = 200;

// Half open: `end` is one past the last pixel, so the length is end - first.
struct Span {
  std::int32_t first;
  std::int32_t end;
};

// Where [start, start + length) of an axis of `imageSide` falls in a drawing of `drawnSide`;
// the whole axis when it lies outside.
Span DrawnSpan(double start, double length, std::int32_t imageSide, std::int32_t drawnSide) {
  // Written as !(length > 0) so that a NaN is refused too. The factor allows for rounding in the
  // stored area: an axis of 1,000 pixels accepts an end up to 1,001.
  if (imageSide <= 0 || !(length > 0) || start < 0 || start + length > imageSide * 1.001) {
    return {0, drawnSide};
  }
  // Start rounds down and end rounds up, so pixels partly covered are kept. On an axis of 1,000
  // drawn at 200, a start of 300 and a length of 301 give 60 and 120.2, hence 60 to 121.
  const auto first = static_cast<std::int32_t>(start * drawnSide / imageSide);
  const auto end = static_cast<std::int32_t>(std::ceil((start + length) * drawnSide / imageSide));
  return {std::clamp(first, 0, drawnSide - 1), std::clamp(end, first + 1, drawnSide)};
}

// Copies row by row because rows of the drawing are wider than the part. Both spans must lie
// inside the drawing.
ThumbnailPixels Crop(const ThumbnailPixels& whole, Span x, Span y) {
  ThumbnailPixels part;
  part.width = x.end - x.first;
  part.height = y.end - y.first;
  part.pixels.reserve(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height));
  for (std::int32_t row = y.first; row < y.end; ++row) {
    const auto* line = whole.pixels.data() + static_cast<std::size_t>(row) * whole.width;
    part.pixels.insert(part.pixels.end(), line + x.first, line + x.end);
  }
  return part;
}

}  // namespace

PixelSize FitJobThumbnail(double width, double height, bool exchange) {
  // A size that is zero, negative or NaN has no proportions and gets the full square.
  if (!(width > 0) || !(height > 0)) return {kThumbnailSide, kThumbnailSide};
  const double scale = std::max(width, height) / kThumbnailSide;
  // A 300 x 200 picture has scale 6 and becomes 50 x 33. At 1,000 x 5 the short side rounds to 0
  // and is raised to 1.
  PixelSize size{std::max(1, static_cast<std::int32_t>(width / scale + 0.5)),
                 std::max(1, static_cast<std::int32_t>(height / scale + 0.5))};
  if (exchange) std::swap(size.width, size.height);
  return size;
}

JobThumbnail CutFrameThumbnail(const ThumbnailPixels& whole, PixelSize imageSize, double resolution,
                               const FrameSettings& frame) {
  if (whole.Empty()) return {};
  // The area times the resolution gives image pixels. Without a resolution the lengths become 0,
  // and DrawnSpan answers with the whole axis.
  const double perInch = resolution > 0 ? resolution : 0;
  const Span x =
      DrawnSpan(frame.areaLeft * perInch, frame.areaWidth * perInch, imageSize.width, whole.width);
  const Span y = DrawnSpan(frame.areaTop * perInch, frame.areaHeight * perInch, imageSize.height,
                           whole.height);
  const ThumbnailPixels part = Crop(whole, x, y);
  // Fitted without exchange, since the picture is resized before it is turned. The sides are
  // swapped below for the output only.
  const PixelSize upright = FitJobThumbnail(part.width, part.height, false);
  ThumbnailPixels fitted = ResizeThumbnail(part, upright);
  const OrientationSwitches switches = FrameOrientationSwitches(frame);
  JobThumbnail out;
  out.width = switches.exchange ? upright.height : upright.width;
  out.height = switches.exchange ? upright.width : upright.height;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * kPixelBytes);
  const std::span<std::uint8_t> bits(reinterpret_cast<std::uint8_t*>(fitted.pixels.data()),
                                     fitted.pixels.size() * kPixelBytes);
  if (!TransformBitmapBits(bits, upright.width, upright.height, 32, upright.width * kPixelBytes,
                           switches, out.pixels, out.width * kPixelBytes)) {
    return {};
  }
  return out;
}

void InvertThumbnailStretched(JobThumbnail& thumbnail) {
  std::span<std::uint8_t> pixels(thumbnail.pixels);
  // Handles three channels, each with its own range; the fourth byte of a pixel stays untouched.
  for (std::size_t channel = 0; channel < 3; ++channel) {
    int lo = 255;
    int hi = 0;
    for (std::size_t i = channel; i < pixels.size(); i += kPixelBytes) {
      lo = std::min<int>(lo, pixels[i]);
      hi = std::max<int>(hi, pixels[i]);
    }
    if (hi <= lo) continue;  // one value only: nothing to stretch over
    for (std::size_t i = channel; i < pixels.size(); i += kPixelBytes) {
      // The brightest value becomes 0 and the darkest 255: with a range of 50 to 200, a value of
      // 125 gives 127.5 and is rounded to 128.
      const double value = (hi - pixels[i]) * 255.0 / (hi - lo) + 0.5;
      pixels[i] = static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
    }
  }
}

JobThumbnail CorrectedJobThumbnail(const JobThumbnail& base, const FrameSettings& frame,
                                   FrameAreaCorrection correction) {
  JobThumbnail shown = base;
  if (shown.Empty() || (frame.bitsPerSample == 16 && frame.colorMode == FrameColorMode::Color)) {
    return shown;
  }
  DibView view;
  view.pixels = shown.pixels.data();
  view.width = shown.width;
  view.height = shown.height;
  view.stride = static_cast<std::uint32_t>(shown.width * kPixelBytes);
  view.bitsPerPixel = 32;
  // The correction was passed by value, so setting its area and a default grey function does not
  // reach the caller.
  correction.area = DibRect{0, 0, shown.width, shown.height};
  if (correction.grey == nullptr) correction.grey = ChainGreyFromRgb8;
  // On failure the untouched base is returned, because the copy may already be partly changed.
  if (!CorrectFrameArea(view, frame, correction)) return base;
  return shown;
}

JobThumbnail ReadFileEntryThumbnail(const std::string& path, const FrameSettings& frame,
                                    bool negative) {
  ImageFileSize size;
  RenderedThumbnail rendered;
  ThumbnailRequest request{
      path, ThumbnailMode::Display, {kDrawnSide, kDrawnSide}, {kDrawnSide, kDrawnSide}};
  if (!GetImageFileSize(path, size) || !RenderThumbnailPixels(request, rendered)) return {};
  JobThumbnail thumbnail = CutFrameThumbnail(rendered.pixels, size.size, size.resolution, frame);
  // Inverted after the cut, so the range comes from the frame's own part and not from its
  // surroundings.
  if (negative) InvertThumbnailStretched(thumbnail);
  return thumbnail;
}

}  // namespace vq
