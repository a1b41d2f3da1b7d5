#include "core/system_library.h"

#include <cstring>
#include <string>
#include <utility>

namespace vq {

SystemLibrary::SystemLibrary(const char* fileName) {
  char folder[MAX_PATH];
  const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH || std::strpbrk(fileName, "\\/:") != nullptr) return;
  std::string path(folder, length);
  if (path.back() != '\\') path += '\\';
  path += fileName;
  module_ = LoadLibraryA(path.c_str());
}

SystemLibrary::~SystemLibrary() {
  if (module_) FreeLibrary(module_);
}

SystemLibrary::SystemLibrary(SystemLibrary&& other) noexcept
    : module_(std::exchange(other.module_, nullptr)) {}

SystemLibrary& SystemLibrary::operator=(SystemLibrary&& other) noexcept {
  if (this != &other) {
    if (module_) FreeLibrary(module_);
    module_ = std::exchange(other.module_, nullptr);
  }
  return *this;
}

}  // namespace vq
