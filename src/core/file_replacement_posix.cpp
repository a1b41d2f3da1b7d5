#include <cstdio>

#include "core/file_replacement_platform.h"

namespace vq::detail {

bool MoveFileOver(const char* from, const char* to) { return std::rename(from, to) == 0; }

}  // namespace vq::detail
