#include "formats/scanner_note.h"

#include <limits>
#include <optional>

namespace vq {
namespace {

// A code is a 32-bit count; any other number a damaged or foreign tag holds reads as none.
std::uint32_t Code(const std::optional<double>& value) {
  if (!value || !(*value >= 0) || *value > std::numeric_limits<std::uint32_t>::max()) return 0;
  return static_cast<std::uint32_t>(*value);
}

}  // namespace

ScannerNote ReadScannerNote(const ExifMetadata& exif) {
  ScannerNote note;
  for (ExifDirectory directory : {ExifDirectory::MakerNote, ExifDirectory::Main}) {
    const auto kind = exif.Number(directory, kScannerDeviceKindTag);
    const auto model = exif.Number(directory, kScannerModelTag);
    if (!kind && !model) continue;
    note.present = true;
    note.deviceKind = Code(kind);
    note.model = Code(model);
    break;
  }
  return note;
}

double ReadScanOriginGamma(const ExifMetadata& exif) {
  for (ExifDirectory directory : {ExifDirectory::MakerNote, ExifDirectory::Main}) {
    const auto gamma = exif.Number(directory, kScanOriginGammaTag);
    if (!gamma) continue;
    return *gamma > 0.5 && *gamma < 5.0 ? *gamma : 0.0;
  }
  return 0.0;
}

}  // namespace vq
