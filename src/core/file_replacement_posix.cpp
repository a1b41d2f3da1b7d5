/*
 * Supplies the POSIX moves: rename replaces an existing target, while renameat2 with
 * RENAME_NOREPLACE fails if there is one.
 */
#include <fcntl.h>
#include <stdio.h>

#include <cstdio>

#include "core/file_replacement_platform.h"

namespace vq::detail {

bool MoveFileOver(const char* from, const char* to) { return std::rename(from, to) == 0; }

bool MoveFileNoReplace(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0;
}

}  // namespace vq::detail
