/*
 * Checks the growable byte buffer and the text string, and the number parsing and path splitting
 * that the string offers. The buffer tests follow size, capacity and block address through growth,
 * insertion and erasure, including calls on an empty buffer. The string tests keep an unset string
 * apart from an empty one and try indexes outside the text. Much of this pins down results at the
 * edges, which callers may lean on.
 */
#include "core/byte_buffer.h"

#include <doctest/doctest.h>

#include <cstring>
#include <string>

#include "core/text_string.h"

using namespace vq;

namespace {

std::string Contents(const ByteBuffer& buffer) {
  // The empty case is answered first, so the buffer's pointer is not used when there are no bytes
  // behind it.
  return buffer.IsEmpty()
             ? std::string()
             : std::string(reinterpret_cast<const char*>(buffer.Bytes()), buffer.Size());
}

}  // namespace

TEST_CASE("a buffer grows in steps of 1,024 and keeps its bytes") {
  ByteBuffer buffer;
  CHECK(buffer.Size() == 0);
  CHECK_FALSE(buffer.Grow(0));
  REQUIRE(buffer.Grow(1));
  CHECK(buffer.Size() == 1);
  CHECK(buffer.Capacity() == 1024);
  buffer.Data()[0] = 0x5A;
  const unsigned char* block = buffer.Bytes();
  REQUIRE(buffer.Grow(1023));
  // 1 + 1,023 bytes fill the first 1,024 exactly, so the block must not have moved.
  CHECK(buffer.Bytes() == block);
  REQUIRE(buffer.Grow(1024));
  CHECK(buffer.Capacity() == 2048);
  CHECK(buffer.Bytes()[0] == 0x5A);
  // Bytes gained by growing read as zero.
  CHECK(buffer.Bytes()[2047] == 0);
  // A long run of appends stays on multiples of 1,024 and ends with every byte in place.
  for (int i = 0; i < 3000; ++i) REQUIRE(buffer.InsertOrAppend(-1, "xyz", 3));
  // 1 + 1,023 + 1,024 makes 2,048, and 3,000 appends of three bytes add 9,000. Position -1 means
  // the end.
  CHECK(buffer.Size() == 2048 + 9000);
  CHECK(buffer.Capacity() % 1024 == 0);
  // The result counts from the start of the buffer, not from the offset where the search began.
  CHECK(buffer.Find("xyzxyz", 6, 2048) == 2048);
}

TEST_CASE("insert, erase and find") {
  ByteBuffer buffer;
  CHECK_FALSE(buffer.Assign("a", 0));
  REQUIRE(buffer.Insert("abc", 3, 99));  // an empty buffer is assigned
  REQUIRE(buffer.Insert("XY", 2, 1));
  CHECK(Contents(buffer) == "aXYbc");
  REQUIRE(buffer.Insert("!", 1, 5));
  CHECK(Contents(buffer) == "aXYbc!");
  // The source lies in the part that the insertion shifts, so its bytes have to be the ones from
  // before the move: "XY" and not whatever ends up there.
  REQUIRE(buffer.Insert(buffer.Bytes() + 1, 2, 0));  // from its own bytes
  CHECK(Contents(buffer) == "XYaXYbc!");

  struct Case {
    const char* start;
    std::uint64_t from, to;
    bool result;
    const char* left;
  };
  // Both ends of the range are included, so 1 to 1 removes one byte. An end past the last byte is
  // cut back, while a reversed range or a start past the end is refused and changes nothing.
  for (const Case& c : {Case{"12345", 2, 100, true, "12"}, Case{"123", 1, 1, true, "13"},
                        Case{"123", 2, 1, false, "123"}, Case{"123", 3, 3, false, "123"}}) {
    REQUIRE(buffer.Assign(c.start, std::strlen(c.start)));
    CHECK(buffer.Erase(c.from, c.to) == c.result);
    CHECK(Contents(buffer) == c.left);
  }

  REQUIRE(buffer.Assign("abcdefgh", 8));
  CHECK(buffer.Find("efgh", 4, 0) == 4);
  CHECK(buffer.Find("efgh", 4, 5) == -1);
  // The last byte matches the "h", but the search must not run on past the end for the "i".
  CHECK(buffer.Find("hi", 2, 0) == -1);
  CHECK(buffer.Find("a", 0, 0) == -1);

  ByteBuffer other;
  CHECK_FALSE(buffer.InsertBuffer(0, other));
  REQUIRE(other.CopyFrom(buffer));
  REQUIRE(buffer.InsertBuffer(-1, other));
  CHECK(Contents(buffer) == "abcdefghabcdefgh");
}

TEST_CASE("data and pointers of an empty buffer") {
  ByteBuffer buffer;
  // Asking an empty buffer for its data makes it one zero byte long, so the pointer can be used.
  unsigned char* data = buffer.Data();
  REQUIRE(data != nullptr);
  CHECK(buffer.Size() == 1);
  CHECK(data[0] == 0);
  // Index 4 needs five bytes; the buffer grows to six, one more than that.
  unsigned char* at = buffer.PointerAt(4);
  REQUIRE(at != nullptr);
  CHECK(buffer.Size() == 6);
  CHECK(at == buffer.Data() + 4);
  REQUIRE(buffer.Reallocate(3));
  CHECK(Contents(buffer) == std::string(3, '\0'));
  buffer.Free();
  CHECK(buffer.IsEmpty());
}

