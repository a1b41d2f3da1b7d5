/*
 * Serves byte ranges from an opened file or a borrowed memory block through one clamped read,
 * ReadAt, on which the exact and block reads are built. The size is taken once at creation, so a
 * file that grows later is read only up to its first size. File reads move a shared stream
 * position, so calls on one source must not overlap.
 */
#include "formats/byte_source.h"

#include <algorithm>
#include <cstring>

namespace vq {

std::unique_ptr<ByteSource> ByteSource::OpenFile(const std::filesystem::path& path) {
  std::unique_ptr<ByteSource> source(new ByteSource);
  source->file_.open(path, std::ios::binary | std::ios::in);
  if (!source->file_.is_open()) return nullptr;
  source->file_.seekg(0, std::ios::end);
  const std::streamoff end = source->file_.tellg();
  if (end < 0) return nullptr;
  source->size_ = static_cast<std::uint64_t>(end);
  source->isFile_ = true;
  return source;
}

std::unique_ptr<ByteSource> ByteSource::FromMemory(std::span<const std::uint8_t> bytes) {
  std::unique_ptr<ByteSource> source(new ByteSource);
  source->memory_ = bytes;
  source->size_ = bytes.size();
  return source;
}

std::size_t ByteSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> dest) {
  if (offset >= size_ || dest.empty()) return 0;
  const std::size_t count =
      static_cast<std::size_t>(std::min<std::uint64_t>(dest.size(), size_ - offset));
  if (!isFile_) {
    std::memcpy(dest.data(), memory_.data() + offset, count);
    return count;
  }
  // An earlier read that came up short leaves the stream in a failed state, in which the seek
  // would do nothing.
  file_.clear();
  file_.seekg(static_cast<std::streamoff>(offset));
  file_.read(reinterpret_cast<char*>(dest.data()), static_cast<std::streamsize>(count));
  return static_cast<std::size_t>(std::max<std::streamsize>(file_.gcount(), 0));
}

std::vector<std::uint8_t> ByteSource::ReadBlock(std::uint64_t offset, std::uint64_t count) {
  // Comparing with size_ - offset avoids the overflow that offset + count could suffer.
  if (offset > size_ || count > size_ - offset) return {};
  std::vector<std::uint8_t> block(static_cast<std::size_t>(count));
  if (!ReadExact(offset, block)) return {};
  return block;
}

}  // namespace vq
