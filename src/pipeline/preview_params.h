#pragma once
// The state a preview was built from, kept in the device store so that the frame finder can
// measure against the same preview later: the default frame record, the preview item's
// rectangle, the preview's size factor and the source extent. Also the frame's filter class
// and the fitting of a frame into a scan area with margins.
#include <cstddef>
#include <cstdint>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "core/short_rect.h"
#include "filters/unsharp_mask.h"
#include "pipeline/frame_sanitizer.h"
#include "ui/frame_settings.h"

namespace vq {

inline constexpr FourCC kPreviewParamType = MakeFourCC("PSPa");
inline constexpr std::int32_t kPreviewParamId = 128;
inline constexpr char kPreviewParamName[] = "PreviewParam";

// The stored record, little-endian, 5,576 bytes.
struct PreviewParamRecord {
  FrameSettings defaults;    // 0
  std::int32_t areaLeft;     // 5536: the preview item's rectangle
  std::int32_t areaTop;      // 5540
  std::int32_t areaRight;    // 5544
  std::int32_t areaBottom;   // 5548
  std::int16_t scaleFactor;  // 5552
  std::uint8_t padding[6];   // 5554: ignored
  double extentWidth;        // 5560: the source in scan units
  double extentHeight;       // 5568
};
static_assert(sizeof(PreviewParamRecord) == 5576);
static_assert(offsetof(PreviewParamRecord, areaLeft) == 5536);
static_assert(offsetof(PreviewParamRecord, scaleFactor) == 5552);
static_assert(offsetof(PreviewParamRecord, extentWidth) == 5560);

// Stores the record as the only one of its type: the new one is added first, older ones
// are removed only after that succeeded.
[[nodiscard]] bool StorePreviewParamRecord(ResourceFile store, const PreviewParamRecord& record);
// Reads a whole record with an acceptable frame, a positive scale factor and a finite,
// positive extent; false leaves `record` untouched.
[[nodiscard]] bool LoadPreviewParams(ResourceFile store, PreviewParamRecord* record,
                                     const FrameSanitizeContext& context);

struct ScanAreaMargins {
  bool present = false;
  double left = 0.0;
  double right = 0.0;
  double top = 0.0;
  double bottom = 0.0;
};
// Fits the frame between the margins of a scan area of `extent` scan units.
void ClampFrameToScanArea(FrameSettings* frame, const ScanAreaMargins& margins, PointD extent);

}  // namespace vq
