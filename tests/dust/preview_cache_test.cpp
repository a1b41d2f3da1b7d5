/*
 * Checks the decisions behind the preview cache: whether a file may be used, how its rows are
 * split into tiles, which tile bitmap is reused and which part of the file is mapped. The header
 * test writes a real file and then works on its bytes in memory, so damage can be made by patching
 * one byte. The other tests pass plain numbers and touch no file.
 */
#include "dust/preview_cache.h"

#include <doctest/doctest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "preview_cache_files.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_CASE("a cache file is used only for its frame and only when it holds every row") {
  const fs::path path = fs::temp_directory_path() / "preview_cache_header.raw";
  const FrameSettings frame = test::CacheTestFrame();
  test::WritePreviewCacheFile(
      path, frame, 33, 20,
      [](int r, int c) {
        return test::Bgr{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(c), 7};
      },
      11, 5);
  // The bytes are loaded and the file removed before the subcases, which need only the copy.
  // doctest runs the test from its top for each subcase, so the file is written anew every time.
  std::vector<std::uint8_t> file = Bytes(path);
  fs::remove(path);

  const auto layout = ReadPreviewCacheHeader(file, file.size(), frame);
  REQUIRE(layout);
  CHECK(layout->width == 33);
  CHECK(layout->height == 20);
  CHECK(layout->rowBytes == 100);  // 99 bytes padded to 4
  CHECK(layout->DisplayOffset() == 96 + 2000);
  // A display row is 11 * 3 = 33 bytes, padded to 36.
  CHECK(layout->DisplayBytes() == 5 * 36);
  CHECK(file.size() == layout->DisplayOffset() + layout->DisplayBytes());
  // The first pixel of row 1 as written: blue 1, green 0, red 7.
  CHECK(file[96 + 100] == 1);
  CHECK(file[96 + 101] == 0);
  CHECK(file[96 + 102] == 7);

  SUBCASE("other settings refuse it") {
    struct Change {
      const char* what;
      void (*apply)(FrameSettings&);
    };
    // One setting differs in each change. The area moves by only 1e-9, which a double keeps but a
    // float at 0.25 would lose, so the comparison has to be made in double precision.
    const Change changes[] = {
        {"scale percent", [](FrameSettings& f) { f.scaleX = 50.0f; }},
        {"vertical scale percent", [](FrameSettings& f) { f.scaleY = 100.5f; }},
        {"area", [](FrameSettings& f) { f.areaTop += 1e-9; }},
        {"resolution", [](FrameSettings& f) { f.outputResolution = 301; }},
        {"scale", [](FrameSettings& f) { f.qFactor = 2.0; }},
    };
    for (const Change& change : changes) {
      CAPTURE(change.what);
      FrameSettings other = frame;
      change.apply(other);
      CHECK_FALSE(ReadPreviewCacheHeader(file, file.size(), other));
    }
  }
  SUBCASE("a short file, an odd header or odd rows refuse it") {
    CHECK_FALSE(ReadPreviewCacheHeader(file, file.size() - 1, frame));
    // The header bytes and the file size are separate arguments: here the size is right but one
    // header byte is missing.
    CHECK_FALSE(ReadPreviewCacheHeader(std::span(file).first(95), file.size(), frame));
    struct Patch {
      const char* what;
      std::size_t at;
      std::uint8_t value;
    };
    // Fields are stored low byte first and the values here fit in one byte, so patching that byte
    // sets the whole field. With 21 rows the header promises 100 bytes more than the file holds.
    const Patch patches[] = {
        {"header size", 0, 95},
        {"row bytes 0", 8, 0},
        {"row bytes unpadded", 8, 99},
        {"width 0", 4, 0},
        {"height 0", 6, 0},
        {"display without rows", 14, 0},
        {"taller than the file", 6, 21},
    };
    for (const Patch& patch : patches) {
      CAPTURE(patch.what);
      std::vector<std::uint8_t> odd = file;
      odd[patch.at] = patch.value;
      CHECK_FALSE(ReadPreviewCacheHeader(odd, odd.size(), frame));
    }
  }
}

