#pragma once
// Connects the camera-raw reader to the application: the reader factory opens DNG files
// with it, and decoded images are kept in the camera-raw cache under the light-table root.
#include <functional>
#include <string_view>

namespace vq {

void InstallCameraRawServices();
void RemoveCameraRawServices();

// Whether a camera profile applies to a camera, recorded in each cache entry; the owner of
// the development engine sets it (unset: none applies).
using CameraProfileCheck = std::function<bool(std::string_view make, std::string_view model)>;
void SetCameraProfileCheck(CameraProfileCheck check);

}  // namespace vq
