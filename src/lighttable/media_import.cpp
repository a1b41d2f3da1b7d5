/*
 * Finds the pictures on camera cards, remembers which cards were already seen, keeps the import
 * options as records and copies a card's pictures to a destination. FindDcimFolder picks a card's
 * picture folder, CardWatch decides when that folder is offered, and ImportCardPictures walks it
 * with CollectImageFiles and copies file by file through one MoveRenameRun. Options pass through
 * Present, ReadWhole and Store, where a switch is held by a record's existence and not by its
 * content. The copying loop reports through callbacks and watches an atomic flag, so another
 * thread can cancel it.
 */
#include "lighttable/media_import.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "formats/image_file_types.h"
#include "lighttable/folder_file_list.h"
#include "lighttable/light_table_records.h"

namespace vq {
namespace {

constexpr std::uint32_t kHiddenAttribute = 0x2;
constexpr std::uint32_t kFolderAttribute = 0x10;
constexpr std::uint32_t kScanIntervalMs = 1000;
constexpr std::size_t kOutputFolderBytes = 256;
constexpr char kDcimName[] = "DCIM";

// The option records by id.
constexpr std::int32_t kRenamingOnId = 10;
constexpr std::int32_t kRenameSettingsId = 11;
constexpr std::int32_t kIptcOnId = 20;
constexpr std::int32_t kIptcBlockId = 21;
constexpr std::int32_t kToFolderId = 30;
constexpr std::int32_t kOutputFolderId = 31;

bool IsDotName(const std::string& name) { return name == "." || name == ".."; }

// The dot entries carry the folder attribute too; without the name test a walk would step into the
// folder itself and its parent.
bool IsVisibleFolder(const ScannedEntry& entry) {
  return (entry.attributes & kFolderAttribute) != 0 && (entry.attributes & kHiddenAttribute) == 0 &&
         !IsDotName(entry.name);
}

// The folder's entries by name, so that pictures keep the camera's order on every platform.
std::vector<ScannedEntry> SortedEntries(const std::string& folder) {
  std::vector<ScannedEntry> entries = ScanFolder(folder);
  std::sort(entries.begin(), entries.end(), [](const ScannedEntry& a, const ScannedEntry& b) {
    return CompareNamesNoCase(a.name, b.name) < 0;
  });
  return entries;
}

bool IsVisibleImage(const ScannedEntry& entry) {
  return (entry.attributes & (kFolderAttribute | kHiddenAttribute)) == 0 &&
         IsSupportedImageFile(entry.name);
}

// A null store, a missing record, an empty one and a failed read all give an empty vector, so
// callers test for emptiness alone.
std::vector<std::uint8_t> ReadWhole(ResourceFile store, std::int32_t id) {
  std::uint32_t size = 0;
  if (store.IsNull() || !GetRecordSize(store, kImportRecordType, id, &size) || size == 0) return {};
  std::vector<std::uint8_t> data(size);
  if (!ReadRecord(store, kImportRecordType, id, data.data(), size)) return {};
  return data;
}

// The record's content is not looked at: a one-byte record holding 0 counts as present just as one
// holding 1 does.
bool Present(ResourceFile store, std::int32_t id) {
  std::uint32_t size = 0;
  return !store.IsNull() && GetRecordSize(store, kImportRecordType, id, &size);
}

// Replaces the record with the bytes, or removes it when there are none.
void Store(ResourceFile store, std::int32_t id, std::span<const std::uint8_t> bytes) {
  // Empty bytes mean removal, so a record that must exist needs at least one byte.
  if (bytes.empty()) {
    if (Present(store, id)) DeleteRecord(store, kImportRecordType, id).IgnoreError();
    return;
  }
  AddRecord(store, kImportRecordType, id, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
            "")
      .IgnoreError();  // the options are asked again next time
}

void StoreFlag(ResourceFile store, std::int32_t id, bool on) {
  const std::uint8_t one = 1;
  Store(store, id, on ? std::span<const std::uint8_t>(&one, 1) : std::span<const std::uint8_t>());
}

}  // namespace

bool FolderHasImageFiles(const std::string& folder) {
  const std::vector<ScannedEntry> entries = ScanFolder(folder);
  return std::any_of(entries.begin(), entries.end(), IsVisibleImage);
}

std::optional<std::string> FindDcimFolder(const std::string& root) {
  const std::string dcim = FolderWithSeparator(FolderWithSeparator(root) + kDcimName);
  // Either form of `root`, with or without its separator, gives the same path here.
  std::error_code error;
  // The overload with an error code answers false for a drive that can't be read, where the other
  // one would throw.
  if (!std::filesystem::is_directory(std::filesystem::path(dcim), error)) return std::nullopt;
  const std::vector<ScannedEntry> entries = SortedEntries(dcim);
  if (std::any_of(entries.begin(), entries.end(), IsVisibleImage)) return dcim;
  std::optional<std::string> found;
  // Looks one level down. If just one of two visible sub-folders holds images, that sub-folder is
  // returned; if both do, the second hit returns the DCIM folder itself.
  for (const ScannedEntry& entry : entries) {
    if (!IsVisibleFolder(entry)) continue;
    const std::string sub = FolderWithSeparator(dcim + entry.name);
    if (!FolderHasImageFiles(sub)) continue;
    if (found) return dcim;  // pictures in more than one sub-folder: the whole tree
    found = sub;
  }
  return found;
}

// A depth-first walk with its own stack instead of recursion. With sub-folders A and B, B is
// pushed before A, so A and everything below it is listed before B.
std::vector<std::string> CollectImageFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::set<std::filesystem::path> walked;
  std::vector<std::string> pending = {FolderWithSeparator(folder)};
  while (!pending.empty()) {
    const std::string current = pending.back();
    pending.pop_back();
    std::error_code error;
    // The resolved path is what gets remembered, so a link back to a folder already walked is
    // recognised under its other name and the walk ends. A folder that can't be resolved is
    // skipped.
    const std::filesystem::path real = std::filesystem::canonical(current, error);
    if (error || !walked.insert(real).second) continue;
    const std::vector<ScannedEntry> entries = SortedEntries(current);
    std::vector<std::string> subs;
    for (const ScannedEntry& entry : entries) {
      if (IsVisibleImage(entry)) files.push_back(current + entry.name);
      if (IsVisibleFolder(entry)) subs.push_back(FolderWithSeparator(current + entry.name));
    }
    // Taken from the back: the first sub-folder is walked next.
    pending.insert(pending.end(), subs.rbegin(), subs.rend());
  }
  return files;
}

