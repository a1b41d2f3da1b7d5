#pragma once
// A library of the operating system, loaded by full path from the system folder so that a
// file of the same name beside the host or in the working folder is never picked up.
#include <windows.h>

#include "core/win32_handles.h"

namespace vq {

class SystemLibrary {
 public:
  SystemLibrary() = default;
  // Loads `fileName` (a bare name such as "msimg32.dll") from the system folder.
  explicit SystemLibrary(const char* fileName);
  // Takes ownership of a library that was loaded some other way (a companion library
  // beside the module, say); null gives an empty owner.
  [[nodiscard]] static SystemLibrary Adopt(HMODULE module) {
    SystemLibrary library;
    library.module_.Reset(module);
    return library;
  }

  [[nodiscard]] explicit operator bool() const { return static_cast<bool>(module_); }
  [[nodiscard]] HMODULE Module() const { return module_.Get(); }
  // The entry point `name` as a function pointer of type Fn, null when missing.
  template <class Fn>
  [[nodiscard]] Fn Find(const char* name) const {
    return module_ ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(Module(), name)))
                   : nullptr;
  }

 private:
  UniqueModule module_;
};

}  // namespace vq
