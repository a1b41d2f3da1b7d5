/*
 * Writes prescan caches to a scratch folder, reads them back, and damages them to check what is
 * refused. Reading takes two steps: ReadPrescanCacheHeader checks the header against the file
 * length, the source time and the expected kind, and the header it returns is then passed to the
 * sample or row reader. Writing and reading use the same source time unless a test is about the
 * time itself.
 */
#include <doctest/doctest.h>

#include <fstream>
#include <numeric>
#include <vector>

#include "core/scratch_folder.h"
#include "pipeline/prescan_cache.h"

namespace vq {

namespace {

constexpr SourceFileTime kTime{2026, 12, 28, 20, 15, 30};

PrescanCacheHeader Header(std::int32_t w, std::int32_t h) {
  PrescanCacheHeader header;
  header.width = w;
  header.height = h;
  header.area = {0.5, 0.25, 4, 3};
  header.time = kTime;
  return header;
}

// Overwrites a single byte in place; opening for both input and output keeps the rest of the file.
// The stream closes on return, so the next reader sees the change.
void Patch(const std::string& path, std::streamoff at, std::uint8_t value) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(at);
  file.put(static_cast<char>(value));
}

}  // namespace

TEST_CASE("the 16-bit cache reads back what was written") {
  test::ScratchFolder folder;
  const std::string path = folder.File("cache");
  std::vector<std::uint16_t> samples(5 * 3 * 3);
  // Values from 60,000 to 60,044 need all 16 bits, so a signed or byte-wide step on the way would
  // show.
  std::iota(samples.begin(), samples.end(), 60000);
  REQUIRE(WritePrescanCache16(path, Header(5, 3), samples));
  CHECK(test::ReadWholeFile(path).size() == kPrescanCacheHeaderSize + samples.size() * 2);

  const auto header = ReadPrescanCacheHeader(path, kTime, false, false);
  REQUIRE(header);
  CHECK(header->width == 5);
  CHECK(header->height == 3);
  CHECK(header->storedArea.width == 4);
  std::vector<std::uint16_t> back;
  REQUIRE(ReadPrescanCacheSamples(path, *header, &back));
  CHECK(back == samples);
}

TEST_CASE("damaged or foreign caches are refused") {
  test::ScratchFolder folder;
  const std::vector<std::uint16_t> samples(4 * 2 * 3, 7);
  struct Case {
    const char* what;
    std::streamoff at;
    std::uint8_t value;
  };
  // Each case spoils one byte of a valid file. Numbers are stored low byte first, so 0x80 at byte
  // 19 sets the sign of the height, and a width of 9 would need 9 x 2 x 3 x 2 = 108 bytes where 48
  // are present.
  for (const Case c :
       {Case{"non-zero first word", 0, 1}, Case{"version", 4, 2}, Case{"planes", 8, 4},
        Case{"bits", 10, 8}, Case{"width beyond the data", 12, 9},
        Case{"negative height", 19, 0x80}, Case{"source time", 98, 1}}) {
    CAPTURE(c.what);
    const std::string path = folder.File("cache");
    REQUIRE(WritePrescanCache16(path, Header(4, 2), samples));
    Patch(path, c.at, c.value);
    CHECK_FALSE(ReadPrescanCacheHeader(path, kTime, false, false));
  }
  const std::string path = folder.File("short");
  REQUIRE(WritePrescanCache16(path, Header(4, 2), samples));
  std::filesystem::resize_file(path, kPrescanCacheHeaderSize + 10);
  CHECK_FALSE(ReadPrescanCacheHeader(path, kTime, false, false));
  SourceFileTime later = kTime;
  later.second = 31;
  // Restores the full length, so that the time is the one thing that differs.
  REQUIRE(WritePrescanCache16(path, Header(4, 2), samples));
  CHECK_FALSE(ReadPrescanCacheHeader(path, later, false, false));
  CHECK_FALSE(ReadPrescanCacheHeader(folder.File("missing"), kTime, false, false));
}

TEST_CASE("a write that cannot complete leaves no file") {
  test::ScratchFolder folder;
  const std::string path = folder.File("cache");
  // A 4 x 2 image with three planes needs 24 samples.
  const std::vector<std::uint16_t> tooFew(10, 0);
  CHECK_FALSE(WritePrescanCache16(path, Header(4, 2), tooFew));
  CHECK_FALSE(std::filesystem::exists(path));
  CHECK_FALSE(WritePrescanCache16(folder.File("no-such-folder/cache"), Header(1, 1),
                                  std::vector<std::uint16_t>(3, 0)));
}

TEST_CASE("the 8-bit form keeps rendered rows, with the area only when zoomed") {
  test::ScratchFolder folder;
  std::vector<std::uint8_t> rows(3 * 2 * 4);
  std::iota(rows.begin(), rows.end(), 1);
  for (const bool zoomed : {false, true}) {
    CAPTURE(zoomed);
    const std::string path = folder.File(zoomed ? "zoom" : "prev");
    const RectD area{1, 2, 3, 4};
    // Height comes before width here: two rows of three pixels, four bytes per pixel.
    REQUIRE(WritePrescanCache8(path, zoomed ? &area : nullptr, 2, 3, kTime, rows));
    const auto header = ReadPrescanCacheHeader(path, kTime, true, zoomed);
    REQUIRE(header);
    CHECK(header->width == 3);
    CHECK(header->height == 2);
    CHECK(header->storedArea.height == (zoomed ? 4 : 0));
    std::vector<std::uint8_t> back;
    REQUIRE(ReadPrescanCacheRows(path, *header, zoomed, &back));
    CHECK(back == rows);
    // Read as the other kind, the lengths no longer agree.
    CHECK_FALSE(ReadPrescanCacheHeader(path, kTime, true, !zoomed));
  }
}

TEST_CASE("the large cache header is checked against the file length") {
  LargeCacheHeader header;
  header.planes = 1;
  header.bitsPerSample = 8;
  header.width = 10;
  header.height = 4;
  const auto bytes = EncodeLargeCacheHeader(header);
  REQUIRE(bytes.size() == kLargeCacheHeaderSize);
  // 10 x 4 one-byte samples need 40 bytes after the header; one byte less is refused.
  CHECK(DecodeLargeCacheHeader(bytes, kLargeCacheHeaderSize + 40));
  CHECK_FALSE(DecodeLargeCacheHeader(bytes, kLargeCacheHeaderSize + 39));
  header.planes = 2;
  CHECK_FALSE(DecodeLargeCacheHeader(EncodeLargeCacheHeader(header), 1000));
}

TEST_CASE("the source file time follows the file") {
  test::ScratchFolder folder;
  const std::string path = folder.File("source");
  { std::ofstream(path) << "x"; }
  // The stream above is a temporary, closed at the end of its statement, so the file is complete
  // before its time is read.
  const auto first = GetSourceFileTime(path);
  REQUIRE(first);
  CHECK(first->year >= 2020);
  // A shift of 25 hours changes the stamp without waiting for the clock.
  std::filesystem::last_write_time(path,
                                   std::filesystem::last_write_time(path) + std::chrono::hours(25));
  const auto second = GetSourceFileTime(path);
  REQUIRE(second);
  CHECK_FALSE(*first == *second);
  CHECK_FALSE(GetSourceFileTime(""));
  CHECK_FALSE(GetSourceFileTime(folder.File("missing")));
}

}  // namespace vq
