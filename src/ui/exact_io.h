#pragma once
// Writing to a file so that it succeeds only when every byte moved (reading exactly is
// ReadBytesExact of core/file_system.h).
#include <windows.h>

#include <cstdint>

namespace vq {

[[nodiscard]] bool WriteExact(HANDLE file, const void* buffer, std::uint32_t count);

}  // namespace vq
