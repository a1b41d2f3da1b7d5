#include "lighttable/move_rename.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "core/file_transfer.h"
#include "lighttable/folder_file_list.h"

namespace vq {
namespace {

// Name searches stop after this many taken names.
constexpr int kMaxNameTries = 100000;

bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(path), error);
}

std::string UpperLastThree(std::string_view path) {
  std::string last(path.substr(path.size() - 3));
  for (char& c : last) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return last;
}

}  // namespace

std::string SettingsPattern(const MoveRenameSettings& settings) {
  const char* end =
      static_cast<const char*>(std::memchr(settings.pattern, 0, sizeof settings.pattern));
  return std::string(settings.pattern,
                     end != nullptr ? end : settings.pattern + sizeof settings.pattern);
}

FileAction SettingsAction(const MoveRenameSettings& settings, FileAction fallback) {
  return settings.action >= 0 && settings.action <= 2 ? static_cast<FileAction>(settings.action)
                                                      : fallback;
}

MoveRenameSettings MakeSettings(std::string_view pattern, FileAction action) {
  MoveRenameSettings settings{};
  const std::size_t count = std::min(pattern.size(), sizeof settings.pattern - 1);
  std::memcpy(settings.pattern, pattern.data(), count);
  settings.action = static_cast<std::int32_t>(action);
  return settings;
}

std::string CompanionPath(std::string_view path) {
  if (path.size() < 3) return {};
  const std::string last = UpperLastThree(path);
  const std::string_view stem = path.substr(0, path.size() - 3);
  if (last == "CRW" || last == "MRW") return std::string(stem) + "thm";
  if (last == "RAW") return std::string(stem) + "jpg";
  return {};
}

std::string CompanionFor(std::string_view companionOf, std::string_view newPath) {
  if (companionOf.size() < 3 || newPath.size() < 3) return {};
  return std::string(newPath.substr(0, newPath.size() - 3)) +
         std::string(companionOf.substr(companionOf.size() - 3));
}

void SplitFolderAndName(std::string_view path, std::string* folder, std::string* name) {
  const std::size_t cut = path.find_last_of("\\/");
  const std::size_t at = cut == std::string_view::npos ? 0 : cut + 1;
  *folder = std::string(path.substr(0, at));
  *name = std::string(path.substr(at));
}

MoveRenameRun::MoveRenameRun(std::string_view pattern, IptcAdder addIptc)
    : builder_(pattern.size() < 2 ? kKeepOldNamePattern : pattern), addIptc_(std::move(addIptc)) {}

FileOutcome MoveRenameRun::RenameInPlace(const std::string& path) {
  return Carry(path, {}, Transfer::kRename, {});
}

FileOutcome MoveRenameRun::CopyRenamed(const std::string& path, const std::string& target,
                                       const TransferProgress& progress) {
  return Carry(path, FolderWithSeparator(target), Transfer::kCopy, progress);
}

FileOutcome MoveRenameRun::MoveRenamed(const std::string& path, const std::string& target) {
  return Carry(path, FolderWithSeparator(target), Transfer::kMove, {});
}

FileOutcome MoveRenameRun::Fail() {
  ++failed_;
  lastNewPath_.clear();
  return FileOutcome::kFailed;
}

std::string MoveRenameRun::FreeNewPath(const std::string& path, const std::string& folder,
                                       const std::string& companion, bool mayKeepName) {
  std::string oldFolder, oldName;
  SplitFolderAndName(path, &oldFolder, &oldName);
  std::string name;
  if (builder_.BuildNewName(oldName, oldFolder, &name) == RenameResult::kUnsafeName) return {};
  const bool numbered = builder_.FirstCounterMoved();
  const std::string base = name;
  for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
    std::string candidate = folder + name;
    if (mayKeepName && candidate == path) return candidate;  // it keeps its name
    const bool taken =
        Exists(candidate) || (!companion.empty() && Exists(CompanionFor(companion, candidate)));
    if (!taken) return candidate;
    if (numbered) {
      if (builder_.BuildNewName(oldName, oldFolder, &name) != RenameResult::kBuilt) return {};
    } else {
      name = std::to_string(attempt) + "_" + base;
    }
  }
  return {};
}

void MoveRenameRun::AddIptc(const std::string& path) {
  if (addIptc_ && !addIptc_(path)) iptcFailed_ = true;
}

FileOutcome MoveRenameRun::Carry(const std::string& path, const std::string& targetFolder,
                                 Transfer transfer, const TransferProgress& progress) {
  if (!Exists(path)) return FileOutcome::kMissing;
  std::string sourceFolder, name;
  SplitFolderAndName(path, &sourceFolder, &name);
  const std::string folder = transfer == Transfer::kRename ? sourceFolder : targetFolder;
  std::string companion = CompanionPath(path);
  if (!companion.empty() && !Exists(companion)) companion.clear();

  const std::string newPath = FreeNewPath(path, folder, companion, transfer != Transfer::kCopy);
  if (newPath.empty()) return Fail();
  const auto carry = [&](const std::string& from, const std::string& to,
                         const TransferProgress& report) {
    if (from == to) return Status::Ok();
    switch (transfer) {
      case Transfer::kCopy:
        return CopyFileSafely(from, to, ExistingFile::kKeep, report);
      case Transfer::kRename:
      case Transfer::kMove:
        break;
    }
    return MoveFileSafely(from, to);
  };
  const Status status = carry(path, newPath, progress);
  if (status.Code() == StatusCode::Cancelled) return FileOutcome::kCancelled;
  if (!status.IsOk()) return Fail();
  lastNewPath_ = newPath;
  AddIptc(newPath);
  if (!companion.empty()) {
    const std::string newCompanion = CompanionFor(companion, newPath);
    if (carry(companion, newCompanion, {}).IsOk()) {
      AddIptc(newCompanion);
    } else {
      ++failed_;
    }
  }
  return FileOutcome::kDone;
}

}  // namespace vq
