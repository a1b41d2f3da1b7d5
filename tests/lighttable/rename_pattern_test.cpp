// New names from rename patterns, and the options a pattern stands for.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "lighttable/rename_pattern.h"

namespace vq {
namespace {

// Runs the old names through one builder, so its counters carry over from one name to the next. A
// name that does not build ends the test, so the result holds one new name for each old one, in
// the same order.
std::vector<std::string> NamesOf(const char* pattern, std::vector<const char*> oldNames,
                                 const char* folder = "D:\\Trips\\Rome") {
  RenameNameBuilder builder(pattern);
  std::vector<std::string> names;
  for (const char* old : oldNames) {
    std::string name;
    REQUIRE(builder.BuildNewName(old, folder, &name) == RenameResult::kBuilt);
    names.push_back(name);
  }
  return names;
}

TEST_CASE("each token kind contributes its part of the new name") {
  struct Case {
    const char* pattern;
    const char* oldName;
    const char* newName;
  };
  // The extension is what follows the last dot, so "%oN07" on archive.tar.gz keeps "archive" and
  // adds ".gz". A count beyond the name's length takes the whole name, and a name without digits
  // gives 0 for "%It". A name without an extension still gets a dot, as in "x.". Text before the
  // first token, or after a token's two digits, is dropped.
  const Case cases[] = {
      {"%oN99", "IMG_0042.JPG", "IMG_0042.JPG"},
      {"%oN03", "IMG_0042.JPG", "IMG.JPG"},
      {"%It", "DSC_0815.NEF", "0815.NEF"},
      {"%It", "scan.tif", "0.tif"},
      {"%oF", "a.jpg", "Rome.jpg"},
      {"%oN99", "archive.tar.gz", "archive.tar.gz"},
      {"%oN07", "archive.tar.gz", "archive.gz"},
      {"%oN99", "photo.jpeg", "photo.jpeg"},
      {"%nWx", "README", "x."},
      {"abc%oN99", "a.jpg", "a.jpg"},
      {"%oN05xyz", "abcdefg.jpg", "abcde.jpg"},
      {"%nWA%Q%nWB", "a.jpg", "A.jpg"},
      {"%nW100%%%oF", "a.jpg", "100%%Rome.jpg"},
      {"%oZ%nWk", "a.jpg", "k.jpg"},
  };
  for (const Case& c : cases) {
    CAPTURE(c.pattern);
    CAPTURE(c.oldName);
    CHECK(NamesOf(c.pattern, {c.oldName}).front() == c.newName);
  }
  // The folder's trailing backslash is not part of its name.
  CHECK(NamesOf("%oF", {"a.jpg"}, "D:\\Trips\\Rome\\").front() == "Rome.jpg");
}

TEST_CASE("index counters run on from file to file") {
  CHECK(NamesOf("%nWSummer%Ix02-1-01", {"a.jpg", "b.jpg", "c.JPG"}) ==
        std::vector<std::string>{"Summer01.jpg", "Summer02.jpg", "Summer03.JPG"});
  // Width 3, start 5, step 2: the files get 5, 7 and 9, each padded to three digits.
  CHECK(NamesOf("%Ix03-5-02", {"a.tif", "b.jpg", "c.crw"}) ==
        std::vector<std::string>{"005.tif", "007.jpg", "009.crw"});
  CHECK(NamesOf("%Ix02-7-00", {"a.jpg", "b.jpg"}) == std::vector<std::string>{"07.jpg", "07.jpg"});
  // Beyond the ninth, index tokens share the tenth counter.
  std::string twelve;
  // The tenth token starts its counter at 9 with step 1. The eleventh and twelfth name the starts
  // 0 and 1, but go on from that counter and print 10 and 11. The width of one digit pads and
  // never cuts.
  for (int k = 0; k < 12; ++k) twelve += "%Ix01-" + std::to_string(k % 10) + "-01";
  CHECK(NamesOf(twelve.c_str(), {"a.jpg"}).front() ==
        "0123456789"
        "10"
        "11"
        ".jpg");
}

TEST_CASE("the first counter tells whether building again gives another name") {
  struct Case {
    const char* pattern;
    bool moves;
  };
  // In the last case the first counter steps by 3 and the second by 0, so the answer must come
  // from the first.
  for (const Case c : {Case{"%oN99", false}, Case{"%Ix02-1-00", false}, Case{"%Ix02-1-01", true},
                       Case{"%nWa%Ix02-1-03%Ix02-1-00", true}}) {
    RenameNameBuilder builder(c.pattern);
    std::string name;
    REQUIRE(builder.BuildNewName("a.jpg", "C:\\", &name) == RenameResult::kBuilt);
    CHECK(builder.FirstCounterMoved() == c.moves);
  }
}

TEST_CASE("names that are no plain file name are refused, empty inputs reported") {
  // The text stays in place through the refusals below, which shows that a refused name does not
  // touch the output.
  std::string name = "unchanged";
  for (const char* pattern : {"%nW..\\x", "%nWC:x", "%nWa/b", "%Q"}) {
    RenameNameBuilder builder(pattern);
    CAPTURE(pattern);
    CHECK(builder.BuildNewName("README", "C:\\", &name) == RenameResult::kUnsafeName);
    CHECK(name == "unchanged");
  }
  RenameNameBuilder builder("%oN99");
  CHECK(builder.BuildNewName("", "C:\\", &name) == RenameResult::kEmptyOldName);
  CHECK(name == "unchanged");
  RenameNameBuilder empty("");
  CHECK(empty.BuildNewName("a.jpg", "C:\\", &name) == RenameResult::kEmptyPattern);
  // An empty pattern is reported, yet the old name is handed back as the new one.
  CHECK(name == "a.jpg");
}

TEST_CASE("options make a pattern that parses back into them") {
  RenameOptions options;
  options.letters = true;
  options.lettersCount = 3;
  options.word = true;
  options.wordText = "Rome";
  options.index = true;
  options.digits = 4;
  options.start = 1200;
  options.step = 5;
  options.oldIndex = true;
  options.folderName = true;
  const std::string pattern = BuildPatternFromOptions(options);
  // The order of the parts is fixed: letters, word, folder name, index, old index. Numbers are
  // padded to at least two digits, so step 5 becomes "05" while 1200 stays whole.
  CHECK(pattern == "%oN03%nWRome%oF%Ix04-1200-05%It");

  RenameOptions parsed;
  REQUIRE(ParsePatternIntoOptions(pattern, &parsed));
  CHECK(BuildPatternFromOptions(parsed) == pattern);
  CHECK(parsed.start == 1200);

  // The same object is parsed into again, so the letters set by the longer pattern must be
  // cleared.
  REQUIRE(ParsePatternIntoOptions("%nWRome%Ix03-1-01", &parsed));
  CHECK(parsed.word);
  CHECK(parsed.wordText == "Rome");
  CHECK(parsed.digits == 3);
  CHECK_FALSE(parsed.letters);
  CHECK_FALSE(ParsePatternIntoOptions("%o", &parsed));
  // The word was set by the parse before, so this shows that a failed parse also resets the
  // options.
  CHECK_FALSE(parsed.word);
}

}  // namespace
}  // namespace vq
