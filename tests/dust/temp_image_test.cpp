/*
 * Checks the life of the temporary image: its size limits and path, filling it row by row,
 * correcting spans of rows in the file, reading it in bands and removing it at the end. OpenImage
 * gives an open TempImageInfo, and ReadTempFileBand reads from it; once a TempImageFill is
 * attached, a read first pulls the missing rows from the row source and runs the corrections that
 * are due. Bands are asked for from the top down, and the last or a failed one deletes the file.
 * The infrared copy and its text note are tested apart from this, with files of their own.
 */
#include "dust/temp_image.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace vq {
namespace {

namespace fs = std::filesystem;

fs::path WriteBytes(const char* name, const std::vector<std::uint8_t>& bytes) {
  const fs::path path = fs::temp_directory_path() / name;
  // The stream is a temporary that closes at the end of this statement, so the returned path names
  // a complete file.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Byte i holds i modulo 256, so a value read back tells its offset within a run of 256 bytes.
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
  // Three grey samples of 16 bits make the 6 bytes of a row.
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
  // The band covers rows 0 to 3, so its last byte is number 23; More means that rows remain after
  // it.
  CHECK(ReadTempFileBand(info, false, band, 0, 4, &read) == TempBand::More);
  CHECK(read == 4);
  CHECK(band[23] == 23);
  CHECK(ReadTempFileBand(info, false, band, 4, 4, &read) == TempBand::More);
  // Four rows are asked for but only 8 and 9 are left: 12 bytes arrive, ending with byte 59, and
  // the rest of the buffer is not part of the band.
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
  // The count starts at -1 to show that a failure sets it to 0, even though six whole rows were
  // there to read.
  CHECK(read == 0);
  CHECK_FALSE(fs::exists(path));

  const fs::path whole = WriteBytes("temp_abort.raw", Counting(60));
  TempImageInfo aborted = OpenImage(whole);
  // The second argument is the stop: the file is complete, and the band fails all the same.
  CHECK(ReadTempFileBand(aborted, true, band, 0, 10, &read) == TempBand::Failed);
  CHECK_FALSE(fs::exists(whole));
}

// The chain's rows as the fill pulls them: one row a call, each row's bytes its number; the
// row `failAt` cannot be read.
class CountedRows final : public ImageRowSource {
 public:
  // `read` belongs to the test and is only pointed to, so the test can watch how far the fill has
  // pulled. It must outlive the fill.
  explicit CountedRows(std::uint32_t failAt, std::uint32_t* read) : failAt_(failAt), read_(read) {}
  // Ignores the number of rows asked for and delivers one, so the fill has to keep calling until
  // it has enough.
  Status ReadBand(std::uint32_t firstRow, std::uint32_t, std::span<std::uint8_t> rows,
                  std::uint32_t& delivered) override {
    delivered = 0;
    // Rows must be asked for strictly in order, each once: a skipped or repeated row fails here.
    if (firstRow != *read_ || firstRow == failAt_) return Status(StatusCode::ReadFailed);
    std::fill_n(rows.begin(), 6, static_cast<std::uint8_t>(firstRow));
    delivered = 1;
    ++*read_;
    return Status::Ok();
  }

