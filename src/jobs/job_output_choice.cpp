/*
 * Lets the user pick where and how a job writes its files, and keeps the confirmed choice as the
 * starting point of the next job. ChooseJobOutput copies the job's settings into a naming record,
 * runs the dialog on it, and hands the result back to the job once the final path has passed the
 * length test. StoreDefaults then writes that result to two records of the preferences store, from
 * which DefaultJobOutput fills a new job. Writer and reader share one layout, so a change to one
 * needs the same change in the other. Without a preferences store the dialog still runs, but
 * nothing is remembered.
 */
#include "jobs/job_output_choice.h"

#include <array>
#include <optional>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/four_cc.h"
#include "core/module_instance.h"
#include "core/resource_file.h"
#include "formats/output_format_filters.h"
#include "formats/output_naming.h"
#include "jobs/job_format_options.h"
#include "jobs/resource_ids.h"
#include "ui/alerts.h"
#include "ui/file_dialogs.h"
#include "ui/naming_dialog.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

constexpr FourCC kJobOutputOptionsRecord = MakeFourCC("WQOS");
constexpr FourCC kJobOutputLocationRecord = MakeFourCC("WQQZ");
constexpr std::int32_t kJobRecordId = 128;
constexpr const char* kDefaultBaseName = "Batch Pict";

struct SplitLocation {
  std::string folder;  // with its trailing separator, or empty
  std::string name;
};

