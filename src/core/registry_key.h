#pragma once
// A registry key opened for reading, closed with its owner.
#include <windows.h>

#include <string>

namespace vq {

class RegistryKey {
 public:
  RegistryKey(HKEY root, const char* subKey) {
    if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~RegistryKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  [[nodiscard]] bool IsOpen() const { return key_ != nullptr; }
  // A string value; false when missing or not text.
  [[nodiscard]] bool ReadText(const char* name, std::string& text) const {
    char buffer[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH;
    DWORD type = 0;
    if (RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
      return false;
    }
    text = buffer;
    return true;
  }

 private:
  HKEY key_ = nullptr;
};

}  // namespace vq
