#pragma once
// Job files: the version, the job's header and its entry records, little-endian. Each job
// lives in a folder of its own under the jobs folder, with the job file named after it and
// the preview cache copies its entries name. The job clipboard carries the same header
// followed by the records of the copied entries.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/status.h"
#include "formats/output_format.h"
#include "jobs/job_entry.h"
#include "jobs/job_output_options.h"
#include "jobs/resource_ids.h"

namespace vq {

inline constexpr std::size_t kJobNameCapacity = 32;          // characters
inline constexpr std::size_t kJobOutputLocationBytes = 256;  // with its NUL
inline constexpr const char* kJobFileExtension = ".qzj";

// The header as stored in job files of version 5 to 7 and on the clipboard.
struct JobHeader {
  std::uint8_t deviceName[64];  // a counted string; the rest zero
  std::uint8_t zero64[64];
  char outputLocation[kJobOutputLocationBytes];  // zero-terminated
  std::int32_t outputFormat;
  JobOutputOptions outputOptions;
  std::uint8_t zero416[228];
  std::int32_t entryCount;
};
static_assert(sizeof(JobHeader) == 648);
static_assert(offsetof(JobHeader, outputLocation) == 128 &&
              offsetof(JobHeader, outputFormat) == 384 &&
              offsetof(JobHeader, outputOptions) == 388 && offsetof(JobHeader, entryCount) == 644);

// The header of older job files.
struct OldJobHeader {
  std::uint8_t deviceName[64];
  std::uint8_t secondDeviceName[64];
  char outputLocation[kJobOutputLocationBytes];
  std::int32_t entryCount;
};
static_assert(sizeof(OldJobHeader) == 388);
static_assert(offsetof(OldJobHeader, entryCount) == 384);

// What a job stores besides its entries.
struct JobDescription {
  std::array<std::uint8_t, 64> deviceName{};  // a counted string
  std::string outputLocation;
  OutputFormat outputFormat = OutputFormat::Tiff;
  JobOutputOptions outputOptions{};
  // A version 5 file's options are made anew from its format and the current settings.
  bool optionsNeedRecomputing = false;
};

struct JobFileContents {
  std::int32_t version = kJobFileVersion;
  JobDescription description;
  std::vector<std::unique_ptr<JobItem>> entries;
  bool changed = false;  // entries were dropped or their files found elsewhere
};

// Why a job cannot be read or written, with its message.
inline constexpr Status kJobFileDamaged{StatusCode::BadData, IDS_JOB_FILE_DAMAGED};
inline constexpr Status kJobFileUnreadable{StatusCode::ReadFailed, IDS_JOB_FILE_UNREADABLE};
inline constexpr Status kJobFileUnwritable{StatusCode::WriteFailed, IDS_JOB_FILE_UNWRITABLE};
inline constexpr Status kJobNameInvalid{StatusCode::BadData, IDS_JOB_NAME_INVALID};
inline constexpr Status kJobOutputTooLong{StatusCode::TooLarge, IDS_JOB_OUTPUT_TOO_LONG};
inline constexpr Status kJobReadCancelled{StatusCode::Cancelled, 0};
// A job of another source device is passed over without a word.
inline constexpr Status kJobOfOtherDevice{StatusCode::Unsupported, 0};

// The header alone; fails for a file too short or of an unknown version.
[[nodiscard]] Result<JobDescription> ReadJobDescription(std::span<const std::uint8_t> file,
                                                        std::int32_t* version = nullptr);
// The whole job; a damaged file or one whose reading the user cancelled gives no job.
[[nodiscard]] Result<JobFileContents> ParseJobFile(std::span<const std::uint8_t> file,
                                                   const EntryReadContext& context);
// The job file of the current version; fails for an output location that does not fit.
[[nodiscard]] Result<std::vector<std::uint8_t>> SerializeJobFile(
    const JobDescription& description, std::span<const JobItem* const> entries);

// A job name that can name its folder and file.
[[nodiscard]] bool IsValidJobName(const std::string& name);
// The job's folder (with its separator) and file: jobs folder + name + separator + name +
// ".qzj".
[[nodiscard]] std::string JobFilePath(const std::string& jobsFolder, const std::string& name);
[[nodiscard]] std::string JobFolderPath(const std::string& jobsFolder, const std::string& name);
// Makes the job's folder when it is missing; an existing folder counts as made.
[[nodiscard]] bool CreateJobFolder(const std::string& jobsFolder, const std::string& name);
// The name `base` + "-" + n for the first n from `next` on whose folder does not exist, so that
// a new job never shares the folder of a saved one; `next` moves past it.
[[nodiscard]] std::string UnusedJobName(const std::string& jobsFolder, const std::string& base,
                                        int& next);

// Saving a job under `newName`. With another name (letter case aside) or as a copy, the job
// folder is moved or copied first; an existing folder of the new name is replaced only when
// `confirmReplace` agrees. The job file is written beside its old one and takes its place
// only when complete; then the folder keeps only the files the job names.
struct JobSaveRequest {
  std::string jobsFolder;   // with its trailing separator
  std::string currentName;  // empty for a job that has no folder yet
  std::string newName;
  bool asCopy = false;
  std::function<bool()> confirmReplace;  // null: never replace
};
[[nodiscard]] Status SaveJobFile(const JobSaveRequest& request, const JobDescription& description,
                                 std::span<const JobItem* const> entries);
// Reads the job `name` made for `device` (a counted string); its entries are not read when
// it was made for another device.
[[nodiscard]] Result<JobFileContents> LoadJobFile(const std::string& jobsFolder,
                                                  const std::string& name,
                                                  const unsigned char* device,
                                                  const EntryReadContext& context);

// The clipboard block: the header with the count of copied entries, then their records.
[[nodiscard]] Result<std::vector<std::uint8_t>> BuildJobClipboard(
    const JobDescription& description, std::int32_t selectedCount,
    std::span<const JobItem* const> entries);
// The header of a clipboard block and its records, each checked to lie inside the block;
// none when the block is too short for the header.
struct JobClipboardContents {
  JobDescription description;
  std::int32_t entryCount = 0;
  std::vector<std::span<const std::uint8_t>> records;  // after their size fields
};
[[nodiscard]] std::optional<JobClipboardContents> ReadJobClipboard(
    std::span<const std::uint8_t> block);

// Whether the job was made for the device named by the counted string.
[[nodiscard]] bool IsJobOfDevice(const JobDescription& description, const unsigned char* device);

// Pasting: each entry of the block, read as the current version without looking for missing
// files, is handed to `insert` in block order (which gives it a frame name unique in the job
// and inserts it); nothing when the block was made for another device or names no entry.
// Stops at the first record that cannot be read or that `insert` refuses. The number
// inserted.
using InsertPastedEntry = std::function<bool(std::unique_ptr<JobItem> entry)>;
std::int32_t PasteJobEntries(std::span<const std::uint8_t> block, const unsigned char* device,
                             const InsertPastedEntry& insert);

}  // namespace vq
