#include <windows.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "core/file_handle.h"
#include "core/mapped_file.h"
#include "core/win32_handles.h"

namespace vq {

struct MappedFileBytes::View {
  KernelHandle mapping;
  UniqueMappedView view;
};

void MappedFileBytes::ViewRelease::operator()(View* view) const noexcept { delete view; }

MappedFileBytes MappedFileBytes::Map(FileHandle file, std::uint64_t offset, std::uint64_t count) {
  MappedFileBytes mapped;
  if (!mapped_file_detail::FileHolds(file, offset, count)) return mapped;
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const std::uint64_t granularity =
      system.dwAllocationGranularity > 0 ? system.dwAllocationGranularity : 65536;
  const std::uint64_t start = offset - offset % granularity;
  const std::uint64_t span = offset + count - start;
  if (span > SIZE_MAX) return mapped;
  std::unique_ptr<View, ViewRelease> view(new View);
  view->mapping.Reset(CreateFileMappingW(reinterpret_cast<HANDLE>(file.Bits()), nullptr,
                                         PAGE_READWRITE, 0, 0, nullptr));
  if (!view->mapping) return mapped;
  view->view.Reset(MapViewOfFile(
      view->mapping.Get(), FILE_MAP_READ | FILE_MAP_WRITE, static_cast<DWORD>(start >> 32),
      static_cast<DWORD>(start & 0xFFFFFFFFu), static_cast<SIZE_T>(span)));
  if (!view->view) return mapped;
  mapped.data_ = static_cast<std::uint8_t*>(view->view.Get()) + (offset - start);
  mapped.view_ = std::move(view);
  return mapped;
}

}  // namespace vq
