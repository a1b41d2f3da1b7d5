#pragma once
// A fresh folder for one test, removed with everything in it at the end.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace vq::test {

// Removes `root` with everything in it. Read-only files (such as the desktop.ini of a folder
// given an icon) are made writable first, since Windows refuses to delete them. Each entry is
// tried once, what a folder holds before the folder, so that a folder that cannot go (one made
// immutable) ends the removal rather than sending it round for ever, as the library's
// remove_all does under Wine. What is left is named on the error stream.
inline void RemoveTree(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  const auto walk = [&root] {
    std::vector<fs::path> entries;  // each folder before what it holds
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(root, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
      entries.push_back(entry->path());
    }
    return entries;
  };
  const std::vector<fs::path> entries = walk();
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    if (!fs::is_symlink(*entry, ignored))
      fs::permissions(*entry, fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove(*entry, ignored);
  }
  fs::remove(root, ignored);
  if (!fs::exists(root, ignored)) return;
  std::cerr << "the test folder " << root.string() << " was left behind:";
  for (const fs::path& left : walk()) std::cerr << ' ' << left.string();
  std::cerr << '\n';
}

class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("vq-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() { RemoveTree(path_); }

  [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }
  // The folder with a trailing separator.
  [[nodiscard]] std::string Folder() const { return (path_ / "").string(); }

 private:
  std::filesystem::path path_;
};

inline std::vector<unsigned char> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteWholeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vq::test
