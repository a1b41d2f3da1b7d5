#pragma once
// Connects the camera-raw reader to the application: the reader factory opens DNG files
// with it, and decoded images are kept in the camera-raw cache under the light-table root.
#include <functional>
#include <string>
#include <string_view>

namespace vq {

void InstallCameraRawServices();
void RemoveCameraRawServices();

// Whether a camera profile applies to a camera, recorded in each cache entry: installing
// the services asks the session's development engine; tests may set another check (unset:
// none applies).
using CameraProfileCheck = std::function<bool(std::string_view make, std::string_view model)>;
void SetCameraProfileCheck(CameraProfileCheck check);

// For the cache: whether a camera profile applies to the camera of the raw file (a path in
// the platform's narrow characters); false when the file's camera cannot be read.
[[nodiscard]] bool RawFileCameraProfileApplies(const std::string& path, bool workerVariant,
                                               bool& applies);

}  // namespace vq
