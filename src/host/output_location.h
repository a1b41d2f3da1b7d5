#pragma once
// The output location of save-to-file: the first 'TIFL' record of the preferences store, a
// whole file path or a folder with a base name or naming pattern (at most 255 characters).
#include <optional>
#include <string>

#include "core/resource_file.h"

namespace vq {

[[nodiscard]] std::optional<std::string> ReadOutputLocation(ResourceFile store);
// Replaces the first record (or adds it); false when the path is too long or the store fails.
[[nodiscard]] bool WriteOutputLocation(ResourceFile store, const std::string& path);

}  // namespace vq
