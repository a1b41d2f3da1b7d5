#pragma once
// The scratch folder option and the folder of the CMYK profiles.
#include <cstddef>
#include <string>

namespace vq {

// True when `scratch` (the scratch-disk option, a buffer of `capacity` bytes) names an
// existing folder; otherwise it is replaced by the system's temporary path, or "C:\" when
// there is none, and the result is false.
bool EnsureTempFolder(char* scratch, std::size_t capacity);
// The product data folder with "TBCMYK Profile\".
[[nodiscard]] bool GetCmykProfileFolder(std::string& folder);

}  // namespace vq
