#include "host/image_field_maps.h"

#include <doctest/doctest.h>

#include <vector>

#include "core/scratch_folder.h"
#include "formats/image_writer.h"

using namespace vq;

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

}  // namespace

TEST_CASE("IPTC datasets are read by record and dataset, as far as the block reaches") {
  IptcFieldMap map;
  // A caption and an object name.
  CHECK(map.LoadFromBlock(
      Bytes({0x1C, 2, 0x78, 0, 5, 'H', 'e', 'l', 'l', 'o', 0x1C, 2, 5, 0, 3, 'S', 'k', 'y'})));
  CHECK(map.Size() == 2);
  CHECK(map.Get(0x0278) == "Hello");
  CHECK(map.Get(0x0205) == "Sky");
  CHECK(map.Get(0x0250).empty());  // a missing key reads empty

  // An extended length: two bytes of length follow the marked length word.
  std::vector<std::uint8_t> extended = Bytes({0x1C, 2, 0x78, 0x80, 0x02, 0x00, 0x10});
  for (int i = 0; i < 16; ++i) extended.push_back(static_cast<std::uint8_t>('a' + i));
  CHECK(map.LoadFromBlock(extended));
  CHECK(map.Get(0x0278) == "abcdefghijklmnop");

  // Ending right after a length word stores nothing for that dataset.
  CHECK(map.LoadFromBlock(Bytes({0x1C, 2, 0x78, 0, 2, 'H', 'i', 0x1C, 2, 5, 0, 3})));
  CHECK(map.Size() == 1);
  CHECK(map.Get(0x0278) == "Hi");
  // Data longer than the block is cut where the block ends.
  CHECK(map.LoadFromBlock(Bytes({0x1C, 2, 0x78, 0, 9, 'H', 'i'})));
  CHECK(map.Get(0x0278) == "Hi");

  CHECK_FALSE(map.LoadFromBlock(Bytes({0x1B, 2, 0x78, 0, 1, 'x'})));
  CHECK(map.Size() == 0);

  // The later of two datasets with the same key stays.
  CHECK(map.LoadFromBlock(Bytes({0x1C, 2, 5, 0, 1, 'a', 0x1C, 2, 5, 0, 1, 'b'})));
  CHECK(map.Get(0x0205) == "b");
}

TEST_CASE("the EXIF map holds only the fields the file has") {
  ExifFieldMap map;
  CHECK_FALSE(map.LoadFromFile(""));
  CHECK_FALSE(map.LoadFromFile("no such file.jpg"));
  CHECK(map.Size() == 0);
}

TEST_CASE("the IPTC map of a file holds the datasets written into it") {
  test::ScratchFolder folder;
  const std::string path = folder.File("captioned.jpg");
  OutputImage image;
  image.width = 2;
  image.height = 2;
  image.iptc = Bytes({0x1C, 2, 0x78, 0, 3, 'S', 'e', 'a', 0x1C, 2, 25, 0, 1, 'k'});
  const std::vector<std::uint8_t> pixels(image.RowBytes() * image.height, 90);
  MemoryRowSource rows(pixels, image.RowBytes());
  REQUIRE(MakeJpegWriter(JpegWriteOptions{})->Write(path, image, rows) == Status::Ok());
  IptcFieldMap map;
  REQUIRE(map.LoadFromFile(path));
  CHECK(map.Get(0x0278) == "Sea");
  CHECK(map.Get(0x0219) == "k");
  CHECK_FALSE(map.LoadFromFile(folder.File("none.jpg")));
}
