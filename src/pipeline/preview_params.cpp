/*
 * Keeps the state a preview was built from as one record in the device store, and fits frames
 * between scan margins. A record read back is checked in a local copy, size first, then frame,
 * factor and extent, and reaches the caller only when all of it passes.
 */
#include "pipeline/preview_params.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace vq {
namespace {

// Both copies have to follow a change of the area, or they would still describe the rectangle from
// before.
void CopyAreaToStoredCopies(FrameSettings* frame) {
  const double area[4] = {frame->areaLeft, frame->areaTop, frame->areaWidth, frame->areaHeight};
  std::memcpy(frame->unrotatedRect, area, sizeof area);
  std::memcpy(frame->areaCopy, area, sizeof area);
}

}  // namespace

bool StorePreviewParamRecord(ResourceFile store, const PreviewParamRecord& record) {
  if (!AddRecord(store, kPreviewParamType, kPreviewParamId, &record, sizeof record,
                 kPreviewParamName)) {
    return false;
  }
  std::vector<RecordSummary> records;
  if (!ListRecords(store, kPreviewParamType, &records)) {
    return false;
  }
  bool ok = true;
  for (const RecordSummary& r : records) {
    if (r.id != kPreviewParamId) {
      // The delete stands before `&& ok` so that one failure does not keep the remaining old
      // records from being tried.
      ok = DeleteRecord(store, kPreviewParamType, r.id) && ok;
    }
  }
  return ok;
}

bool LoadPreviewParams(ResourceFile store, PreviewParamRecord* record,
                       const FrameSanitizeContext& context) {
  std::uint32_t size = 0;
  if (!GetRecordSize(store, kPreviewParamType, kPreviewParamId, &size) ||
      size != sizeof(PreviewParamRecord)) {
    return false;
  }
  PreviewParamRecord read;
  if (!ReadRecord(store, kPreviewParamType, kPreviewParamId, &read, sizeof read)) {
    return false;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&read.defaults);
  FrameSettings frame;
  if (!AcceptStoredFrame({bytes, sizeof(FrameSettings)}, &frame, context) || read.scaleFactor < 1 ||
      !std::isfinite(read.extentWidth) || !std::isfinite(read.extentHeight) ||
      !(read.extentWidth > 0.0) || !(read.extentHeight > 0.0)) {
    return false;
  }
  read.defaults = frame;
  *record = read;
  return true;
}

void ClampFrameToScanArea(FrameSettings* frame, const ScanAreaMargins& margins, PointD extent) {
  if (!margins.present) {
    return;
  }
  // An axis is set to the full span between its margins: extent 8.5 with margins of 0.25 gives a
  // left edge of 0.25 and a width of 8. Margins that meet or exceed the extent leave that axis as
  // it was.
  if (margins.left + margins.right < extent.x) {
    frame->areaLeft = margins.left;
    frame->areaWidth = extent.x - (margins.left + margins.right);
    frame->rotationAngle = 0.0f;
    CopyAreaToStoredCopies(frame);
  }
  if (margins.top + margins.bottom < extent.y) {
    frame->areaTop = margins.top;
    frame->areaHeight = extent.y - (margins.top + margins.bottom);
    frame->rotationAngle = 0.0f;
    CopyAreaToStoredCopies(frame);
  }
}

}  // namespace vq
