#pragma once
// The picture opened at the first start: a calm sky-to-sand background with soft skin-toned
// shapes, a row of saturated patches and a grey ramp, so every tool has something to show.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "formats/image_writer.h"

namespace vq {

inline constexpr std::uint32_t kSampleImageWidth = 1024;
inline constexpr std::uint32_t kSampleImageHeight = 658;

// Interleaved 8-bit R, G, B rows of the sample picture.
[[nodiscard]] std::vector<std::uint8_t> RenderSampleImage(std::uint32_t width,
                                                          std::uint32_t height);

// The sample picture as a JPEG file.
[[nodiscard]] Status WriteSampleImage(const std::filesystem::path& target);

// The sample picture in `folder` (written there when it is not yet), for the first start;
// none when it cannot be written.
inline constexpr const char* kSampleImageFileName = "QZ_CalImage.jpg";
[[nodiscard]] std::optional<std::filesystem::path> EnsureSampleImage(
    const std::filesystem::path& folder);

}  // namespace vq
