#pragma once
// A fresh folder for one test that also stands in for the application-data folders, removed
// with everything in it (read-only and hidden files included) at the end.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/app_folders.h"
#include "core/win32_handles.h"

namespace vq::test {

inline void RemoveTreeForcibly(const std::string& folder) {
  WIN32_FIND_DATAA data;
  const UniqueFind find(FindFirstFileA((folder + "*").c_str(), &data));
  if (find) {
    do {
      const std::string name = data.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + name;
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
          (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        RemoveTreeForcibly(path + "\\");
      } else if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveDirectoryA(path.c_str());
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(find.Get(), &data));
  }
  SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryA(folder.c_str());
}

class SettingsRoot {
 public:
  SettingsRoot() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    static int counter = 0;
    folder_ = std::string(temp) + "vq-files-" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(GetTickCount64()) + "-" + std::to_string(counter++) + "\\";
    CreateDirectoryA(folder_.c_str(), nullptr);
    SetEnvironmentVariableA(kSettingsRootVariable, folder_.c_str());
  }
  ~SettingsRoot() {
    SetEnvironmentVariableA(kSettingsRootVariable, nullptr);
    RemoveTreeForcibly(folder_);
  }
  SettingsRoot(const SettingsRoot&) = delete;
  SettingsRoot& operator=(const SettingsRoot&) = delete;

  // The root with a trailing backslash.
  [[nodiscard]] const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return bool(out);
}

// Sets an option in the options document that a run stored below `root`; false when there is
// not exactly one such document or it holds no such option.
inline bool StoreOption(const std::filesystem::path& root, const std::string& option,
                        const std::string& value) {
  std::vector<std::filesystem::path> documents;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().filename().string().ends_with("_DFLT.xpf")) documents.push_back(it->path());
  }
  if (documents.size() != 1) return false;
  std::string text = ReadText(documents[0].string());
  const std::string open = "<" + option + ">";
  const std::size_t start = text.find(open);
  const std::size_t end = text.find("</" + option + ">");
  if (start == std::string::npos || end == std::string::npos || end < start) return false;
  text.replace(start + open.size(), end - start - open.size(), value);
  return WriteText(documents[0].string(), text);
}

}  // namespace vq::test
