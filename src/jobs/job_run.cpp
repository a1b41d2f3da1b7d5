/*
 * Decides which entries of a job run, which files they write, and carries the run out.
 * CheckJobOutput and RunJobEntries take the same steps for each entry: pick it, settle its format,
 * build its names, compare them with its source. A change to these steps in one must be made in
 * the other, or the user confirms different files from those written. The image number advances
 * with each entry tried, the start index in a run just with each one written, so the two drift
 * apart after a failure. The writing itself is left to JobItem::Run, after a shell service has
 * pointed the output at the file.
 */
#include "jobs/job_run.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <system_error>

#include "core/plain_text.h"
#include "formats/output_naming.h"
#include "jobs/job_entry_output.h"

namespace vq {
namespace {

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// The location as a name to build on: a folder gets its separator, so that the default base
// name follows it.
std::string OutputBase(const std::string& location) {
  if (location.empty() || EndsWithSeparator(location)) return location;
  std::error_code error;
  // If D:\out is a folder it becomes D:\out with a separator and the files go inside; if nothing
  // is there, out is taken as the base name of files in D:\.
  if (std::filesystem::is_directory(std::filesystem::path(location), error)) {
    return location + static_cast<char>(std::filesystem::path::preferred_separator);
  }
  return location;
}

OutputNamingOptions NamingOf(const JobOutputOptions& options) {
  OutputNamingOptions naming;
  naming.startIndex = options.startIndex;
  naming.zeroPadding = options.padIndexWithZeros != 0;
  naming.appendImageNumber = options.useImageNumber != 0;
  naming.ignoreFrameNames = options.ignoreFrameNames != 0;
  return naming;
}

// An index past the end of the flags counts as not selected. Entries that are done or failed stay
// out until their state is Waiting again.
bool TakesPart(const JobItem& entry, const std::vector<bool>& selection, std::size_t index) {
  return index < selection.size() && selection[index] &&
         entry.GetRunState() == JobRunState::Waiting;
}

std::int32_t CountTakingPart(std::span<JobItem* const> entries,
                             const std::vector<bool>& selection) {
  std::int32_t count = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] != nullptr && TakesPart(*entries[i], selection, i)) ++count;
  }
  return count;
}

