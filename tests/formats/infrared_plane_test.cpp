/*
 * Builds small TIFFs with the fixture, opens them through the reader factory, and looks for the
 * infrared plane using only the reader's EXIF tags and the file size. Open puts each variant at
 * one temp path, so a later call overwrites the file of an earlier one.
 */
#include "formats/infrared_plane.h"

#include <doctest/doctest.h>

#include <filesystem>

#include "formats/image_reader_factory.h"
#include "formats/infrared_tiff_fixture.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

struct Opened {
  std::unique_ptr<ImageReader> reader;
  ImageInfo info;
  std::uint64_t size = 0;
};

Opened Open(const testing::InfraredTiff& tiff) {
  const fs::path path = fs::temp_directory_path() / "infrared_plane.tif";
  testing::WriteInfraredTiff(path, tiff);
  Opened o;
  // The size comes from the finished file, since the plane's bounds are judged against it.
  o.size = fs::file_size(path);
  o.reader = OpenImageFile(path).ValueOr(nullptr);
  REQUIRE(o.reader != nullptr);
  REQUIRE(o.reader->ReadInfo(o.info) == Status::Ok());
  return o;
}

TEST_CASE("a scan file's infrared plane is found by its tags and must lie inside the file") {
  testing::InfraredTiff tiff;
  tiff.width = 5;
  tiff.height = 4;
  tiff.rgb.assign(5 * 4 * 3, 100);
  tiff.infrared.assign(5 * 4, 40000);
  {
    const Opened o = Open(tiff);
    CHECK(o.info.width == 5);
    CHECK(o.info.planes == 3);  // the picture reads as ever
    const std::optional<InfraredPlane> plane = ReadInfraredPlane(o.reader->Exif(), o.size);
    REQUIRE(plane.has_value());
    CHECK(plane->columns == 5);
    CHECK(plane->rows == 4);
    CHECK(plane->offset == o.size - 5 * 4 * 2);  // the plane ends the file
  }
  // The plane takes 5 * 4 * 2 = 40 bytes, so starting two bytes late it would end two bytes past
  // the file.
  tiff.planeOffsetShift = 2;  // one sample would lie beyond the end
  CHECK_FALSE(ReadInfraredPlane(Open(tiff).reader->Exif(), Open(tiff).size).has_value());
  tiff.planeOffsetShift = 0;
  tiff.planeTags = false;
  CHECK_FALSE(ReadInfraredPlane(Open(tiff).reader->Exif(), Open(tiff).size).has_value());
}

}  // namespace
}  // namespace vq
