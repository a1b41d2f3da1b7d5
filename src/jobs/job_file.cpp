/*
 * Turns a job and its entries into the bytes of a job file or a clipboard block and back, and
 * looks after the job's folder on disk. A file holds a version, a header that ends with the entry
 * count, and records that each begin with their length; a clipboard block has the header and
 * records but no version. Saving builds all bytes before touching a folder, then settles the
 * folder, writes the file and finally removes files that no entry names. Loading checks the device
 * before it reads any entry.
 */
#include "jobs/job_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/counted_string.h"
#include "core/file_replacement.h"
#include "jobs/stored_bytes.h"

namespace vq {

namespace {

namespace fs = std::filesystem;

constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);
// From this version on the header also holds the output format and options; older files have the
// shorter header.
constexpr std::int32_t kFirstFullHeaderVersion = 5;
// Applies to exactly this version, not to later ones.
constexpr std::int32_t kRecomputedOptionsVersion = 5;
constexpr std::size_t kCountedCapacity = 63;  // characters of a 64-byte counted string
// A job file larger than this is no job file.
constexpr std::uintmax_t kLargestJobFile = std::uintmax_t{1} << 30;

// Takes each character as unsigned char because std::tolower is undefined for negative values.
// Works byte by byte.
std::string Lower(std::string text) {
  std::ranges::transform(text, text.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Relies on the format codes running without gaps from Tiff to Pdf; a format added outside that
// range would make its files count as damaged.
bool IsKnownFormat(std::int32_t code) {
  return code >= static_cast<std::int32_t>(OutputFormat::Tiff) &&
         code <= static_cast<std::int32_t>(OutputFormat::Pdf);
}

// The fields common to both headers; false when a text does not end inside its field.
bool TakeNames(const std::uint8_t (&device)[64], const char (&location)[kJobOutputLocationBytes],
               JobDescription& description) {
  const auto end = std::find(location, location + kJobOutputLocationBytes, '\0');
  // The device name is a counted string with its length in the first byte, the location a
  // zero-terminated one. Both are checked before the description is written.
  if (device[0] > kCountedCapacity || end == location + kJobOutputLocationBytes) return false;
  std::ranges::copy(device, description.deviceName.begin());
  description.outputLocation.assign(location, end);
  return true;
}

Result<JobHeader> MakeHeader(const JobDescription& description, std::int32_t count) {
  // Text that fills the field would leave no room for its terminator. The header starts out
  // zeroed, so a shorter text is terminated by what follows it.
  if (description.outputLocation.size() >= kJobOutputLocationBytes) return kJobOutputTooLong;
  JobHeader header{};
  std::ranges::copy(description.deviceName, header.deviceName);
  if (header.deviceName[0] > kCountedCapacity) return kJobFileUnwritable;
  std::ranges::copy(description.outputLocation, header.outputLocation);
  header.outputFormat = static_cast<std::int32_t>(description.outputFormat);
  header.outputOptions = description.outputOptions;
  header.entryCount = count;
  return header;
}

// The records after the header, appended to `bytes`; false when an entry does not fit its
// record.
bool AppendRecords(std::vector<std::uint8_t>& bytes, std::span<const JobItem* const> entries) {
  for (const JobItem* entry : entries) {
    // Skipped here and left out of the count in SerializeJobFile; the two must agree, or a reader
    // would look for records that are not there.
    if (entry == nullptr) continue;
    if (!entry->FitsRecord()) return false;
    // The record goes in as it is. Readers expect a length in front of each one, so WriteEntry has
    // to supply it.
    const std::vector<std::uint8_t> record = entry->WriteEntry();
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return true;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// Copies the files of `from` that are not the job's own file into `to`, which must be new.
bool CopyJobFolder(const fs::path& from, const fs::path& to, const std::string& name) {
  std::error_code error;
  // Also false when the folder already exists, so files are not mixed into another job's folder.
  if (!fs::create_directory(to, error)) return false;
  const std::string prefix = Lower(name);
  for (const fs::directory_entry& file : fs::directory_iterator(from, error)) {
    if (!file.is_regular_file(error)) continue;
    if (Lower(file.path().filename().string()).starts_with(prefix)) continue;
    if (!fs::copy_file(file.path(), to / file.path().filename(), fs::copy_options::none, error)) {
      return false;
    }
  }
  return !error;
}

// Removes every file of the folder that the job neither is nor names.
void TidyJobFolder(const fs::path& folder, const std::string& name,
                   std::span<const JobItem* const> entries) {
  const std::string prefix = Lower(name);
  std::error_code error;
  // Gathered first and removed afterwards, because deleting while the folder is being iterated
  // leaves open which files the iteration still meets.
  std::vector<fs::path> unused;
  for (const fs::directory_entry& file : fs::directory_iterator(folder, error)) {
    if (!file.is_regular_file(error)) continue;
    const std::string fileName = file.path().filename().string();
    // A file whose name begins with the job's name is kept without asking the entries.
    if (Lower(fileName).starts_with(prefix)) continue;
    const bool named = std::ranges::any_of(entries, [&](const JobItem* entry) {
      return entry != nullptr &&
             (entry->previewCacheCopy == fileName || entry->zoomCacheCopy == fileName);
    });
    if (!named) unused.push_back(file.path());
  }
  // A file that cannot be removed is left behind, and the save still succeeds.
  for (const fs::path& file : unused) fs::remove(file, error);
}

// Removes an existing folder of the new name, only when the user agrees.
Status ClearTargetFolder(const JobSaveRequest& request) {
  const fs::path target = JobFolderPath(request.jobsFolder, request.newName);
  std::error_code error;
  if (!fs::exists(target, error)) return Status::Ok();
  // Without a callback nobody can agree, so the folder stays and the save is cancelled.
  if (!request.confirmReplace || !request.confirmReplace()) return Status(StatusCode::Cancelled);
  fs::remove_all(target, error);
  return error ? kJobFileUnwritable : Status::Ok();
}

// Moves or copies the job's folder to the new name's folder, replacing that one only when
// the user agrees.
Status MoveJobFolder(const JobSaveRequest& request) {
  const fs::path current = JobFolderPath(request.jobsFolder, request.currentName);
  const fs::path target = JobFolderPath(request.jobsFolder, request.newName);
  std::error_code error;
  // A job that has a name but no folder yet gets one here, so that there is something to move.
  fs::create_directories(current, error);
  if (!fs::is_directory(current, error)) return kJobFileUnwritable;
  // Has to come before the move: a folder cannot be renamed onto one that still has files in it.
  if (Status cleared = ClearTargetFolder(request); !cleared) return cleared;
  if (request.asCopy) {
    return CopyJobFolder(current, target, request.currentName) ? Status::Ok() : kJobFileUnwritable;
  }
  // The old job file travels along under its old name. TidyJobFolder removes it later unless that
  // name begins with the new one or an entry names it.
  fs::rename(current, target, error);
  return error ? kJobFileUnwritable : Status::Ok();
}

}  // namespace

// Reads only the version and header, which lets LoadJobFile check the device cheaply before it
// parses entries.
Result<JobDescription> ReadJobDescription(std::span<const std::uint8_t> file,
                                          std::int32_t* version) {
  if (file.size() < sizeof(std::int32_t)) return kJobFileDamaged;
  const auto stored = GetStored<std::int32_t>(file, 0);
  if (stored < kOldestJobFileVersion || stored > kJobFileVersion) return kJobFileDamaged;
  // Set as soon as the version is accepted, even if the header then proves damaged.
  if (version != nullptr) *version = stored;
  const auto rest = file.subspan(sizeof(std::int32_t));
  JobDescription description;
  if (stored >= kFirstFullHeaderVersion) {
    if (rest.size() < sizeof(JobHeader)) return kJobFileDamaged;
    const auto header = GetStored<JobHeader>(rest, 0);
    if (!TakeNames(header.deviceName, header.outputLocation, description) ||
        !IsKnownFormat(header.outputFormat)) {
      return kJobFileDamaged;
    }
    description.outputFormat = static_cast<OutputFormat>(header.outputFormat);
    description.outputOptions = header.outputOptions;
    description.optionsNeedRecomputing = stored == kRecomputedOptionsVersion;
  } else {
    if (rest.size() < sizeof(OldJobHeader)) return kJobFileDamaged;
    const auto header = GetStored<OldJobHeader>(rest, 0);
    // Older headers have no format or options, so the description keeps its defaults for both.
    if (!TakeNames(header.deviceName, header.outputLocation, description)) return kJobFileDamaged;
  }
  return description;
}

// Reads the records in order and stops at the first damaged one, giving no partial job. An entry
// that is dropped or altered on reading only sets `changed`.
Result<JobFileContents> ParseJobFile(std::span<const std::uint8_t> file,
                                     const EntryReadContext& context) {
  JobFileContents job;
  Result<JobDescription> description = ReadJobDescription(file, &job.version);
  if (!description) return description.GetStatus();
  job.description = std::move(description).Value();
  const std::size_t headerBytes =
      job.version >= kFirstFullHeaderVersion ? sizeof(JobHeader) : sizeof(OldJobHeader);
  // The count is the header's last four bytes. The version in front and the count's own size
  // cancel out, so it lies headerBytes from the start of the file. ReadJobDescription has already
  // made sure the header is complete.
  const std::size_t countAt = sizeof(std::int32_t) + headerBytes - sizeof(std::int32_t);
  const auto count = GetStored<std::int32_t>(file, countAt);
  if (count < 0) return kJobFileDamaged;
  std::size_t at = sizeof(std::int32_t) + headerBytes;
  for (std::int32_t n = 0; n < count; ++n) {
    // `at` does not pass the end of the file, so this subtraction cannot wrap around.
    if (file.size() - at < sizeof(std::int32_t)) return kJobFileDamaged;
    const auto size = GetStored<std::int32_t>(file, at);
    at += sizeof(std::int32_t);
    // Compared with the bytes that remain instead of adding to `at`, so a huge length cannot
    // overflow the sum.
    if (size < 0 || static_cast<std::size_t>(size) > file.size() - at) return kJobFileDamaged;
    const auto record = file.subspan(at, static_cast<std::size_t>(size));
    at += record.size();
    std::unique_ptr<JobItem> entry = MakeJobItemForRecord(record);
    if (!entry) return kJobFileDamaged;
    switch (entry->ReadEntry(record, job.version, context)) {
      case ReadEntryResult::Ok:
        job.entries.push_back(std::move(entry));
        break;
      case ReadEntryResult::Changed:
        job.entries.push_back(std::move(entry));
        job.changed = true;
        break;
      // The entry is discarded but reading goes on, and the job counts as changed because it no
      // longer matches its file.
      case ReadEntryResult::Drop:
        job.changed = true;
        break;
      case ReadEntryResult::Fail:
        // A failed entry may mean that the user cancelled. Asking the resolver keeps that apart
        // from a damaged file.
        if (context.resolver != nullptr && context.resolver->Cancelled()) {
          context.resolver->Clear();
          return kJobReadCancelled;
        }
        return kJobFileDamaged;
    }
  }
  if (context.resolver != nullptr) context.resolver->Clear();
  return job;
}

Result<std::vector<std::uint8_t>> SerializeJobFile(const JobDescription& description,
                                                   std::span<const JobItem* const> entries) {
  const auto count = static_cast<std::int32_t>(
      std::ranges::count_if(entries, [](const JobItem* entry) { return entry != nullptr; }));
  Result<JobHeader> header = MakeHeader(description, count);
  if (!header) return header.GetStatus();
  std::vector<std::uint8_t> bytes;
  AppendStored(bytes, kJobFileVersion);
  AppendStored(bytes, *header);
  if (!AppendRecords(bytes, entries)) return kJobFileUnwritable;
  return bytes;
}

// Windows drops a dot or space at the end of a name, so such a job would end up in a folder of
// another name.
bool IsValidJobName(const std::string& name) {
  return name.size() <= kJobNameCapacity && IsPlainFileName(name) && name.back() != '.' &&
         name.back() != ' ';
}

// Joined without a separator in between: `jobsFolder` must already end with one.
std::string JobFolderPath(const std::string& jobsFolder, const std::string& name) {
  return jobsFolder + name + kSeparator;
}

std::string JobFilePath(const std::string& jobsFolder, const std::string& name) {
  return JobFolderPath(jobsFolder, name) + name + kJobFileExtension;
}

bool CreateJobFolder(const std::string& jobsFolder, const std::string& name) {
  if (!IsValidJobName(name)) return false;
  std::error_code error;
  fs::create_directories(JobFolderPath(jobsFolder, name), error);
  // Asks for the folder itself, since create_directories also returns false when it was there
  // before.
  return fs::is_directory(JobFolderPath(jobsFolder, name), error);
}

// Tries numbers from `next` upwards and leaves it one past the number used. With base "Job" and
// next 3, if Job-3 exists, the result is Job-4 and next becomes 5. Empty when no number below
// 100,000 is free. The folder is not created.
std::string UnusedJobName(const std::string& jobsFolder, const std::string& base, int& next) {
  constexpr int kMostJobNumbers = 100000;
  std::error_code error;
  for (; next < kMostJobNumbers; ++next) {
    std::string name = base + "-" + std::to_string(next);
    if (!fs::exists(JobFolderPath(jobsFolder, name), error)) {
      ++next;
      return name;
    }
  }
  return {};
}

// An empty current name means the job has no folder yet. Otherwise a new name moves the folder, or
// copies it when asCopy is set.
Status SaveJobFile(const JobSaveRequest& request, const JobDescription& description,
                   std::span<const JobItem* const> entries) {
  if (!IsValidJobName(request.newName) ||
      (!request.currentName.empty() && !IsValidJobName(request.currentName))) {
    return kJobNameInvalid;
  }
  // Done before any folder is touched, so an entry that does not fit its record leaves the disk as
  // it was.
  Result<std::vector<std::uint8_t>> bytes = SerializeJobFile(description, entries);
  if (!bytes) return bytes.GetStatus();
  // The same folder, whatever the letter case, is a plain save: it must not be replaced.
  const bool sameFolder = EqualsIgnoringCase(request.currentName, request.newName);
  if (request.currentName.empty()) {
    // A job without a folder of its own must not write into another job's.
    if (Status cleared = ClearTargetFolder(request); !cleared) return cleared;
  } else if (!sameFolder) {
    if (Status moved = MoveJobFolder(request); !moved) return moved;
  }
  // When only the letter case differs, the folder keeps its present spelling while the file takes
  // the new one.
  const std::string folderName = sameFolder ? request.currentName : request.newName;
  const std::string folder = JobFolderPath(request.jobsFolder, folderName);
  std::error_code error;
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder, error)) return kJobFileUnwritable;
  const std::string path = folder + request.newName + kJobFileExtension;
  if (!ReplaceFileContents(path.c_str(), *bytes)) return kJobFileUnwritable;
  // Only after the file is written: a save that fails earlier must not delete pictures that the
  // old job file still names.
  TidyJobFolder(folder, request.newName, entries);
  return Status::Ok();
}

Result<JobFileContents> LoadJobFile(const std::string& jobsFolder, const std::string& name,
                                    const unsigned char* device, const EntryReadContext& context) {
  if (!IsValidJobName(name)) return kJobNameInvalid;
  const std::string path = JobFilePath(jobsFolder, name);
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return kJobFileUnreadable;
  // Checked before the buffer is allocated, since the size decides how much memory is requested.
  if (size > kLargestJobFile) return kJobFileDamaged;
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return kJobFileUnreadable;
  }
  // Read on its own first, so a job of another device is refused before any entry is read or the
  // resolver is used.
  const Result<JobDescription> description = ReadJobDescription(bytes);
  if (!description) return description.GetStatus();
  if (!IsJobOfDevice(*description, device)) return kJobOfOtherDevice;
  return ParseJobFile(bytes, context);
}

// Writes the selected count into the header as given; it need not equal the number of records that
// follow.
Result<std::vector<std::uint8_t>> BuildJobClipboard(const JobDescription& description,
                                                    std::int32_t selectedCount,
                                                    std::span<const JobItem* const> entries) {
  Result<JobHeader> header = MakeHeader(description, selectedCount);
  if (!header) return header.GetStatus();
  std::vector<std::uint8_t> bytes;
  AppendStored(bytes, *header);
  if (!AppendRecords(bytes, entries)) return kJobFileUnwritable;
  return bytes;
}

// The records are views into `block`, not copies, so the block must outlive the result. Only the
// header decides success; a block cut short gives fewer records than entryCount says.
std::optional<JobClipboardContents> ReadJobClipboard(std::span<const std::uint8_t> block) {
  if (block.size() < sizeof(JobHeader)) return std::nullopt;
  const auto header = GetStored<JobHeader>(block, 0);
  JobClipboardContents contents;
  if (!TakeNames(header.deviceName, header.outputLocation, contents.description)) {
    return std::nullopt;
  }
  contents.entryCount = header.entryCount;
  std::size_t at = sizeof(JobHeader);
  // Ends at the header's count or when too few bytes remain for another length. A count of 0 or
  // less yields no records.
  while (static_cast<std::int32_t>(contents.records.size()) < header.entryCount &&
         block.size() - at >= sizeof(std::int32_t)) {
    const auto size = GetStored<std::int32_t>(block, at);
    at += sizeof(std::int32_t);
    // A record holds at least its kind; the block's memory may run on in zeros.
    if (size < static_cast<std::int32_t>(sizeof(std::int32_t)) ||
        static_cast<std::size_t>(size) > block.size() - at) {
      break;
    }
    contents.records.push_back(block.subspan(at, static_cast<std::size_t>(size)));
    at += static_cast<std::size_t>(size);
  }
  return contents;
}

// Without a device no job matches.
bool IsJobOfDevice(const JobDescription& description, const unsigned char* device) {
  return device != nullptr && CompareCounted(description.deviceName.data(), device) == 0;
}

// Returns how many entries were really inserted. What was inserted before a stop remains, so the
// number may be lower than the block's count.
std::int32_t PasteJobEntries(std::span<const std::uint8_t> block, const unsigned char* device,
                             const InsertPastedEntry& insert) {
  const std::optional<JobClipboardContents> contents = ReadJobClipboard(block);
  if (!contents || contents->entryCount < 1 || !IsJobOfDevice(contents->description, device)) {
    return 0;
  }
  std::int32_t pasted = 0;
  const EntryReadContext context;
  for (std::span<const std::uint8_t> record : contents->records) {
    std::unique_ptr<JobItem> entry = MakeJobItemForRecord(record);
    if (!entry) break;
    // The block has no version of its own, so its records are read as the current one.
    const ReadEntryResult read = entry->ReadEntry(record, kJobFileVersion, context);
    if (read == ReadEntryResult::Fail) break;
    // A dropped entry is passed over, while a failed one ends the paste.
    if (read == ReadEntryResult::Drop) continue;
    // Ownership passes to `insert`; when it refuses, the remaining records are not tried.
    if (!insert(std::move(entry))) break;
    ++pasted;
  }
  return pasted;
}

}  // namespace vq
