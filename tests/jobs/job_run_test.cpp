/*
 * Runs jobs against a simulated application and compares the files, numbers and run states left
 * behind with those expected. FakeShell installs itself as the global entry host and supplies the
 * run's services; Job supplies three real pictures and an output folder. In a run the output is
 * first pointed at a path, which the shell remembers, and the write then creates that file.
 * CheckJobOutput is tested apart from RunJobEntries, since it must predict the names the run will
 * use and the run must protect the source pictures even without it.
 */
#include "jobs/job_run.h"

#include <doctest/doctest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/cancel_steps.h"
#include "core/scratch_folder.h"
#include "jobs/job_entry_host.h"
#include "prefs/options_record.h"
#include "ui/file_name_pattern.h"

namespace vq {
namespace {

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Opening for output creates the file or empties an existing one; the temporary stream is closed
// at the end of the statement.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// A shell whose writing makes the file the output location names, as the writers do.
struct FakeShell {
  FrameSettings frame{};
  OptionsRecord options{};
  std::string source;
  std::string location;  // where the next picture goes
  std::vector<std::string> written;
  std::vector<std::int32_t> numbers;
  int cancelAt = 0;                      // the write (1-based) the user cancels
  test::CancelAtStep* cancel = nullptr;  // asked during each write, and before each entry

  FakeShell() {
    JobEntryHost host;
    host.currentState = [this] {
      JobCurrentState state;
      state.frame = &frame;
      state.options = &options;
      return state;
    };
    host.currentSourcePath = [this] { return source; };
    host.openSourceImage = [this](const std::string& path) {
      // The source changes even when the file is missing; the return value alone reports the
      // failure.
      source = path;
      return Exists(path);
    };
    host.writeImage = [this](WriterType, std::int32_t number, std::int32_t, bool* cancelled) {
      // The number is recorded before the cancel test, so numbers also holds cancelled writes,
      // while written holds the finished ones. The count is at least 1 by then, so a cancelAt of 0
      // matches nothing.
      numbers.push_back(number);
      if (static_cast<int>(numbers.size()) == cancelAt || (cancel && cancel->Cancelled())) {
        *cancelled = true;
        return Status(StatusCode::Cancelled);
      }
      // The file is made after the cancel test, so a cancelled write leaves nothing on disk.
      Touch(location);
      written.push_back(std::filesystem::path(location).filename().string());
      return Status::Ok();
    };
    SetJobEntryHost(std::move(host));
  }
  ~FakeShell() { SetJobEntryHost({}); }

  JobRunServices Services(bool* stop = nullptr) {
    JobRunServices services;
    services.pointOutputAt = [this](const std::string& path) {
      location = path;
      return true;
    };
    // With cancel set, each call counts as a step of its own, in addition to the one asked during
    // a write. The stop flag is read through its pointer and must outlive the services.
    services.stopRequested = [this, stop] {
      return (stop != nullptr && *stop) || (cancel != nullptr && cancel->Cancelled());
    };
    services.currentSource = [this] { return source; };
    return services;
  }
};

// Three pictures "a", "b" and "c" in a folder of their own, one entry each.
struct Job {
  test::ScratchFolder folder;
  std::string in = folder.File("in");
  std::string out = folder.File("out");
  std::vector<std::unique_ptr<ImageFileJobItem>> owned;
  std::vector<JobItem*> entries;
  JobOutputSetup setup;

