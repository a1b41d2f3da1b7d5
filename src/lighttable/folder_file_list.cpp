/*
 * Picks the image files out of a folder scan and keeps them as a list that can be re-sorted. Build
 * ranks each entry by its extension's place in a fixed table, orders by that rank, applies the
 * limit and finally sorts by name. Sort and Build take their order from SortedOrder, which works
 * on positions and leaves the entries alone. CompareNamesNoCase serves both the matching of
 * extensions and the sorting of names, so a change to it affects which files are found as well as
 * their order.
 */
#include "lighttable/folder_file_list.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vq {
namespace {

// The scan order; the empty entry is the place of the files without an extension.
constexpr std::array<std::string_view, 37> kImageExtensions{
    "tif",  "tiff", "dt",  "_dt", "jpg", "jpe", "psd", "pcd", "crw", "mrw", "mef", "arw", "nef",
    "nrw",  "raf",  "orf", "dcr", "x3f", "rw2", "rwz", "rwl", "raw", "srf", "sr2", "cs1", "cs4",
    "cs16", "mos",  "hdr", "pef", "cr2", "dng", "erf", "",    "k25", "kdc", "dc2"};
// Must stay equal to kDirectoryAttribute's use in Build, where the bit excludes an entry whatever
// its name, so a folder called "a.tif" is not listed.
constexpr std::uint32_t kDirectoryAttribute = 0x10;

// The extension without its point; empty when the last point lies before the last
// separator, or there is none.
std::string_view ExtensionOf(std::string_view name) {
  // A point in a folder name does not count: "a.b\c" has its last point at 1 and its separator at
  // 3, so the result is empty. "photo." gives an empty extension too. The result is a view into
  // `name` and lives no longer than it does.
  const std::size_t dot = name.find_last_of('.');
  const std::size_t separator = name.find_last_of("\\/");
  if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) {
    return {};
  }
  return name.substr(dot + 1);
}

std::optional<int> RankOfExtension(std::string_view extension) {
  for (std::size_t i = 0; i < kImageExtensions.size(); ++i) {
    if (CompareNamesNoCase(extension, kImageExtensions[i]) == 0) return static_cast<int>(i);
  }
  return std::nullopt;
}

// The index of the empty entry in kImageExtensions, counted from 0. Adding or removing an
// extension before that entry must change this number too, or Build would ask for the raw check on
// the wrong files.
constexpr int kNoExtensionRank = 33;

bool IsShortcutName(std::string_view name) {
  return CompareNamesNoCase(ExtensionOf(name), "lnk") == 0;
}

}  // namespace

std::string FolderWithSeparator(const std::string& folder) {
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
  // "C:/pics" becomes "C:/pics/", while "C:\a/b" and a bare "pics" get a backslash. An empty
  // folder stays empty, so that names appended to it remain relative.
  const bool slashes =
      folder.find('/') != std::string::npos && folder.find('\\') == std::string::npos;
  return folder + (slashes ? '/' : '\\');
}

// Where one name begins the other, the shorter comes first. Digits compare as characters, so
// "img10" stands before "img2".
int CompareNamesNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // The cast is needed because tolower is undefined for negative values, which a char above 127
    // can be.
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::optional<int> ImageExtensionRank(std::string_view fileName) {
  return RankOfExtension(ExtensionOf(fileName));
}

