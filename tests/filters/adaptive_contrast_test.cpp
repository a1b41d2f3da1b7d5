/*
 * Checks the filter that lifts shadows: the pass over a raw file, the per-row steps with their
 * tables, and the preview on pixels in memory. The file tests write a synthetic picture to the
 * temporary folder, filter it in place and read it back. The row tests build tables from the
 * settings first and hand both to the step, with one-pixel rows that can be worked out by hand.
 * The preview test builds its cache before applying the settings to the same buffer.
 */
#include "filters/adaptive_contrast.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace vq {
namespace {

namespace fs = std::filesystem;

// A planar temporary image: RGB, dark on the left, bright on the right, a little texture.
template <typename T>
std::vector<T> Ramp(std::int32_t width, std::int32_t height, int planes, int maxValue) {
  // Each row holds its planes one after the other: with 3 planes and width 300, row 1 of plane 2
  // starts at (1 * 3 + 2) * 300 = 1500.
  std::vector<T> samples(static_cast<std::size_t>(width) * height * planes);
  // The sum can pass the maximum near the right edge, so it is clamped before the cast: at 8 bits
  // and width 1001, x = 1000 can give 254 + 6 + 2 = 262, which would wrap to 6 in a byte.
  for (std::int32_t y = 0; y < height; ++y)
    for (int p = 0; p < planes; ++p)
      for (std::int32_t x = 0; x < width; ++x)
        samples[(static_cast<std::size_t>(y) * planes + p) * width + x] =
            static_cast<T>(std::min<std::int64_t>(
                maxValue, std::int64_t{x} * maxValue / width + (y % 7) * (maxValue / 255) + p));
  return samples;
}

template <typename T>
fs::path WriteFile(const std::vector<T>& samples, const char* name) {
  const fs::path path = fs::temp_directory_path() / name;
  // The stream is a temporary that ends with this statement, so the file is closed before the path
  // is returned.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(samples.data()),
             static_cast<std::streamsize>(samples.size() * sizeof(T)));
  return path;
}

template <typename T>
std::vector<T> ReadFile(const fs::path& path, std::size_t count) {
  std::vector<T> samples(count);
  std::ifstream(path, std::ios::binary)
      .read(reinterpret_cast<char*>(samples.data()),
            static_cast<std::streamsize>(count * sizeof(T)));
  return samples;
}

// The weights add up to 1, so a grey pixel of level v has luma v; the first plane counts least and
// the middle one most.
float Luma(float a, float b, float c) { return 0.114f * a + 0.587f * b + 0.299f * c; }

template <typename T>
void CheckShadowsLiftedHighlightsKept(int bits, std::int32_t width) {
  const int maxValue = bits == 16 ? 65535 : 255;
  constexpr std::int32_t kHeight = 40;
  constexpr int kPlanes = 3;
  const std::vector<T> before = Ramp<T>(width, kHeight, kPlanes, maxValue);
  const fs::path path = WriteFile(before, bits == 16 ? "brim16.raw" : "brim8.raw");
  const BrimImageFile file{path, width,    kHeight, std::int64_t{width} * kPlanes * (bits / 8),
                           bits, bits == 8};
  const BrimSettings settings{100, 25, 100};
  REQUIRE(ApplyBrimToFile(file, settings) == BrimOutcome::Applied);
  const std::vector<T> after = ReadFile<T>(path, before.size());
  // Removed before the pixel checks, since a failing REQUIRE leaves the function at once.
  fs::remove(path);
  std::int64_t lifted = 0;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const auto at = [&](const std::vector<T>& s, int p) {
        return static_cast<float>(s[(static_cast<std::size_t>(y) * kPlanes + p) * width + x]);
      };
      const float luma = Luma(at(before, 0), at(before, 1), at(before, 2));
      // The luma before the pass sorts the pixels. At 8 bits those above 66.3, just over the 25
      // percent shadow range, must come back unchanged, and those between 5.1 and 38.25 are
      // counted when they rise. Levels between the two groups are not judged.
      if (luma > 0.26f * maxValue) {
        for (int p = 0; p < kPlanes; ++p) REQUIRE(at(after, p) == at(before, p));
      } else if (luma > 0.02f * maxValue && luma < 0.15f * maxValue) {
        for (int p = 0; p < kPlanes; ++p) lifted += at(after, p) > at(before, p) ? 1 : 0;
      }
    }
  }
  CHECK(lifted > 0);
}

TEST_CASE("the file pass lifts the shadows and keeps the highlights, at 8 and 16 bits") {
  // 1001 columns are no multiple of the cell width: the last column of pixels belongs to the
  // last cell.
  CheckShadowsLiftedHighlightsKept<std::uint8_t>(8, 1001);
  CheckShadowsLiftedHighlightsKept<std::uint16_t>(16, 300);
}

TEST_CASE("the file pass leaves what it cannot work on and tells a stop") {
  const std::vector<std::uint8_t> four = Ramp<std::uint8_t>(16, 4, 4, 255);
  const fs::path path = WriteFile(four, "brim4.raw");
  // 16 columns in 64 bytes per row make four planes of 8 bits, which the pass declines without
  // changing the file.
  BrimImageFile file{path, 16, 4, 64, 8, false};
  CHECK(ApplyBrimToFile(file, {}) == BrimOutcome::NotApplicable);
  CHECK(ReadFile<std::uint8_t>(path, four.size()) == four);
  file.rowBytes = 16;  // one plane: the file holds four times the rows
  file.height = 16;
  CHECK(ApplyBrimToFile(file, {}, [](std::int64_t, std::int64_t) { return true; }) ==
        BrimOutcome::Cancelled);
  file.height = 17;  // a row more than the file holds
  // 17 rows of 16 bytes need 272 bytes; the file has 256.
  CHECK(ApplyBrimToFile(file, {}) == BrimOutcome::Failed);
  fs::remove(path);
  CHECK(ApplyBrimToFile(file, {}) == BrimOutcome::Failed);
}

