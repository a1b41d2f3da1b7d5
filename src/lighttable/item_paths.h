#pragma once
// The parts of an item's path, and paths compared as the file system does, ignoring case.
#include <string>

namespace vq {

// The folder without its trailing separator; empty for a bare name.
[[nodiscard]] std::string FolderOfPath(const std::string& path);
// The file name with its extension.
[[nodiscard]] std::string FileNameOfPath(const std::string& path);
[[nodiscard]] bool SamePathNoCase(const std::string& a, const std::string& b);

}  // namespace vq
