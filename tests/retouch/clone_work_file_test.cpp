// The cloning tool's full-size work file: its head is read and checked, and a file that no
// longer shows the picture, or lost its end, is refused.
#include <doctest/doctest.h>

#include <array>
#include <cstring>
#include <vector>

#include "retouch/clone_work_file.h"

using namespace vq;

namespace {

// The type of the value decides how many bytes are written, so a field of two bytes needs a
// std::uint16_t argument. The copy goes through memcpy, so any offset will do, but nothing checks
// that it fits.
template <class T>
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);  // the tests run little-endian
}

// Builds a head that passes every check unless an argument spoils it; bytes not set here stay
// zero. The picture size, 6.5 by 4.25, and the five development values 10 to 14 must agree with
// the picture the first test compares against.
std::vector<std::uint8_t> Head(std::uint16_t width, std::uint16_t height, std::int32_t rowBytes) {
  std::vector<std::uint8_t> bytes(kCloneWorkFileHeadBytes);
  Put<std::int32_t>(bytes, 0, 96);
  Put(bytes, 4, width);
  Put(bytes, 6, height);
  Put(bytes, 8, rowBytes);
  Put(bytes, 16, 0.0);
  Put(bytes, 32, 6.5);
  Put(bytes, 40, 4.25);
  for (int i = 0; i < 5; ++i) Put<std::int32_t>(bytes, 72 + 4 * i, 10 + i);
  return bytes;
}

}  // namespace

TEST_CASE("the work file's head is read, and a file is used only while it shows the picture") {
  const std::vector<std::uint8_t> bytes = Head(650, 425, 1952);
  const auto head = ReadCloneWorkFileHead(bytes);
  REQUIRE(head);
  CHECK(head->width == 650);
  CHECK(head->height == 425);
  CHECK(head->rowBytes == 1952);
  const CloneWorkFilePicture picture{6.5, 4.25, {10, 11, 12, 13, 14}};
  // The smallest size that holds the picture: 650 pixels take 1950 bytes, padded to rows of 1952,
  // so 96 + 1952 * 425 = 829696.
  const std::uint64_t whole = 96 + 1952ull * 425;
  CHECK(CloneWorkFileShows(*head, whole, picture));
  CHECK(CloneWorkFileShows(*head, whole + 5000, picture));  // the display image after the rows

  struct Row {
    const char* what;
    std::uint64_t size;
    CloneWorkFilePicture picture;
  };
  // Each row spoils one thing and leaves the rest matching, so a refusal can only come from that
  // one.
  const Row refused[] = {
      {"a file cut short", whole - 1, picture},
      {"another width", whole, {6.4, 4.25, picture.develop}},
      {"another height", whole, {6.5, 4.0, picture.develop}},
      {"another development", whole, {6.5, 4.25, {10, 11, 12, 13, 15}}},
  };
  for (const Row& row : refused) {
    CAPTURE(row.what);
    CHECK_FALSE(CloneWorkFileShows(*head, row.size, row.picture));
  }
}

TEST_CASE("heads that are short or not of a work file are refused") {
  std::vector<std::uint8_t> bytes = Head(10, 10, 32);
  CHECK_FALSE(ReadCloneWorkFileHead(std::span(bytes).first(95)));
  std::vector<std::uint8_t> otherSize = bytes;
  // The length is still right here; only the leading field differs from the 96 that Head writes.
  Put<std::int32_t>(otherSize, 0, 56);
  CHECK_FALSE(ReadCloneWorkFileHead(otherSize));
  CHECK_FALSE(ReadCloneWorkFileHead(Head(10, 10, 29)));  // rows narrower than 3 bytes a pixel
  CHECK_FALSE(ReadCloneWorkFileHead(Head(0, 10, 32)));
  CHECK(ReadCloneWorkFileHead(bytes));
}
