#include <io.h>

#include "core/file_flush.h"

namespace vq {

bool FlushFileToDisk(std::FILE* file) {
  return std::fflush(file) == 0 && ::_commit(::_fileno(file)) == 0;
}

// The system's cache writes a file's pages behind its writer by itself.
void StartWritingToDisk(std::FILE* file) { (void)file; }

}  // namespace vq
