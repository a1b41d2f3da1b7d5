/*
 * Checks the two file streams, one reading from the file and one holding the whole file in memory,
 * through the interface they share. Tests write small files with known bytes, open a stream on
 * them and compare both the values read and the position left behind, since later reads depend on
 * it. Seeking, byte order, whole numbers, single bits and path parts are covered, and so is
 * telling an image file's kind from its first bytes. Calls on a closed stream must fail quietly.
 */
#include "core/file_stream.h"

#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "core/scratch_folder.h"

using namespace vq;

namespace {

std::string MakeFile(const test::ScratchFolder& folder, const std::string& name,
                     const std::vector<unsigned char>& bytes) {
  const std::string path = folder.File(name);
  test::WriteWholeFile(path, bytes);
  return path;
}

// Each byte equals its own offset, up to 255, so a value read back also tells where it was read.
std::vector<unsigned char> Counting(std::size_t size) {
  std::vector<unsigned char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i);
  return bytes;
}

}  // namespace

TEST_CASE_TEMPLATE("both streams clamp seeks to the last byte", Stream, FileStream,
                   WholeFileStream) {
  test::ScratchFolder folder;
  Stream stream(TextString(MakeFile(folder, "hundred.bin", Counting(100)).c_str()));
  CHECK(stream.SeekStream(0, SeekOrigin::Start) == -1);  // closed
  REQUIRE(stream.OpenStream("rb"));
  CHECK(stream.StreamSize() == 100);
  // The end is the last byte, not the place after it: offset 99 in a file of 100.
  CHECK(stream.SeekStream(0, SeekOrigin::End) == 99);
  CHECK(stream.SeekStream(500, SeekOrigin::Start) == 99);
  CHECK(stream.SeekStream(4, SeekOrigin::Start) == 4);
  // 4 - 10 falls before the start and is held at 0.
  CHECK(stream.SeekStream(-10, SeekOrigin::Current) == 0);
  CHECK(stream.SeekStream(7, static_cast<SeekOrigin>(9)) ==
        7);  // unknown origins count from the start
  CHECK(stream.StreamPosition() == 7);
  CHECK(stream.ReadStreamByte() == 7);

  // 12 34 read both ways.
  CHECK(stream.SeekStream(0x12, SeekOrigin::Start) == 0x12);
  // Offsets 0x12 and 0x13 hold those same values; Intel order takes the first as the low byte,
  // giving 0x1312. The next read goes on at 0x14 with the high byte first.
  CHECK(stream.ReadStreamU16(kByteOrderIntel) == 0x1312);
  CHECK(stream.ReadStreamU16(kByteOrderMotorola) == 0x1415);
  CHECK(stream.ReadStreamU32(kByteOrderMotorola) == 0x16171819u);
  CHECK(stream.SetStreamByteOrder(kByteOrderMotorola));
  // Without an argument, the read uses the order set on the stream.
  CHECK(stream.ReadStreamU16() == 0x1A1B);
  stream.CloseStream();
  CHECK(stream.ReadStreamU16() == 0);
  CHECK(stream.StreamSize() == 0);

  Stream empty(TextString(MakeFile(folder, "empty.bin", {}).c_str()));
  if (empty.OpenStream("rb")) {  // a whole-file stream refuses an empty file
    // An empty file has no last byte to stop at, so the seek fails.
    CHECK(empty.SeekStream(0, SeekOrigin::End) == -1);
    CHECK(empty.StreamPosition() == 0);
  }
}

