#include <doctest/doctest.h>

#include <vector>

#include "job_record_fixture.h"
#include "jobs/job_clipboard.h"
#include "jobs/job_file.h"

namespace vq {
namespace {

TEST_CASE("copied job entries go through the clipboard and come back whole") {
  Result<JobFileContents> job =
      ParseJobFile(test::FixtureJobFile(7, {test::FixtureEntry{}}), EntryReadContext{});
  REQUIRE(job.IsOk());
  const std::vector<const JobItem*> entries = {job->entries[0].get()};
  const Result<std::vector<std::uint8_t>> block = BuildJobClipboard(job->description, 1, entries);
  REQUIRE(block.IsOk());
  REQUIRE(PutJobClipboard(nullptr, *block));
  const std::vector<std::uint8_t> taken = TakeJobClipboard(nullptr);
  REQUIRE(taken.size() >= block->size());
  const std::optional<JobClipboardContents> read = ReadJobClipboard(taken);
  REQUIRE(read.has_value());
  REQUIRE(read->records.size() == 1);
  CHECK(std::vector<std::uint8_t>(read->records[0].begin(), read->records[0].end()) ==
        std::vector<std::uint8_t>(block->begin() + 648 + 4, block->end()));

  // An emptied clipboard holds no job block.
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  CHECK(TakeJobClipboard(nullptr).empty());
}

}  // namespace
}  // namespace vq
