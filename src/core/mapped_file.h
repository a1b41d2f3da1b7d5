#pragma once
// Bytes of an open file mapped into memory for reading and writing: what is written there
// becomes the file's, and the file's positioned reads and writes see the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/file_handle.h"

namespace vq {

namespace mapped_file_detail {
// Whether `file` holds bytes [offset, offset + count), count above 0.
[[nodiscard]] bool FileHolds(FileHandle file, std::uint64_t offset, std::uint64_t count);
}  // namespace mapped_file_detail

class MappedFileBytes {
 public:
  MappedFileBytes() noexcept;
  // Bytes [offset, offset + count) of `file`, which must already hold them; empty when
  // they cannot be mapped (a count of 0, a file too short, no address space left).
  [[nodiscard]] static MappedFileBytes Map(FileHandle file, std::uint64_t offset,
                                           std::uint64_t count);
  ~MappedFileBytes();
  MappedFileBytes(MappedFileBytes&&) noexcept;
  MappedFileBytes& operator=(MappedFileBytes&&) noexcept;
  MappedFileBytes(const MappedFileBytes&) = delete;
  MappedFileBytes& operator=(const MappedFileBytes&) = delete;

  // The byte at `offset`; null when empty.
  [[nodiscard]] std::uint8_t* Data() const noexcept { return data_; }
  explicit operator bool() const noexcept { return data_ != nullptr; }

  // The platform's hold on the mapping.
  struct View;
  struct ViewRelease {
    void operator()(View* view) const noexcept;
  };

 private:
  std::unique_ptr<View, ViewRelease> view_;
  std::uint8_t* data_ = nullptr;
};

}  // namespace vq
