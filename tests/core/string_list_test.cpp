#include "core/string_list.h"

#include <doctest/doctest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/four_cc.h"
#include "core/in_place_text.h"
#include "core/locked_flag.h"
#include "core/plain_text.h"
#include "core/sleep.h"

using namespace vq;

namespace {

std::vector<std::string> Texts(const StringList* list) {
  std::vector<std::string> texts;
  for (; list != nullptr; list = list->next) texts.emplace_back(list->text);
  return texts;
}

StringListPtr ListOf(std::initializer_list<const char*> texts) {
  StringList* head = nullptr;
  for (const char* text : texts) head = AppendStringListNode(head, text);
  return StringListPtr(head);
}

}  // namespace

TEST_CASE("four-character codes keep text order in memory") {
  struct Case {
    const char* text;
    const char bytes[4];
  };
  for (const Case& c : {Case{"", {' ', ' ', ' ', ' '}}, Case{"ab", {'a', 'b', ' ', ' '}},
                        Case{"Frames", {'F', 'r', 'a', 'm'}}, Case{"DPOS", {'D', 'P', 'O', 'S'}}}) {
    CAPTURE(c.text);
    const FourCC code = MakeFourCC(c.text);
    CHECK(std::memcmp(&code, c.bytes, 4) == 0);
  }
  CHECK(MakeFourCC(nullptr) == MakeFourCC("    "));
  static_assert(MakeFourCC("STR#") == 0x23525453u);
}

TEST_CASE("string lists") {
  StringList* head = nullptr;
  std::int16_t position = 77;
  CHECK_FALSE(FindInStringList("a", head, &position));
  CHECK(position == 77);

  head = AppendStringListNode(head, "beta");
  head = PushStringListNode(head, "alpha");
  head = AppendStringListNode(head, "gamma");
  StringListPtr list(head);
  CHECK(Texts(list.get()) == std::vector<std::string>{"alpha", "beta", "gamma"});
  CHECK(FindInStringList("gamma", list.get(), &position));
  CHECK(position == 3);
  CHECK_FALSE(FindInStringList("Gamma", list.get()));
  CHECK(FindPrefixInStringList("betamax", list.get(), &position));
  CHECK(position == 2);
  CHECK_FALSE(FindPrefixInStringList("bet", list.get()));

  char text[256];
  CHECK(GetStringListEntry(1, text, list.get()));
  CHECK(std::string(text) == "alpha");
  CHECK_FALSE(GetStringListEntry(4, text, list.get()));
  CHECK(text[0] == '\0');
  CHECK_FALSE(GetStringListEntry(0, text, list.get()));

  StringListPtr stranger = ListOf({"beta"});
  head = list.release();
  RemoveStringListNode(&head, stranger.get());
  CHECK(Texts(head).size() == 3);
  RemoveStringListNode(&head, head->next);
  CHECK(Texts(head) == std::vector<std::string>{"alpha", "gamma"});
  RemoveStringListNode(&head, head);
  CHECK(Texts(head) == std::vector<std::string>{"gamma"});
  FreeStringList(&head);
  CHECK(head == nullptr);

  // Long texts are cut to 255 characters.
  const std::string longText(300, 'L');
  StringListPtr cut(PushStringListNode(nullptr, longText.c_str()));
  CHECK(std::string(cut->text) == std::string(255, 'L'));
}

TEST_CASE("the union of two lists lists first appearances in reverse") {
  StringListPtr a = ListOf({"a", "b"});
  StringListPtr b = ListOf({"b", "c"});
  StringListPtr both(UnionStringLists(a.get(), b.get()));
  CHECK(Texts(both.get()) == std::vector<std::string>{"c", "b", "a"});
  CHECK(Texts(a.get()) == std::vector<std::string>{"a", "b"});
  CHECK(UnionStringLists(nullptr, nullptr) == nullptr);
}

TEST_CASE("name and path pairs") {
  NamePairList* head = nullptr;
  head = AppendNamePair(head, "C:\\Pics\\Holiday.JPG");
  head = PushNamePair(head, "D:\\scan.tif", "Scan");
  NamePairListPtr list(head);
  char text[260];
  CHECK(FindPathByFileName("holiday.jpg", text, list.get()));
  CHECK(std::string(text) == "C:\\Pics\\Holiday.JPG");
  CHECK(FindNameByFileName("SCAN.TIF", text, list.get()) == 1);
  CHECK(std::string(text) == "Scan");
  CHECK(FindNameByFileName("pics", text, list.get()) == 0);
  CHECK(text[0] == '\0');
  CHECK_FALSE(FindPathByFileName("Holiday", text, list.get()));
  CHECK(GetNthNameNode(2, text, list.get()));
  CHECK(text[0] == '\0');
  CHECK(GetNthNamePairPath(1, text, list.get()));
  CHECK(std::string(text) == "D:\\scan.tif");
  CHECK_FALSE(GetNthNamePairPath(3, text, list.get()));
  CHECK(FindInNamePairList("c:\\pics\\holiday.jpg", list.get()) == 2);
  CHECK(FindInNamePairList("holiday.jpg", list.get()) == 0);
}

