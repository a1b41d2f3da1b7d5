#include <windows.h>

#include <icm.h>

#include <string>

#include "color/colour_directory.h"
#include "core/win32_handles.h"

namespace vq {

namespace {

// Loaded by full path from the system folder, so that no other folder can supply a library of
// that name.
UniqueModule LoadFromSystemFolder() {
  char folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH - 12) return {};
  const std::string path = std::string(folder) + "\\mscms.dll";
  return UniqueModule(LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

template <typename Function>
Function Lookup(HMODULE library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

// Loaded on the first question rather than at module attach, outside the loader's lock.
struct PlatformColourLibrary::Library {
  UniqueModule module;
  bool tried = false;  // a library that did not load is not asked for again

  HMODULE Get() {
    if (!tried) {
      tried = true;
      module = LoadFromSystemFolder();
    }
    return module.Get();
  }
};

PlatformColourLibrary::PlatformColourLibrary() : library_(std::make_unique<Library>()) {}
PlatformColourLibrary::~PlatformColourLibrary() = default;

bool PlatformColourLibrary::ColourDirectory(std::string& folder) {
  using GetDirectory = BOOL(WINAPI*)(PCSTR, PSTR, PDWORD);
  auto call = Lookup<GetDirectory>(library_->Get(), "GetColorDirectoryA");
  if (call == nullptr) return false;
  char buffer[MAX_PATH] = {};
  DWORD size = sizeof buffer;
  if (!call(nullptr, buffer, &size)) return false;
  buffer[MAX_PATH - 1] = '\0';
  folder = buffer;
  return true;
}

bool PlatformColourLibrary::StandardProfile(std::string& path) {
  using GetStandard = BOOL(WINAPI*)(PCSTR, DWORD, PSTR, PDWORD);
  auto call = Lookup<GetStandard>(library_->Get(), "GetStandardColorSpaceProfileA");
  if (call == nullptr) return false;
  char buffer[MAX_PATH] = {};
  DWORD size = sizeof buffer;
  constexpr DWORD kWindowsColourSpace = 0x57696E20;  // the standard space 'Win '
  if (!call(nullptr, kWindowsColourSpace, buffer, &size)) return false;
  buffer[MAX_PATH - 1] = '\0';
  path = buffer;
  return !path.empty();
}

void PlatformColourLibrary::Release() {
  library_->module.Reset();
  library_->tried = false;
}

}  // namespace vq
