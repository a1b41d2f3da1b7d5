#include "ui/preview_display_path.h"

namespace vq {

namespace {

// The application's drawing path through the preview: one per process, like the other
// services tables.
PreviewDisplayPath& Path() {
  static PreviewDisplayPath path;
  return path;
}

}  // namespace

void SetPreviewDisplayPath(const PreviewDisplayPath& path) { Path() = path; }

bool DrawBitsOnBackgroundPath(const BitsOnBackground& drawing) {
  return Path().drawBitsOnBackground != nullptr && Path().drawBitsOnBackground(drawing);
}

bool DrawPreviewBandPath(const PackedDib& dib, std::int32_t firstRow, std::int32_t rowCount) {
  return Path().drawPreviewBand && Path().drawPreviewBand(dib, firstRow, rowCount);
}

bool DrawBitmapViaHostPath(const PackedDib& dib, HDC dc, const RECT& target) {
  return Path().drawBitmapViaHost != nullptr && Path().drawBitmapViaHost(dib, dc, target);
}

}  // namespace vq