TEST_CASE("plain text queries change only ASCII letters and blanks") {
  CHECK(EqualIgnoringCase("Profile.ICC", "profile.icc"));
  CHECK_FALSE(EqualIgnoringCase("profile.icc", "profile.ic"));
  CHECK_FALSE(EqualIgnoringCase("\xc9t\xe9", "\xe9t\xe9"));  // other bytes compare as they are
  CHECK_FALSE(EqualIgnoringCase("a[", "A{"));
  CHECK(LowerCaseAscii("QZProf \xc9.ITP") == "qzprof \xc9.itp");
  CHECK(WithoutTrailingBlanks("Maker  ") == "Maker");
  CHECK(WithoutTrailingBlanks(" a b ") == " a b");
  CHECK(WithoutTrailingBlanks("   ").empty());
}

TEST_CASE("long lines break at their last blank within the width, every letter kept") {
  struct Case {
    const char* text;
    const char* broken;
  };
  const Case cases[] = {
      {"a short", "a short"},
      {"aaa bbb ccc ddd", "aaa bbb\nccc ddd"},
      {"aaa bbb\nccc ddd eee", "aaa bbb\nccc ddd\neee"},  // its own breaks start a line
      {"abcdefghijk lm", "abcdefghijk\nlm"},              // a longer word stays whole
      {"exactly7", "exactly7"},
      {"no file was changed", "no file\nwas\nchanged"},
  };
  for (const Case& c : cases) {
    CAPTURE(c.text);
    CHECK(BreakLongLines(c.text, 7) == c.broken);
  }
}

TEST_CASE("in-place text edits") {
  char text[] = "abc xyz\xe9  ";
  UpperCaseInPlace(text);
  CHECK(std::string(text) == "ABC XYZ\xe9  ");
  TrimTrailingBlanks(text);
  CHECK(std::string(text) == "ABC XYZ\xe9");
  ReplaceChar(text, ' ', '_');
  CHECK(std::string(text) == "ABC_XYZ\xe9");

  unsigned char counted[256] = {6, 'a', '.', 'b', '.', ' ', ' ', 'z'};
  UpperCaseCounted(counted);
  ReplaceCharCounted(counted, '.', '-');
  TrimTrailingBlanksCounted(counted);
  CHECK(counted[0] == 4);
  CHECK(std::string(reinterpret_cast<char*>(counted + 1), 4) == "A-B-");
  CHECK(counted[7] == 'z');  // beyond the length: untouched

  char hex[2];
  CHECK(ByteToHex(255, hex));
  CHECK(std::string(hex, 2) == "FF");
  CHECK(ByteToHex(0x0A, hex));
  CHECK(std::string(hex, 2) == "0A");
  CHECK_FALSE(ByteToHex(256, hex));
  CHECK((hex[0] == 0 && hex[1] == 0));

  const unsigned char buffer[] = {1, 2, 3, 4, 5};
  const unsigned char tail[] = {4, 5};
  const unsigned char over[] = {5, 6};
  CHECK(FindBytes(buffer, 5, tail, 2) == buffer + 3);
  CHECK(FindBytes(buffer, 5, over, 2) == nullptr);
  unsigned char bytes[] = {0x00, 0xF0};
  ComplementBytes(bytes, 2);
  CHECK((bytes[0] == 0xFF && bytes[1] == 0x0F));
}

TEST_CASE("a locked flag is a latch shared between threads") {
  LockedFlag latch;
  InitLockedFlag(latch);
  CHECK_FALSE(GetLockedFlag(latch));
  std::thread worker([&latch] { SetLockedFlag(latch); });
  worker.join();
  CHECK(GetLockedFlag(latch));
  InitLockedFlag(latch);
  CHECK_FALSE(GetLockedFlag(latch));
}

TEST_CASE("ticks are sixtieths of a second in whole milliseconds") {
  CHECK(TicksToMilliseconds(60) == 1000);
  CHECK(TicksToMilliseconds(1) == 16);
  CHECK(TicksToMilliseconds(0) == 0);
}
