/*
 * Checks name patterns from both sides: expanding them with a running number, into a string or a
 * fixed buffer, and taking them apart into tokens or naming rows. In a pattern, %nW carries a word
 * and %Ix a number whose first field is the digit count. The cases share just the placeholder
 * texts, so their order does not matter.
 */
#include "ui/file_name_pattern.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {
// The position gives the digit count: the third text stands for %Ix03 in both directions, so the
// order must be kept.
const IndexPlaceholderTexts kPlaceholders = {
    "{1-Digit Index}", "{2-Digit Index}", "{3-Digit Index}", "{4-Digit Index}", "{5-Digit Index}"};
}

TEST_CASE("patterns expand to file names") {
  struct Case {
    const char* pattern;
    int number;
    bool padding;
    const char* expected;
  };
  // A pattern without an index token gets the number appended with four digits, 12 giving 0012; a
  // minus sign goes before the zeros.
  const Case cases[] = {
      {"%nWScan%Ix03-0-01", 7, true, "Scan007"},
      {"%nWScan%Ix03-0-01", 7, false, "Scan7"},
      {"Scan", 12, true, "Scan0012"},
      {"Scan", -5, true, "Scan-0005"},
      {"%Ix02-0-01%nW_a", 3, true, "03_a"},
      {"%nWa%%b", 1, true, "a0001"},  // the doubled percent ends the word and drops b
      {"%nWx%Iy", 2, true, "x0002"},  // unknown "%I" kind adds nothing
      {"%nWa%Ix02-5-01%nWb%Ix03-0-01", 4, true, "a04b004"},  // two index tokens
      {"%nWa%Ix02-9-07", 3, true, "a03"},           // start and step of the token are not used
      {"C:\\Out\\%nWRoll.tif", 1, false, "Roll1"},  // folder and extension are not part of it
      {"%nWz%Qx%nWy", 3, true, "z0003"},            // an unknown token ends the expansion
  };
  for (const Case& c : cases) {
    CAPTURE(c.pattern);
    CHECK(ExpandNamePatternText(c.pattern, c.number, c.padding) == c.expected);
  }
}

TEST_CASE("tokens are found and classified") {
  FileNamePattern reader;
  CHECK(reader.ParseToken("%nWx", 1) == kNameTokenMissing);
  CHECK(reader.ParseToken("%Qx", 0) == kNameTokenUnknown);
  CHECK(reader.ParseToken("%Iy", 0) == kNamePatternOk);
  CHECK(reader.code == NameTokenCode::None);

  // Tokens count from 0 and the leading ab is not one, so index 1 is the running number.
  CHECK(reader.ParseToken("ab%nWHoliday%Ix04-12-01", 1) == kNamePatternOk);
  CHECK(reader.token == "%Ix04-12-01");
  CHECK(reader.code == NameTokenCode::RunningNumber);
  CHECK(reader.parts[1] == "04");
  CHECK(reader.parts[2] == "12");
  CHECK(reader.parts[3] == "01");

  const struct {
    const char* token;
    NameTokenCode code;
    const char* part1;
  } kinds[] = {{"%oN07", NameTokenCode::OldNamePrefix, "07"},
               {"%oF", NameTokenCode::SourceFolder, ""},
               {"%It", NameTokenCode::ImageNumber, ""},
               {"%nq", NameTokenCode::Word, ""}};
  for (const auto& k : kinds) {
    CAPTURE(k.token);
    CHECK(reader.ClassifyToken(k.token) == kNamePatternOk);
    CHECK(reader.code == k.code);
    CHECK(reader.parts[1] == k.part1);
  }
  // A trailing percent sign or a short index token never reads past the text.
  CHECK(reader.ParseToken("abc%", 0) == kNameTokenUnknown);
  CHECK(reader.ClassifyToken("%Ix") == kNamePatternOk);
  CHECK(reader.parts[2].empty());
}

TEST_CASE("expansion into a buffer is cut to fit") {
  char name[64] = "%nWAVeryLongWordForAName%Ix04-0-01";
  FileNamingRecord record;
  record.name = name;
  record.capacity = sizeof name;
  record.zeroPadding = 1;
  char out[8];
  // Eight bytes hold seven characters and the terminating null. The full name is 21 letters plus 4
  // digits, hence 25 below.
  CHECK(ExpandNamePattern(3, record, out) == 7);
  CHECK(std::string(out) == "AVeryLo");
  char wide[64];
  CHECK(ExpandNamePattern(3, record, wide) == 25);
  CHECK(std::string(wide) == "AVeryLongWordForAName0003");
}

TEST_CASE("naming rows and patterns convert both ways") {
  const std::vector<std::string> rows = {"Holiday", "{3-Digit Index}"};
  // The number 4 lands in the middle field of the index token; the flag swaps the word rows for
  // the last argument.
  CHECK(ComposeNamePattern(rows, kPlaceholders, 4, false, "Batch Pict") == "%nWHoliday%Ix03-4-01");
  CHECK(ComposeNamePattern(rows, kPlaceholders, 4, true, "Batch Pict") ==
        "%nWBatch Pict%Ix03-4-01");
  const std::vector<std::string> words = {"a", "", "b", "{1-Digit Index}"};
  // The empty row adds no token. With the flag set, a and b together become a single X.
  CHECK(ComposeNamePattern(words, kPlaceholders, 0, false, "X") == "%nWa%nWb%Ix01-0-01");
  CHECK(ComposeNamePattern(words, kPlaceholders, 0, true, "X") == "%nWX%Ix01-0-01");

  using Rows = std::vector<std::string>;
  CHECK(NamingRowsFromPattern("%nWBatch Pict%Ix04-0-01", kPlaceholders) ==
        Rows{"Batch Pict", "{4-Digit Index}"});
  CHECK(NamingRowsFromPattern("Scan", kPlaceholders) == Rows{"Scan", "{4-Digit Index}"});
  // Nine digits have no placeholder, so the row keeps its place but is empty.
  CHECK(NamingRowsFromPattern("%Ix09-0-01%nWend", kPlaceholders) == Rows{"", "end"});
  CHECK(NamingRowsFromPattern("%nWa%oF", kPlaceholders) == Rows{"a", "{4-Digit Index}"});
  // Rows built from a pattern compose it again.
  const std::string pattern = "%nWRoll%nW_%Ix02-0-01";
  // Rows do not carry the start number; the round trip holds because 0 is passed again here.
  CHECK(ComposeNamePattern(NamingRowsFromPattern(pattern, kPlaceholders), kPlaceholders, 0, false,
                           "") == pattern);
}
