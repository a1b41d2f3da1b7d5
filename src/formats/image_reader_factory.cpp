/*
 * Picks a reader class from a file name's extension, not from the contents, and gives the new
 * reader sole ownership of the byte source. Opening by path runs from extension to format, past
 * the camera-raw check, then to the source and the reader. Opening from memory takes the format
 * from the caller and goes straight to building the reader. Camera-raw readers come from a
 * registered maker looked up at each opening, so it has to be registered beforehand.
 */
#include "formats/image_reader_factory.h"

#include <type_traits>

#include "formats/camera_raw_registration.h"
#include "formats/image_file_types.h"
#include "formats/jpeg_reader.h"
#include "formats/photo_cd_reader.h"
#include "formats/psd_reader.h"
#include "formats/tiff_reader.h"

namespace vq {
namespace {

std::unique_ptr<ImageReader> MakeReader(std::unique_ptr<ByteSource> source, ImageFormat format,
                                        const std::filesystem::path& path = {}) {
  switch (format) {
    case ImageFormat::Tiff:
      return std::make_unique<TiffReader>(std::move(source));
    case ImageFormat::Jpeg:
      return std::make_unique<JpegReader>(std::move(source));
    case ImageFormat::Psd:
      return std::make_unique<PsdReader>(std::move(source));
    case ImageFormat::PhotoCd:
      return std::make_unique<PhotoCdReader>(std::move(source));
    case ImageFormat::CameraRaw: {
      const CameraRawReaderMaker maker = RegisteredCameraRawReader();
      // Null when no maker is registered; OpenImageMemory hands that null on, so its callers have
      // to test for it. For an image in memory `path` is empty.
      return maker.make != nullptr ? maker.make(std::move(source), path) : nullptr;
    }
  }
  return nullptr;
}

std::optional<ImageFormat> FormatOfExtension(std::string_view extension) {
  switch (GetImageFileType(extension)) {
    case ImageFileType::Tiff:
      return ImageFormat::Tiff;
    case ImageFileType::Jpeg:
      return ImageFormat::Jpeg;
    case ImageFileType::CameraRawOrOther:
      break;
  }
  if (IsCameraRawExtension(extension)) return ImageFormat::CameraRaw;
  if (SameExtension(extension, "pcd")) return ImageFormat::PhotoCd;
  if (SameExtension(extension, "psd") || SameExtension(extension, "iri")) return ImageFormat::Psd;
  return std::nullopt;
}

// The extension in plain characters: names in any script convert without failing, and
// every extension the readers know is plain.
std::string AsciiExtension(const std::filesystem::path& path) {
  std::string extension;
  const std::filesystem::path ending = path.extension();
  for (const auto c : ending.native()) {
    const auto code = static_cast<std::uint32_t>(
        static_cast<std::make_unsigned_t<std::remove_cv_t<decltype(c)>>>(c));
    extension += code > 0 && code < 128 ? static_cast<char>(code) : '?';
  }
  return extension;
}

}  // namespace

Result<std::unique_ptr<ImageReader>> OpenImageFile(const std::filesystem::path& path) {
  const auto format = FormatOfExtension(AsciiExtension(path));
  // Decided before the file is opened, so an unknown extension gives this answer even when the
  // file does not exist.
  if (!format) return kNoReaderForFile;
  // The makers' own raw formats are refused outright (never opened, so never rewritten);
  // only those the registered camera-raw reader decodes go on.
  if (*format == ImageFormat::CameraRaw) {
    // MakeReader calls `make` without asking `reads`, so the extension has to be accepted here.
    const CameraRawReaderMaker maker = RegisteredCameraRawReader();
    if (maker.reads == nullptr || maker.make == nullptr || !maker.reads(AsciiExtension(path))) {
      return kCameraRawRefused;
    }
  }
  auto source = ByteSource::OpenFile(path);
  if (!source) return kFileNotOpened;
  std::unique_ptr<ImageReader> reader = MakeReader(std::move(source), *format, path);
  if (!reader) return kNotEnoughMemory;
  return reader;
}

std::vector<std::uint8_t> EmbeddedProfileOf(const std::filesystem::path& path) {
  auto reader = OpenImageFile(path);
  if (!reader) return {};
  ImageInfo info{};
  // The profile is filled in by reading the header, so this call must come first although `info`
  // itself is not used.
  if (!(*reader)->ReadInfo(info).IsOk()) return {};
  const std::span<const std::uint8_t> icc = (*reader)->IccProfile();
  // Copied because the span points into the reader, which is destroyed on return.
  return {icc.begin(), icc.end()};
}

std::unique_ptr<ImageReader> OpenImageMemory(std::span<const std::uint8_t> bytes,
                                             ImageFormat format) {
  return MakeReader(ByteSource::FromMemory(bytes), format);
}

}  // namespace vq
