#pragma once
// The two steps of a file replacement that differ between platforms.
#include <cstdio>

namespace vq::detail {

// Pushes the written bytes of an open file to the disk.
[[nodiscard]] bool FlushFileToDisk(std::FILE* file);
// Moves `from` over `to`, replacing it in one step.
[[nodiscard]] bool MoveFileOver(const char* from, const char* to);

}  // namespace vq::detail
