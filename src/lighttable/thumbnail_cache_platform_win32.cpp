/*
 * Meets the cache's file system needs through the ANSI Win32 calls, so paths are taken in the ANSI
 * code page, and DatabaseFileName turns such a path into UTF-8 for the database library. The
 * functions share no state and may be called in any order.
 */
#include <windows.h>

#include "core/win32_handles.h"
#include "lighttable/thumbnail_cache_platform.h"

namespace vq {

bool ReadFileCalendarStamp(const std::string& path, FileCalendarStamp& stamp) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  SYSTEMTIME utc{};
  // The attribute query needs no open handle on the file, and stamp is written only after both
  // calls succeed.
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      !FileTimeToSystemTime(&data.ftLastWriteTime, &utc)) {
    return false;
  }
  // The high half is widened before the shift, or its bits would be lost: high 1 and low 5 give
  // 4294967301.
  stamp.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  stamp.year = utc.wYear;
  stamp.month = utc.wMonth;
  stamp.day = utc.wDay;
  stamp.hour = utc.wHour;
  stamp.minute = utc.wMinute;
  stamp.second = utc.wSecond;
  return true;
}

bool OnRemovableDrive(const std::string& path) {
  if (path.size() < 2 || path[1] != ':') return false;  // UNC and relative paths: not a drive
  // GetDriveTypeA wants the root with its trailing backslash: E:\photos\a.jpg is asked about as
  // E:\.
  const std::string root = path.substr(0, 2) + "\\";
  return GetDriveTypeA(root.c_str()) == DRIVE_REMOVABLE;
}

bool TouchCacheFile(const std::string& path, bool create) {
  // Share mode 0 makes the open fail while another handle has the file open for reading or
  // writing. OPEN_ALWAYS keeps the content of an existing file, and the hidden attribute takes
  // effect only on a file created here.
  const KernelHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_HIDDEN,
                                      nullptr));
  return static_cast<bool>(file);
}

void DeleteFileAt(const std::string& path) {
  // DeleteFileA refuses a read-only file, so the attributes are reset first.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(path.c_str());
}

std::string DatabaseFileName(const std::string& path) {
  // Each conversion runs twice, once to measure and once to fill. The length is passed explicitly,
  // so no terminating zero is counted; an empty path measures 0 and gives an empty result.
  const int wide =
      MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  if (wide <= 0) return {};
  std::wstring text(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), text.data(), wide);
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

}  // namespace vq