std::vector<std::string> CardWatch::Tick(std::uint32_t now, bool visible,
                                         const std::function<std::vector<CardMedium>()>& scan) {
  // Taken before `watching_` is set below. The first tick, and the first after Restart, therefore
  // scans and records the cards present but offers none of them.
  const bool mayOffer = watching_ && visible;
  if (!watching_) {
    slots_.clear();
    // Clearing the time makes this tick scan at once instead of waiting out the interval.
    lastScan_.reset();
    watching_ = true;
  }
  std::vector<std::string> offered;
  // The unsigned difference survives the wrap of the millisecond counter: from 0xFFFFFF00 to 0x2E8
  // it is 1000, and the scan runs.
  if (lastScan_ && now - *lastScan_ < kScanIntervalMs) return offered;
  lastScan_ = now;
  // Marks all slots absent; the scan marks again those it finds, and what stays unmarked is erased
  // below.
  for (Slot& slot : slots_) slot.present = false;
  for (const CardMedium& medium : scan()) {
    const auto known = std::find_if(slots_.begin(), slots_.end(),
                                    [&](const Slot& slot) { return slot.root == medium.root; });
    if (known != slots_.end()) {
      known->present = true;
      continue;
    }
    // Recorded whether or not it may be offered, so a card first seen while `visible` is false
    // counts as known from then on.
    slots_.push_back({medium.root, medium.imageFolder, true});
    if (mayOffer) offered.push_back(medium.imageFolder);
  }
  // A card taken out is forgotten, so it is offered again when it comes back.
  std::erase_if(slots_, [](const Slot& slot) { return !slot.present; });
  return offered;
}

MediaImportOptions ReadMediaImportOptions(ResourceFile store) {
  MediaImportOptions options;
  options.renameSettings = ReadWhole(store, kRenameSettingsId);
  // A switch counts only together with its data; a flag record left without settings reads as off.
  options.renaming = Present(store, kRenamingOnId) && !options.renameSettings.empty();
  options.iptcBlock = ReadWhole(store, kIptcBlockId);
  options.iptc = Present(store, kIptcOnId) && !options.iptcBlock.empty();
  const std::vector<std::uint8_t> folder = ReadWhole(store, kOutputFolderId);
  // The search for the terminator stops at the record's end or after 256 bytes, whichever comes
  // first. Without a zero in that range the folder stays empty.
  const std::size_t bound = std::min(folder.size(), kOutputFolderBytes);
  const auto end = std::find(folder.begin(), folder.begin() + static_cast<std::ptrdiff_t>(bound),
                             std::uint8_t{0});
  if (end != folder.begin() + static_cast<std::ptrdiff_t>(bound))
    options.outputFolder.assign(folder.begin(), end);
  // The record marks the folder target, so a store without it yields the default, the album.
  options.toAlbum = !Present(store, kToFolderId);
  return options;
}

