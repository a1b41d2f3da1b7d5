#pragma once
// What the light table, the cache and the file lists ask of a camera raw file without
// decoding it: cheap (the directories and at most a small preview are read) and quiet.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "raw/dng_preview.h"

namespace vq {

inline constexpr std::size_t kRawCameraNameBytes = 64;

struct RawFileInfo {
  std::int32_t width = 0;  // of the decoded image, unrotated
  std::int32_t height = 0;
  char make[kRawCameraNameBytes] = {};  // zero-terminated, cut to fit
  char model[kRawCameraNameBytes] = {};
  std::int32_t orientation = 1;                // EXIF orientation of the stored rows
  float whiteBalance[3] = {1.0f, 1.0f, 1.0f};  // as-shot multipliers of red, green and blue
};
static_assert(offsetof(RawFileInfo, width) == 0);
static_assert(offsetof(RawFileInfo, height) == 4);

enum class RawFileInfoResult : std::int32_t { Identified = 0, NotIdentified = 1 };

// Identifies a DNG file by its contents, whatever its extension, and fills what is given.
// The thumbnail is filled only when the file carries a preview that can be read.
[[nodiscard]] RawFileInfoResult GetRawFileInfo(const std::filesystem::path& path, RawFileInfo* info,
                                               RawThumbnail* thumbnail = nullptr);
// The same, with the white-balance multipliers divided by the green one (as the light
// table's worker thread keeps them).
[[nodiscard]] RawFileInfoResult GetRawFileInfoScaled(const std::filesystem::path& path,
                                                     RawFileInfo* info,
                                                     RawThumbnail* thumbnail = nullptr);

// The image size a raw file reports, for the cache's room reckoning (a path in the
// narrow characters of the platform, as the cache keeps them).
[[nodiscard]] bool RawFileImageSize(const std::string& path, bool workerVariant,
                                    std::int32_t& width, std::int32_t& height);

}  // namespace vq