TEST_CASE("the shadow curve and its weights") {
  const BrimTables t = BuildBrimTables(8, {50, 25, 25}, 1.01);
  // The curve raises a level by half, 100 to 150, and stops at the maximum: 200 would become 300
  // and is held at 255.
  CHECK(t.curve[0] == 0);
  CHECK(t.curve[100] == 150);
  CHECK(t.curve[200] == 255);  // the limit, reached inside a wide shadow range
  CHECK(t.curve[255] == 255);
  const BrimTables deep = BuildBrimTables(16, {50, 25, 25}, 1.01);
  CHECK(deep.curve[1000] == 1500);
  CHECK(deep.curve[65535] == 65535);
  // Width 0 acts as one percent: only the darkest levels are lifted.
  const BrimTables narrow = BuildBrimTables(8, {50, 0, 25}, 1.0);
  // One percent of 255 is 2.55, so level 2 still gets a weight and level 3 gets none.
  CHECK(narrow.liftWeight[2] > 0.0f);
  CHECK(narrow.liftWeight[3] == 0.0f);
}

TEST_CASE("the shadow step: strength and saturation") {
  const std::vector<std::uint8_t> grey{10};
  std::vector<std::uint8_t> out(1);
  const auto lift = [&](int strength) {
    const BrimSettings s{strength, 25, 25};
    BrimShadowRow<std::uint8_t>(grey, out, 1, BuildBrimTables(8, s, 1.01), s);
    return out[0] - 10;
  };
  // The curve takes 10 to 15, so the lift is 5 x 0.95 = 4.75, stored as 4; doubled it is 9.5,
  // stored as 9.
  CHECK(lift(50) == 4);   // (G[10] - 10) x weight 0.95
  CHECK(lift(100) == 9);  // twice the weight
  CHECK(lift(0) == 0);

  const std::vector<std::uint8_t> colour{10, 30, 50};
  std::vector<std::uint8_t> shaded(3);
  const auto spread = [&](int saturation) {
    const BrimSettings s{50, 50, saturation};
    BrimShadowRow<std::uint8_t>(colour, shaded, 3, BuildBrimTables(8, s, 1.01), s);
    return *std::max_element(shaded.begin(), shaded.end()) -
           *std::min_element(shaded.begin(), shaded.end());
  };
  CHECK(spread(100) >= 40);  // the colour kept, and lifted
  CHECK(spread(1) <= 2);     // almost grey
  const std::vector<std::uint8_t> black{0, 0, 0};
  BrimShadowRow<std::uint8_t>(black, shaded, 3, BuildBrimTables(8, {}, 1.01), {});
  CHECK(shaded == black);
}

TEST_CASE("a flat area is stretched by a tenth towards the full range around its level") {
  const std::vector<std::uint8_t> flat{100, 100, 100};
  std::vector<std::uint8_t> out(3);
  // One pixel of three planes: a single level entry serves all three samples. The results fit a
  // tenth of the way to the middle of the range: 100 + (127.5 - 100) / 10 = 102.75, stored as 102,
  // and at 16 bits (32767.5 - 25600) / 10 = 716.75, added as 716.
  const std::vector<std::int32_t> level{100};
  BrimStretchRow<std::uint8_t>(flat, out, level, level, 3, 10);
  CHECK(out == std::vector<std::uint8_t>{102, 102, 102});
  const std::vector<std::uint16_t> deep{25600};
  std::vector<std::uint16_t> deepOut(1);
  const std::vector<std::int32_t> deepLevel{25600};
  BrimStretchRow<std::uint16_t>(deep, deepOut, deepLevel, deepLevel, 1, 10);
  CHECK(deepOut[0] == 25600 + 716);
}

TEST_CASE("the preview applies the steps inside the frame only") {
  constexpr std::int32_t kWidth = 64;
  constexpr std::int32_t kHeight = 32;
  // Four bytes a pixel, of which the fill sets three; the fourth stays 0 and must come through the
  // preview unchanged.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth; ++x)
      std::fill_n(&bits[(static_cast<std::size_t>(y) * kWidth + x) * 4], 3,
                  static_cast<std::uint8_t>(x < 32 ? 20 : 220));
  const std::vector<std::uint8_t> before = bits;
  const BrimPixels picture{bits.data(), kWidth, kHeight, kWidth * 4};
  BrimPreviewCache cache;
  REQUIRE(cache.Build(picture));
  cache.Apply(picture, {100, 25, 25}, 8, 8, 56, 24);
  const auto sample = [&](std::int32_t x, std::int32_t y) { return bits[(y * kWidth + x) * 4]; };
  CHECK(sample(4, 4) == 20);     // outside the frame
  CHECK(sample(16, 16) > 20);    // a shadow inside it
  CHECK(sample(40, 16) == 220);  // a highlight inside it
  CHECK(bits[(16 * kWidth + 16) * 4 + 3] == before[(16 * kWidth + 16) * 4 + 3]);
}

}  // namespace
}  // namespace vq