void WriteMediaImportOptions(ResourceFile store, const MediaImportOptions& options) {
  if (store.IsNull()) return;
  Store(store, kRenameSettingsId, options.renameSettings);
  StoreFlag(store, kRenamingOnId, options.renaming && !options.renameSettings.empty());
  Store(store, kIptcBlockId, options.iptcBlock);
  StoreFlag(store, kIptcOnId, options.iptc && !options.iptcBlock.empty());
  // The folder with its terminator, also when empty.
  std::vector<std::uint8_t> folder(options.outputFolder.begin(), options.outputFolder.end());
  // A path of 255 bytes and its zero just fill the 256 that the reader searches. A longer path is
  // not written, and the earlier record stays. Because of the zero, an empty path is still a
  // one-byte record and Store doesn't remove it.
  if (folder.size() < kOutputFolderBytes) {
    folder.push_back(0);
    Store(store, kOutputFolderId, folder);
  }
  StoreFlag(store, kToFolderId, !options.toAlbum);
}

bool OfferOnInsert(ResourceFile store) { return !Present(store, kImportOfferOffId); }

// The record means "off": switching on deletes it, and a new store therefore offers cards.
void SetOfferOnInsert(ResourceFile store, bool on) {
  if (store.IsNull()) return;
  const std::uint8_t off = 0;
  Store(store, kImportOfferOffId,
        on ? std::span<const std::uint8_t>() : std::span<const std::uint8_t>(&off, 1));
}

std::string ImportPattern(const MediaImportOptions& options) {
  // The size must match exactly before the bytes are copied over the struct; a record of another
  // length falls back to the old names.
  if (!options.renaming || options.renameSettings.size() != sizeof(MoveRenameSettings))
    return std::string(kKeepOldNamePattern);
  MoveRenameSettings settings;
  std::memcpy(&settings, options.renameSettings.data(), sizeof settings);
  const std::string pattern = SettingsPattern(settings);
  // A pattern of fewer than two characters is treated as none.
  return pattern.size() < 2 ? std::string(kKeepOldNamePattern) : pattern;
}

MediaImportResult ImportCardPictures(const std::string& cardFolder, const std::string& destination,
                                     const std::string& pattern, const IptcAdder& addIptc,
                                     const std::atomic<bool>& cancel,
                                     const MediaImportReport& report) {
  MediaImportResult result;
  if (cardFolder.empty()) return result;
  const std::vector<std::string> files = CollectImageFiles(cardFolder);
  result.count = files.size();
  std::error_code error;
  // The result is judged by the test below, since create_directories also returns false when the
  // folder already exists.
  std::filesystem::create_directories(std::filesystem::path(destination), error);
  if (!std::filesystem::is_directory(std::filesystem::path(destination), error)) {
    // Without a destination every picture counts as failed, and no callback is made.
    result.failed = files.size();
    return result;
  }
  // Index numbers run on from picture to picture.
  MoveRenameRun run(pattern, addIptc);
  // Returning false asks the running copy to stop, so a cancel takes effect inside a large file
  // too.
  const TransferProgress goOn = [&](std::uint64_t, std::uint64_t) { return !cancel.load(); };
  for (std::size_t i = 0; i < files.size(); ++i) {
    std::string folder, name;
    SplitFolderAndName(files[i], &folder, &name);
    // Reported before the flag is read, so a cancel set by this callback still spares the picture
    // just named.
    if (report.starting) report.starting(name, i, files.size());
    if (cancel.load()) {
      result.cancelled = true;
      break;
    }
    const FileOutcome outcome = run.CopyRenamed(files[i], destination, goOn);
    if (outcome == FileOutcome::kCancelled) {
      result.cancelled = true;
      break;
    }
    // Missing originals are counted here; the run keeps its own failure count, which is added
    // after the loop, also when the loop was cancelled.
    if (outcome == FileOutcome::kDone) ++result.copied;
    if (outcome == FileOutcome::kMissing) ++result.failed;  // the card was taken out
    if (report.copied) report.copied(outcome == FileOutcome::kDone ? run.LastNewPath() : "");
  }
  result.failed += static_cast<std::size_t>(run.FailedCount());
  result.iptcFailed = run.IptcFailed();
  return result;
}

}  // namespace vq
