#include <unistd.h>

#include "core/file_flush.h"

namespace vq {

bool FlushFileToDisk(std::FILE* file) { return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0; }

}  // namespace vq
