#pragma once
// The template store: every template file below the templates folder as a PrintTemplate,
// the built-in templates written on first use, and the reading, writing, counting and
// deleting of template files. Paths given to it are relative to the templates folder, with
// backslashes; the folder itself is reached through TemplateFolderAccess.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "print/templates/builtin_templates.h"
#include "print/templates/print_template.h"

namespace vq {

struct TemplateFolderEntry {
  std::string name;
  bool isFolder = false;
  bool hidden = false;
  bool link = false;  // a junction or symbolic link: never entered
};

// The templates folder on disk (or in memory for tests). Paths are relative to it.
class TemplateFolderAccess {
 public:
  virtual ~TemplateFolderAccess() = default;
  // The entries directly in `folder` ("" for the templates folder), in the listing's order.
  [[nodiscard]] virtual std::vector<TemplateFolderEntry> List(const std::string& folder) const = 0;
  // Creates the folder and any missing parents; an existing folder is no failure.
  virtual Status MakeFolder(const std::string& folder) = 0;
  // Nothing for a file that cannot be read or is larger than kMaxTemplateFileBytes.
  [[nodiscard]] virtual std::optional<std::string> ReadFile(const std::string& path) const = 0;
  // Writes aside and renames: a failure keeps the old file.
  virtual Status ReplaceFile(const std::string& path, std::string_view bytes) = 0;
  virtual Status RemoveFile(const std::string& path) = 0;
};

// The templates folder of the product's data folder; null when it cannot be had.
[[nodiscard]] std::unique_ptr<TemplateFolderAccess> OpenTemplatesFolder();

inline constexpr std::string_view kUserTemplateFolder = "Userdefined";
inline constexpr std::string_view kPhotoSizeFolder = "Generate Photo Sizes";
// Folder names as the sets give them ("a/b") made relative paths ("a\b").
[[nodiscard]] std::string RelativeFolderPath(std::string_view folder);
// A template's name made a plain file name: separators and the other characters no file
// name may hold become '-', trailing blanks and points go; nothing when none is left.
[[nodiscard]] std::optional<std::string> TemplateFileTitle(std::string_view name);
// "folder\title.xml" for a template name; nothing for a name that leaves no title.
[[nodiscard]] std::optional<std::string> TemplateFilePath(std::string_view folder,
                                                          std::string_view name);
// The text after the last '.' is "xml" in any letter case.
[[nodiscard]] bool IsTemplateFile(std::string_view fileName);
// `path` below `templatesFolder` (compared without case): the rest of it; else nothing.
[[nodiscard]] std::optional<std::string> RelativeTemplateName(std::string_view path,
                                                              std::string_view templatesFolder);

// A template file's row in the template tree: its name without the extension, and the
// number of copies of a fixed-size frame that fit when there are any.
[[nodiscard]] std::string TemplateTreeLabel(std::string_view fileName, std::size_t copies);

// What the panel offers once a template is chosen: fitting to the paper for templates made
// for a paper, deleting for the user's own.
struct TemplateChoice {
  bool fitToPaper = false;
  bool deletable = false;
};
[[nodiscard]] TemplateChoice TemplateChoiceFor(TemplateKind kind, std::string_view relativeName);

// The texts of string-table ids; an empty text keeps the name a table carries.
using TemplateNameLookup = std::function<std::string(std::uint16_t)>;

// Template files larger than this are not read: a template of 128 items is far smaller.
inline constexpr std::size_t kMaxTemplateFileBytes = std::size_t{4} << 20;

// Folders are not followed deeper than this below the templates folder.
inline constexpr int kMaxTemplateFolderDepth = 16;

class PrintTemplateStore {
 public:
  explicit PrintTemplateStore(TemplateFolderAccess& folder) : folder_(folder) {}

  // Creates the folders, writes the built-ins where a folder has no template file, and
  // scans. The first failure to make a folder or write a built-in is returned; the scan
  // runs all the same.
  Status Open(const TemplateNameLookup& names);

  void Append(PrintTemplate t) {
    templates_.push_back(std::make_unique<PrintTemplate>(std::move(t)));
  }
  void Clear() { templates_.clear(); }
  void Remove(std::string_view relativeName);
  void AddFromRecord(const TemplateRecord& record, std::string relativeName);
  // Adds every readable template file of the folder tree; unreadable files are skipped.
  void ScanFolder(const std::string& folder, int depth = 0);
  void Rescan() {
    Clear();
    ScanFolder("");
  }

  // Nothing is written into a folder that already holds a template file.
  Status WriteBuiltins(const BuiltinTemplateSet& set, const TemplateNameLookup& names);
  Status SaveRecord(const TemplateRecord& record, const std::string& relativePath);
  // Saves the record and makes it the store's template of that name, in place of one that
  // had it; nothing changes in the store when the file cannot be written.
  Status SaveTemplate(const TemplateRecord& record, const std::string& relativePath);
  [[nodiscard]] std::optional<TemplateRecord> LoadTemplateFile(
      const std::string& relativePath) const;
  Status DeleteTemplateFile(const std::string& relativePath) {
    return folder_.RemoveFile(relativePath);
  }
  // Template files directly in the folder, in the listing's order.
  [[nodiscard]] std::size_t CountTemplateFiles(const std::string& folder) const;
  // The relative name of the n-th (from 1) template file of the folder.
  [[nodiscard]] std::optional<std::string> TemplateFileName(std::size_t n,
                                                            const std::string& folder) const;

  [[nodiscard]] std::size_t Count() const noexcept { return templates_.size(); }
  // The n-th template, from 1.
  [[nodiscard]] const PrintTemplate* At(std::size_t n) const;
  // By relative file name, byte for byte.
  [[nodiscard]] const PrintTemplate* FindByName(std::string_view relativeName) const;
  [[nodiscard]] bool Contains(std::string_view relativeName) const {
    return FindByName(relativeName) != nullptr;
  }
  // The kind of the store's template of that name; none when it holds none.
  [[nodiscard]] TemplateKind KindOf(std::string_view relativeName) const;
  // For a fixed-size template: how many copies of its frame fit on `paper`; else 0.
  [[nodiscard]] std::size_t CountFixedSizeCopies(std::string_view relativeName,
                                                 const TemplatePaper& paper) const;

 private:
  [[nodiscard]] std::vector<std::string> TemplateFilesIn(const std::string& folder) const;

  TemplateFolderAccess& folder_;
  std::vector<std::unique_ptr<PrintTemplate>> templates_;
};

}  // namespace vq
