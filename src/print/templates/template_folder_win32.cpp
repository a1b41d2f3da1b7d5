// The templates folder of the product's data folder on disk.
#include <windows.h>

#include <cstdio>

#include "core/app_folders.h"
#include "core/file_replacement.h"
#include "core/file_system.h"
#include "core/folder_walk.h"
#include "print/templates/template_store.h"

namespace vq {
namespace {

class DiskTemplateFolder final : public TemplateFolderAccess {
 public:
  explicit DiskTemplateFolder(std::string root) : root_(std::move(root)) {}

  std::vector<TemplateFolderEntry> List(const std::string& folder) const override {
    std::vector<TemplateFolderEntry> entries;
    FindFilesRecursive(FolderPath(folder), 1, [&](const std::string&, const FolderEntry& e, bool&) {
      entries.push_back(
          {e.name, e.isFolder, (e.attributes & FILE_ATTRIBUTE_HIDDEN) != 0, e.isReparsePoint});
    });
    return entries;
  }

  Status MakeFolder(const std::string& folder) override {
    return CreateFolderPath(FolderPath(folder)) ? Status::Ok() : Status(StatusCode::AccessDenied);
  }

  std::optional<std::string> ReadFile(const std::string& path) const override {
    std::FILE* file = std::fopen((root_ + path).c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::string text;
    char buffer[4096];
    std::size_t n = 0;
    bool tooLarge = false;
    while (!tooLarge && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
      tooLarge = text.size() + n > kMaxTemplateFileBytes;
      text.append(buffer, n);
    }
    const bool failed = tooLarge || std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return text;
  }

  Status ReplaceFile(const std::string& path, std::string_view bytes) override {
    return ReplaceFileContents(
        (root_ + path).c_str(),
        std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  }

  Status RemoveFile(const std::string& path) override {
    return DeleteFileA((root_ + path).c_str()) ? Status::Ok() : Status(StatusCode::AccessDenied);
  }

 private:
  [[nodiscard]] std::string FolderPath(const std::string& folder) const {
    return folder.empty() ? root_ : root_ + folder + '\\';
  }

  std::string root_;  // with its trailing backslash
};

}  // namespace

std::unique_ptr<TemplateFolderAccess> OpenTemplatesFolder() {
  std::string root;
  if (!GetTemplatesFolder(root)) return nullptr;
  return std::make_unique<DiskTemplateFolder>(std::move(root));
}

}  // namespace vq
