#include <windows.h>

#include <icm.h>

#include <string>

#include "color/colour_directory.h"

namespace vq {

namespace {

HMODULE g_library = nullptr;
bool g_tried = false;

// Loaded on first use rather than at module attach, and by full path from the system folder,
// so that no other folder can supply a library of that name.
HMODULE ColourLibrary() {
  if (g_library == nullptr && !g_tried) {
    g_tried = true;
    char folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH - 12) return nullptr;
    const std::string path = std::string(folder) + "\\mscms.dll";
    g_library = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  return g_library;
}

template <typename Function>
Function Lookup(const char* name) {
  HMODULE library = ColourLibrary();
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

bool PlatformColourDirectory(std::string& folder) {
  using GetDirectory = BOOL(WINAPI*)(PCSTR, PSTR, PDWORD);
  auto call = Lookup<GetDirectory>("GetColorDirectoryA");
  if (call == nullptr) return false;
  char buffer[MAX_PATH] = {};
  DWORD size = sizeof buffer;
  if (!call(nullptr, buffer, &size)) return false;
  buffer[MAX_PATH - 1] = '\0';
  folder = buffer;
  return true;
}

bool PlatformStandardProfile(std::string& path) {
  using GetStandard = BOOL(WINAPI*)(PCSTR, DWORD, PSTR, PDWORD);
  auto call = Lookup<GetStandard>("GetStandardColorSpaceProfileA");
  if (call == nullptr) return false;
  char buffer[MAX_PATH] = {};
  DWORD size = sizeof buffer;
  constexpr DWORD kWindowsColourSpace = 0x57696E20;  // the standard space 'Win '
  if (!call(nullptr, kWindowsColourSpace, buffer, &size)) return false;
  buffer[MAX_PATH - 1] = '\0';
  path = buffer;
  return !path.empty();
}

void ReleasePlatformColourLibrary() {
  if (g_library != nullptr) FreeLibrary(g_library);
  g_library = nullptr;
  g_tried = false;
}

}  // namespace vq
