#pragma once
// Connects the camera-raw reader to the application: the reader factory opens DNG files
// with it, and decoded images are kept in the camera-raw cache under the light-table root.
#include <string>

namespace vq {

void InstallCameraRawServices();
void RemoveCameraRawServices();

// For the cache: whether a camera profile of the session's development engine applies to the
// camera of the raw file (a path in the platform's narrow characters), as each cache entry
// records; false when the file's camera cannot be read.
[[nodiscard]] bool RawFileCameraProfileApplies(const std::string& path, bool workerVariant,
                                               bool& applies);

}  // namespace vq