void FolderFileList::Build(const std::string& folder, std::span<const ScannedEntry> entries,
                           const FolderFileChecks& checks, std::size_t limit) {
  // Set before the loop, which builds the full paths for the checks from it.
  folder_ = FolderWithSeparator(folder);
  entries_.clear();
  struct Ranked {
    int rank = 0;
    std::size_t order = 0;
    FolderFileEntry entry;
  };
  std::vector<Ranked> found;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ScannedEntry& e = entries[i];
    if ((e.attributes & kDirectoryAttribute) != 0 || e.name == "." || e.name == "..") continue;
    FolderFileEntry entry{e.name, e.lastWriteTime, e.size, {}};
    // `judged` is the path whose extension decides, while the entry keeps its own name. A shortcut
    // that cannot be resolved is judged by "lnk", which is not in the table, and so drops out.
    std::string judged = folder_ + e.name;
    if (IsShortcutName(e.name) && checks.resolveShortcut) {
      if (std::optional<std::string> target = checks.resolveShortcut(judged)) {
        entry.linkTarget = *target;
        judged = *target;
      }
    }
    std::optional<int> rank = ImageExtensionRank(judged);
    // A file without an extension is kept only when the raw check confirms it; with no check
    // supplied it is left out. Files with a listed extension are accepted without being
    // identified.
    if (rank == kNoExtensionRank && !(checks.isCameraRaw && checks.isCameraRaw(judged))) {
      rank.reset();
    }
    if (rank) found.push_back({*rank, i, std::move(entry)});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
  // The limit cuts in rank order, before the sort by name. With a limit of 2, "a.cr2", "b.jpg" and
  // "c.tif" have the ranks 30, 4 and 0, so "a.cr2" is dropped although its name comes first.
  if (limit != 0 && found.size() > limit) found.resize(limit);
  for (Ranked& r : found) entries_.push_back(std::move(r.entry));
  Sort(FolderSortOrder::Name);
}

std::vector<std::size_t> SortedOrder(std::span<const FolderFileEntry> entries,
                                     FolderSortOrder order) {
  std::vector<std::size_t> positions(entries.size());
  for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = i;
  const auto byName = [&](std::size_t a, std::size_t b) {
    return CompareNamesNoCase(entries[a].name, entries[b].name) < 0;
  };
  // All orders go through a stable sort, so equal entries keep their present order: sorting by
  // name and then by size leaves files of one size in name order.
  const auto sortBy = [&](auto&& less) {
    std::stable_sort(positions.begin(), positions.end(), less);
  };
  switch (order) {
    case FolderSortOrder::Name:
      sortBy(byName);
      break;
    case FolderSortOrder::Size:
      sortBy([&](std::size_t a, std::size_t b) { return entries[a].size > entries[b].size; });
      break;
    case FolderSortOrder::Time:
      sortBy([&](std::size_t a, std::size_t b) {
        return entries[a].lastWriteTime > entries[b].lastWriteTime;
      });
      break;
    case FolderSortOrder::Extension:
      sortBy([&](std::size_t a, std::size_t b) {
        const int c =
            CompareNamesNoCase(ExtensionOf(entries[a].name), ExtensionOf(entries[b].name));
        return c != 0 ? c < 0 : byName(a, b);
      });
      break;
  }
  return positions;
}

void FolderFileList::Sort(FolderSortOrder order) {
  std::vector<FolderFileEntry> sorted;
  sorted.reserve(entries_.size());
  // The order is complete before the first entry is moved, and it holds each position once, so no
  // comparison or second move meets an emptied entry.
  for (const std::size_t i : SortedOrder(entries_, order)) sorted.push_back(std::move(entries_[i]));
  entries_ = std::move(sorted);
}

// The index follows the present order, so one kept from before a Sort may name another file. A
// shortcut's target is returned whole, even when the folder is not wanted.
std::optional<std::string> FolderFileList::Path(std::size_t index, bool withFolder) const {
  if (index >= entries_.size()) return std::nullopt;
  const FolderFileEntry& e = entries_[index];
  if (!e.linkTarget.empty()) return e.linkTarget;
  return withFolder ? folder_ + e.name : e.name;
}

// Sorts a copy, so the display order stays as it is. Shortcuts appear under their own names, not
// their targets.
std::vector<std::string> FolderFileList::SortedNames() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const FolderFileEntry& e : entries_) names.push_back(e.name);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareNamesNoCase(a, b) < 0;
  });
  return names;
}

// Does a full Build, with shortcuts resolved and files without an extension identified, so the
// count agrees with a list built without a limit. A folder that cannot be listed counts 0.
std::size_t CountFolderImageFiles(const std::string& folder) {
  FolderFileList list;
  list.Build(folder, ScanFolder(folder), PlatformFolderFileChecks());
  return list.Count();
}

}  // namespace vq
