/*
 * Counts a short write as a failure, like an error.
 */
#include "ui/exact_io.h"

namespace vq {

bool WriteExact(HANDLE file, const void* buffer, std::uint32_t count) {
  DWORD moved = 0;
  return WriteFile(file, buffer, count, &moved, nullptr) && moved == count;
}

}  // namespace vq
