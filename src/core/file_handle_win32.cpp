// Win32 files: CreateFileA with no sharing, positioned reads and writes through OVERLAPPED
// offsets on a synchronous handle.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/app_folders.h"
#include "core/file_handle.h"
#include "core/file_handle_platform.h"
#include "core/win32_handles.h"

namespace vq::platform {
namespace {

// The bits are the native handle unchanged. That works because OpenFile turns a null or
// INVALID_HANDLE_VALUE result into the null FileHandle, keeping 0 for "no file".
HANDLE Native(FileHandle file) { return reinterpret_cast<HANDLE>(file.Bits()); }

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED place{};
  // The cast keeps the low 32 bits and the next line takes the high ones: offset 0x100000005 gives
  // Offset 5 and OffsetHigh 1.
  place.Offset = static_cast<DWORD>(offset);
  place.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return place;
}

// ReadFile and WriteFile take a 32-bit count, while size_t may be wider. At 1 GiB a call, a 3 GiB
// transfer takes at least three rounds.
constexpr std::size_t kLargestTransfer = 1u << 30;

}  // namespace

FileHandle OpenFile(const char* path, OpenDisposition disposition) {
  const DWORD how = disposition == OpenDisposition::OpenOrCreate ? OPEN_ALWAYS : OPEN_EXISTING;
  HANDLE handle = ::CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, how,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return {};
  return FileHandle::FromBits(reinterpret_cast<std::uintptr_t>(handle));
}

void CloseFile(FileHandle file) noexcept { const KernelHandle closing(Native(file)); }

bool ReadAt(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count) {
  auto* bytes = static_cast<char*>(buffer);
  while (count > 0) {
    const auto chunk = static_cast<DWORD>(std::min(count, kLargestTransfer));
    // Built anew in each round, since offset has moved on by the bytes already transferred.
    OVERLAPPED place = At(offset);
    DWORD got = 0;
    // A read at the end of the file fails or yields no bytes; testing for both also keeps the loop
    // from spinning without progress.
    if (!::ReadFile(Native(file), bytes, chunk, &got, &place) || got == 0) return false;
    bytes += got;
    offset += got;
    count -= got;
  }
  return true;
}

bool WriteAt(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  while (count > 0) {
    const auto chunk = static_cast<DWORD>(std::min(count, kLargestTransfer));
    OVERLAPPED place = At(offset);
    DWORD put = 0;
    if (!::WriteFile(Native(file), bytes, chunk, &put, &place) || put == 0) return false;
    bytes += put;
    offset += put;
    count -= put;
  }
  return true;
}

bool GetLength(FileHandle file, std::uint64_t* length) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(Native(file), &size) || size.QuadPart < 0) return false;
  *length = static_cast<std::uint64_t>(size.QuadPart);
  return true;
}

bool SetLength(FileHandle file, std::uint64_t length) {
  LARGE_INTEGER target{};
  target.QuadPart = static_cast<LONGLONG>(length);
  // SetEndOfFile cuts or extends at the current file pointer, so the pointer must be moved first.
  // ReadAt and WriteAt are not disturbed by the move, because they pass their own offsets.
  return ::SetFilePointerEx(Native(file), target, nullptr, FILE_BEGIN) &&
         ::SetEndOfFile(Native(file));
}

bool ProductDataFolder(char* buffer) {
  std::string folder;
  // 255 characters and the terminator just fill the caller's 256-byte buffer; a longer path is
  // refused, not cut.
  if (!GetProductDataFolder(folder) || folder.empty() || folder.size() > 255) return false;
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return true;
}

}  // namespace vq::platform