 private:
  std::uint32_t failAt_;
  std::uint32_t* read_;
};

TEST_CASE("a filled temporary image hands on rows as they come; touched rows wait for the fix") {
  // Row 100 does not exist in an image of 10, so the first run has no failure; row 7 falls into
  // the last band of the second.
  for (const std::uint32_t failAt : {100u, 7u}) {
    CAPTURE(failAt);
    const fs::path path = WriteBytes("temp_fill.raw", {});
    TempImageInfo info = OpenImage(path);
    std::uint32_t read = 0;
    int corrections = 0;
    // Rows 3 to 5 are corrected once all of them are in: each gets 100 added.
    const FileHandle file = info.file.Get();
    std::vector<TouchedRows> spans;
    // The span ends before row 6. Its 18 bytes start at 3 * 6 = 18 in the file.
    spans.push_back({3, 6, [&] {
                       ++corrections;
                       std::vector<std::uint8_t> rows(18);
                       // Called too early, the correction would return false, which shows that the
                       // fill waits for row 5.
                       if (read < 6 || !ReadFileAt(file, 18, rows.data(), rows.size()))
                         return false;
                       for (std::uint8_t& b : rows) b = static_cast<std::uint8_t>(b + 100);
                       return WriteFileAt(file, 18, rows.data(), rows.size());
                     }});
    info.fill = std::make_unique<TempImageFill>(std::make_unique<CountedRows>(failAt, &read), file,
                                                10, 6, std::move(spans));
    std::vector<std::uint8_t> band(24);
    std::int32_t got = 0;
    REQUIRE(ReadTempFileBand(info, false, band, 0, 2, &got) == TempBand::More);
    CHECK(read == 2);  // nothing further read yet
    CHECK(band[6] == 1);
    // Row 3 is in this band, so the fill has to read on to row 5 and correct the span before it
    // can hand the band over. Row 2 lies outside the span and keeps its value; row 3 becomes 103.
    REQUIRE(ReadTempFileBand(info, false, band, 2, 2, &got) == TempBand::More);
    CHECK(corrections == 1);
    CHECK(band[0] == 2);
    CHECK(band[6] == 103);
    REQUIRE(ReadTempFileBand(info, false, band, 4, 2, &got) == TempBand::More);
    CHECK(band[6] == 105);
    const TempBand last = ReadTempFileBand(info, false, band, 6, 4, &got);
    // Still 1: a correction that ran again would add 100 twice.
    CHECK(corrections == 1);
    if (failAt < 10) {
      // A row the chain cannot make fails the band: the picture is never taken as whole.
      CHECK(last == TempBand::Failed);
    } else {
      CHECK(last == TempBand::Finished);
      CHECK(got == 4);
      CHECK(band[23] == 9);
    }
    CHECK_FALSE(fs::exists(path));
  }
}

TEST_CASE("corrections that meet run in their order, the others as soon as their rows are in") {
  const fs::path path = WriteBytes("temp_order.raw", {});
  TempImageInfo info = OpenImage(path);
  std::uint32_t read = 0;
  const FileHandle file = info.file.Get();
  // Each correction changes every byte of its rows: doubled, one added, 50 added.
  const auto change = [file](std::int32_t first, std::int32_t end, int times, int plus) {
    return [=] {
      std::vector<std::uint8_t> rows(std::size_t(end - first) * 6);
      if (!ReadFileAt(file, std::uint64_t(first) * 6, rows.data(), rows.size())) return false;
      for (std::uint8_t& b : rows) b = static_cast<std::uint8_t>(b * times + plus);
      return WriteFileAt(file, std::uint64_t(first) * 6, rows.data(), rows.size());
    };
  };
  std::vector<TouchedRows> spans;
  spans.push_back({5, 8, change(5, 8, 2, 0)});
  spans.push_back({2, 6, change(2, 6, 1, 1)});  // meets the first: waits for rows up to 8
  // Touches no other span, so it runs as soon as row 0 is in, although it stands last in the list.
  spans.push_back({0, 1, change(0, 1, 1, 50)});
  info.fill = std::make_unique<TempImageFill>(std::make_unique<CountedRows>(100, &read), file, 10,
                                              6, std::move(spans));
  std::vector<std::uint8_t> band(60);
  std::int32_t got = 0;
  REQUIRE(ReadTempFileBand(info, false, band, 0, 2, &got) == TempBand::More);
  CHECK(read == 2);
  CHECK(band[0] == 50);
  // Starts at row 2, so entry r of `expected` belongs to row r + 2.
  REQUIRE(ReadTempFileBand(info, false, band, 2, 8, &got) == TempBand::Finished);
  // Row 5 is in both spans and shows the order: 5 * 2 + 1 = 11, where the reverse would give (5 +
  // 1) * 2 = 12. Rows 6 and 7 are only doubled, 8 and 9 untouched.
  const std::vector<std::uint8_t> expected{3, 4, 5, 11, 12, 14, 8, 9};
  for (std::size_t r = 0; r < expected.size(); ++r) CHECK(band[r * 6 + 5] == expected[r]);
}

TEST_CASE("the rows a fill holds grow with what its corrections wait for") {
  constexpr std::uint32_t kRowBytes = 1 << 20;  // bands of 4 rows
  // The corrections are left empty, since only the row ranges count here and none is run.
  const auto shapes = [](std::vector<std::pair<std::int32_t, std::int32_t>> rows) {
    std::vector<TouchedRows> spans;
    for (const auto& [first, end] : rows) spans.push_back({first, end, {}});
    return spans;
  };
  // The results below follow 2 * (rows + 4), with 4 rows for the band: 2 * (20 + 4) = 48 and 2 *
  // (420 + 4) = 848. Without corrections nothing is held.
  CHECK(HeldCorrectionRows({}, 1000, kRowBytes) == 0);
  // Twice the rows of the larger correction and a band.
  CHECK(HeldCorrectionRows(shapes({{100, 120}, {500, 510}}), 1000, kRowBytes) == 48);
  // The second waits for the first, whose rows come later: it holds rows 100 to 520.
  CHECK(HeldCorrectionRows(shapes({{500, 510}, {100, 520}}), 1000, kRowBytes) == 848);
  // 2 * (1000 + 4) would exceed the image, so the result is capped at its 1000 rows.
  CHECK(HeldCorrectionRows(shapes({{0, 1000}}), 1000, kRowBytes) == 1000);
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
  // Colour at 16 bits takes 6 bytes a pixel: 20000 * 24916 * 6 is still allowed and one more row
  // is not. The two sides of 65535 give 4,294,836,225 bytes in grey.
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
  // A name holding a backslash or a slash is refused, as it could lead out of the folder.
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
    // 4 header bytes and 250 * 200 * 2 = 100,000 bytes of samples.
    REQUIRE(out.size() == 100'004);
    CHECK(out[4] == source[11]);
    CHECK(out[5] == source[10]);
    // The last pair, source bytes 100,008 and 100,009, is swapped too, so its first byte ends the
    // copy.
    CHECK(out[100'003] == source[100'008]);
    fs::remove(path);
  }
  SUBCASE("Motorola order") {
    std::vector<std::uint8_t> source = Counting(32);
    source[0] = 'M';
    const fs::path path = WriteBytes("ir_motorola.tif", source);
    REQUIRE(CopyInfraredPlane(path, copy, {8, 2, 3}, header));
    // 2 * 3 samples take 12 bytes, source bytes 8 to 19, and arrive in their old order.
    const std::vector<std::uint8_t> out = ReadBytes(copy);
    CHECK(std::vector<std::uint8_t>(out.begin() + 4, out.end()) ==
          std::vector<std::uint8_t>(source.begin() + 8, source.begin() + 20));
    fs::remove(path);
  }
  SUBCASE("a plane the file does not hold") {
    const fs::path path = WriteBytes("ir_short.tif", Counting(32));
    CHECK_FALSE(CopyInfraredPlane(path, copy, {8, 4, 4}, header));   // needs 40 bytes from 8
    CHECK_FALSE(CopyInfraredPlane(path, copy, {40, 1, 1}, header));  // beyond the end
    // A refused plane leaves no copy behind, not even one with just the header.
    CHECK_FALSE(fs::exists(copy));
    fs::remove(path);
  }
  fs::remove(copy);
}

TEST_CASE("the infrared note") {
  const fs::path path = fs::temp_directory_path() / "ir_info.txt";
  REQUIRE(WriteInfraredInfo(path, 1200, 800, 1, 16));
  const std::vector<std::uint8_t> text = ReadBytes(path);
  // The numbers are right-aligned in 9 places after the colon. ReadBytes opens in binary mode, so
  // the line ends are compared as the bytes stored.
  CHECK(std::string(text.begin(), text.end()) ==
        "Columns:     1200\r\nLines  :      800\r\nPlanes :        1\r\nBits   :       16\r\n");
  fs::remove(path);
}

}  // namespace
}  // namespace vq
