#include "core/system_library.h"

#include <cstring>
#include <string>

namespace vq {

SystemLibrary::SystemLibrary(const char* fileName) {
  char folder[MAX_PATH];
  const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH || std::strpbrk(fileName, "\\/:") != nullptr) return;
  std::string path(folder, length);
  if (path.back() != '\\') path += '\\';
  path += fileName;
  module_.Reset(LoadLibraryA(path.c_str()));
}

}  // namespace vq
