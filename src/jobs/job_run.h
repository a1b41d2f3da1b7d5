#pragma once
// Running a job: which entries take part, the files each of them will write, the check of
// those very files before anything is written, and the loop that writes them in list order.
// The application state the run borrows (the output location record, the naming and the
// format) is the shell's to set and put back around RunJobEntries.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/status.h"
#include "formats/output_format.h"
#include "jobs/job_entry.h"
#include "jobs/job_output_options.h"

namespace vq {

// How the job writes its files.
struct JobOutputSetup {
  std::string outputLocation;  // a whole path, or a folder with a base name or pattern
  OutputFormat format = OutputFormat::Tiff;
  JobOutputOptions options{};  // the start index grows by one per written entry
  bool dcsPlateFiles = false;  // DCS writes one file per plate
  bool pageSaverAvailable = false;
};

// Which entries take part: the selected ones, or all when none is selected. `selected` holds
// 1-based positions; one flag per entry comes back.
[[nodiscard]] std::vector<bool> JobRunSelection(std::size_t entryCount,
                                                std::span<const std::int32_t> selected);

// The format an entry is written in: the job's, or TIFF when the entry's picture cannot be
// stored in it or jobs do not write it; `refusal` then says why.
struct EntryOutputFormat {
  OutputFormat format = OutputFormat::Tiff;
  Status refusal;
};
[[nodiscard]] EntryOutputFormat OutputFormatForEntry(const JobOutputSetup& setup,
                                                     const JobItem& entry);

// The files the entry writes as image `number` of `count` of the run, in `format`, with the
// start index it will find: the composite and, for DCS plate files, every plate.
[[nodiscard]] std::vector<std::string> JobEntryOutputNames(const JobOutputSetup& setup,
                                                           const JobItem& entry,
                                                           OutputFormat format, std::int32_t number,
                                                           std::int32_t count);

// Whether two paths name one file: the same text without regard to case, or one file on disk.
[[nodiscard]] bool IsSameFile(const std::string& a, const std::string& b);

// What the check before a run found among the selected waiting entries.
struct JobOutputCheck {
  bool exists = false;             // some output file is there already
  bool overwritesSource = false;   // some output would replace the picture it is made from
  bool unsupported = false;        // some entry falls back to TIFF
  std::int32_t reason = 0;         // the message of the last fallback
  std::vector<std::string> names;  // every file the run will write, in order
};
// `currentSource` is the picture the current-frame entries are made from (empty without).
[[nodiscard]] JobOutputCheck CheckJobOutput(const JobOutputSetup& setup,
                                            std::span<JobItem* const> entries,
                                            const std::vector<bool>& selection,
                                            const std::string& currentSource,
                                            const std::function<bool(const std::string&)>& exists);

// What the run asks of the shell while it writes.
struct JobRunServices {
  // Points the output location at the file the next entry writes; false when it cannot.
  std::function<bool(const std::string& path)> pointOutputAt;
  // The entry at the 0-based index changed its state (its row is redrawn).
  std::function<void(std::size_t index)> entryChanged;
  // Whether the user asked the run to stop (tested before each entry).
  std::function<bool()> stopRequested;
  // The picture the current-frame entries are made from.
  std::function<std::string()> currentSource;
};

struct JobRunOutcome {
  std::int32_t done = 0;
  std::int32_t failed = 0;
  bool stopped = false;      // the user stopped the run; the entry it stopped in waits again
  bool modified = false;     // entries changed their state
  bool refreshMain = false;  // an entry ran the automatic path on the main window's picture
};

// Runs every selected waiting entry in list order; each one written moves the start index of
// `setup` on. An output that would replace the entry's own picture is never written: that
// entry fails.
[[nodiscard]] JobRunOutcome RunJobEntries(JobOutputSetup& setup, std::span<JobItem* const> entries,
                                          const std::vector<bool>& selection,
                                          const JobRunServices& services);

// Whether two of the jobs' name lists share a file name (letter case aside): the later job
// would replace what the earlier one wrote.
[[nodiscard]] bool SharesOutputNames(std::span<const std::vector<std::string>> jobs);

}  // namespace vq
