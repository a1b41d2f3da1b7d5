/*
 * Builds job files byte by byte with the fixture, reads them through ParseJobFile, and checks the
 * result in memory, after rewriting, on disk and on the clipboard. Most cases start from Parsed,
 * which stops the test on a refused file, and pass Pointers of the parsed entries on to the
 * writer. The damage cases break one spot of a good file and expect a status instead of contents.
 * The folder cases share SavedJob, whose saves build on one another, so the order of steps within
 * a case matters.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "core/write_fault.h"
#include "job_record_fixture.h"
#include "jobs/job_file.h"

namespace vq {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test::FixtureEntry;
using test::FixtureJobFile;

// The device the fixtures' jobs were made for, as a counted string.
const unsigned char kScanner[] = "\7Scanner";

// The values differ from the fixture's stored ones (9 against a stored 2, "current" against
// "stored"), so a check can tell which source an entry's colour came from.
EntryReadContext CurrentState() {
  EntryReadContext context;
  context.currentColour = {9, "current scanner", "current calibration"};
  return context;
}

// The pointers do not own the entries; the job must stay alive and keep its entries while the
// returned list is in use.
std::vector<const JobItem*> Pointers(const JobFileContents& job) {
  std::vector<const JobItem*> entries;
  for (const auto& entry : job.entries) entries.push_back(entry.get());
  return entries;
}

// REQUIRE leaves the test case on failure, so Value is reached only for a result that holds a job.
// Moving it out is needed because the entries are held through owning pointers.
JobFileContents Parsed(const Bytes& file) {
  Result<JobFileContents> job = ParseJobFile(file, CurrentState());
  REQUIRE(job.IsOk());
  return std::move(job).Value();
}

// An index past the end throws from at(), and an entry of another kind fails the REQUIRE. The
// reference points into the job and lasts no longer than it does.
const ImageFileJobItem& ImageEntry(const JobFileContents& job, std::size_t i) {
  const auto* entry = dynamic_cast<const ImageFileJobItem*>(job.entries.at(i).get());
  REQUIRE(entry != nullptr);
  return *entry;
}

TEST_CASE("job files of every version are read, each taking what its version stores") {
  FixtureEntry source;
  source.kind = 4;
  // The fixture writes the same stored values at the same settings offsets for every version. A
  // default or current value expected below therefore shows that the reader went by the version
  // number, not that the bytes were empty.
  for (std::int32_t version = 1; version <= 7; ++version) {
    CAPTURE(version);
    const JobFileContents job = Parsed(FixtureJobFile(version, {FixtureEntry{}, source}));
    REQUIRE(job.entries.size() == 2);
    CHECK_FALSE(job.changed);
    const JobDescription& d = job.description;
    CHECK(d.deviceName[0] == 7);
    CHECK(d.outputLocation == "C:\\Out\\");
    // The shorter header before version 5 has no format field: its offset 384 holds the entry
    // count, here 2, which must not be taken for a format.
    CHECK(d.outputFormat == (version >= 5 ? OutputFormat::Jpeg : OutputFormat::Tiff));
    CHECK(d.outputOptions.startIndex == (version >= 5 ? 7 : 0));
    CHECK(d.optionsNeedRecomputing == (version == 5));

    const ImageFileJobItem& image = ImageEntry(job, 0);
    CHECK(image.Kind() == JobEntryKind::ImageFile);
    CHECK(image.GetFrameName() == "Sky");
    CHECK(image.transparency == 1);
    CHECK(image.internalToOutputMode == 4);
    CHECK(image.internalProfile == "internal");
    CHECK(image.previewCacheCopy == "20240101020304050006 Preview T");
    CHECK(image.GetRunState() == JobRunState::Done);
    CHECK(image.automaticFrame == 1);
    CHECK(image.imagePath == "C:\\Photos\\sky.tif");
    CHECK(image.develop.exposure == 1.5f);
    CHECK(image.rawDevelopFlag == 0);
    CHECK(image.previewOrientation.quarterTurns == (version >= 2 ? 3 : 0));
    CHECK(image.previewOrientation.flipHorizontal == (version >= 2));
    CHECK(image.colour.scannerProfile == (version >= 4 ? "stored scanner" : "current scanner"));
    CHECK(image.colour.inputToInternalMode == (version >= 4 ? 2 : 9));
    CHECK(image.colour.calibrationName ==
          (version >= 4 ? "stored calibration" : "current calibration"));
    CHECK(image.optionValue == (version == 7 ? 2.5 : 0.0));
    // The fixture stores 3 in each version, so the 1 expected before version 7 is the reader's
    // default.
    CHECK(image.tdemMode == (version == 7 ? 3 : 1));
    CHECK_FALSE(image.HasThumbnail());

    const auto* selector = dynamic_cast<const SourceJobItem*>(job.entries[1].get());
    REQUIRE(selector != nullptr);
    CHECK(selector->sourceSelector == 0x10007);
  }
}

TEST_CASE("an entry keeps its area over both rectangle copies only when it is not rotated") {
  FixtureEntry straight;
  // The fixture stores the width 4.0 in the area alone and leaves both copies zero. With rotation
  // 0 the reader fills the copies; with the default 0.5 the stored zero stays.
  straight.rotation = 0;
  const JobFileContents job = Parsed(FixtureJobFile(7, {straight, FixtureEntry{}}));
  CHECK(job.entries[0]->settings.areaCopy[2] == 4.0);
  CHECK(job.entries[0]->settings.unrotatedRect[2] == 4.0);
  CHECK(job.entries[1]->settings.areaCopy[2] == 0.0);

  // A develop record of another length keeps the defaults and finds the flag behind it.
  FixtureEntry other;
  // With length 12 the flag sits 13 bytes after the length byte instead of 81. The 1.5 exposure is
  // still stored inside those 12 bytes, so equality with the defaults shows that it was not picked
  // up.
  other.developLength = 12;
  other.developFlag = 1;
  const JobFileContents odd = Parsed(FixtureJobFile(7, {other}));
  CHECK(ImageEntry(odd, 0).develop == DefaultRawDevelopSettings());
  CHECK(ImageEntry(odd, 0).rawDevelopFlag == 1);
}

TEST_CASE("jobs are written in the current version and read back the same") {
  const JobDescription empty;
  const Result<Bytes> none = SerializeJobFile(empty, {});
  REQUIRE(none.IsOk());
  // The version field and a full header are written even for a job without entries.
  CHECK(none->size() == 4u + 648u);

  FixtureEntry thumbnail;
  thumbnail.thumbWidth = 50;
  thumbnail.thumbHeight = 38;
  const JobFileContents old = Parsed(FixtureJobFile(3, {FixtureEntry{}, thumbnail}));
  // The last of 50 x 4 x 38 = 7600 bytes. The fixture's pixels count up and wrap at 256, so this
  // one is 175, and a block read at a shifted offset would not match.
  CHECK(old.entries[1]->thumbnail.pixels[7599] == static_cast<std::uint8_t>(7599));

  const Bytes plain = old.entries[0]->WriteEntry();
  std::int32_t size = 0;
  std::memcpy(&size, plain.data(), 4);
  // The size leaves out its own four bytes: 4 for the kind + 7432 settings + 1024 kind block + 20
  // thumbnail header + 4 bytes that stand in for absent pixels.
  CHECK(size == 8484);
  CHECK(std::all_of(plain.end() - 4, plain.end(), [](std::uint8_t b) { return b == 0; }));
  // The temporary vector lives until the end of the full expression, so its data is still valid
  // during the copy. The size is 8480 + 7600 pixel bytes.
  std::memcpy(&size, old.entries[1]->WriteEntry().data(), 4);
  CHECK(size == 16080);

  const Result<Bytes> written = SerializeJobFile(old.description, Pointers(old));
  REQUIRE(written.IsOk());
  std::int32_t version = 0;
  std::memcpy(&version, written->data(), 4);
  CHECK(version == kJobFileVersion);
  const JobFileContents again = Parsed(*written);
  REQUIRE(again.entries.size() == 2);
  for (std::size_t i = 0; i < 2; ++i) {
    // Both sides are written in the current version, so entries that came from a version 3 file
    // can be compared byte for byte with those read back.
    CHECK(again.entries[i]->WriteEntry() == old.entries[i]->WriteEntry());
  }
  CHECK(again.description.outputLocation == old.description.outputLocation);

  JobDescription tooLong;
  // The location field is 256 bytes with its terminator, so 255 characters are the most that fit.
  tooLong.outputLocation = std::string(256, 'x');
  CHECK(SerializeJobFile(tooLong, {}).GetStatus() == kJobOutputTooLong);
  // An entry whose path would be cut short is not written.
  ImageFileJobItem longPath;
  longPath.imagePath = std::string(256, 'p');
  const std::vector<const JobItem*> unwritable = {&longPath};
  CHECK(SerializeJobFile(empty, unwritable).GetStatus() == kJobFileUnwritable);
  // The list holds a pointer to longPath, so shortening the path to 255 characters here changes
  // what the next call writes.
  longPath.imagePath.pop_back();
  CHECK(SerializeJobFile(empty, unwritable).IsOk());
}

TEST_CASE("a damaged job file is refused without reading outside it") {
  const Bytes good = FixtureJobFile(7, {FixtureEntry{}});
  // For this version 7 file the offsets come to 652 for the record, 660 for the settings and 8092
  // for the kind block; they hold for the full header and the 7432-byte settings.
  const std::size_t record = 4 + 648;        // the entry's size field
  const std::size_t settings = record + 8;   // its settings block
  const std::size_t kind = settings + 7432;  // its kind block
  struct Damage {
    const char* what;
    std::function<void(Bytes&)> apply;
  };
  // Each change touches one field and leaves the rest valid, so a refusal can be put down to that
  // field. The record size, for example, goes from 0x2124 to 0x7F2124, far beyond the 9140 bytes
  // of the file.
  const Damage damages[] = {
      {"cut inside the header", [](Bytes& f) { f.resize(300); }},
      {"cut inside the entry", [](Bytes& f) { f.resize(f.size() - 30); }},
      {"version 0", [](Bytes& f) { f[0] = 0; }},
      {"version 8", [](Bytes& f) { f[0] = 8; }},
      {"more entries than records", [](Bytes& f) { f[4 + 644] = 2; }},
      {"a negative count", [](Bytes& f) { std::memset(&f[4 + 644], 0xFF, 4); }},
      {"a record size past the end", [&](Bytes& f) { f[record + 2] = 0x7F; }},
      {"an unknown kind", [&](Bytes& f) { f[record + 4] = 9; }},
      {"an unterminated location", [](Bytes& f) { std::memset(&f[4 + 128], 'x', 256); }},
      {"an unknown format", [](Bytes& f) { f[4 + 384] = 6; }},
      {"a device name too long", [](Bytes& f) { f[4] = 64; }},
      {"a run state out of range", [&](Bytes& f) { f[settings + 6396] = 9; }},
      {"a cache name that climbs out",
       [&](Bytes& f) { std::memcpy(&f[settings + 6328], "..\\x", 4); }},
      {"an image path without end", [&](Bytes& f) { std::memset(&f[kind], 'p', 256); }},
  };
  for (const Damage& damage : damages) {
    CAPTURE(damage.what);
    // A fresh copy for each case keeps one damage from hiding the next.
    Bytes file = good;
    damage.apply(file);
    CHECK(ParseJobFile(file, CurrentState()).GetStatus() == kJobFileDamaged);
  }

  // Thumbnails larger than their rectangle, or than the list's 50 x 50.
  FixtureEntry wide;
  // The byte count agrees with the size, 60 x 4 x 10 = 2400, so the width beyond 50 is the sole
  // reason to refuse it.
  wide.thumbWidth = 60;
  wide.thumbHeight = 10;
  FixtureEntry overfull;
  overfull.thumbWidth = 10;
  overfull.thumbHeight = 10;
  // A 10 x 10 thumbnail needs 400 bytes; the record is long enough for the 500 it claims, yet the
  // count does not fit the rectangle.
  overfull.thumbBytes = 500;
  for (const FixtureEntry& entry : {wide, overfull}) {
    CHECK(ParseJobFile(FixtureJobFile(7, {entry}), CurrentState()).GetStatus() == kJobFileDamaged);
  }
}

TEST_CASE("missing image files are found again, dropped or end the reading as the user answers") {
  test::ScratchFolder folder;
  // The trailing separator is needed because file names are appended to this string directly.
  const std::string moved =
      folder.Folder() + "new" + static_cast<char>(fs::path::preferred_separator);
  fs::create_directories(moved);
  for (const char* name : {"a.tif", "b.tif"}) test::WriteWholeFile(moved + name, {1});
  auto entryAt = [](const std::string& path) {
    FixtureEntry entry;
    entry.imagePath = path;
    return entry;
  };
  const std::string gone = "C:\\Gone\\";
  const Bytes file = FixtureJobFile(
      7, {entryAt(gone + "a.tif"), entryAt(gone + "b.tif"), entryAt(gone + "c.tif")});

  int asked = 0;
  MissingFileAnswer answer = MissingFileAnswer::ChangeAll;
  // The lambda holds answer and asked by reference, so assigning them between reads changes the
  // next reply and restarts the count without a new resolver.
  MissingFileResolver resolver([&](const std::string&, std::string& chosen) {
    ++asked;
    chosen = moved + "a.tif";
    return answer;
  });
  EntryReadContext context = CurrentState();
  context.resolver = &resolver;

  // "Change All" moves b.tif along without asking; c.tif is not in the new folder either.
  answer = MissingFileAnswer::ChangeAll;
  Result<JobFileContents> job = ParseJobFile(file, context);
  REQUIRE(job.IsOk());
  CHECK(job->changed);
  // The first question is for a.tif, the second for c.tif; b.tif is found in the folder chosen for
  // a.tif.
  CHECK(asked == 2);
  CHECK(ImageEntry(*job, 1).imagePath == moved + "b.tif");

  asked = 0;
  answer = MissingFileAnswer::DeleteAll;
  job = ParseJobFile(file, context);
  REQUIRE(job.IsOk());
  CHECK(job->entries.empty());
  CHECK(asked == 1);

  answer = MissingFileAnswer::Cancel;
  CHECK(ParseJobFile(file, context).GetStatus() == kJobReadCancelled);
  // The reading forgot its answers: a new read asks again.
  asked = 0;
  answer = MissingFileAnswer::Delete;
  job = ParseJobFile(file, context);
  // One question for each of the three files: had the earlier DeleteAll or Cancel been kept, there
  // would be fewer.
  CHECK(asked == 3);
}

// The members are initialised in the order declared, and later ones use earlier ones: jobs needs
// folder, and cacheCopy needs the parsed job. Reordering them would read members not yet
// constructed.
struct SavedJob {
  test::ScratchFolder folder;
  std::string jobs = folder.Folder();
  JobFileContents job = Parsed(FixtureJobFile(7, {FixtureEntry{}}));
  std::string cacheCopy = job.entries[0]->previewCacheCopy;

  // An empty current name stands for a job that has no folder yet. The answer to the replace
  // question defaults to no, so a save that succeeds with the default did not rest on the user's
  // consent.
  Status Save(const std::string& current, const std::string& name, bool asCopy = false,
              bool replace = false) {
    JobSaveRequest request{jobs, current, name, asCopy, [replace] { return replace; }};
    return SaveJobFile(request, job.description, Pointers(job));
  }
  // The file name is appended as it is, which relies on JobFolderPath ending in a separator.
  [[nodiscard]] bool Has(const std::string& name, const std::string& file) const {
    return fs::exists(JobFolderPath(jobs, name) + file);
  }
};

TEST_CASE(
    "saving keeps the job's folder under the same name and moves or copies it under another") {
  SavedJob saved;
  REQUIRE(saved.Save("", "Trip") == Status::Ok());
  test::WriteWholeFile(JobFolderPath(saved.jobs, "Trip") + saved.cacheCopy, {1});
  test::WriteWholeFile(JobFolderPath(saved.jobs, "Trip") + "stray.tmp", {1});

  // "Save as" under the same name, in any letter case, is a plain save.
  REQUIRE(saved.Save("Trip", "TRIP") == Status::Ok());
  // The folder is looked up as "Trip", not "TRIP": where the file system tells letter case apart,
  // this also shows that the old spelling stays.
  CHECK(saved.Has("Trip", saved.cacheCopy));
  CHECK_FALSE(saved.Has("Trip", "stray.tmp"));  // named by no entry
  const Result<JobFileContents> loaded = LoadJobFile(saved.jobs, "Trip", kScanner, CurrentState());
  REQUIRE(loaded.IsOk());
  CHECK(loaded->entries.size() == 1);
  const unsigned char other[] = "\5Other";
  CHECK(LoadJobFile(saved.jobs, "Trip", other, CurrentState()).GetStatus() == kJobOfOtherDevice);

  REQUIRE(saved.Save("Trip", "Copy", true) == Status::Ok());
  CHECK(saved.Has("Copy", saved.cacheCopy));
  CHECK(saved.Has("Copy", "Copy.qzj"));
  CHECK(saved.Has("Trip", "Trip.qzj"));

  // Another job's folder is replaced only when the user agrees.
  CHECK(saved.Save("Trip", "Copy", false, false).Code() == StatusCode::Cancelled);
  CHECK(saved.Has("Trip", "Trip.qzj"));
  // Unlike the copy above, a move must leave no trace of the old name: the folder is gone, and the
  // job file inside has taken the new name.
  REQUIRE(saved.Save("Trip", "Renamed") == Status::Ok());
  CHECK_FALSE(fs::exists(JobFolderPath(saved.jobs, "Trip")));
  CHECK(saved.Has("Renamed", saved.cacheCopy));
  CHECK(saved.Has("Renamed", "Renamed.qzj"));
  CHECK_FALSE(saved.Has("Renamed", "Trip.qzj"));

  // A job of no folder yet does not write into another job's folder unasked.
  CHECK(saved.Save("", "Renamed").Code() == StatusCode::Cancelled);
  CHECK(saved.Has("Renamed", saved.cacheCopy));
}

TEST_CASE("a new job's name is one whose folder no saved job has") {
  test::ScratchFolder folder;
  const std::string jobs = folder.Folder();
  REQUIRE(CreateJobFolder(jobs, "Untitled-1"));
  REQUIRE(CreateJobFolder(jobs, "Untitled-1"));  // an existing folder counts as made
  REQUIRE(CreateJobFolder(jobs, "Untitled-3"));
  CHECK_FALSE(CreateJobFolder(jobs, ".."));
  // The counter is both input and output. From 1 it skips the taken 1, returns 2 and becomes 3;
  // from 3 it skips the taken 3, returns 4 and becomes 5. No folder is made for a returned name,
  // so the advanced counter is what keeps 2 from being offered twice.
  int next = 1;
  CHECK(UnusedJobName(jobs, "Untitled", next) == "Untitled-2");
  CHECK(UnusedJobName(jobs, "Untitled", next) == "Untitled-4");
  CHECK(next == 5);
}

TEST_CASE("a save that cannot be made leaves the job file on disk as it was") {
  SavedJob saved;
  REQUIRE(saved.Save("", "Trip") == Status::Ok());
  const auto before = test::ReadWholeFile(JobFilePath(saved.jobs, "Trip"));
  const std::string names[] = {"", ".", "..", "a\\b", "a/b", "c:x", std::string(33, 'n'), "dot."};
  for (const std::string& name : names) {
    CAPTURE(name);
    CHECK(saved.Save("Trip", name) == kJobNameInvalid);
  }
  saved.job.description.outputLocation = std::string(300, 'x');
  CHECK(saved.Save("Trip", "Trip") == kJobOutputTooLong);
  CHECK(test::ReadWholeFile(JobFilePath(saved.jobs, "Trip")) == before);
  // A disk that fails at any step of the writing keeps the old file whole.
  saved.job.description.outputLocation = "C:\\Elsewhere\\";
  for (int step = 0; step < 4; ++step) {
    CAPTURE(step);
    ArmWriteFault(step);
    // CHECK goes on after a failure, so the fault is disarmed in any case; a REQUIRE here could
    // leave it armed for later tests.
    CHECK(saved.Save("Trip", "Trip") == kJobFileUnwritable);
    DisarmWriteFault();
    CHECK(test::ReadWholeFile(JobFilePath(saved.jobs, "Trip")) == before);
  }
  REQUIRE(saved.Save("Trip", "Trip") == Status::Ok());
  CHECK(test::ReadWholeFile(JobFilePath(saved.jobs, "Trip")) != before);
  CHECK(LoadJobFile(saved.jobs, "..", kScanner, CurrentState()).GetStatus() == kJobNameInvalid);
  CHECK(LoadJobFile(saved.jobs, "None", kScanner, CurrentState()).GetStatus() ==
        kJobFileUnreadable);
}

TEST_CASE("the job clipboard holds the header and the copied records, read within its block") {
  const JobFileContents job = Parsed(FixtureJobFile(7, {FixtureEntry{}, FixtureEntry{}}));
  // Three were selected, one of which no longer exists.
  const Result<Bytes> block = BuildJobClipboard(job.description, 3, Pointers(job));
  REQUIRE(block.IsOk());
  const std::optional<JobClipboardContents> read = ReadJobClipboard(*block);
  REQUIRE(read.has_value());
  CHECK(read->entryCount == 3);
  REQUIRE(read->records.size() == 2);
  // Each record is a view and not a copy, so the block must outlive the loop.
  for (std::span<const std::uint8_t> record : read->records) {
    std::unique_ptr<JobItem> entry = MakeJobItemForRecord(record);
    REQUIRE(entry != nullptr);
    CHECK(entry->ReadEntry(record, kJobFileVersion, CurrentState()) == ReadEntryResult::Ok);
    CHECK(entry->GetFrameName() == "Sky");
  }
  // A record cut by the block's end is not handed out.
  const Bytes cut(block->begin(), block->end() - 10);
  CHECK(ReadJobClipboard(cut)->records.size() == 1);
  CHECK_FALSE(ReadJobClipboard(Bytes(100, 0)).has_value());

  // Pasting hands each entry over in order, and only into a job of the same device.
  std::vector<std::string> names;
  const InsertPastedEntry insert = [&](std::unique_ptr<JobItem> entry) {
    names.push_back(entry->GetFrameName());
    return true;
  };
  const unsigned char other[] = "\5Other";
  CHECK(PasteJobEntries(*block, kScanner, insert) == 2);
  CHECK(names == std::vector<std::string>{"Sky", "Sky"});
  CHECK(PasteJobEntries(*block, other, insert) == 0);
  CHECK(PasteJobEntries(cut, kScanner, insert) == 1);
  // The return value counts the entries the callback accepted, not those it was offered.
  CHECK(PasteJobEntries(*block, kScanner, [](std::unique_ptr<JobItem>) { return false; }) == 0);
}

}  // namespace
}  // namespace vq
