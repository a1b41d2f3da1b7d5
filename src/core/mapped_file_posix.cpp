// Mapped file bytes for the native build.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

#include "core/file_handle.h"
#include "core/mapped_file.h"

namespace vq {

struct MappedFileBytes::View {
  void* start = nullptr;
  std::size_t length = 0;
  View(void* s, std::size_t l) : start(s), length(l) {}
  ~View() { ::munmap(start, length); }
  View(const View&) = delete;
  View& operator=(const View&) = delete;
};

void MappedFileBytes::ViewRelease::operator()(View* view) const noexcept { delete view; }

MappedFileBytes MappedFileBytes::Map(FileHandle file, std::uint64_t offset, std::uint64_t count) {
  MappedFileBytes mapped;
  if (!mapped_file_detail::FileHolds(file, offset, count)) return mapped;
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::uint64_t start = offset - offset % page;
  const std::uint64_t span = offset + count - start;
  if (span > SIZE_MAX) return mapped;
  const int descriptor = static_cast<int>(file.Bits()) - 1;
  void* view = ::mmap(nullptr, static_cast<std::size_t>(span), PROT_READ | PROT_WRITE, MAP_SHARED,
                      descriptor, static_cast<off_t>(start));
  if (view == MAP_FAILED) return mapped;
  mapped.view_.reset(new View(view, static_cast<std::size_t>(span)));
  mapped.data_ = static_cast<std::uint8_t*>(view) + (offset - start);
  return mapped;
}

}  // namespace vq
