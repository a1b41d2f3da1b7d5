// What the current source file carries beside its pixels: its image resources, its clipping
// paths moved onto a crop, and the gamma its scanner recorded.
#include <doctest/doctest.h>
#include <tiffio.h>

#include <cmath>
#include <vector>

#include "core/scratch_folder.h"
#include "pipeline/cropped_path.h"
#include "pipeline/source_image.h"

namespace vq {
namespace {

constexpr std::uint16_t kPathResource = 2000;

void Put32(std::vector<std::uint8_t>* out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out->push_back(static_cast<std::uint8_t>(v >> s));
}

// A knot record whose three points all lie at (vertical, horizontal), fractions of the image.
void AddKnot(std::vector<std::uint8_t>* out, double v, double h) {
  out->insert(out->end(), {0, 1});
  for (int p = 0; p < 3; ++p) {
    Put32(out, static_cast<std::uint32_t>(v * 16777215.0));
    Put32(out, static_cast<std::uint32_t>(h * 16777215.0));
  }
}

// One '8BIM' resource with a name.
std::vector<std::uint8_t> Resource(std::uint16_t id, const std::vector<std::uint8_t>& data,
                                   const std::string& name) {
  std::vector<std::uint8_t> out{'8', 'B', 'I', 'M', std::uint8_t(id >> 8), std::uint8_t(id)};
  out.push_back(std::uint8_t(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  if (out.size() % 2 != 0) out.push_back(0);
  Put32(&out, std::uint32_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2 != 0) out.push_back(0);
  return out;
}

// A 40 x 20 grey TIFF, with the scanner's gamma tag when it is not 0 and a resource block.
void WriteTiff(const std::string& path, double gamma, const std::vector<std::uint8_t>& resources) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  REQUIRE(tif != nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 40);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 20);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 20);
  if (gamma != 0) {
    static const TIFFFieldInfo field[] = {
        {0xC001, 1, 1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 0, const_cast<char*>("ScanGamma")}};
    TIFFMergeFieldInfo(tif, field, 1);
    TIFFSetField(tif, 0xC001, gamma);
  }
  if (!resources.empty())
    TIFFSetField(tif, TIFFTAG_PHOTOSHOP, std::uint32_t(resources.size()), resources.data());
  std::vector<std::uint8_t> row(40, 128);
  for (std::uint32_t y = 0; y < 20; ++y) TIFFWriteScanline(tif, row.data(), y, 0);
  TIFFClose(tif);
}

TEST_CASE("the source's resources are read afresh, its paths moved onto the crop") {
  test::ScratchFolder folder;
  std::vector<std::uint8_t> path;
  AddKnot(&path, 0.25, 0.5);
  AddKnot(&path, 0.9, 0.1);
  const auto block = Resource(kPathResource, path, "Outline");
  const auto file = folder.File("paths.tif");
  WriteTiff(file, 0, block);
  SourceImageState source;
  REQUIRE(source.OpenSourceImageFile(file) == Status::Ok());

  std::string name;
  CHECK(source.GetImageResource(kPathResource, &name) == path);
  CHECK(name == "Outline");
  CHECK(source.GetImageResource(0) == block);
  CHECK_FALSE(source.GetImageResource(kPathResource + 1, &name));
  CHECK(name.empty());

  const SourceCrop crop{10, 0, 20, 10};  // the upper middle of the 40 x 20 image
  std::vector<std::uint8_t> expected = path;
  REQUIRE(TranslatePathPointsToCrop(expected, 40, 20, crop));
  CHECK(source.GetCroppedPathResource(kPathResource, crop, &name) == expected);
  CHECK(name == "Outline");
  // A crop that no knot reaches gives no path.
  CHECK_FALSE(source.GetCroppedPathResource(kPathResource, {30, 12, 10, 8}, &name));
  CHECK(name.empty());
}

TEST_CASE("the source's gamma is the one its scanner recorded; an ordinary file has none") {
  test::ScratchFolder folder;
  SourceImageState source;
  WriteTiff(folder.File("scan.tif"), 1.8, {});
  REQUIRE(source.OpenSourceImageFile(folder.File("scan.tif")) == Status::Ok());
  double gamma = 0;
  REQUIRE(source.GetSourceGamma(&gamma));
  CHECK(gamma == 1.8);
  WriteTiff(folder.File("plain.tif"), 0, {});
  REQUIRE(source.OpenSourceImageFile(folder.File("plain.tif")) == Status::Ok());
  CHECK_FALSE(source.GetSourceGamma(&gamma));
}

}  // namespace
}  // namespace vq
