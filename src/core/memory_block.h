#pragma once
// Zeroed memory blocks, the sized handle and an overlap-safe byte move. Whoever allocates
// frees. Null results report exhaustion; nothing here shows a message.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vq {

// A zeroed block; the pointer alone identifies it for FreeBlock. Null when memory is short.
[[nodiscard]] void* AllocateBlock(std::size_t byteCount);
void FreeBlock(void* block);  // null is ignored

// Copies `count` bytes from `source` to `dest`; the ranges may overlap.
void MoveBytes(const void* source, void* dest, std::size_t count);

// Owner of an AllocateBlock block, for code that keeps one past a scope.
struct BlockDeleter {
  void operator()(void* block) const noexcept { FreeBlock(block); }
};
using BlockPtr = std::unique_ptr<void, BlockDeleter>;

inline constexpr std::uint32_t kMemoryHandleTag = 0x464F544F;  // 'FOTO'
inline constexpr std::int16_t kNoError = 0;
inline constexpr std::int16_t kOutOfMemory = -108;
inline constexpr std::int16_t kNullHandle = -109;

struct MemoryHandleRecord {
  void* data;
  std::uint32_t tag;
  std::int32_t size;
};
using MemoryHandle = MemoryHandleRecord*;

// The result of the last MemoryHandle operation: kNoError, kOutOfMemory or kNullHandle.
[[nodiscard]] std::int16_t LastMemoryError();

[[nodiscard]] MemoryHandle AllocateHandle(std::int32_t size);
MemoryHandle FreeHandle(MemoryHandle handle);  // always returns null
[[nodiscard]] std::int32_t HandleDataSize(MemoryHandle handle);
// Size 0 frees the handle. A handle smaller than asked is replaced by a new zeroed one
// (contents are not kept); a large enough one is left as it is.
void ResizeHandle(MemoryHandle* handle, std::int32_t size);

// A zeroed block of `count` 32-bit values; null on failure.
[[nodiscard]] std::int32_t* AllocGlobalLongs(std::uint16_t count);
void FreeGlobalBlock(std::int32_t* block);  // null is ignored

}  // namespace vq
