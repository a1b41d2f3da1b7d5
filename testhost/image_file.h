#pragma once
// Saves an image the host received as a portable arbitrary map (PAM), written aside and
// renamed into place so that a failure never leaves a partial file under the final name.
#include <filesystem>
#include <string>

#include "testhost/host_session.h"

namespace vq::testhost {

[[nodiscard]] bool SavePam(const AcquiredImage& image, const std::filesystem::path& path,
                           std::string* error);

// `folder`/`stem`-N.pam for the first N from 1 that names no existing file.
[[nodiscard]] std::filesystem::path UnusedImagePath(const std::filesystem::path& folder,
                                                    const std::string& stem);

}  // namespace vq::testhost
