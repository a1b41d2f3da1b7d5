/*
 * Flushes with _commit and replaces the target with MoveFileExA, whose write-through flag delays
 * the return until the move is on disk.
 */
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "prefs/document_file_platform.h"

namespace vq::detail {

bool FlushFileToDisk(std::FILE* file) { return ::_commit(::_fileno(file)) == 0; }

bool MoveFileOver(const char* from, const char* to) {
  return ::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

}  // namespace vq::detail
