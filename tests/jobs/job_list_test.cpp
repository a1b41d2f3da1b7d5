/*
 * Exercises a job's list in memory: naming of added frames, 1-based positions, run states with the
 * modified mark, and what discarding a job does to its folder. Entries come from NamedEntry and
 * are handed over to the JobList, which owns them until RemoveEntry gives one back. The discard
 * case works on real folders under TempJobsFolder, where the result depends on whether the job
 * made its folder and whether it was read or saved.
 */
#include "jobs/job_list.h"

#include <doctest/doctest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace vq {
namespace {

namespace fs = std::filesystem;

// The flag and the text are set together. The copy stops one byte short of the field, so the
// terminator comes from the zero that a newly made entry holds there.
std::unique_ptr<JobItem> NamedEntry(const std::string& name) {
  auto entry = std::make_unique<JobItem>();
  entry->settings.hasName = 1;
  std::strncpy(entry->settings.name, name.c_str(), sizeof entry->settings.name - 1);
  return entry;
}

JobList EmptyJob(const std::string& name = "Untitled-1") { return JobList({}, {}, name); }

// The root has a fixed name, so it is emptied before use as well as after: files left by an
// interrupted run would otherwise upset the checks.
struct TempJobsFolder {
  fs::path root = fs::temp_directory_path() / "vq_job_list_test";
  TempJobsFolder() {
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~TempJobsFolder() { fs::remove_all(root); }
  [[nodiscard]] std::string Text() const { return root.string() + "/"; }
};

}  // namespace

TEST_CASE("a frame already in the job is renamed as a copy, within its name field") {
  JobList job = EmptyJob();
  job.AddEntry(NamedEntry("Sky"));
  job.AddEntry(NamedEntry("Sky"));
  job.AddEntry(NamedEntry("sky"));  // letter case aside, the same name
  CHECK(job.EntryAt(1)->GetFrameName() == "Sky");
  CHECK(job.EntryAt(2)->GetFrameName() == "Copy of  Sky");
  CHECK(job.EntryAt(3)->GetFrameName() == "Copy (2) of sky");

  const std::string longName(45, 'n');
  job.AddEntry(NamedEntry(longName));
  job.AddEntry(NamedEntry(longName));
  const std::string copy = job.EntryAt(5)->GetFrameName();
  // "Copy of  " takes 9 characters, so the full name would be 54; it is cut to 47, which keeps 38
  // of the 45 letters.
  CHECK(copy.size() == 47);
  CHECK(copy.rfind("Copy of  nnn", 0) == 0);

  // Unnamed frames are never renamed.
  job.AddEntry(std::make_unique<JobItem>());
  job.AddEntry(std::make_unique<JobItem>());
  CHECK(job.EntryAt(7)->GetFrameName().empty());
}

TEST_CASE("positions are 1-based and beyond the count change nothing") {
  JobList job = EmptyJob();
  for (const char* name : {"a", "b"}) job.AddEntry(NamedEntry(name));
  // Insertion is after the given position, and 0 appends: a, b becomes a, between, b and then a,
  // between, b, last.
  job.InsertEntry(1, NamedEntry("between"));
  job.InsertEntry(0, NamedEntry("last"));
  REQUIRE(job.Count() == 4);
  CHECK(job.EntryAt(2)->GetFrameName() == "between");
  CHECK(job.EntryAt(4)->GetFrameName() == "last");
  CHECK(job.EntryAt(0) == nullptr);
  CHECK(job.EntryAt(5) == nullptr);
  CHECK(job.RemoveEntry(5) == nullptr);
  CHECK(job.RemoveEntry(1)->GetFrameName() == "a");
  CHECK(job.Count() == 3);

  job.EntryAt(1)->SetRunState(JobRunState::Done);
  // The insertions have marked the job as modified. Saving clears that mark, so the checks below
  // can tell a reset that did something from one past the end.
  job.MarkSaved("Untitled-1");
  job.ResetStatus(9);
  CHECK_FALSE(job.Modified());
  const std::int32_t selection[] = {1, 2, 7};
  // Position 1 is done and 7 does not exist, which leaves position 2.
  CHECK(job.CountSelectedWaiting(selection) == 1);
  job.ResetStatus(1);
  CHECK(job.EntryAt(1)->GetRunState() == JobRunState::Waiting);
  CHECK(job.Modified());
}

TEST_CASE("a discarded job takes only the folder it made with it") {
  TempJobsFolder jobs;
  const auto makeFolder = [&](const std::string& name) {
    fs::create_directories(jobs.root / name);
    std::ofstream(jobs.root / name / (name + ".qzj")) << "job";
  };
  makeFolder("Mine");
  makeFolder("Saved");
  makeFolder("Read");

  auto mine = std::make_unique<JobList>(EmptyJob("Mine"));
  mine->SetOwnsFolder(true);
  DiscardJob(std::move(mine), jobs.Text());
  CHECK_FALSE(fs::exists(jobs.root / "Mine"));

  // A job that never made its folder, one read from its file (a load that failed half way
  // or was cancelled) and one saved keep theirs.
  DiscardJob(std::make_unique<JobList>(EmptyJob("Saved")), jobs.Text());
  auto read = JobFromFile(JobFileContents{}, {}, "Read");
  // Ownership is claimed on purpose: having been read from a file must protect the folder even
  // then.
  read->SetOwnsFolder(true);
  DiscardJob(std::move(read), jobs.Text());
  auto saved = std::make_unique<JobList>(EmptyJob("Saved"));
  saved->SetOwnsFolder(true);
  saved->MarkSaved("Saved");
  DiscardJob(std::move(saved), jobs.Text());
  // This covers two discards, the job that never owned the folder and the one that owned it but
  // was saved.
  CHECK(fs::exists(jobs.root / "Saved" / "Saved.qzj"));
  CHECK(fs::exists(jobs.root / "Read" / "Read.qzj"));
}

}  // namespace vq
