/*
 * Copies album entries to a folder, using each entry's displayPath as the place where its target
 * is kept. SetExportTargets fills that field, ExistingExportTargets reads it to find files that
 * would be replaced, and ExportEntries reads it again to copy, so the targets must be set before
 * the other two run. An entry with a caption goes through a temporary name beside its target, and
 * one without is copied straight to it.
 */
#include "lighttable/album_export.h"

#include <cstdio>
#include <filesystem>

#include "core/file_transfer.h"
#include "core/paths.h"
#include "formats/image_file_types.h"
#include "formats/iptc_embedding.h"
#include "lighttable/light_table_records.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

// A field that yields no text reads as empty, which ExportEntries takes as having no target.
std::string Text(std::span<const char> field) { return TerminatedText(field).value_or(""); }

std::string NameOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// An error, as for a target that does not exist yet, counts as a different file.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::equivalent(fs::path(a), fs::path(b), error) && !error;
}

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::path(path), error);
}

// The ".thm" of a CRW, MRW or ORF file, when there is one.
std::string SideFile(const std::string& path) {
  const std::string_view extension = FileExtension(path);
  if (!SameExtension(extension, "crw") && !SameExtension(extension, "mrw") &&
      !SameExtension(extension, "orf")) {
    return {};
  }
  return path.substr(0, path.size() - extension.size()) + ".thm";
}

// The caption merged into the copy's own IPTC data; files that take no IPTC (camera raw)
// keep none, which is no failure.
bool WriteCaption(const std::string& path, const std::string& caption) {
  const Status status = MergeIptcIntoFile(path, CaptionDataset(caption));
  return status.IsOk() || status.Code() == StatusCode::Unsupported;
}

// A free name beside the target, with the target's extension, for the copy in the making.
std::string PartName(const std::string& target) {
  const std::size_t cut = target.find_last_of("\\/");
  const std::size_t at = cut == std::string::npos ? 0 : cut + 1;
  for (int n = 0;; ++n) {
    // For "out\a.jpg" the first candidate is "out\~part0-a.jpg", then "out\~part1-a.jpg".
    std::string candidate =
        target.substr(0, at) + "~part" + std::to_string(n) + "-" + target.substr(at);
    if (!Exists(candidate)) return candidate;
  }
}

}  // namespace

void SetExportTargets(std::span<LightTableEntry> entries, const std::string& folder) {
  std::string base = folder;
  // The added separator follows the folder's own style: "x/y" becomes "x/y/", while "x" becomes
  // "x\". An empty folder gets none.
  if (!base.empty() && base.back() != '\\' && base.back() != '/')
    base +=
        base.find('/') != std::string::npos && base.find('\\') == std::string::npos ? '/' : '\\';
  for (LightTableEntry& entry : entries) {
    const std::string name = NameOf(Text(entry.path));
    const std::string target = IsBareFileName(name) ? base + name : std::string();
    // A target too long for the field is emptied, so the entry is reported as failed and not
    // copied to an earlier display path.
    if (!SetTextField(entry.displayPath, target)) SetTextField(entry.displayPath, "");
  }
}

std::vector<std::size_t> ExistingExportTargets(std::span<const LightTableEntry> entries) {
  std::vector<std::size_t> existing;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string target = Text(entries[i].displayPath);
    if (!target.empty() && Exists(target) && !SameFile(Text(entries[i].path), target))
      existing.push_back(i);
  }
  return existing;
}

ExportResult ExportEntries(std::span<const LightTableEntry> entries,
                           const ExportProgress& progress) {
  ExportResult result;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string source = Text(entries[i].path);
    const std::string target = Text(entries[i].displayPath);
    if (target.empty()) {
      result.failed.push_back(source);
      continue;
    }
    // Has to come before the copy, which would otherwise replace the source with itself.
    if (SameFile(source, target)) {
      ++result.unchanged;
      continue;
    }
    // The copy takes its caption under a name of its own and replaces the target whole.
    const std::string caption = Text(entries[i].caption);
    const std::string copy = caption.empty() ? target : PartName(target);
    // Tells a stop requested by progress from a failed copy: both list the source as failed, but
    // only the stop ends the loop.
    bool go = true;
    Status status =
        CopyFileSafely(source, copy, caption.empty() ? ExistingFile::kReplace : ExistingFile::kKeep,
                       [&](std::uint64_t done, std::uint64_t total) {
                         return !progress || (go = progress(i, done, total));
                       });
    if (status.IsOk() && !caption.empty()) {
      // The target is touched only once the caption is in the copy; if either step fails, the
      // temporary copy is deleted.
      status = WriteCaption(copy, caption) ? PutFileInPlace(copy, target)
                                           : Status(StatusCode::WriteFailed);
      if (!status.IsOk()) std::remove(copy.c_str());
    }
    if (!status.IsOk()) {
      result.failed.push_back(source);
      if (!go) break;
      continue;
    }
    ++result.copied;
    const std::string side = SideFile(source);
    // SideFile only builds a name, so its existence is tested here. A side file that fails is
    // listed itself, while its image still counts as copied.
    if (!side.empty() && Exists(side) && !SameFile(side, SideFile(target)) &&
        !CopyFileSafely(side, SideFile(target), ExistingFile::kReplace).IsOk()) {
      result.failed.push_back(side);
    }
    // One closing call for each copied entry; false here stops before the next entry, with this
    // one already counted.
    if (progress && !progress(i, 1, 1)) break;
  }
  return result;
}

}  // namespace vq
