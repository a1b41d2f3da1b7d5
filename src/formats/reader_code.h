#pragma once
// Result codes of the image readers. Non-zero codes other than Cancelled and
// FailedQuietly are string ids: the message shown is the string of that id.
#include <cstdint>

#include "formats/resource_ids.h"

namespace vq {

enum class ReaderCode : std::int32_t {
  Ok = 0,
  FailedQuietly = 1,                                      // failed; nothing to tell the user
  MissingTiffInformation = IDS_TIFF_INFORMATION_MISSING,  // a tag every image needs is absent
  UnsupportedBitsPerPixel = IDS_UNALLOWED_BITS_PER_PIXEL,
  NotEnoughMemory = IDS_NOT_ENOUGH_MEMORY,  // also: a size no buffer could sensibly hold
  UnsupportedResolutionUnit = IDS_UNALLOWED_RESOLUTION_UNIT,
  GeneralDataError = IDS_GENERAL_DATA_ERROR,  // truncated, corrupt or unsupported data
  CameraRawRefused = IDS_CAMERA_RAW_REFUSED,  // a maker's own camera raw format
  Cancelled = -128,
};

[[nodiscard]] constexpr bool Failed(ReaderCode code) { return code != ReaderCode::Ok; }

}  // namespace vq
