/*
 * Forces file data out with fsync and replaces the target through rename, which is atomic.
 */
#include <unistd.h>

#include <cstdio>

#include "prefs/document_file_platform.h"

namespace vq::detail {

bool FlushFileToDisk(std::FILE* file) { return ::fsync(::fileno(file)) == 0; }

bool MoveFileOver(const char* from, const char* to) { return std::rename(from, to) == 0; }

}  // namespace vq::detail
