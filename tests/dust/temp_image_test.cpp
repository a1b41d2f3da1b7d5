#include "dust/temp_image.h"

#include <doctest/doctest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace vq {
namespace {

namespace fs = std::filesystem;

fs::path WriteBytes(const char* name, const std::vector<std::uint8_t>& bytes) {
  const fs::path path = fs::temp_directory_path() / name;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> Counting(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
  return bytes;
}

// A temporary image of 10 rows of 6 bytes, open for reading.
TempImageInfo OpenImage(const fs::path& path) {
  FrameSettings frame{};
  frame.bitsPerSample = 16;
  frame.colorMode = FrameColorMode::Grey;
  TempImageInfo info;
  SetTempImageInfo(info, frame, 3, 10);
  info.path = path;
  info.file.Reset(OpenExistingFile(path.string().c_str()));
  return info;
}

TEST_CASE("the temporary image is read in bands and goes after the last") {
  const std::vector<std::uint8_t> image = Counting(60);
  const fs::path path = WriteBytes("temp_bands.raw", image);
  TempImageInfo info = OpenImage(path);
  CHECK(info.rowBytes == 6);
  std::vector<std::uint8_t> band(24);
  std::int32_t read = 0;
  CHECK(ReadTempFileBand(info, false, band, 0, 4, &read) == TempBand::More);
  CHECK(read == 4);
  CHECK(band[23] == 23);
  CHECK(ReadTempFileBand(info, false, band, 4, 4, &read) == TempBand::More);
  CHECK(ReadTempFileBand(info, false, band, 8, 4, &read) == TempBand::Finished);
  CHECK(read == 2);
  CHECK(band[11] == 59);
  CHECK_FALSE(fs::exists(path));
}

TEST_CASE("a stop or a cut-off temporary image fails the band and removes the file") {
  const fs::path path = WriteBytes("temp_short.raw", Counting(40));  // rows 7 to 9 missing
  TempImageInfo info = OpenImage(path);
  std::vector<std::uint8_t> band(60);
  std::int32_t read = -1;
  CHECK(ReadTempFileBand(info, false, band, 0, 10, &read) == TempBand::Failed);
  CHECK(read == 0);
  CHECK_FALSE(fs::exists(path));

  const fs::path whole = WriteBytes("temp_abort.raw", Counting(60));
  TempImageInfo aborted = OpenImage(whole);
  CHECK(ReadTempFileBand(aborted, true, band, 0, 10, &read) == TempBand::Failed);
  CHECK_FALSE(fs::exists(whole));
}

TEST_CASE("the size limits of the temporary image") {
  struct Case {
    double widthInches;
    double heightInches;
    std::uint8_t bits;
    FrameColorMode mode;
    bool allowed;
  };
  // At 1 dpi and 100 percent an inch is a pixel.
  const Case cases[] = {
      {65535, 1, 8, FrameColorMode::Grey, true},
      {65536, 1, 8, FrameColorMode::Grey, false},
      {1, 65536, 8, FrameColorMode::Grey, false},
      {20000, 24916, 16, FrameColorMode::Color, true},   // 2,989,920,000 bytes
      {20000, 24917, 16, FrameColorMode::Color, false},  // 2,990,040,000 bytes
      {65535, 65535, 8, FrameColorMode::Grey, false},    // the sides pass, the bytes do not
  };
  for (const Case& c : cases) {
    FrameSettings frame{};
    frame.scaleX = frame.scaleY = 100.0f;
    frame.outputResolution = 1;
    frame.areaWidth = c.widthInches;
    frame.areaHeight = c.heightInches;
    frame.bitsPerSample = c.bits;
    frame.colorMode = c.mode;
    CAPTURE(c.widthInches);
    CAPTURE(c.heightInches);
    CHECK(TempImageSizeAllowed(frame) == c.allowed);
  }
}

TEST_CASE("temporary paths stay inside their folder and within the record's length") {
  const fs::path folder = fs::temp_directory_path();
  CHECK(TempImagePath(folder, kTempImageName).value() == folder / "QZ_Descratch_Temp.raw");
  CHECK_FALSE(TempImagePath(folder, "..\\evil.raw"));
  CHECK_FALSE(TempImagePath(folder, "a/b"));
  CHECK_FALSE(TempImagePath(folder / std::string(250, 'f'), kTempImageName));
}

TEST_CASE("the infrared copy swaps Intel samples, keeps Motorola ones and checks the plane") {
  const std::vector<std::uint8_t> header{'8', 'B', 'P', 'S'};
  const fs::path copy = fs::temp_directory_path() / "ir_copy.iri";
  SUBCASE("Intel order, whole blocks only") {
    std::vector<std::uint8_t> source = Counting(100'010);
    source[0] = 'I';
    const fs::path path = WriteBytes("ir_intel.tif", source);
    // 100,000 bytes from offset 10: exactly one block.
    REQUIRE(CopyInfraredPlane(path, copy, {10, 250, 200}, header));
    const std::vector<std::uint8_t> out = ReadBytes(copy);
    REQUIRE(out.size() == 100'004);
    CHECK(out[4] == source[11]);
    CHECK(out[5] == source[10]);
    CHECK(out[100'003] == source[100'008]);
    fs::remove(path);
  }
  SUBCASE("Motorola order") {
    std::vector<std::uint8_t> source = Counting(32);
    source[0] = 'M';
    const fs::path path = WriteBytes("ir_motorola.tif", source);
    REQUIRE(CopyInfraredPlane(path, copy, {8, 2, 3}, header));
    const std::vector<std::uint8_t> out = ReadBytes(copy);
    CHECK(std::vector<std::uint8_t>(out.begin() + 4, out.end()) ==
          std::vector<std::uint8_t>(source.begin() + 8, source.begin() + 20));
    fs::remove(path);
  }
  SUBCASE("a plane the file does not hold") {
    const fs::path path = WriteBytes("ir_short.tif", Counting(32));
    CHECK_FALSE(CopyInfraredPlane(path, copy, {8, 4, 4}, header));   // needs 40 bytes from 8
    CHECK_FALSE(CopyInfraredPlane(path, copy, {40, 1, 1}, header));  // beyond the end
    CHECK_FALSE(fs::exists(copy));
    fs::remove(path);
  }
  fs::remove(copy);
}

TEST_CASE("the infrared note") {
  const fs::path path = fs::temp_directory_path() / "ir_info.txt";
  REQUIRE(WriteInfraredInfo(path, 1200, 800, 1, 16));
  const std::vector<std::uint8_t> text = ReadBytes(path);
  CHECK(std::string(text.begin(), text.end()) ==
        "Columns:     1200\r\nLines  :      800\r\nPlanes :        1\r\nBits   :       16\r\n");
  fs::remove(path);
}

}  // namespace
}  // namespace vq
