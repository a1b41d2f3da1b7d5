#include "core/memory_block.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cstring>
#include <numeric>

using namespace vq;

TEST_CASE("blocks are zeroed and null frees are harmless") {
  auto* block = static_cast<unsigned char*>(AllocateBlock(4096));
  REQUIRE(block != nullptr);
  CHECK(std::all_of(block, block + 4096, [](unsigned char b) { return b == 0; }));
  FreeBlock(block);
  FreeBlock(nullptr);
  FreeGlobalBlock(nullptr);
  std::int32_t* longs = AllocGlobalLongs(300);
  REQUIRE(longs != nullptr);
  CHECK(longs[299] == 0);
  FreeGlobalBlock(longs);
}

TEST_CASE("MoveBytes handles overlap in both directions") {
  unsigned char bytes[10];
  std::iota(bytes, bytes + 10, 0);
  MoveBytes(bytes, bytes + 2, 6);
  const unsigned char right[] = {0, 1, 0, 1, 2, 3, 4, 5, 8, 9};
  CHECK(std::memcmp(bytes, right, 10) == 0);
  std::iota(bytes, bytes + 10, 0);
  MoveBytes(bytes + 2, bytes, 6);
  const unsigned char left[] = {2, 3, 4, 5, 6, 7, 6, 7, 8, 9};
  CHECK(std::memcmp(bytes, left, 10) == 0);
}

TEST_CASE("sized handles keep their last error") {
  MemoryHandle handle = AllocateHandle(16);
  REQUIRE(handle != nullptr);
  CHECK(LastMemoryError() == kNoError);
  CHECK(handle->tag == kMemoryHandleTag);
  CHECK(HandleDataSize(handle) == 16);

  static_cast<unsigned char*>(handle->data)[0] = 42;
  MemoryHandle same = handle;
  ResizeHandle(&handle, 8);
  CHECK(handle == same);
  CHECK(static_cast<unsigned char*>(handle->data)[0] == 42);

  ResizeHandle(&handle, 64);
  REQUIRE(handle != nullptr);
  CHECK(HandleDataSize(handle) == 64);
  CHECK(static_cast<unsigned char*>(handle->data)[0] == 0);

  ResizeHandle(&handle, 0);
  CHECK(handle == nullptr);

  CHECK(HandleDataSize(nullptr) == 0);
  CHECK(LastMemoryError() == kNullHandle);
  CHECK(FreeHandle(nullptr) == nullptr);
  CHECK(LastMemoryError() == kNullHandle);
  CHECK(AllocateHandle(-1) == nullptr);
  CHECK(LastMemoryError() == kOutOfMemory);

  MemoryHandle fresh = nullptr;
  ResizeHandle(&fresh, 10);
  REQUIRE(fresh != nullptr);
  CHECK(HandleDataSize(fresh) == 10);
  FreeHandle(fresh);
}
