#include <windows.h>

#include "core/file_replacement_platform.h"

namespace vq::detail {
namespace {

// A file that has just appeared is often opened for a moment by someone else (the shell
// reading its icon, a virus scanner); a rename meeting such a lock is tried again briefly.
constexpr int kRenameAttempts = 10;
constexpr DWORD kRetryMilliseconds = 50;

bool Transient(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

bool Rename(const char* from, const char* to, DWORD flags) {
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExA(from, to, flags) != FALSE) return true;
    if (attempt == kRenameAttempts || !Transient(GetLastError())) return false;
    Sleep(kRetryMilliseconds);
  }
}

}  // namespace

bool MoveFileOver(const char* from, const char* to) {
  return Rename(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool MoveFileNoReplace(const char* from, const char* to) {
  return Rename(from, to, MOVEFILE_WRITE_THROUGH);
}

}  // namespace vq::detail
