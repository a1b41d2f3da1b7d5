#pragma once
// File transfers that succeed only when every byte moved.
#include <windows.h>

#include <cstdint>

namespace vq {

[[nodiscard]] bool ReadExact(HANDLE file, void* buffer, std::uint32_t count);
[[nodiscard]] bool WriteExact(HANDLE file, const void* buffer, std::uint32_t count);

} // namespace vq
