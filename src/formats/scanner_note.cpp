#include "formats/scanner_note.h"

namespace vq {

ScannerNote ReadScannerNote(const ExifMetadata& exif) {
  ScannerNote note;
  for (ExifDirectory directory : {ExifDirectory::MakerNote, ExifDirectory::Main}) {
    const auto kind = exif.Number(directory, kScannerDeviceKindTag);
    const auto model = exif.Number(directory, kScannerModelTag);
    if (!kind && !model) continue;
    note.present = true;
    note.deviceKind = kind && *kind >= 0 ? static_cast<std::uint32_t>(*kind) : 0;
    note.model = model && *model >= 0 ? static_cast<std::uint32_t>(*model) : 0;
    break;
  }
  return note;
}

}  // namespace vq
