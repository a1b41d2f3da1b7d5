#pragma once
// Pushes a written file's bytes to the disk. A file that is to replace another by a rename
// is flushed first, so that a crash just after the rename cannot leave an empty or partial
// file where the old one was.
#include <cstdio>

namespace vq {

// Flushes the runtime's buffer and then the system's; false when either fails.
[[nodiscard]] bool FlushFileToDisk(std::FILE* file);

}  // namespace vq
