/*
 * Fills a thumbnail from the preview that the directory describes, choosing the reader by its
 * compression. Both readers deliver interleaved 8-bit RGB and report failure by returning false.
 * ReadDngPreview checks the size before either runs, and sets the thumbnail's dimensions only
 * after success.
 */
#include "raw/dng_preview.h"

#include "formats/image_reader.h"
#include "formats/image_reader_factory.h"

namespace vq {
namespace {

enum class PreviewCoding : std::uint16_t { Uncompressed = 1, OldJpeg = 6, Jpeg = 7 };
// Bounds the pixel buffer to 8192 * 8192 * 3 = 201326592 bytes.
constexpr std::uint32_t kMaxPreviewSide = 8192;
constexpr int kRgbPlanes = 3;

bool ReadUncompressed(ByteSource& source, const DngDescription::Preview& p, RawThumbnail& t) {
  if (p.samplesPerPixel != kRgbPlanes || p.bitsPerSample != 8) return false;
  const std::uint64_t bytes = std::uint64_t{p.width} * p.height * kRgbPlanes;
  // A longer strip is accepted and its excess left unread.
  if (p.length < bytes) return false;
  t.rgb = source.ReadBlock(p.offset, bytes);
  return t.rgb.size() == bytes;
}

bool ReadJpeg(ByteSource& source, const DngDescription::Preview& p, RawThumbnail& t) {
  const std::vector<std::uint8_t> bytes = source.ReadBlock(p.offset, p.length);
  if (bytes.empty()) return false;
  const std::unique_ptr<ImageReader> reader = OpenImageMemory(bytes, ImageFormat::Jpeg);
  ImageInfo info;
  // The buffer and the thumbnail take their size from the directory, so the JPEG has to agree with
  // it.
  if (!reader || !reader->ReadInfo(info).IsOk() || info.width != p.width || info.height != p.height)
    return false;
  // `line` holds one byte per sample.
  reader->SetDeliveredBits(8);
  if (!reader->StartLineReading().IsOk()) return false;
  t.rgb.assign(std::size_t{p.width} * p.height * kRgbPlanes, 0);
  std::vector<std::uint8_t> line(p.width);
  for (std::uint32_t y = 0; y < p.height; ++y) {
    for (int plane = 0; plane < kRgbPlanes; ++plane) {
      std::uint32_t count = p.width;
      // The reader is given line numbers from 1, while `y` counts from 0.
      if (!reader->ReadLine(y + 1, 0, plane, line.data(), count).IsOk() || count != p.width)
        return false;
      // Interleaves the planes: at width 100, plane 1 of x 5, y 2 lands at (200 + 5) * 3 + 1 =
      // 616.
      for (std::uint32_t x = 0; x < p.width; ++x)
        t.rgb[(std::size_t{y} * p.width + x) * kRgbPlanes + static_cast<std::size_t>(plane)] =
            line[x];
    }
  }
  return true;
}

}  // namespace

bool ReadDngPreview(ByteSource& source, const DngDescription::Preview& preview,
                    RawThumbnail& thumbnail) {
  thumbnail = RawThumbnail{};
  if (preview.width == 0 || preview.height == 0 || preview.width > kMaxPreviewSide ||
      preview.height > kMaxPreviewSide)
    return false;
  bool ok = false;
  // Any other compression matches no case and leaves `ok` false.
  switch (static_cast<PreviewCoding>(preview.compression)) {
    case PreviewCoding::Uncompressed:
      ok = ReadUncompressed(source, preview, thumbnail);
      break;
    case PreviewCoding::OldJpeg:
    case PreviewCoding::Jpeg:
      ok = ReadJpeg(source, preview, thumbnail);
      break;
  }
  if (!ok) {
    // A reader can fail with `rgb` partly filled, so those pixels are dropped.
    thumbnail = RawThumbnail{};
    return false;
  }
  thumbnail.width = preview.width;
  thumbnail.height = preview.height;
  return true;
}

}  // namespace vq
