#pragma once
// A registry key opened for reading, closed with its owner.
#include <windows.h>

#include <string>

#include "core/win32_handles.h"

namespace vq {

class RegistryKey {
 public:
  RegistryKey(HKEY root, const char* subKey) {
    if (RegOpenKeyExA(root, subKey, 0, KEY_READ, key_.Out()) != ERROR_SUCCESS) {
      static_cast<void>(key_.Release());  // a failed open leaves nothing to close
    }
  }
  [[nodiscard]] bool IsOpen() const { return static_cast<bool>(key_); }
  // A string value; false when missing or not text.
  [[nodiscard]] bool ReadText(const char* name, std::string& text) const {
    char buffer[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH;
    DWORD type = 0;
    if (RegQueryValueExA(key_.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                         &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
      return false;
    }
    text = buffer;
    return true;
  }

 private:
  UniqueRegistryKey key_;
};

}  // namespace vq
