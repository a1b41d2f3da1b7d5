/*
 * Builds icon images in memory and checks how their bitmap headers are parsed and how a group of
 * them is laid out as an icon file. MakeImage produces the bytes, ParseIconImage fills in sizes
 * and offsets, and IconFileBytes joins the parsed images. The Put and Get helpers work byte by
 * byte in little-endian order, so they depend on neither alignment nor host byte order.
 */
#include "core/icon_file.h"

#include <doctest/doctest.h>

using namespace vq;

namespace {

void Put32(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t Get32(const std::vector<std::uint8_t>& d, std::size_t at) {
  // The top byte is widened to unsigned before the shift; as a plain int, a value of 0x80 or more
  // would run into the sign bit.
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | std::uint32_t(d[at + 3]) << 24;
}
std::uint16_t Get16(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8);
}

// An icon image as a resource holds it: header, colour table, colour rows, mask rows.
IconImage MakeImage(int size, int bitCount, std::size_t tableBytes) {
  // Bitmap rows are padded to whole 32-bit words: 16 pixels at 4 bits take 8 bytes, and the 16
  // mask bits take 4.
  const std::size_t colourRow = (std::size_t(bitCount) * size + 31) / 32 * 4;
  const std::size_t maskRow = (std::size_t(size) + 31) / 32 * 4;
  IconImage image;
  // The 0xAB filler makes image bytes easy to recognise in the finished file.
  image.data.assign(40 + tableBytes + (colourRow + maskRow) * size, 0xAB);
  Put32(image.data, 0, 40);
  Put32(image.data, 4, size);
  // The height in an icon's header counts the colour rows and the mask rows together, hence twice
  // the size.
  Put32(image.data, 8, 2 * size);
  image.data[12] = 1;
  image.data[13] = 0;
  image.data[14] = static_cast<std::uint8_t>(bitCount);
  image.data[15] = 0;
  Put32(image.data, 16, 0);
  Put32(image.data, 20, 1234);  // image size as the resource compiler leaves it
  Put32(image.data, 32, 0);
  return image;
}

}  // namespace

TEST_CASE("icon images are parsed from their bitmap header") {
  IconImage image = MakeImage(16, 4, 64);
  REQUIRE(ParseIconImage(image));
  CHECK(image.width == 16);
  CHECK(image.height == 16);
  CHECK(image.colourBits == 4);
  CHECK(image.colourOffset == 40 + 64);
  // The colour rows start at 104 and take 8 * 16 = 128 bytes, so the mask starts at 232.
  CHECK(image.maskOffset == 40 + 64 + 8 * 16);

  IconImage trueColour = MakeImage(32, 32, 0);
  REQUIRE(ParseIconImage(trueColour));
  CHECK(trueColour.colourOffset == 40);

  IconImage counted = MakeImage(16, 8, 16 * 4);
  // Without this count an 8-bit image would have a table of 256 entries, 1024 bytes; with it the
  // table is 16 * 4 = 64 bytes.
  Put32(counted.data, 32, 16);  // colours used
  REQUIRE(ParseIconImage(counted));
  CHECK(counted.colourOffset == 40 + 64);

  IconImage truncated = MakeImage(16, 4, 64);
  // A single missing byte leaves the last mask row incomplete, which is enough to fail.
  truncated.data.resize(truncated.data.size() - 1);
  CHECK_FALSE(ParseIconImage(truncated));
  IconImage tiny;
  // Shorter than the 40-byte header, so no field may be relied on.
  tiny.data.resize(12);
  CHECK_FALSE(ParseIconImage(tiny));
  CHECK(IconImageBits(tiny.data) == 0);
}

TEST_CASE("an icon file holds a header, its entries and the images in order") {
  IconGroup group = {MakeImage(16, 4, 64), MakeImage(32, 8, 1024)};
  for (IconImage& image : group) REQUIRE(ParseIconImage(image));
  const std::vector<std::uint8_t> file = IconFileBytes(group);
  const std::size_t first = group[0].data.size();
  const std::size_t second = group[1].data.size();
  // Six bytes of header and two entries of 16 bytes make 38, which is where the first image
  // starts.
  REQUIRE(file.size() == 6 + 2 * 16 + first + second);
  CHECK(Get16(file, 0) == 0);
  CHECK(Get16(file, 2) == 1);
  CHECK(Get16(file, 4) == 2);
  // First entry: 16 x 16, 16 colours, 1 plane, 4 bits, its size and offset 38.
  CHECK(file[6] == 16);
  CHECK(file[7] == 16);
  CHECK(file[8] == 16);
  CHECK(file[9] == 0);
  CHECK(Get16(file, 10) == 1);
  CHECK(Get16(file, 12) == 4);
  CHECK(Get32(file, 14) == first);
  CHECK(Get32(file, 18) == 38);
  // Second entry: 256 colours or more count 0, placed right after the first image.
  CHECK(file[22] == 32);
  // The colour count is a single byte and cannot hold 256.
  CHECK(file[24] == 0);
  CHECK(Get32(file, 34) == 38 + first);
  // Image bytes follow with the header's image-size field cleared; memory keeps it.
  CHECK(Get32(file, 38) == 40);
  CHECK(Get32(file, 38 + 20) == 0);
  CHECK(Get32(file, 38 + first + 20) == 0);
  CHECK(Get32(group[0].data, 20) == 1234);
  CHECK(file[38 + 40] == 0xAB);

  // One image without data makes the whole result empty, so a partial file is never returned.
  group.push_back(IconImage{});
  CHECK(IconFileBytes(group).empty());
}