TEST_CASE("tiles of about 8,000,000 bytes cover every row once") {
  CHECK(LayoutPreviewTiles(0, 3000).empty());
  CHECK(LayoutPreviewTiles(100, 0).empty());
  const auto one = LayoutPreviewTiles(5000, 3200);  // 16,000,000 bytes
  REQUIRE(one.size() == 1);
  CHECK(one[0].end == 5000);
  const auto three = LayoutPreviewTiles(5001, 3200);  // just above: ceil(/ 8,000,000) = 3
  REQUIRE(three.size() == 3);
  // A tile takes 8,000,000 / 3200 = 2500 rows, which leaves a single row for the third.
  CHECK(three[0].Rows() == 2500);
  CHECK(three[1].first == 2500);
  CHECK(three[2].first == 5000);
  CHECK(three[2].end == 5001);
  // A tile cannot hold less than one row, so 3 rows of 9,000,000 bytes give 3 tiles although the
  // total divided by 8,000,000 rounds up to 4.
  const auto wide = LayoutPreviewTiles(3, 9'000'000);  // rows longer than a tile
  REQUIRE(wide.size() == 3);
  CHECK(wide[2].end == 3);
}

TEST_CASE("tile bitmaps are recycled from the least recently drawn while memory is short") {
  // With a last argument of 0 or 1 the answer is yes even at 10 of 100. From 2 on the share must
  // be above 30 percent: 30 is refused, 31 is enough.
  CHECK(MakeNewTileBitmap(10, 100, 0));
  CHECK(MakeNewTileBitmap(10, 100, 1));
  CHECK_FALSE(MakeNewTileBitmap(30, 100, 2));
  CHECK(MakeNewTileBitmap(31, 100, 2));
  // Tile 2's bitmap is the oldest of those that hold 888 rows; the short one is older still.
  const TileUse tiles[] = {{0, 1}, {888, 50}, {888, 20}, {224, 5}, {888, 20}};
  // Tiles 2 and 4 were both drawn at 20; the first of them wins.
  CHECK(OldestTileWithBitmap(tiles, 888) == 2u);
  CHECK(OldestTileWithBitmap(tiles, 224) == 3u);
  const TileUse shortOnly[] = {{0, 1}, {224, 9}};
  // When no bitmap is large enough, the oldest one there is gets picked, although it is too short.
  // An entry with 0 rows has no bitmap and is passed over.
  CHECK(OldestTileWithBitmap(shortOnly, 888) == 1u);
  const TileUse none[] = {{0, 1}, {0, 2}};
  CHECK_FALSE(OldestTileWithBitmap(none, 1));
}

TEST_CASE("a window of a partly mapped file starts on a granule and stays inside the file") {
  // The start is rounded down to a granule, 65,536. From there the request ends after 14,464
  // bytes, which is rounded up to a whole granule.
  const auto w = PreviewWindowFor(70'000, 10'000, 65'536, 1'000'000);
  REQUIRE(w);
  CHECK(w->offset == 65'536);
  CHECK(w->length == 65'536);
  const auto tail = PreviewWindowFor(990'000, 10'000, 65'536, 1'000'000);
  REQUIRE(tail);
  // 15 * 65,536 = 983,040. A whole granule from there would pass the end of the file, so the
  // length is cut to 16,960.
  CHECK(tail->offset == 983'040);
  CHECK(tail->offset + tail->length == 1'000'000);
  // The request itself would end at 1,005,000, past the file: it is refused, not shortened.
  CHECK_FALSE(PreviewWindowFor(995'000, 10'000, 65'536, 1'000'000));
  CHECK_FALSE(PreviewWindowFor(0, 10, 0, 1'000'000));
}

}  // namespace
}  // namespace vq
