#include <fcntl.h>
#include <unistd.h>

#include "core/file_flush.h"

namespace vq {

bool FlushFileToDisk(std::FILE* file) {
  return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
}

void StartWritingToDisk(std::FILE* file) {
#ifdef __linux__
  // Failures matter only at the flush, which reports them.
  if (std::fflush(file) == 0) (void)::sync_file_range(::fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
#endif
}

}  // namespace vq
