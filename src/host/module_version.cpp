/*
 * Loads the version resource of the module's own file on each call and takes texts out of it.
 * ReadVersionResource gives the raw block, or an empty vector on any failure, and the public
 * functions then return an empty text. VerQueryValueA hands back pointers into that block, so the
 * vector must outlive them and results are copied into strings.
 */
#include "host/module_version.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "core/module_instance.h"

namespace vq {

namespace {

// The string block the module's resource script writes: English (United Kingdom), Unicode.
constexpr char kStringBlock[] = "\\StringFileInfo\\080904b0\\";

std::vector<char> ReadVersionResource() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(ModuleInstance(), path, sizeof path);
  // A path that does not fit is cut and its length reported as the buffer size, so that value is
  // refused along with 0.
  if (length == 0 || length >= sizeof path) return {};
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  if (size == 0) return {};
  std::vector<char> data(size);
  if (!GetFileVersionInfoA(path, 0, size, data.data())) return {};
  return data;
}

std::string StringValue(std::vector<char>& data, const char* name) {
  if (data.empty()) return {};
  char* value = nullptr;
  UINT size = 0;
  const std::string key = std::string(kStringBlock) + name;
  if (!VerQueryValueA(data.data(), key.c_str(), reinterpret_cast<void**>(&value), &size) ||
      !value || size == 0) {
    return {};
  }
  // The reported size may count the terminator; strnlen stops at the first NUL and stays within
  // the size.
  return std::string(value, strnlen(value, size));
}

}  // namespace

std::string GetModuleVersionText() {
  std::vector<char> data = ReadVersionResource();
  const std::string description = StringValue(data, "FileDescription");
  const std::string version = StringValue(data, "FileVersion");
  if (description.empty() && version.empty()) return {};
  return description + " v" + version;
}

std::string GetModuleVersionNumber() {
  std::vector<char> data = ReadVersionResource();
  return StringValue(data, "FileVersion");
}

std::string GetModuleFixedVersionText() {
  std::vector<char> data = ReadVersionResource();
  if (data.empty()) return {};
  VS_FIXEDFILEINFO* info = nullptr;
  UINT infoSize = 0;
  if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &infoSize) ||
      infoSize < sizeof(VS_FIXEDFILEINFO)) {
    return {};
  }
  char text[64];
  std::snprintf(text, sizeof text, "%lu.%lu.%lu.%lu",
                static_cast<unsigned long>(HIWORD(info->dwFileVersionMS)),
                static_cast<unsigned long>(LOWORD(info->dwFileVersionMS)),
                static_cast<unsigned long>(HIWORD(info->dwFileVersionLS)),
                static_cast<unsigned long>(LOWORD(info->dwFileVersionLS)));
  return text;
}

}  // namespace vq
