#include "core/byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "core/memory_block.h"

namespace vq {
namespace {

constexpr std::uint64_t kLargestBuffer = std::numeric_limits<std::uint32_t>::max();

}  // namespace

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      owned_(std::exchange(other.owned_, false)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    Free();
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    data_ = std::exchange(other.data_, nullptr);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

void ByteBuffer::Free() noexcept {
  if (owned_) FreeBlock(data_);
  data_ = nullptr;
  size_ = capacity_ = 0;
  owned_ = false;
}

std::uint32_t ByteBuffer::Size() const noexcept {
  return owned_ ? static_cast<std::uint32_t>(size_) : 0;
}

bool ByteBuffer::Grow(std::uint64_t count) {
  if (count == 0) return false;
  const std::uint64_t oldSize = owned_ ? size_ : 0;
  const std::uint64_t oldCapacity = owned_ ? capacity_ : 0;
  if (count > kLargestBuffer - oldSize) {
    Free();
    return false;
  }
  const std::uint64_t newSize = oldSize + count;
  if (newSize > oldCapacity) {
    // Doubling keeps a long run of appends linear; the capacity stays a multiple of 1,024.
    const std::uint64_t needed = (newSize + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
    const std::uint64_t capacity = std::min(std::max(needed, oldCapacity * 2), kLargestBuffer + 1);
    auto* block = static_cast<unsigned char*>(AllocateBlock(static_cast<std::size_t>(capacity)));
    if (block == nullptr) {
      Free();
      return false;
    }
    if (oldSize > 0) std::memcpy(block, data_, static_cast<std::size_t>(oldSize));
    if (owned_) FreeBlock(data_);
    data_ = block;
    capacity_ = capacity;
  }
  size_ = newSize;
  owned_ = true;
  return true;
}

bool ByteBuffer::Reallocate(std::uint64_t count) {
  Free();
  return Grow(count);
}

bool ByteBuffer::Assign(const void* source, std::uint64_t count) {
  Free();
  if (count == 0 || source == nullptr || !Grow(count)) return false;
  std::memcpy(data_, source, static_cast<std::size_t>(count));
  return true;
}

bool ByteBuffer::AssignText(const char* text) {
  if (text == nullptr) return false;
  return Assign(text, std::strlen(text) + 1);
}

bool ByteBuffer::CopyFrom(const ByteBuffer& other) {
  if (&other == this) return true;
  return Assign(other.Bytes(), other.owned_ ? other.size_ : 0);
}

bool ByteBuffer::Insert(const void* source, std::uint64_t count, std::uint64_t position) {
  if (count == 0 || source == nullptr) return false;
  if (IsEmpty()) return Assign(source, count);
  const std::uint64_t oldSize = size_;
  // The source may lie inside this buffer, which growing may move.
  ByteBuffer copy;
  if (!copy.Assign(source, count) || !Grow(count)) return false;
  const std::uint64_t at = std::min(position, oldSize);
  std::memmove(data_ + at + count, data_ + at, static_cast<std::size_t>(oldSize - at));
  std::memcpy(data_ + at, copy.data_, static_cast<std::size_t>(count));
  return true;
}

bool ByteBuffer::InsertOrAppend(std::int64_t position, const void* source, std::uint64_t count) {
  const std::uint64_t at = position < 0 ? std::numeric_limits<std::uint64_t>::max()
                                        : static_cast<std::uint64_t>(position);
  return Insert(source, count, at);
}

bool ByteBuffer::InsertBuffer(std::int64_t position, const ByteBuffer& other) {
  if (other.IsEmpty()) return false;
  return InsertOrAppend(position, other.data_, other.size_);
}

bool ByteBuffer::Erase(std::uint64_t from, std::uint64_t to) {
  if (to < from || IsEmpty() || from >= size_) return false;
  const std::uint64_t last = std::min(to, size_ - 1);
  const std::uint64_t removed = last - from + 1;
  std::memmove(data_ + from, data_ + last + 1, static_cast<std::size_t>(size_ - last - 1));
  size_ -= removed;
  std::memset(data_ + size_, 0, static_cast<std::size_t>(removed));
  return true;
}

std::int64_t ByteBuffer::Find(const void* bytes, std::uint64_t count, std::uint64_t start) const {
  if (bytes == nullptr || count == 0 || IsEmpty() || count > size_) return -1;
  for (std::uint64_t at = start; at + count <= size_; ++at) {
    if (std::memcmp(data_ + at, bytes, static_cast<std::size_t>(count)) == 0) {
      return static_cast<std::int64_t>(at);
    }
  }
  return -1;
}

unsigned char* ByteBuffer::Data() {
  if (!owned_ && !Grow(1)) return nullptr;
  return data_;
}

unsigned char* ByteBuffer::PointerAt(std::uint64_t n) {
  if (!Grow(n + 1)) return nullptr;
  return data_ + n;
}

}  // namespace vq
