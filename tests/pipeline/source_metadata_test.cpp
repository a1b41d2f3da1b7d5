// The source's tags carried into a written image: the picture's own tags stay, the source
// file's layout goes, and the orientation and pixel size are those of the written pixels.
#include <doctest/doctest.h>

#include <cstdint>
#include <cstring>
#include <span>

#include "pipeline/source_metadata.h"

using namespace vq;

namespace {

template <typename T>
std::span<const std::uint8_t> Bytes(const T& value) {
  return {reinterpret_cast<const std::uint8_t*>(&value), sizeof value};
}

}  // namespace

TEST_CASE("the output's tags describe the written pixels") {
  ExifMetadata source;
  const std::uint16_t rotated = 6;
  const std::uint32_t sourceWidth = 4000;
  const std::uint32_t stripOffset = 1234;
  REQUIRE(source.AddExifTag(ExifDirectory::Main, kOrientationTag, TiffFieldType::Short, 1,
                            Bytes(rotated)));
  REQUIRE(source.AddExifTag(ExifDirectory::Main, 256, TiffFieldType::Long, 1, Bytes(sourceWidth)));
  REQUIRE(source.AddExifTag(ExifDirectory::Main, 273, TiffFieldType::Long, 1, Bytes(stripOffset)));
  REQUIRE(source.SetStringTag(271, "Maker"));
  REQUIRE(
      source.AddExifTag(ExifDirectory::Exif, 40962, TiffFieldType::Long, 1, Bytes(sourceWidth)));
  const char date[] = "2020:01:02 03:04:05";
  REQUIRE(source.AddExifTag(ExifDirectory::Exif, 36867, TiffFieldType::Ascii, sizeof date,
                            std::span(reinterpret_cast<const std::uint8_t*>(date), sizeof date)));
  const std::uint16_t latitudeRef = 'N';
  REQUIRE(source.AddExifTag(ExifDirectory::Gps, 1, TiffFieldType::Ascii, 2,
                            std::span(reinterpret_cast<const std::uint8_t*>(&latitudeRef), 2)));

  const ExifMetadata output = OutputExifOf(source, 300, 200);
  CHECK(output.Number(ExifDirectory::Main, kOrientationTag) == 1.0);
  CHECK(output.Text(ExifDirectory::Main, 271) == "Maker");
  CHECK_FALSE(output.Has(ExifDirectory::Main, 256));
  CHECK_FALSE(output.Has(ExifDirectory::Main, 273));
  CHECK(output.Number(ExifDirectory::Exif, 40962) == 300.0);
  CHECK_FALSE(output.Has(ExifDirectory::Exif, 40963));  // not in the source, not made up
  CHECK(output.Text(ExifDirectory::Exif, 36867) == date);
  CHECK(output.Has(ExifDirectory::Gps, 1));

  // Without an orientation in the source none is added.
  ExifMetadata plain;
  REQUIRE(plain.SetStringTag(271, "Maker"));
  CHECK_FALSE(OutputExifOf(plain, 1, 1).Has(ExifDirectory::Main, kOrientationTag));
}
