#include "print/templates/template_store.h"

#include <algorithm>
#include <cctype>

#include "prefs/xml_document.h"

namespace vq {
namespace {

constexpr std::string_view kExtension = "xml";

bool IsForbiddenInFileName(char c) {
  return static_cast<unsigned char>(c) < 32 ||
         std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + '\\' + name;
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

std::string RelativeFolderPath(std::string_view folder) {
  std::string path(folder);
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::optional<std::string> TemplateFileTitle(std::string_view name) {
  std::string title(name);
  std::replace_if(title.begin(), title.end(), IsForbiddenInFileName, '-');
  while (!title.empty() && (title.back() == ' ' || title.back() == '.')) title.pop_back();
  if (title.empty()) return std::nullopt;
  return title;
}

std::optional<std::string> TemplateFilePath(std::string_view folder, std::string_view name) {
  const auto title = TemplateFileTitle(name);
  if (!title) return std::nullopt;
  return Join(RelativeFolderPath(folder), *title + '.' + std::string(kExtension));
}

bool IsTemplateFile(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = fileName.substr(dot + 1);
  return ext.size() == kExtension.size() &&
         std::equal(ext.begin(), ext.end(), kExtension.begin(),
                    [](char a, char b) { return Upper(a) == Upper(b); });
}

std::optional<std::string> RelativeTemplateName(std::string_view path,
                                                std::string_view templatesFolder) {
  if (templatesFolder.empty() || path.size() < templatesFolder.size() ||
      !std::equal(templatesFolder.begin(), templatesFolder.end(), path.begin(),
                  [](char a, char b) { return Upper(a) == Upper(b); })) {
    return std::nullopt;
  }
  return std::string(path.substr(templatesFolder.size()));
}

std::string TemplateTreeLabel(std::string_view fileName, std::size_t copies) {
  const std::size_t dot = fileName.rfind('.');
  std::string label(fileName.substr(0, dot));
  if (copies != 0) label += " (" + std::to_string(copies) + ")";
  return label;
}

TemplateChoice TemplateChoiceFor(TemplateKind kind, std::string_view relativeName) {
  const std::string user = std::string(kUserTemplateFolder) + '\\';
  return {kind == TemplateKind::kRelativeToPaper, relativeName.substr(0, user.size()) == user};
}

Status PrintTemplateStore::Open(const TemplateNameLookup& names) {
  Status first = Status::Ok();
  const auto keep = [&first](Status s) {
    if (first.IsOk() && !s.IsOk()) first = s;
  };
  keep(folder_.MakeFolder(std::string(kUserTemplateFolder)));
  keep(folder_.MakeFolder(std::string(kPhotoSizeFolder)));
  for (const BuiltinTemplateSet& set : BuiltinTemplateSets()) keep(WriteBuiltins(set, names));
  Rescan();
  return first;
}

void PrintTemplateStore::Remove(std::string_view relativeName) {
  const auto it = std::find_if(templates_.begin(), templates_.end(),
                               [&](const auto& t) { return t->RelativeName() == relativeName; });
  if (it != templates_.end()) templates_.erase(it);
}

void PrintTemplateStore::AddFromRecord(const TemplateRecord& record, std::string relativeName) {
  PrintTemplate t;
  t.LoadFromRecord(record, std::move(relativeName));
  Append(std::move(t));
}

void PrintTemplateStore::ScanFolder(const std::string& folder, int depth) {
  // A folder that links back into the tree would be listed without end: links are not
  // entered, and the depth is bounded for what the listing cannot tell.
  if (depth > kMaxTemplateFolderDepth) return;
  for (const TemplateFolderEntry& entry : folder_.List(folder)) {
    if (entry.hidden || entry.name == "." || entry.name == ".." || entry.name.empty()) continue;
    const std::string path = Join(folder, entry.name);
    if (entry.isFolder) {
      if (!entry.link) ScanFolder(path, depth + 1);
    } else if (IsTemplateFile(entry.name)) {
      if (auto record = LoadTemplateFile(path)) AddFromRecord(*record, path);
    }
  }
}

Status PrintTemplateStore::WriteBuiltins(const BuiltinTemplateSet& set,
                                         const TemplateNameLookup& names) {
  const std::string folder = RelativeFolderPath(set.folder);
  if (Status made = folder_.MakeFolder(folder); !made.IsOk()) return made;
  // The user's files, edited or deleted built-ins included, are never written over; a
  // folder emptied of template files gets the built-ins again.
  if (CountTemplateFiles(folder) > 0) return Status::Ok();
  for (const BuiltinTemplate& t : set.templates) {
    std::string name(t.name);
    if (names && t.nameId != 0) {
      if (std::string text = names(t.nameId); !text.empty()) name = std::move(text);
    }
    const auto path = TemplateFilePath(folder, name);
    if (!path) continue;
    const TemplateRecord record =
        ConvertLayoutElements(name, 0, t.type, t.paperWidthMm, t.paperHeightMm, t.elements);
    if (Status saved = SaveRecord(record, *path); !saved.IsOk()) return saved;
  }
  return Status::Ok();
}

Status PrintTemplateStore::SaveRecord(const TemplateRecord& record,
                                      const std::string& relativePath) {
  PrefXmlDocument document;
  (void)WriteTemplateDocument(document, record);
  return folder_.ReplaceFile(relativePath, document.Serialize(CurrentDocumentTime()));
}

Status PrintTemplateStore::SaveTemplate(const TemplateRecord& record,
                                        const std::string& relativePath) {
  if (Status saved = SaveRecord(record, relativePath); !saved.IsOk()) return saved;
  Remove(relativePath);
  AddFromRecord(record, relativePath);
  return Status::Ok();
}

std::optional<TemplateRecord> PrintTemplateStore::LoadTemplateFile(
    const std::string& relativePath) const {
  const auto text = folder_.ReadFile(relativePath);
  if (!text) return std::nullopt;
  PrefXmlDocument document;
  if (!document.ParseXmlText(*text).IsOk()) return std::nullopt;
  return ReadTemplateDocument(document);
}

std::vector<std::string> PrintTemplateStore::TemplateFilesIn(const std::string& folder) const {
  std::vector<std::string> names;
  for (const TemplateFolderEntry& entry : folder_.List(folder)) {
    if (!entry.isFolder && !entry.hidden && IsTemplateFile(entry.name)) {
      names.push_back(Join(folder, entry.name));
    }
  }
  return names;
}

std::size_t PrintTemplateStore::CountTemplateFiles(const std::string& folder) const {
  return TemplateFilesIn(folder).size();
}

std::optional<std::string> PrintTemplateStore::TemplateFileName(std::size_t n,
                                                                const std::string& folder) const {
  std::vector<std::string> names = TemplateFilesIn(folder);
  if (n == 0 || n > names.size()) return std::nullopt;
  return std::move(names[n - 1]);
}

const PrintTemplate* PrintTemplateStore::At(std::size_t n) const {
  return n == 0 || n > templates_.size() ? nullptr : templates_[n - 1].get();
}

const PrintTemplate* PrintTemplateStore::FindByName(std::string_view relativeName) const {
  for (const auto& t : templates_) {
    if (t->RelativeName() == relativeName) return t.get();
  }
  return nullptr;
}

TemplateKind PrintTemplateStore::KindOf(std::string_view relativeName) const {
  const PrintTemplate* t = FindByName(relativeName);
  return t == nullptr ? TemplateKind::kNone : t->Kind();
}

std::size_t PrintTemplateStore::CountFixedSizeCopies(std::string_view relativeName,
                                                     const TemplatePaper& paper) const {
  const PrintTemplate* t = FindByName(relativeName);
  if (t == nullptr || t->Kind() != TemplateKind::kFixedSize) return 0;
  PrintTemplate copy = *t;
  return copy.RegenerateGrid(paper) ? copy.ItemCount() : 0;
}

}  // namespace vq
