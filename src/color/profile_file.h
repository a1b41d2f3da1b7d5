#pragma once
// Whole-file reads and safe replacement of files that the colour code writes.
#include <cstdint>
#include <string>
#include <vector>

namespace vq {

// False when the file cannot be opened or read whole.
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);
// Writes the bytes beside the target and then puts them in its place, so that a failure
// leaves any earlier file as it was. False when any step fails (the aside file is removed).
[[nodiscard]] bool WriteFileReplacing(const std::string& path,
                                      const std::vector<std::uint8_t>& bytes);

}  // namespace vq
