#pragma once
// Pushes a written file's bytes to the disk. A file that is to replace another by a rename
// is flushed first, so that a crash just after the rename cannot leave an empty or partial
// file where the old one was.
#include <cstdio>

namespace vq {

// Flushes the runtime's buffer and then the system's; false when either fails.
[[nodiscard]] bool FlushFileToDisk(std::FILE* file);
// Hands what is written so far to the system and asks it to start writing that to the disk
// without waiting, so that the flush at the end finds little left. Where the system offers
// no such request its cache writes behind on its own, and this does nothing.
void StartWritingToDisk(std::FILE* file);

}  // namespace vq