// The location as folder and base name; a folder gets the default base name.
SplitLocation Split(const std::string& location) {
  // With an error code the test does not throw; a path that cannot be examined counts as no
  // folder, so its last part becomes the name.
  std::error_code error;
  std::string path = location;
  if (!path.empty() && std::filesystem::is_directory(path, error)) {
    if (path.back() != '\\' && path.back() != '/') path += '\\';
    path += kDefaultBaseName;
  }
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return {{}, path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Each record is deleted before it is added under the same type and id. The results are ignored,
// so a store that cannot be written costs the next job its defaults but leaves this job's choice
// intact.
void StoreDefaults(const JobDescription& description) {
  if (!Shell().preferencesStore) return;
  const ResourceFile store = Shell().preferencesStore();
  const std::string& location = description.outputLocation;
  (void)DeleteRecord(store, kJobOutputLocationRecord, kJobRecordId);
  (void)AddRecord(store, kJobOutputLocationRecord, kJobRecordId, location.c_str(),
                  static_cast<std::uint32_t>(location.size() + 1), "");
  // 4 bytes of format number and 28 of options make 32. DefaultJobOutput accepts exactly this
  // size, so a change to JobOutputOptions makes it pass over records stored before.
  std::array<std::uint8_t, sizeof(std::int32_t) + sizeof(JobOutputOptions)> record{};
  const auto format = static_cast<std::int32_t>(description.outputFormat);
  std::memcpy(record.data(), &format, sizeof format);
  std::memcpy(record.data() + sizeof format, &description.outputOptions,
              sizeof description.outputOptions);
  (void)DeleteRecord(store, kJobOutputOptionsRecord, kJobRecordId);
  (void)AddRecord(store, kJobOutputOptionsRecord, kJobRecordId, record.data(),
                  static_cast<std::uint32_t>(record.size()), "");
}

}  // namespace

JobDescription DefaultJobOutput(OutputFormat currentFormat, const std::string& saveLocation) {
  JobDescription description;
  description.outputFormat = currentFormat;
  std::string location = saveLocation;
  if (Shell().preferencesStore) {
    const ResourceFile store = Shell().preferencesStore();
    std::array<char, kJobOutputLocationBytes> stored{};
    std::uint32_t size = 0;
    // The size has to be known before the read, which fills a fixed buffer. A size of 1 is just
    // the terminating zero of an empty location and leaves saveLocation in force.
    if (GetRecordSize(store, kJobOutputLocationRecord, kJobRecordId, &size) && size > 1 &&
        size <= stored.size() &&
        ReadRecord(store, kJobOutputLocationRecord, kJobRecordId, stored.data(), size)) {
      // Stops at the first zero, or at the end of the buffer when the record holds none.
      location.assign(stored.data(), strnlen(stored.data(), stored.size()));
    }
    std::array<std::uint8_t, sizeof(std::int32_t) + sizeof(JobOutputOptions)> record{};
    std::int32_t format = -1;
    if (GetRecordSize(store, kJobOutputOptionsRecord, kJobRecordId, &size) &&
        size == record.size() &&
        ReadRecord(store, kJobOutputOptionsRecord, kJobRecordId, record.data(), size)) {
      std::memcpy(&format, record.data(), sizeof format);
    }
    // Tested before the cast, so that a damaged number cannot become a format outside the
    // enumeration. The stored options are dropped along with it, because their bytes belong to
    // that format.
    if (format >= static_cast<std::int32_t>(OutputFormat::Tiff) &&
        format <= static_cast<std::int32_t>(OutputFormat::Pdf)) {
      description.outputFormat = static_cast<OutputFormat>(format);
      std::memcpy(&description.outputOptions, record.data() + sizeof format,
                  sizeof description.outputOptions);
    } else {
      // No job yet: the format's options are the application's.
      SetFormatBytes(description.outputOptions, StoredFormatOptions(store, currentFormat));
    }
  }
  // Splitting and joining again adds the default base name to a folder and leaves any other
  // location unchanged.
  const SplitLocation split = Split(location);
  description.outputLocation = split.folder + split.name;
  return description;
}

bool ChooseJobOutput(JobManagerSession& session) {
  if (!session.job) return false;
  JobList& job = *session.job;
  // A copy: cancelling, or a path that is too long, leaves the job as it was.
  JobDescription description = job.Description();
  const SplitLocation stored = Split(description.outputLocation);
  std::array<char, kJobOutputLocationBytes> file{};
  // The buffer starts zeroed and the copy leaves its last byte alone, so the name stays terminated
  // even when it is cut short.
  std::memcpy(file.data(), stored.name.data(), std::min(stored.name.size(), file.size() - 1));
  JobOutputOptions& options = description.outputOptions;
  FileNamingRecord record;
  // The dialog puts the chosen path into this same buffer, which is read again below.
  record.name = file.data();
  record.capacity = static_cast<std::uint16_t>(file.size());
  record.filterIndex = OutputFilterIndex(description.outputFormat);
  record.resetEveryBatch = options.resetCounterPerBatch;
  record.startIndex = options.startIndex;
  record.zeroPadding = options.padIndexWithZeros;
  record.useImageNumber = options.useImageNumber;
  record.ignoreFrameNames = options.ignoreFrameNames;
  // The dialog's Options show the job's record of its format; the application's records
  // come back when the choice is made.
  const ResourceFile store = Shell().preferencesStore ? Shell().preferencesStore() : ResourceFile{};
  // Optional, so that the loan can end before the function does; the early return on cancel ends
  // it too.
  std::optional<BorrowedFormatOptions> borrowed;
  if (Shell().preferencesStore) {
    borrowed.emplace(store, description.outputFormat, FormatBytesOf(options));
  }
  if (!RunSaveDialogWithNaming(session.window, OutputFilterText().c_str(), stored.folder.c_str(),
                               &record)) {
    return false;
  }
  const OutputFormat format = OutputFormatAtFilter(record.filterIndex);
  FormatOptionBytes chosenFormatOptions = FormatBytesOf(options);  // without a store: as it was
  // Read while the loan lasts: after the reset the store holds the application's options, not
  // those set in the dialog. A format without options gets an empty record instead of the previous
  // format's bytes.
  if (borrowed) {
    chosenFormatOptions =
        HasFormatOptions(format) ? StoredFormatOptions(store, format) : FormatOptionBytes{};
  }
  borrowed.reset();
  const std::string chosen(file.data(), strnlen(file.data(), file.size()));
  const std::size_t slash = chosen.find_last_of("\\/");
  // A bare name from the dialog stays in the job's present folder; a path brings its own.
  const std::string folder =
      slash == std::string::npos ? stored.folder : chosen.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
  const std::string location =
      folder + ReplaceOutputExtension(name, std::string(OutputExtension(format)));
  // Tested after the extension is in place, since that can lengthen the name. Equality fails as
  // well, because the terminating zero needs a byte.
  if (location.size() >= kJobOutputLocationBytes) {
    (void)ShowAlert(ModuleInstance(), IDS_JOBS_WINDOW_TITLE, IDS_JOB_OUTPUT_TOO_LONG, false,
                    session.window);
    return false;
  }
  // Starting from the old options carries the unused bytes over, so they cannot count as a change
  // in the comparison below.
  JobOutputOptions chosenOptions = options;
  chosenOptions.resetCounterPerBatch = record.resetEveryBatch;
  chosenOptions.startIndex = record.startIndex;
  chosenOptions.padIndexWithZeros = record.zeroPadding;
  chosenOptions.useImageNumber = record.useImageNumber;
  chosenOptions.ignoreFrameNames = record.ignoreFrameNames;
  SetFormatBytes(chosenOptions, chosenFormatOptions);
  // Has to come before the assignments: options refers into description, so afterwards both sides
  // would be equal.
  const bool changed = location != description.outputLocation ||
                       format != description.outputFormat ||
                       std::memcmp(&chosenOptions, &options, sizeof options) != 0;
  description.outputLocation = location;
  description.outputFormat = format;
  options = chosenOptions;
  job.SetDescription(description);
  if (changed) job.MarkModified();
  // Runs even when nothing changed, since confirming makes this job's output the latest choice.
  StoreDefaults(job.Description());
  return true;
}

}  // namespace vq
