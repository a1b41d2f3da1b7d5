#include "core/memory_block.h"

#include <cstdlib>
#include <cstring>

namespace vq {
namespace {
thread_local std::int16_t lastMemoryError = kNoError;
}

void* AllocateBlock(std::size_t byteCount) {
  // calloc(0) may return null; a zero-byte block is still a valid block.
  return std::calloc(byteCount == 0 ? 1 : byteCount, 1);
}

void FreeBlock(void* block) { std::free(block); }

void MoveBytes(const void* source, void* dest, std::size_t count) {
  if (count != 0) {
    std::memmove(dest, source, count);
  }
}

std::int16_t LastMemoryError() { return lastMemoryError; }

MemoryHandle AllocateHandle(std::int32_t size) {
  if (size < 0) {
    lastMemoryError = kOutOfMemory;
    return nullptr;
  }
  auto* handle = static_cast<MemoryHandle>(AllocateBlock(sizeof(MemoryHandleRecord)));
  void* data = handle ? AllocateBlock(static_cast<std::size_t>(size)) : nullptr;
  if (!data) {
    FreeBlock(handle);
    lastMemoryError = kOutOfMemory;
    return nullptr;
  }
  handle->data = data;
  handle->tag = kMemoryHandleTag;
  handle->size = size;
  lastMemoryError = kNoError;
  return handle;
}

MemoryHandle FreeHandle(MemoryHandle handle) {
  if (!handle) {
    lastMemoryError = kNullHandle;
    return nullptr;
  }
  FreeBlock(handle->data);
  FreeBlock(handle);
  lastMemoryError = kNoError;
  return nullptr;
}

std::int32_t HandleDataSize(MemoryHandle handle) {
  if (!handle) {
    lastMemoryError = kNullHandle;
    return 0;
  }
  lastMemoryError = kNoError;
  return handle->size;
}

void ResizeHandle(MemoryHandle* handle, std::int32_t size) {
  if (size == 0) {
    *handle = FreeHandle(*handle);
    return;
  }
  if (*handle && (*handle)->size >= size) {
    lastMemoryError = kNoError;
    return;
  }
  if (*handle) {
    FreeHandle(*handle);
  }
  *handle = AllocateHandle(size);
}

std::int32_t* AllocGlobalLongs(std::uint16_t count) {
  return static_cast<std::int32_t*>(AllocateBlock(std::size_t{count} * sizeof(std::int32_t)));
}

void FreeGlobalBlock(std::int32_t* block) { FreeBlock(block); }

}  // namespace vq
