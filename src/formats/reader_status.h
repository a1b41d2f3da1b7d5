#pragma once
// The failures of the image readers, each with the message the user is shown. A reader that
// fails with nothing to tell says Status(StatusCode::Failed); a stopped one
// Status(StatusCode::Cancelled).
#include "core/status.h"
#include "formats/resource_ids.h"

namespace vq {

// A tag every image needs is absent.
inline constexpr Status kMissingTiffInformation{StatusCode::BadData, IDS_TIFF_INFORMATION_MISSING};
inline constexpr Status kUnsupportedBitsPerPixel{StatusCode::Unsupported,
                                                 IDS_UNALLOWED_BITS_PER_PIXEL};
// Also a size no buffer could sensibly hold.
inline constexpr Status kNotEnoughMemory{StatusCode::OutOfMemory, IDS_NOT_ENOUGH_MEMORY};
inline constexpr Status kUnsupportedResolutionUnit{StatusCode::Unsupported,
                                                   IDS_UNALLOWED_RESOLUTION_UNIT};
// Truncated, corrupt or unsupported data.
inline constexpr Status kGeneralDataError{StatusCode::BadData, IDS_GENERAL_DATA_ERROR};
// A file of a kind no reader reads, and a file that cannot be opened: to the user both are
// data that cannot be read.
inline constexpr Status kNoReaderForFile{StatusCode::Unsupported, IDS_GENERAL_DATA_ERROR};
inline constexpr Status kFileNotOpened{StatusCode::NotFound, IDS_GENERAL_DATA_ERROR};
// Image data in a compression or coding that no reader here decodes.
inline constexpr Status kUnsupportedCoding{StatusCode::Unsupported, IDS_UNSUPPORTED_CODING};
// A maker's own camera raw format.
inline constexpr Status kCameraRawRefused{StatusCode::Unsupported, IDS_CAMERA_RAW_REFUSED};

}  // namespace vq
