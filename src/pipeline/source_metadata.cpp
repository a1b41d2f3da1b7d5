/*
 * Gathers the colour profile, IPTC block and Exif data of a source image and derives the Exif set
 * that suits an output of another size. ReadSourceMetadata copies the blocks out of a reader it
 * opens itself; OutputExifOf filters such Exif data and restates orientation and pixel dimensions.
 */
#include "pipeline/source_metadata.h"

#include <span>

#include "formats/image_info.h"
#include "formats/image_reader_factory.h"

namespace vq {
namespace {

// Main-directory tags that tell of the picture, its maker and its rights.
constexpr std::uint16_t kDescriptiveTags[] = {270, 271, 272, 305, 306, 315, 33432};
constexpr std::uint16_t kPixelXDimensionTag = 40962;
constexpr std::uint16_t kPixelYDimensionTag = 40963;
constexpr std::uint16_t kTopLeftOrientation = 1;

// Filters the main directory only; entries of other directories all pass.
bool KeptInOutput(const ExifEntry& entry) {
  if (entry.directory != ExifDirectory::Main) return true;
  for (const std::uint16_t tag : kDescriptiveTags) {
    if (entry.tag == tag) return true;
  }
  return false;  // the pointers to the sub-directories are written anew with them
}

// The span points at `value` itself, in the machine's byte order, so `value` must outlive it.
template <typename T>
std::span<const std::uint8_t> BytesOf(const T& value) {
  return {reinterpret_cast<const std::uint8_t*>(&value), sizeof value};
}

}  // namespace

ExifMetadata OutputExifOf(const ExifMetadata& source, std::uint32_t width, std::uint32_t height) {
  ExifMetadata output;
  for (const ExifEntry& entry : source.Entries()) {
    if (entry.type == TiffFieldType::None || !KeptInOutput(entry)) continue;
    (void)output.AddExifTag(entry.directory, entry.tag, entry.type, entry.count, entry.data);
  }
  // Orientation is not among the kept main tags, so the source's value is not carried over; the
  // output is marked as top-left instead.
  if (source.Has(ExifDirectory::Main, kOrientationTag)) {
    (void)output.AddExifTag(ExifDirectory::Main, kOrientationTag, TiffFieldType::Short, 1,
                            BytesOf(kTopLeftOrientation));
  }
  // The loop has already copied the source's own dimensions, so the output's are added after it,
  // and only where the source had them.
  if (source.Has(ExifDirectory::Exif, kPixelXDimensionTag)) {
    (void)output.AddExifTag(ExifDirectory::Exif, kPixelXDimensionTag, TiffFieldType::Long, 1,
                            BytesOf(width));
  }
  if (source.Has(ExifDirectory::Exif, kPixelYDimensionTag)) {
    (void)output.AddExifTag(ExifDirectory::Exif, kPixelYDimensionTag, TiffFieldType::Long, 1,
                            BytesOf(height));
  }
  return output;
}

SourceMetadata ReadSourceMetadata(const std::filesystem::path& path) {
  SourceMetadata metadata;
  const std::unique_ptr<ImageReader> opened = OpenImageFile(path).ValueOr(nullptr);
  ImageInfo info;
  // An unreadable file gives empty metadata rather than an error.
  if (!opened || !opened->ReadInfo(info).IsOk()) return metadata;
  const ImageReader& reader = *opened;
  // Copied, because the reader is destroyed on return.
  metadata.icc.assign(reader.IccProfile().begin(), reader.IccProfile().end());
  metadata.iptc.assign(reader.IptcBlock().begin(), reader.IptcBlock().end());
  if (!reader.Exif().Empty()) metadata.exif = std::make_unique<ExifMetadata>(reader.Exif());
  return metadata;
}

}  // namespace vq