  Job() {
    std::filesystem::create_directories(in);
    std::filesystem::create_directories(out);
    for (const char* name : {"a", "b", "c"}) {
      auto entry = std::make_unique<ImageFileJobItem>();
      entry->imagePath = (std::filesystem::path(in) / (std::string(name) + ".tif")).string();
      Touch(entry->imagePath);
      entry->settings.bitsPerSample = 8;
      entry->settings.colorMode = FrameColorMode::Color;
      entry->settings.hasName = 1;
      std::strcpy(entry->settings.name, name);
      entry->rgbColourModel = 1;
      entries.push_back(entry.get());
      owned.push_back(std::move(entry));
    }
    setup.outputLocation = out;
    setup.format = OutputFormat::Jpeg;
  }
  [[nodiscard]] std::string Out(const std::string& name) const {
    return (std::filesystem::path(out) / name).string();
  }
  // An empty selection stands for all entries.
  [[nodiscard]] std::vector<bool> All() const { return JobRunSelection(entries.size(), {}); }
};

TEST_CASE("a run writes every waiting entry once and a second run writes nothing") {
  FakeShell shell;
  Job job;
  const JobOutputCheck check = CheckJobOutput(job.setup, job.entries, job.All(), {}, Exists);
  CHECK_FALSE(check.exists);
  CHECK_FALSE(check.overwritesSource);
  CHECK(check.names ==
        std::vector<std::string>{job.Out("a.jpg"), job.Out("b.jpg"), job.Out("c.jpg")});

  const JobRunOutcome first = RunJobEntries(job.setup, job.entries, job.All(), shell.Services());
  CHECK(first.done == 3);
  CHECK(shell.written == std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"});
  CHECK(shell.numbers == std::vector<std::int32_t>{1, 2, 3});
  // The index starts at 0 and ends at the last number used.
  CHECK(job.setup.options.startIndex == 3);
  for (JobItem* entry : job.entries) CHECK(entry->GetRunState() == JobRunState::Done);

  const JobRunOutcome second = RunJobEntries(job.setup, job.entries, job.All(), shell.Services());
  CHECK(second.done == 0);
  CHECK(shell.written.size() == 3);
  // The files are there now: a check of the reset job finds them.
  for (JobItem* entry : job.entries) entry->SetRunState(JobRunState::Waiting);
  CHECK(CheckJobOutput(job.setup, job.entries, job.All(), {}, Exists).exists);
}

TEST_CASE("the selected waiting entries run, numbered among themselves") {
  FakeShell shell;
  Job job;
  job.entries[0]->SetRunState(JobRunState::Done);
  const std::int32_t selected[] = {1, 3};
  const std::vector<bool> selection = JobRunSelection(job.entries.size(), selected);
  CHECK(selection == std::vector<bool>{true, false, true});
  const JobRunOutcome outcome = RunJobEntries(job.setup, job.entries, selection, shell.Services());
  CHECK(outcome.done == 1);
  CHECK(shell.written == std::vector<std::string>{"c.jpg"});
  // The number is 1 although the entry is third: neither the done nor the unselected entry uses
  // one up.
  CHECK(shell.numbers == std::vector<std::int32_t>{1});
  CHECK(job.entries[1]->GetRunState() == JobRunState::Waiting);
}

TEST_CASE("the check tests the names the run will write") {
  struct Case {
    const char* what;
    void (*prepare)(Job&);
    bool exists;
    bool overwritesSource;
    bool unsupported;
    std::int32_t reason;
  };
  // Each case prepares a file that exists only under the name the run would really use, such as
  // b.tif and not b.jpg. The reason is 0 where the format can be written, even if files would be
  // overwritten.
  const Case cases[] = {
      {"a line-art entry of a JPEG job falls back to TIFF, whose file is there",
       [](Job& j) {
         j.entries[1]->settings.bitsPerSample = 1;
         Touch(j.Out("b.tif"));
       },
       true, false, true, IDS_JPEG_REFUSES_LINE_ART},
      {"a format jobs do not write falls back to TIFF for every entry",
       [](Job& j) {
         j.setup.format = OutputFormat::Jpeg2000;
         Touch(j.Out("c.tif"));
       },
       true, false, true, IDS_SAVE_FORMAT_UNWRITABLE},
      {"a plate file of a DCS job is there",
       [](Job& j) {
         j.setup.format = OutputFormat::Dcs;
         j.setup.dcsPlateFiles = true;
         // Plates are expected for CMYK output, so the RGB setting that Job gives its entries has
         // to be cleared for a.M to be among the names.
         for (JobItem* e : j.entries) e->rgbColourModel = 0;  // CMYK output
         Touch(j.Out("a.M"));
       },
       true, false, false, 0},
      {"the output folder is the pictures' own, in TIFF",
       [](Job& j) {
         j.setup.outputLocation = j.in;
         j.setup.format = OutputFormat::Tiff;
       },
       true, true, false, 0},
      {"a fallback to TIFF lands on the picture itself",
       [](Job& j) {
         j.setup.outputLocation = j.in;
         // Only c falls back, to c.tif, which is its own source; a.jpg and b.jpg do not exist in
         // that folder.
         j.entries[2]->settings.bitsPerSample = 1;
       },
       true, true, true, IDS_JPEG_REFUSES_LINE_ART},
  };
  for (const Case& c : cases) {
    CAPTURE(c.what);
    // A new job, with a folder of its own, keeps files made for one case out of the next.
    Job job;
    c.prepare(job);
    const JobOutputCheck check = CheckJobOutput(job.setup, job.entries, job.All(), {}, Exists);
    CHECK(check.exists == c.exists);
    CHECK(check.overwritesSource == c.overwritesSource);
    CHECK(check.unsupported == c.unsupported);
    CHECK(check.reason == c.reason);
  }
}

TEST_CASE("a current-frame entry is checked against the picture it is made from") {
  test::ScratchFolder folder;
  JobItem entry;
  entry.settings.bitsPerSample = 8;
  entry.settings.colorMode = FrameColorMode::Color;
  entry.settings.hasName = 1;
  std::strcpy(entry.settings.name, "scan");
  JobItem* entries[] = {&entry};
  JobOutputSetup setup;
  setup.outputLocation = folder.Folder();
  const std::string source = folder.File("scan.tif");
  const auto all = JobRunSelection(1, {});
  // The file scan.tif is not created here, so the match comes from comparing paths and not from
  // finding a file.
  CHECK(CheckJobOutput(setup, entries, all, source, Exists).overwritesSource);
  CHECK_FALSE(
      CheckJobOutput(setup, entries, all, folder.File("other.tif"), Exists).overwritesSource);
}

TEST_CASE("a run never writes over an entry's own picture, even unchecked") {
  FakeShell shell;
  Job job;
  job.setup.outputLocation = job.in;
  job.setup.format = OutputFormat::Tiff;
  const JobRunOutcome outcome = RunJobEntries(job.setup, job.entries, job.All(), shell.Services());
  // One refusal does not end the run: all three entries are tried, and none takes a number.
  CHECK(outcome.failed == 3);
  CHECK(shell.written.empty());
  CHECK(job.setup.options.startIndex == 0);
  for (JobItem* entry : job.entries) CHECK(entry->GetRunState() == JobRunState::Failed);
}

TEST_CASE("stopping leaves the entry in hand and the rest waiting") {
  SUBCASE("the user cancels the second picture's writing") {
    FakeShell shell;
    shell.cancelAt = 2;
    Job job;
    const JobRunOutcome outcome =
        RunJobEntries(job.setup, job.entries, job.All(), shell.Services());
    CHECK(outcome.stopped);
    CHECK(outcome.done == 1);
    CHECK(job.entries[0]->GetRunState() == JobRunState::Done);
    // A cancelled entry goes back to waiting and not to failed, so a later run can take it up
    // again.
    CHECK(job.entries[1]->GetRunState() == JobRunState::Waiting);
    CHECK(job.entries[2]->GetRunState() == JobRunState::Waiting);
  }
  SUBCASE("Stop before the run writes nothing") {
    FakeShell shell;
    Job job;
    bool stop = true;
    const JobRunOutcome outcome =
        RunJobEntries(job.setup, job.entries, job.All(), shell.Services(&stop));
    CHECK(outcome.stopped);
    CHECK(shell.written.empty());
  }
}

TEST_CASE("a run cancelled at any step stops at once; the entry in hand waits, unwritten") {
  // The function is run with the cancel at one step after another, and its return value tells
  // whether the cancel stopped the run. Shell and job are built inside it, so each round starts
  // with waiting entries and an empty output folder.
  const int steps = test::CancelAtEveryStep([](test::CancelAtStep& cancel) {
    FakeShell shell;
    shell.cancel = &cancel;
    Job job;
    const JobRunOutcome outcome =
        RunJobEntries(job.setup, job.entries, job.All(), shell.Services());
    CHECK(outcome.done == static_cast<std::int32_t>(shell.written.size()));
    CHECK(job.setup.options.startIndex == outcome.done);  // no number taken by the cancel
    std::size_t files = 0;
    for (const auto& file : std::filesystem::directory_iterator(job.out)) {
      CAPTURE(file.path().string());
      ++files;
    }
    // Counting what is on disk, and not just what the shell recorded, shows that no partial file
    // is left.
    CHECK(files == shell.written.size());
    // Entries run in order, so the done ones come first. A cancel at step 4, during the writing of
    // b, follows the question before a, its writing and the question before b: a is done, b and c
    // wait.
    for (std::size_t i = 0; i < job.entries.size(); ++i) {
      CHECK(
          job.entries[i]->GetRunState() ==
          (static_cast<std::int32_t>(i) < outcome.done ? JobRunState::Done : JobRunState::Waiting));
    }
    return outcome.stopped;
  });
  CHECK(steps == 6);  // before each entry and during its writing
}

TEST_CASE("a failed entry leaves its number to the next one") {
  FakeShell shell;
  Job job;
  // The picture is removed after the entry was made, so opening it fails when the run gets there.
  // The cast holds because Job makes only ImageFileJobItem entries.
  std::filesystem::remove(static_cast<ImageFileJobItem*>(job.entries[0])->imagePath);
  job.setup.outputLocation = job.Out("pic%d.jpg");
  // With frame names ignored, the file names come from the pattern and its number, which makes the
  // numbering visible in them.
  job.setup.options.ignoreFrameNames = 1;
  const JobRunOutcome outcome = RunJobEntries(job.setup, job.entries, job.All(), shell.Services());
  CHECK(outcome.failed == 1);
  CHECK(outcome.done == 2);
  CHECK(job.entries[0]->GetRunState() == JobRunState::Failed);
  // The second entry takes the first number, as the failed one was never written.
  CHECK(shell.written ==
        std::vector<std::string>{ExpandNamePatternText("pic%d", 1, false) + ".jpg",
                                 ExpandNamePatternText("pic%d", 2, false) + ".jpg"});
  CHECK(job.setup.options.startIndex == 2);
}

TEST_CASE("jobs that would write the same file are found, whatever the letter case") {
  using Names = std::vector<std::string>;
  // The outer list holds one list of names per job; only a name found in two different inner lists
  // counts as shared.
  const std::vector<Names> apart = {{"C:\\out\\a.jpg", "C:\\out\\b.jpg"}, {"C:\\out\\c.jpg"}};
  CHECK_FALSE(SharesOutputNames(apart));
  const std::vector<Names> shared = {{"C:\\out\\a.jpg"}, {"c:\\OUT\\A.JPG"}};
  CHECK(SharesOutputNames(shared));
  // A name twice within one job is that job's own affair.
  const std::vector<Names> within = {{"C:\\out\\a.jpg", "C:\\out\\a.jpg"}, {}};
  CHECK_FALSE(SharesOutputNames(within));
}

}  // namespace
}  // namespace vq
