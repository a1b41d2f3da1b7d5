/*
 * Supplies the Windows moves: without MOVEFILE_REPLACE_EXISTING an existing target makes
 * MoveFileExA fail, and without MOVEFILE_COPY_ALLOWED so does another volume.
 */
#include <windows.h>

#include "core/file_replacement_platform.h"

namespace vq::detail {

bool MoveFileOver(const char* from, const char* to) {
  return ::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool MoveFileNoReplace(const char* from, const char* to) {
  return ::MoveFileExA(from, to, MOVEFILE_WRITE_THROUGH) != FALSE;
}

}  // namespace vq::detail
