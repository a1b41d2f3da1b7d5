#include "pipeline/source_metadata.h"

#include "formats/image_info.h"
#include "formats/image_reader_factory.h"

namespace vq {

SourceMetadata ReadSourceMetadata(const std::filesystem::path& path) {
  SourceMetadata metadata;
  OpenedReader opened = OpenImageFile(path);
  ImageInfo info;
  if (!opened.reader || opened.reader->ReadInfo(info) != ReaderCode::Ok) return metadata;
  const ImageReader& reader = *opened.reader;
  metadata.icc.assign(reader.IccProfile().begin(), reader.IccProfile().end());
  metadata.iptc.assign(reader.IptcBlock().begin(), reader.IptcBlock().end());
  if (!reader.Exif().Empty()) metadata.exif = std::make_unique<ExifMetadata>(reader.Exif());
  return metadata;
}

}  // namespace vq
