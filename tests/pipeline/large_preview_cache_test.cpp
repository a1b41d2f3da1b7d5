// The large cache of a high-resolution prescan: written aside and named only when complete,
// short images padded with their last row, damaged files refused, zoomed crops read back.
#include <doctest/doctest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <vector>

#include "pipeline/large_preview_cache.h"

using namespace vq;

namespace {

struct Folder {
  std::filesystem::path path;
  Folder() {
    path = std::filesystem::temp_directory_path() /
           ("vq_large_cache_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

LargeCacheHeader Header(std::int32_t width, std::int32_t height) {
  LargeCacheHeader header;
  header.planes = 3;
  header.bitsPerSample = 16;
  header.width = width;
  header.height = height;
  header.area = {1.0, 2.0, 4.0, 2.0};
  return header;
}

// Row y of the cache: each sample names its plane, column and row.
std::vector<std::uint16_t> Rows(std::int32_t first, std::int32_t count, std::int32_t width) {
  std::vector<std::uint16_t> rows;
  for (std::int32_t y = first; y < first + count; ++y)
    for (int p = 0; p < 3; ++p)
      for (std::int32_t x = 0; x < width; ++x)
        rows.push_back(static_cast<std::uint16_t>(p * 10000 + y * 100 + x));
  return rows;
}

// A finished cache of `rows` of `height` rows.
std::optional<LargeCacheHeader> WriteCache(const std::filesystem::path& file, std::int32_t width,
                                           std::int32_t height, std::int32_t rows) {
  LargePreviewCacheWriter writer;
  REQUIRE(writer.Open(file, Header(width, height)));
  REQUIRE(writer.AppendRows(Rows(0, rows, width), rows));
  CHECK_FALSE(std::filesystem::exists(file));  // nothing under the name while it is written
  REQUIRE(writer.Finish());
  return ReadLargeCacheHeader(file);
}

}  // namespace

TEST_CASE(
    "a complete large cache is named and read back; a short one is padded with its last row") {
  Folder folder;
  const auto file = folder.path / "large.cache";
  const auto header = WriteCache(file, 8, 6, 4);
  REQUIRE(header);
  CHECK(header->width == 8);
  CHECK(header->height == 6);
  std::vector<std::uint16_t> samples;
  REQUIRE(ReadLargeCacheCrop(file, *header, {0, 0, 8, 6}, 8, 6, &samples));
  CHECK(samples[(5 * 3 + 1) * 8 + 7] == 10000 + 3 * 100 + 7);  // row 5 repeats row 3
  CHECK(samples[(2 * 3 + 2) * 8 + 4] == 20000 + 2 * 100 + 4);
}

TEST_CASE("an abandoned or empty large cache leaves no file") {
  Folder folder;
  const auto file = folder.path / "large.cache";
  {
    LargePreviewCacheWriter writer;
    REQUIRE(writer.Open(file, Header(8, 6)));
    REQUIRE(writer.AppendRows(Rows(0, 2, 8), 2));
  }  // gone without Finish, as an interrupted prescan leaves it
  LargePreviewCacheWriter empty;
  REQUIRE(empty.Open(file, Header(8, 6)));
  CHECK_FALSE(empty.Finish());
  CHECK(std::filesystem::is_empty(folder.path));
}

TEST_CASE("a damaged large cache is refused") {
  Folder folder;
  const auto file = folder.path / "large.cache";
  REQUIRE(WriteCache(file, 8, 6, 6));
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 2);  // one sample short
  CHECK_FALSE(ReadLargeCacheHeader(file));
  std::ofstream(file, std::ios::binary) << "not a cache";
  CHECK_FALSE(ReadLargeCacheHeader(file));
  CHECK_FALSE(ReadLargeCacheHeader(folder.path / "missing.cache"));
}

TEST_CASE("a zoomed area is cropped from the cache and scaled by nearest neighbour") {
  Folder folder;
  const auto file = folder.path / "large.cache";
  const auto header = WriteCache(file, 40, 20, 20);
  REQUIRE(header);
  // The cache shows 4 x 2 inches at 10 pixels per inch; the area starts an inch in.
  const IntRect crop = CropOfArea(*header, {2.0, 2.5, 2.0, 1.0});
  CHECK(crop.left == 10);
  CHECK(crop.top == 5);
  CHECK(crop.right == 30);
  CHECK(crop.bottom == 15);
  std::vector<std::uint16_t> samples;
  REQUIRE(ReadLargeCacheCrop(file, *header, crop, 40, 20, &samples));  // twice the crop's size
  CHECK(samples[(0 * 3 + 0) * 40 + 0] == 5 * 100 + 10);
  CHECK(samples[(1 * 3 + 0) * 40 + 1] == 5 * 100 + 10);  // pixels repeated
  CHECK(samples[(19 * 3 + 2) * 40 + 39] == 20000 + 14 * 100 + 29);
  CHECK_FALSE(
      ReadLargeCacheCrop(file, *header, {10, 5, 41, 15}, 40, 20, &samples));  // outside the cache

  // Areas beyond what a pixel count holds (a damaged file's) end at the cache's edges.
  const double huge = 1e300;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    RectD area;
    IntRect crop;
  };
  for (const Case& c : {Case{{1.0, 2.0, huge, huge}, {0, 0, 40, 20}},
                        Case{{-huge, -huge, huge, huge}, {0, 0, 0, 0}},
                        Case{{nan, 2.0, nan, 1.0}, {0, 0, 0, 10}}}) {
    const IntRect edge = CropOfArea(*header, c.area);
    CHECK(edge.left == c.crop.left);
    CHECK(edge.top == c.crop.top);
    CHECK(edge.right == c.crop.right);
    CHECK(edge.bottom == c.crop.bottom);
  }
}