TEST_CASE("byte order detection keeps the position") {
  test::ScratchFolder folder;
  FileStream stream(TextString(MakeFile(folder, "mm.tif", {0x4D, 0x4D, 0, 42, 1, 2}).c_str()));
  CHECK_FALSE(stream.SetStreamByteOrder(0));  // closed
  REQUIRE(stream.OpenStream("rb"));
  CHECK(stream.SeekStream(3, SeekOrigin::Start) == 3);
  // 0 asks the stream to find the order from the file's first bytes, here "MM". It has to look
  // back at the start and then return to offset 3.
  CHECK(stream.SetStreamByteOrder(0));
  CHECK(stream.StreamByteOrder() == kByteOrderMotorola);
  CHECK(stream.StreamPosition() == 3);

  FileStream other(TextString(MakeFile(folder, "xx.bin", {1, 2, 3}).c_str()));
  REQUIRE(other.OpenStream("rb"));
  // A value that is neither 0 nor a known order is refused, and the stream stays on Intel order.
  CHECK_FALSE(other.SetStreamByteOrder(0x1234));
  CHECK(other.StreamByteOrder() == kByteOrderIntel);
}

TEST_CASE("a whole-file stream delivers every byte") {
  test::ScratchFolder folder;
  WholeFileStream stream(TextString(MakeFile(folder, "ten.bin", Counting(10)).c_str()));
  REQUIRE(stream.OpenStream(nullptr));
  unsigned char bytes[16] = {};
  CHECK_FALSE(stream.StreamAtEnd());
  // Asking for more than is left gives a short count, not a failure.
  CHECK(stream.ReadStreamBytes(bytes, 16) == 10);
  CHECK(bytes[9] == 9);
  // True as soon as the last byte is taken, without a further read that fails.
  CHECK(stream.StreamAtEnd());
  CHECK(stream.ReadStreamBytes(bytes, 16) == 0);

  // Writing past the end extends the buffer; the written bytes read back.
  CHECK(stream.SeekStream(8, SeekOrigin::Start) == 8);
  CHECK(stream.WriteStreamBytes("abcd", 4) == 4);
  // Four bytes written at offset 8 of ten replace two and add two.
  CHECK(stream.StreamSize() == 12);
  CHECK(stream.SeekStream(8, SeekOrigin::Start) == 8);
  CHECK(stream.ReadStreamBytes(bytes, 4) == 4);
  CHECK(std::string(reinterpret_cast<char*>(bytes), 4) == "abcd");
  stream.CloseStream();
  CHECK(stream.ReadStreamBytes(bytes, 4) == 0);
  CHECK(stream.WriteStreamBytes("x", 1) == 0);

  WholeFileStream noPath;
  CHECK(noPath.OpenStream("rb"));  // opens empty
  CHECK(noPath.StreamSize() == 0);
  WholeFileStream missing(TextString(folder.File("missing.bin").c_str()));
  CHECK_FALSE(missing.OpenStream("rb"));
}

TEST_CASE("integers are scanned from the position") {
  test::ScratchFolder folder;
  const std::string text = "  12 -7.5 x";
  const std::vector<unsigned char> bytes(text.begin(), text.end());
  const std::string path = MakeFile(folder, "numbers.txt", bytes);
  FileStream file(TextString(path.c_str()));
  WholeFileStream whole(TextString(path.c_str()));
  // The cast gives both list items the same pointer type, which the braced list needs.
  for (FileStream* stream : {&file, static_cast<FileStream*>(&whole)}) {
    REQUIRE(stream->OpenStream("rb"));
    std::int32_t value = 0;
    CHECK(stream->ReadStreamInteger(&value) == 1);
    CHECK(value == 12);
    CHECK(stream->ReadStreamInteger(&value) == 1);
    // The fraction is cut off towards zero, so -7.5 gives -7.
    CHECK(value == -7);
  }
  // The whole-file stream steps over the fraction as well.
  std::int32_t value = 99;
  CHECK(whole.ReadStreamInteger(&value) == 0);
  CHECK(value == 99);
  // The text is 11 characters long and "-7.5" ends before offset 9. The failed scan at the "x"
  // leaves the position there and the value untouched.
  CHECK(whole.StreamPosition() == text.size() - 2);
  // A number at the very end of the buffer is read without running past it.
  WholeFileStream tail(TextString(MakeFile(folder, "tail.txt", {'4', '2'}).c_str()));
  REQUIRE(tail.OpenStream("rb"));
  CHECK(tail.ReadStreamInteger(&value) == 1);
  CHECK(value == 42);
  CHECK(tail.StreamAtEnd());
}

