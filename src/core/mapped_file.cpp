#include "core/mapped_file.h"

#include <utility>

namespace vq {

bool mapped_file_detail::FileHolds(FileHandle file, std::uint64_t offset, std::uint64_t count) {
  std::uint64_t length = 0;
  return file && count > 0 && GetFileLength(file, &length) && offset <= length &&
         count <= length - offset;
}

MappedFileBytes::MappedFileBytes() noexcept = default;
MappedFileBytes::~MappedFileBytes() = default;
MappedFileBytes::MappedFileBytes(MappedFileBytes&& other) noexcept
    : view_(std::move(other.view_)), data_(std::exchange(other.data_, nullptr)) {}
MappedFileBytes& MappedFileBytes::operator=(MappedFileBytes&& other) noexcept {
  view_ = std::move(other.view_);
  data_ = std::exchange(other.data_, nullptr);
  return *this;
}

}  // namespace vq