// Whether one of the names is the picture the entry is made from.
bool ReplacesSource(const JobItem& entry, const std::vector<std::string>& names,
                    const std::string& currentSource) {
  for (const std::string& name : names) {
    if (entry.PathEquals(name)) return true;
    // A current-frame entry is made from the picture the shell has open, so that path is compared
    // as well as the entry's own.
    if (entry.Kind() == JobEntryKind::CurrentFrame && !currentSource.empty() &&
        IsSameFile(name, currentSource)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// With 4 entries, positions 2 and 4 give false, true, false, true; no positions at all give four
// times true.
std::vector<bool> JobRunSelection(std::size_t entryCount, std::span<const std::int32_t> selected) {
  std::vector<bool> selection(entryCount, selected.empty());
  for (const std::int32_t position : selected) {
    // Position 0 has to be turned away here: less one and cast to an unsigned type, it would index
    // far outside the flags.
    if (position >= 1 && static_cast<std::size_t>(position) <= entryCount) {
      selection[static_cast<std::size_t>(position - 1)] = true;
    }
  }
  return selection;
}

EntryOutputFormat OutputFormatForEntry(const JobOutputSetup& setup, const JobItem& entry) {
  // Both refusals fall back to TIFF instead of dropping the entry; the caller decides whether that
  // is acceptable.
  if (!JobWriterType(setup.format, Status::Ok())) {
    return {OutputFormat::Tiff, Status(StatusCode::Unsupported, IDS_SAVE_FORMAT_UNWRITABLE)};
  }
  const Status check = entry.CheckOutputFormat(setup.format, setup.pageSaverAvailable);
  if (!check) return {OutputFormat::Tiff, check};
  return {setup.format, Status::Ok()};
}

std::vector<std::string> JobEntryOutputNames(const JobOutputSetup& setup, const JobItem& entry,
                                             OutputFormat format, std::int32_t number,
                                             std::int32_t count) {
  const std::string base = OutputBase(setup.outputLocation);
  const std::string frameName = entry.GetFrameName();
  const OutputNamingOptions naming = NamingOf(setup.options);
  const int plates = format == OutputFormat::Dcs && setup.dcsPlateFiles ? kPlateCount : 1;
  std::vector<std::string> names;
  // The composite comes first, and RunJobEntries relies on that when it points the output at
  // names.front().
  for (int plate = kCompositePlate; plate < plates; ++plate) {
    // BuildOutputFileName changes the name in place, so each plate starts from a fresh copy of the
    // base.
    std::string name = base;
    BuildOutputFileName(format, name, plate, frameName, number, count, naming);
    names.push_back(std::move(name));
  }
  return names;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  // The text comparison also covers files that do not exist yet. The disk lookup after it finds
  // one file behind two spellings, and yields false when it fails.
  if (EqualIgnoringCase(a, b)) return true;
  std::error_code error;
  return std::filesystem::equivalent(std::filesystem::path(a), std::filesystem::path(b), error);
}

JobOutputCheck CheckJobOutput(const JobOutputSetup& setup, std::span<JobItem* const> entries,
                              const std::vector<bool>& selection, const std::string& currentSource,
                              const std::function<bool(const std::string&)>& exists) {
  JobOutputCheck check;
  const std::int32_t count = CountTakingPart(entries, selection);
  // The names are made as the run will make them: with the start index each entry will find
  // when the ones before it were written.
  JobOutputSetup running = setup;
  std::int32_t number = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == nullptr || !TakesPart(*entries[i], selection, i)) continue;
    const JobItem& entry = *entries[i];
    const EntryOutputFormat written = OutputFormatForEntry(setup, entry);
    if (!written.refusal) {
      check.unsupported = true;
      check.reason = written.refusal.Message();
    }
    std::vector<std::string> names =
        JobEntryOutputNames(running, entry, written.format, ++number, count);
    if (ReplacesSource(entry, names, currentSource)) check.overwritesSource = true;
    for (std::string& name : names) {
      // Asked before the move below, which takes the text out of name.
      if (exists && exists(name)) check.exists = true;
      check.names.push_back(std::move(name));
    }
    // Assumes that each entry succeeds: from start index 5, three entries are checked with 5, 6
    // and 7.
    ++running.options.startIndex;
  }
  return check;
}

JobRunOutcome RunJobEntries(JobOutputSetup& setup, std::span<JobItem* const> entries,
                            const std::vector<bool>& selection, const JobRunServices& services) {
  JobRunOutcome outcome;
  // Counted before the loop, while the entries still wait. The total goes into the names, so it
  // must not shrink as entries finish.
  const std::int32_t count = CountTakingPart(entries, selection);
  std::int32_t number = 0;
  const auto changed = [&](std::size_t index) {
    if (services.entryChanged) services.entryChanged(index);
  };
  for (std::size_t i = 0; i < entries.size() && count > 0; ++i) {
    // Asked ahead of the test for taking part, so a stop is also noticed at entries that would be
    // passed over.
    if (services.stopRequested && services.stopRequested()) {
      outcome.stopped = true;
      break;
    }
    if (entries[i] == nullptr || !TakesPart(*entries[i], selection, i)) continue;
    JobItem& entry = *entries[i];
    const EntryOutputFormat written = OutputFormatForEntry(setup, entry);
    const std::vector<std::string> names =
        JobEntryOutputNames(setup, entry, written.format, ++number, count);
    const std::string source = services.currentSource ? services.currentSource() : std::string();
    entry.SetRunState(JobRunState::Running);
    changed(i);
    bool cancelled = false;
    bool automatic = false;
    // The order matters: an entry that would replace its source fails before the output is pointed
    // at that file. A missing service counts as a failure too.
    bool failed = ReplacesSource(entry, names, source) || !services.pointOutputAt ||
                  !services.pointOutputAt(names.front());
    if (!failed) {
      JobItem::RunRequest request;
      request.format = written.format;
      request.number = number;
      request.count = count;
      request.cancelled = &cancelled;
      request.automaticTaken = &automatic;
      // Run returns true when the entry failed.
      failed = entry.Run(request);
    }
    // Noted before the cancel test, so that a cancelled entry can still ask for the refresh.
    outcome.refreshMain = outcome.refreshMain || automatic;
    // The entry goes back to Waiting, so the next run takes it up again with the same start index;
    // it counts as neither done nor failed.
    if (cancelled) {
      entry.SetRunState(JobRunState::Waiting);
      changed(i);
      outcome.stopped = true;
      break;
    }
    entry.SetRunState(failed ? JobRunState::Failed : JobRunState::Done);
    changed(i);
    outcome.modified = true;
    if (failed) {
      ++outcome.failed;
    } else {
      ++outcome.done;
      // The caller reads this back. From 5, with the second of three entries failing, the third is
      // written with 6 and 7 is left for the next run.
      ++setup.options.startIndex;
    }
  }
  return outcome;
}

bool SharesOutputNames(std::span<const std::vector<std::string>> jobs) {
  std::map<std::string, std::size_t> owner;  // a name, folded to upper case, and its job
  for (std::size_t job = 0; job < jobs.size(); ++job) {
    for (const std::string& name : jobs[job]) {
      std::string key = name;
      // The cast to unsigned char is needed because toupper is undefined for negative values,
      // which plain char can hold for accented letters.
      for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const auto [at, added] = owner.emplace(std::move(key), job);
      // A name repeated within one job does not count, since emplace keeps the first owner and
      // that is the same job.
      if (!added && at->second != job) return true;
    }
  }
  return false;
}

}  // namespace vq
