/*
 * Keeps the folder access of the template store off the disk, so a test can fill the public
 * members directly and look at them after the calls. Paths are compared as exact strings with
 * backslashes between the parts.
 */
#pragma once
// A templates folder in memory: files by relative path, folders as a set, listed in name
// order.
#include <map>
#include <set>
#include <string>

#include "print/templates/template_store.h"

namespace vq::test {

class MemoryTemplateFolder : public TemplateFolderAccess {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> folders;
  std::set<std::string> hidden;
  bool failWrites = false;

  std::vector<TemplateFolderEntry> List(const std::string& folder) const override {
    std::vector<TemplateFolderEntry> entries;
    const std::string prefix = folder.empty() ? "" : folder + '\\';
    // Lets direct children through only: for folder a, the path a\b passes, while a\b\c has a
    // further backslash and is left out.
    const auto direct = [&](const std::string& path) {
      return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
             path.find('\\', prefix.size()) == std::string::npos;
    };
    for (const auto& f : folders)
      if (direct(f)) entries.push_back({f.substr(prefix.size()), true, hidden.count(f) > 0});
    for (const auto& [path, text] : files)
      if (direct(path))
        entries.push_back({path.substr(prefix.size()), false, hidden.count(path) > 0});
    return entries;
  }
  // Adds the parents too: for a\b\c the loop inserts a and a\b, then the full path follows. An
  // existing folder is no error, since the set ignores duplicates.
  Status MakeFolder(const std::string& folder) override {
    for (std::size_t cut = folder.find('\\'); cut != std::string::npos;
         cut = folder.find('\\', cut + 1))
      folders.insert(folder.substr(0, cut));
    folders.insert(folder);
    return Status::Ok();
  }
  std::optional<std::string> ReadFile(const std::string& path) const override {
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  Status ReplaceFile(const std::string& path, std::string_view bytes) override {
    // Fails before the map is touched, so the old content stays.
    if (failWrites) return Status(StatusCode::WriteFailed);
    files[path] = std::string(bytes);
    return Status::Ok();
  }
  Status RemoveFile(const std::string& path) override {
    return files.erase(path) > 0 ? Status::Ok() : Status(StatusCode::NotFound);
  }
};

}  // namespace vq::test
