/*
 * Checks strings that keep their length in the first byte and so hold at most 255 characters. They
 * are converted to and from C strings in the same buffer, then built, appended, compared and
 * turned into numbers and back. Longer input is cut at 255, not refused.
 */
#include "core/counted_string.h"

#include <doctest/doctest.h>

#include <cstring>
#include <string>

using namespace vq;

namespace {
std::string Text(const unsigned char* counted) {
  return std::string(reinterpret_cast<const char*>(counted + 1), counted[0]);
}
}  // namespace

TEST_CASE("counted strings convert in place both ways") {
  // One length byte and 255 characters, the largest counted string.
  unsigned char buffer[256] = {};
  std::strcpy(reinterpret_cast<char*>(buffer), "Frame 12");
  ToCountedString(buffer);
  CHECK(buffer[0] == 8);
  CHECK(Text(buffer) == "Frame 12");
  CHECK(std::string(ToCString(buffer)) == "Frame 12");

  buffer[0] = 0;
  CHECK(std::string(ToCString(buffer)).empty());
  ToCountedString(buffer);
  CHECK(buffer[0] == 0);

  const unsigned char embedded[] = {5, 'a', 'b', 0, 'c', 'd'};
  std::memcpy(buffer, embedded, sizeof embedded);
  // The count says five, but a C string ends at its first zero byte.
  CHECK(std::string(ToCString(buffer)) == "ab");
}

TEST_CASE("building and appending stay within 255 characters") {
  CountedString a;
  CountedString b;
  const std::string longText(300, 'x');
  CountedFromC(a, longText.c_str());
  CHECK(a[0] == 255);

  CountedFromC(a, std::string(200, 'y').c_str());
  CountedFromC(b, std::string(100, 'z').c_str());
  AppendCounted(a, b);
  CHECK(a[0] == 255);
  // 200 characters leave room for 55 of the 100, so the last place holds a 'z'.
  CHECK(a[255] == 'z');

  CountedFromC(a, "abc");
  AppendCToCounted(a, "def");
  CHECK(Text(a) == "abcdef");
  // Source and target are the same, so the length must be read before it is updated.
  AppendCounted(a, a);
  CHECK(Text(a) == "abcdefabcdef");
  CopyCountedString(b, a);
  CHECK(Text(b) == "abcdefabcdef");
}

TEST_CASE("comparison orders as unsigned bytes") {
  struct Row {
    const char* a;
    const char* b;
    int order;
  };
  // 0xE4 sorts after 'z' only when bytes compare as unsigned.
  const Row rows[] = {{"abc", "abd", -1}, {"abc", "abc", 0}, {"ab", "abc", -1},
                      {"b", "a", 1},      {"\xe4", "z", 1},  {"A", "a", -1}};
  for (const Row& row : rows) {
    CountedString a;
    CountedString b;
    CountedFromC(a, row.a);
    CountedFromC(b, row.b);
    CHECK(CompareCounted(a, b) == row.order);
  }
}

TEST_CASE("numbers round-trip and a text without digits leaves the target alone") {
  CountedString text;
  // Written as a difference because 2147483648 does not fit an int.
  NumberToCounted(-2147483647 - 1, text);
  CHECK(Text(text) == "-2147483648");
  std::int32_t value = 7;
  CHECK(CountedToNumber(text, &value) == 1);
  CHECK(value == INT32_MIN);

  CountedFromC(text, "none");
  value = 7;
  CHECK(CountedToNumber(text, &value) == 0);
  CHECK(value == 7);
  CountedFromC(text, "");
  // An empty text gives -1, apart from the 0 for a text without digits; neither writes to the
  // target.
  CHECK(CountedToNumber(text, &value) == -1);
  CHECK(value == 7);
}
