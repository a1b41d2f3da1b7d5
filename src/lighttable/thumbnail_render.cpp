/*
 * Produces the thumbnail of one file from the first source that will do: the cache, the preview
 * embedded in the file, or the image itself. RenderThumbnailPixels tries them in that order, and
 * the request's mode decides which may be used and whether the result is stored. Pixels are left
 * unturned, with the orientation and its flags beside them. The other public functions answer
 * single questions about a file; like the renderer they go through OpenReader and keep the reader
 * only for the call.
 */
#include "lighttable/thumbnail_render.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "formats/image_reader.h"
#include "formats/image_reader_factory.h"
#include "formats/resource_ids.h"
#include "lighttable/thumbnail_scaling.h"

namespace vq {
namespace {

// The file's reader with its header read; null when no reader takes the file, and then in
// `error` why, when a reader knew the file but could not read it.
std::unique_ptr<ImageReader> OpenReader(const std::string& path, ImageInfo& info,
                                        MessageId* error = nullptr) {
  Result<std::unique_ptr<ImageReader>> opened = OpenImageFile(std::filesystem::path(path));
  if (!opened) {
    // Of the failures to open, only lack of memory is passed on; others leave `error` untouched.
    if (error && opened.GetStatus().Code() == StatusCode::OutOfMemory)
      *error = opened.GetStatus().Message();
    return nullptr;
  }
  std::unique_ptr<ImageReader> reader = std::move(opened).Value();
  if (!IsReaderOpen(reader.get())) return nullptr;
  const Status header = reader->ReadInfo(info);
  // A side of 0 counts as a failed header even when the read succeeded; without a message of its
  // own it gets the general data error.
  if (!header.IsOk() || info.width == 0 || info.height == 0) {
    if (error) *error = header.Message() != 0 ? header.Message() : IDS_GENERAL_DATA_ERROR;
    return nullptr;
  }
  return reader;
}

PixelSize ImageSizeOf(const ImageInfo& info) {
  // The header's sides are unsigned 32-bit values; capped at 2^30 they fit a signed one, so
  // 4000000000 becomes 1073741824.
  const PixelSize size{static_cast<std::int32_t>(std::min<std::uint32_t>(info.width, 1u << 30)),
                       static_cast<std::int32_t>(std::min<std::uint32_t>(info.height, 1u << 30))};
  return SquarePixelSize(size, info.xResolution, info.yResolution);
}

std::int32_t OrientationOf(const ImageReader& reader) {
  return ExifOrientationOf(reader.Exif()).value_or(1);
}

// The thumbnail fitted into the box: the rendered one when it already fits so, else shrunk.
void FitIntoBox(ThumbnailPixels& pixels, PixelSize box) {
  // FitSizeInRect fills the box in one direction, so 400 by 200 in a 128 box is resized to 128 by
  // 64, while a picture already 128 by 64 is left alone.
  const PixelSize fitted = FitSizeInRect({pixels.width, pixels.height}, box);
  if (fitted.width != pixels.width || fitted.height != pixels.height) {
    pixels = ResizeThumbnail(pixels, fitted);
  }
}

// The small picture the file embeds, when its larger side fills the box (or the minimum, when
// that is smaller); it lies as the image's pixels do, so the image's orientation applies.
bool FromEmbeddedPreview(ImageReader& reader, const ThumbnailRequest& request,
                         RenderedThumbnail& result) {
  // Equal to the largest side the decoder accepts, so the scale 1/1 always fits.
  constexpr int kWholeSize = 1 << 13;  // decoded unscaled: it is small
  // A box of 128 with a minimum of 512 asks for 128; a box of 600 asks for only 512.
  const int wanted =
      std::max(1, std::min(std::max(request.box.width, request.box.height), request.minimum.width));
  ThumbnailPixels preview;
  if (!DecodeThumbnailJpeg(reader.EmbeddedThumbnail(), kWholeSize, kWholeSize, preview) ||
      std::max(preview.width, preview.height) < wanted) {
    return false;
  }
  result.pixels = std::move(preview);
  result.orientation = OrientationOf(reader);
  result.flags = OrientationToFlags(result.orientation);
  FitIntoBox(result.pixels, request.box);
  return true;
}

}  // namespace

bool RenderThumbnailPixels(const ThumbnailRequest& request, RenderedThumbnail& result) {
  result = {};
  if (request.box.width <= 0 || request.box.height <= 0) return false;
  const int minimumSide = std::max(request.minimum.width, 1);
  std::int32_t orientation = 1;
  // Asked in every mode, so a job queued for decoding still uses a row that has appeared since its
  // first look.
  if (ReadCachedThumbnail(request.path, request.box.width, request.box.height, minimumSide,
                          result.pixels, orientation)) {
    result.cached = true;
    result.orientation = orientation;
    result.flags = OrientationToFlags(orientation);
    FitIntoBox(result.pixels, request.box);
    return true;
  }
  ImageInfo info;
  const std::unique_ptr<ImageReader> reader = OpenReader(request.path, info, &result.error);
  if (!reader) {
    result.readable = false;
    return false;
  }
  // Store passes over the preview, so what goes into the cache is drawn from the image itself.
  // `cached` is not set on this path, which makes the reader's first look a quick result with the
  // decode still to come.
  if (request.mode != ThumbnailMode::Store && FromEmbeddedPreview(*reader, request, result)) {
    return true;
  }
  if (request.mode == ThumbnailMode::Preview) return false;
  const PixelSize minimum{std::max(request.minimum.width, 1), std::max(request.minimum.height, 1)};
  // Drawn at the minimum size, not the box: 4000 by 2000 with a minimum of 512 by 512 gives 512 by
  // 256, and a 128 box gets 128 by 64 only at the end.
  const PixelSize render = FitSizeInRect(ImageSizeOf(info), minimum);
  ThumbnailPixels drawn;
  drawn.width = render.width;
  drawn.height = render.height;
  drawn.pixels.resize(static_cast<std::size_t>(render.width) *
                      static_cast<std::size_t>(render.height));
  reader->SetToneGamma(1.0);
  result.decoded = true;
  if (!reader->DrawThumbnail(reinterpret_cast<std::uint8_t*>(drawn.pixels.data()), render.width,
                             render.height, render.width * 4)) {
    result.error = IDS_GENERAL_DATA_ERROR;
    return false;
  }
  for (std::uint32_t& pixel : drawn.pixels) pixel &= 0x00ffffffu;  // the fourth byte is 0
  result.orientation = OrientationOf(*reader);
  result.flags = OrientationToFlags(result.orientation);
  if (request.mode == ThumbnailMode::Store) {
    // Stored before the fitting below, so the cache keeps the larger picture.
    WriteCachedThumbnail(request.path, drawn, result.orientation);
    result.cached = true;  // also where no cache can be kept: nothing more is to be done
  }
  result.pixels = std::move(drawn);
  FitIntoBox(result.pixels, request.box);
  return true;
}

bool GetImageFileSize(const std::string& path, ImageFileSize& result) {
  result = {};
  ImageInfo info;
  const std::unique_ptr<ImageReader> reader = OpenReader(path, info);
  if (!reader) return false;
  result.size = ImageSizeOf(info);
  // 64 bits wide, so the products below do not wrap at 32. They use the stored width and height,
  // while `size` above is corrected for unequal resolutions.
  const std::uint64_t width = info.width;
  std::uint64_t row = 0;
  if (info.bitsPerSample == 1) {
    // One bit a pixel, rounded up to whole bytes: a width of 10 takes 2. At 16 bits, 1000 pixels
    // in 3 planes take 6000. Other depths leave the byte size at 0.
    row = (width + 7) / 8;
  } else if (info.bitsPerSample == 8) {
    row = width * info.planes;
  } else if (info.bitsPerSample == 16) {
    row = width * info.planes * 2;
  }
  result.byteSize = row * info.height;
  result.resolution = std::max(info.xResolution, info.yResolution);
  return true;
}

bool GetExifOrientationFlags(const std::string& path, OrientationFlags& flags) {
  flags = {};
  ImageInfo info;
  const std::unique_ptr<ImageReader> reader = OpenReader(path, info);
  if (!reader) return false;
  const std::optional<std::int32_t> orientation = ExifOrientationOf(reader->Exif());
  // A file without the tag gives false like an unreadable one, with no flag set; an orientation of
  // 1 gives true, also with no flag.
  if (!orientation) return false;
  flags = OrientationToFlags(*orientation);
  return true;
}

bool CanTransformLosslessly(const std::string& path) {
  ImageInfo info;
  const std::unique_ptr<ImageReader> reader = OpenReader(path, info);
  // A file that cannot be opened, or whose header cannot be read, answers false.
  return reader && reader->CanTransformLosslessly();
}

}  // namespace vq