TEST_CASE("paths are split, and short paths do not open") {
  FileStream stream(TextString("C:\\Pics\\img.tif"));
  CHECK(stream.Folder().Equals("C:\\Pics\\"));
  CHECK(stream.Name().Equals("img"));
  CHECK(stream.Extension().Equals(".tif"));
  stream.SetPath(TextString("abcd"));
  // A path of four characters is too short to open, yet the stream keeps it.
  CHECK_FALSE(stream.OpenStream("rb"));
  CHECK(stream.FullPath().Equals("abcd"));
  stream.Reset();
  CHECK(stream.FullPath().Length() == -1);
}

TEST_CASE("reading bits") {
  test::ScratchFolder folder;
  FileStream stream(TextString(MakeFile(folder, "bits.bin", {0xA5, 0x3C}).c_str()));
  REQUIRE(stream.OpenStream("rb"));
  std::uint32_t accumulator = 0;
  // The position counts the bits already used in the current byte, so 8 means that the next
  // request must fetch a new one.
  std::int32_t position = 8;  // read a byte before taking bits
  // A request for no bits must not fetch a byte, even though the current one is used up.
  stream.ReadStreamBits(&accumulator, &position, 0);
  CHECK(position == 8);
  stream.ReadStreamBits(&accumulator, &position, 3);
  // The bits just taken sit above the low eight of the accumulator. 0xA5 is 10100101, so its top
  // three are 101.
  CHECK(((accumulator >> 8) & 0x7) == 0x5);  // top three bits of 0xA5
  CHECK(position == 3);
  stream.ReadStreamBits(&accumulator, &position, 9);
  // The next nine bits: the five low bits of 0xA5, then the top four of 0x3C.
  CHECK(((accumulator >> 8) & 0x1FF) == ((0xA5 & 0x1F) << 4 | 0x3));
  // The nine bits used five of the first byte and four of the second.
  CHECK(position == 4);
}

TEST_CASE("file kinds from the first bytes") {
  test::ScratchFolder folder;
  struct Case {
    std::vector<unsigned char> bytes;
    ImageFileKind kind;
  };
  // The table sets near misses beside matches: 32 bytes of 0xFF are one kind and 31 are none, the
  // JPEG marker is known in either byte order, and "IM" mixes the two byte-order marks.
  const Case cases[] = {
      {{'I', 'I', 0x1A, 0, 0}, ImageFileKind::RawContainer},
      {{'M', 'M', 0, 0x1A}, ImageFileKind::RawContainer},
      {{'I', 'I', 42, 0}, ImageFileKind::Tiff},
      {{0xFF, 0xD8, 0xFF}, ImageFileKind::Jpeg},
      {{0xD8, 0xFF}, ImageFileKind::Jpeg},
      {std::vector<unsigned char>(32, 0xFF), ImageFileKind::PhotoCd},
      {std::vector<unsigned char>(31, 0xFF), ImageFileKind::Unknown},
      {{'I', 'M'}, ImageFileKind::Unknown},
  };
  int n = 0;
  for (const Case& c : cases) {
    CAPTURE(n);
    FileStream stream(
        TextString(MakeFile(folder, "kind" + std::to_string(n++) + ".bin", c.bytes).c_str()));
    // The stream is handed over closed, and detection has to open it and close it again.
    CHECK(DetectImageFileKind(stream) == c.kind);
    CHECK_FALSE(stream.IsOpen());
  }
  FileStream missing(TextString(folder.File("none.bin").c_str()));
  CHECK(DetectImageFileKind(missing) == ImageFileKind::Unknown);
}