TEST_CASE("text strings") {
  // An unset string has no text at all: its length is -1, its pointer is null, and it does not
  // even equal itself.
  TextString unset;
  CHECK(unset.Length() == -1);
  CHECK(unset.CStr() == nullptr);
  CHECK_FALSE(unset.EqualsString(unset));
  CHECK(unset.NotEquals(unset));
  CHECK(unset.Left(2) == nullptr);
  CHECK(unset.ToUpper() == 0);
  CHECK(unset.ToNumber() == 0);

  TextString text("ab");
  text.Append("cd");
  CHECK(std::string(text.CStr()) == "abcd");
  CHECK(text.Length() == 4);
  text.AppendChar('e');
  text.SetCharAt(0, 'A');
  // An index past the end appends: '!' lands at 5, right after the five characters, and not at 9.
  // A negative index is ignored.
  text.SetCharAt(9, '!');
  text.SetCharAt(-1, '?');
  CHECK(text.Equals("Abcde!"));
  CHECK(text.At(5) == '!');
  // Reading outside the text gives 0 on either side.
  CHECK(text.At(6) == 0);
  CHECK(text.At(-1) == 0);
  CHECK(text.ToUpper() == 6);
  CHECK(text.Equals("ABCDE!"));
  CHECK(text.FindChar('C', 1) == 2);
  CHECK(text.FindChar('A', 1) == -1);
  CHECK(text.FindChar('A', 6) == -1);
  CHECK(text.FindLast('!') == 5);

  TextString a("a");
  // The cast is needed where char is signed, since 0xE9 does not fit it.
  const char accented[] = {'a', static_cast<char>(0xE9), 0};
  CHECK_FALSE(a.Equals(accented));
  TextString copy(a);
  CHECK(copy.EqualsString(a));
  copy = unset;
  CHECK(copy.Length() == -1);

  TextString abc("abc");
  CHECK(std::string(abc.Right(10)) == "abc");
  // Mid takes the first and the last index, both included. Had the second been a count, Mid(2, 1)
  // would give "c" and not an empty text.
  CHECK(std::string(abc.Mid(1, 1)) == "b");
  CHECK(std::string(abc.Mid(-3, 9)) == "abc");
  CHECK(std::string(abc.Mid(2, 1)).empty());
  CHECK(std::string(abc.Left(0)).empty());
  CHECK(std::string(abc.Left(2)) == "ab");

  TextString number;
  number.SetNumber(-42);
  CHECK(number.Equals("-42"));
  // Formatting cuts at 511 characters rather than overflow.
  TextString formatted;
  // 800 characters are asked for, and 511 are kept.
  formatted.Format("%s%s", std::string(400, 'x').c_str(), std::string(400, 'y').c_str());
  CHECK(formatted.Length() == 511);
  char* filled = formatted.Resize(4);
  REQUIRE(filled != nullptr);
  // Resizing to fewer characters than the text has does not shorten it.
  CHECK(formatted.Length() == 511);
}

TEST_CASE("text to number") {
  struct Case {
    const char* text;
    double value;
    std::int64_t integer;
  };
  // A minus after the first digits still negates, so "12-3" is -123, but a second minus or a
  // second point ends the number: "-1-2" is -1 and "1.2.3" is 1.2. The integer is cut towards
  // zero, so -2.9 gives -2.
  for (const Case& c : {Case{"12.5", 12.5, 12}, Case{"-3", -3, -3}, Case{"7x", 7, 7},
                        Case{"12-3", -123, -123}, Case{"-2.9", -2.9, -2}, Case{"", 0, 0},
                        Case{"1.2.3", 1.2, 1}, Case{"-1-2", -1, -1}, Case{"+.5", 0.5, 0}}) {
    CAPTURE(c.text);
    TextString text(c.text);
    CHECK(text.ToNumber() == doctest::Approx(c.value));
    CHECK(text.ToInteger() == c.integer);
  }
}

TEST_CASE("splitting a path") {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
  };
  // A dot inside a folder name starts no extension, and neither does one that opens the file name.
  for (const Case& c :
       {Case{"C:\\Pics\\img.tif", "C:\\Pics\\", "img", ".tif"}, Case{"name", "", "name", ""},
        Case{".profile", "", ".profile", ""}, Case{"file.txt", "", "file", ".txt"},
        Case{"C:\\a.b\\file", "C:\\a.b\\", "file", ""}}) {
    CAPTURE(c.path);
    TextString folder, name, extension;
    TextString(c.path).SplitPath(&folder, &name, &extension);
    CHECK(folder.Equals(c.folder));
    CHECK(name.Equals(c.name));
    CHECK(extension.Equals(c.extension));
  }
  // Each output may be null when the caller does not want that part.
  TextString("C:\\x.y").SplitPath(nullptr, nullptr, nullptr);
}
