// Finding image files by name and caption: the comparisons, the order of the walk, links
// that lead round a loop, and stopping.
#include <doctest/doctest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/sample_images.h"
#include "lighttable/file_search.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

TEST_CASE("texts compare over a to z without case, ends-with by the last occurrence") {
  using enum SearchOperator;
  struct Case {
    SearchOperator op;
    const char* subject;
    const char* pattern;
    bool result;
  };
  const Case cases[] = {
      {Contains, "Harbour.jpg", "BOUR", true}, {Contains, "", "x", false},
      {BeginsWith, "harbour", "HAR", true},    {BeginsWith, "sharbour", "har", false},
      {EndsWith, "AAA", "AA", true},           {EndsWith, "abcab", "ab", true},
      {EndsWith, "abc", "ab", false},          {Is, "Dawn", "dAWN", true},
      {Is, "\xc4sop", "\xe4SOP", false},  // only a to z change case
      {IsNot, "", "anything", true},           {ContainsNot, "harbour", "x", true},
      {ContainsNot, "harbour", "ARB", false},
  };
  for (const Case& c : cases) {
    CAPTURE(c.subject);
    CAPTURE(c.pattern);
    CHECK(SearchTextMatches(c.op, c.subject, c.pattern) == c.result);
  }
}

struct Tree {
  test::ScratchFolder scratch;
  fs::path root = scratch.File("pictures");
  Tree() {
    fs::create_directories(root / "sub" / "deeper");
    const test::JpegMarkerBlock caption[] = {test::IptcCaptionSegment("Harbour at dawn")};
    test::WriteJpeg8(root / "z.jpg", 16, 16, 3, false, caption);
    test::WriteJpeg8(root / "sub" / "AAA.jpg", 16, 16, 3, false);
    test::WriteJpeg8(root / "sub" / "deeper" / "b.jpg", 16, 16, 3, false);
    test::WriteBytes(root / "notes.txt", std::vector<std::uint8_t>{'n'});
    // A link back up: followed, it would lead round for ever.
    std::error_code error;
    fs::create_directory_symlink(root, root / "sub" / "loop", error);
  }
  std::vector<std::string> Find(const std::vector<SearchCondition>& conditions,
                                std::vector<std::string>* comments = nullptr) const {
    std::vector<std::string> names;
    CHECK(SearchImageFiles(root, conditions, {}, [&](const SearchHit& hit) {
      names.push_back(fs::relative(hit.path, root).generic_string());
      if (comments) comments->push_back(hit.comment);
    }));
    return names;
  }
};

TEST_CASE("a search finds files before those of sub-folders and never goes round a link") {
  const Tree tree;
  std::vector<std::string> comments;
  CHECK(tree.Find({}, &comments) ==
        std::vector<std::string>{"z.jpg", "sub/AAA.jpg", "sub/deeper/b.jpg"});
  CHECK(comments == std::vector<std::string>{"Harbour at dawn", "", ""});
  // By name and by caption, and both at once.
  const SearchCondition endsAA{SearchField::FileName, SearchOperator::EndsWith, "aa.jpg"};
  const SearchCondition harbour{SearchField::Comment, SearchOperator::Contains, "HARBOUR"};
  const SearchCondition notDawn{SearchField::Comment, SearchOperator::IsNot, "dawn"};
  CHECK(tree.Find({endsAA}) == std::vector<std::string>{"sub/AAA.jpg"});
  CHECK(tree.Find({harbour}) == std::vector<std::string>{"z.jpg"});
  CHECK(tree.Find({harbour, endsAA}).empty());
  // A file without a caption has an empty comment: "is not" holds for it.
  CHECK(tree.Find({notDawn}).size() == 3);
}

TEST_CASE("a stopped search ends at the next file and says so") {
  const Tree tree;
  std::vector<fs::path> found;
  SearchHooks hooks;
  hooks.abort = [&] { return !found.empty(); };  // stopped once something was found
  CHECK_FALSE(SearchImageFiles(tree.root, {}, hooks,
                               [&](const SearchHit& hit) { found.push_back(hit.path); }));
  CHECK(found.size() == 1);
  // A folder that cannot be listed contributes nothing.
  CHECK(SearchImageFiles(tree.root / "missing", {}, {}, [](const SearchHit&) { FAIL("found"); }));
}

}  // namespace
}  // namespace vq
