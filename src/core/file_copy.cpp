/*
 * Copies a file through CopyFileExA or, failing that, CopyFileA, and reads the version number a
 * DLL reports. CopyWithFallback decides between the two copies and knows them only as callables,
 * which CopyFileWithProgress supplies. CopyFileExA and DllGetVersion are looked up by name at run
 * time, so a missing export shows up as a null pointer that the callers test.
 */
#include "core/file_copy.h"

#include <shlwapi.h>

#include "core/win32_handles.h"

namespace vq {
namespace {

using CopyFileExFn = BOOL(WINAPI*)(LPCSTR, LPCSTR, LPPROGRESS_ROUTINE, LPVOID, LPBOOL, DWORD);
using DllGetVersionFn = HRESULT(CALLBACK*)(DLLVERSIONINFO*);

template <typename Fn>
Fn Bound(HMODULE module, const char* name) {
  return module != nullptr
             ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)))
             : nullptr;
}

}  // namespace

bool CopyWithFallback(const std::function<ExtendedCopyResult()>& extendedCopy,
                      const std::function<bool()>& plainCopy) {
  switch (extendedCopy()) {
    case ExtendedCopyResult::Copied:
      return true;
    case ExtendedCopyResult::Cancelled:
      return false;  // the user's answer, not a reason to copy another way
    case ExtendedCopyResult::Failed:
    case ExtendedCopyResult::Unavailable:
      break;
  }
  return plainCopy();
}

bool CopyFileWithProgress(const std::string& source, const std::string& destination,
                          LPPROGRESS_ROUTINE progress, void* progressData) {
  const auto extendedCopy = [&] {
    const auto copyFileEx = Bound<CopyFileExFn>(GetModuleHandleA("kernel32.dll"), "CopyFileExA");
    if (copyFileEx == nullptr) return ExtendedCopyResult::Unavailable;
    BOOL cancel = FALSE;
    // The flags of 0 let an existing destination be overwritten, as the plain copy does. Nothing
    // here sets cancel, so a cancel comes from the progress routine.
    if (copyFileEx(source.c_str(), destination.c_str(), progress, progressData, &cancel, 0)) {
      return ExtendedCopyResult::Copied;
    }
    // The error code must be read before another system call can replace it.
    return GetLastError() == ERROR_REQUEST_ABORTED ? ExtendedCopyResult::Cancelled
                                                   : ExtendedCopyResult::Failed;
  };
  return CopyWithFallback(
      extendedCopy, [&] { return CopyFileA(source.c_str(), destination.c_str(), FALSE) != FALSE; });
}

unsigned long GetDllVersion(const std::string& libraryFileName) {
  const UniqueModule library(LoadLibraryA(libraryFileName.c_str()));
  if (!library) return 0;
  unsigned long version = 0;
  // The function lies inside the loaded module, so library has to stay in scope until the call has
  // returned.
  if (const auto getVersion = Bound<DllGetVersionFn>(library.Get(), "DllGetVersion")) {
    DLLVERSIONINFO info{};
    info.cbSize = sizeof info;
    // Version 6.10 gives 6 x 65536 + 10 = 393226.
    if (SUCCEEDED(getVersion(&info)))
      version = info.dwMajorVersion << 16 | (info.dwMinorVersion & 0xffff);
  }
  return version;
}

}  // namespace vq
