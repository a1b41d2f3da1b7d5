#pragma once
// A growable owned byte array. Capacity grows in multiples of 1,024 bytes; new room reads as
// zero. Growing operations that run out of memory empty the buffer and give false. Counts
// are 64-bit, but buffers stay below 4 GiB.
#include <cstddef>
#include <cstdint>

namespace vq {

class ByteBuffer {
 public:
  static constexpr std::uint64_t kGrowthStep = 1024;

  ByteBuffer() noexcept = default;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ~ByteBuffer() { Free(); }

  // Frees the data; the buffer is empty afterwards.
  void Free() noexcept;
  // The bytes in use, 0 when empty.
  [[nodiscard]] std::uint32_t Size() const noexcept;
  [[nodiscard]] std::uint64_t Capacity() const noexcept { return owned_ ? capacity_ : 0; }
  // Extends the size by `count` (> 0); the old bytes are kept.
  [[nodiscard]] bool Grow(std::uint64_t count);
  // Replaces the contents by `count` zero bytes.
  [[nodiscard]] bool Reallocate(std::uint64_t count);
  // Replaces the contents by a copy of `count` bytes; false (and empty) for none.
  [[nodiscard]] bool Assign(const void* source, std::uint64_t count);
  // Assigns a C string with its NUL; a null text leaves the buffer unchanged.
  [[nodiscard]] bool AssignText(const char* text);
  [[nodiscard]] bool CopyFrom(const ByteBuffer& other);
  // Inserts `count` bytes at `position`; at or beyond the size they are appended, and an
  // empty buffer is assigned whatever the position.
  [[nodiscard]] bool Insert(const void* source, std::uint64_t count, std::uint64_t position);
  // As Insert; a negative position appends.
  [[nodiscard]] bool InsertOrAppend(std::int64_t position, const void* source, std::uint64_t count);
  [[nodiscard]] bool InsertBuffer(std::int64_t position, const ByteBuffer& other);
  // Removes bytes from..to inclusive; `to` beyond the end means the last byte.
  [[nodiscard]] bool Erase(std::uint64_t from, std::uint64_t to);
  // Index of the first occurrence of the sequence at or after `start`; -1 when absent.
  [[nodiscard]] std::int64_t Find(const void* bytes, std::uint64_t count,
                                  std::uint64_t start) const;
  // The data; an empty buffer first becomes one zero byte. Null only when memory is short.
  [[nodiscard]] unsigned char* Data();
  // Extends the size by n + 1 and points at byte n.
  [[nodiscard]] unsigned char* PointerAt(std::uint64_t n);
  // The data when not empty, else null; changes nothing.
  [[nodiscard]] const unsigned char* Bytes() const noexcept { return owned_ ? data_ : nullptr; }
  [[nodiscard]] bool IsEmpty() const noexcept { return !owned_ || size_ == 0; }

 private:
  std::uint64_t size_ = 0;
  std::uint64_t capacity_ = 0;
  unsigned char* data_ = nullptr;
  bool owned_ = false;
};

}  // namespace vq
