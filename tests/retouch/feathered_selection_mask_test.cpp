/*
 * Checks the red-eye correction against a slow reference written out pixel by pixel, and then
 * against itself when the same rows are fed in other ways. A mask is created from a stored
 * region's name or from a region directly, told the row layout, and then run over the rows in
 * place. Layout and sample type vary: interleaved, bitmap and planar rows, at 8 and 16 bits. The
 * file tests write planar rows to disk, correct them there and demand the very samples that one
 * pass over everything gives. Tests that look regions up by name need a RegionStore alive, since
 * it sets the shared host.
 */
#include "retouch/feathered_selection_mask.h"
#include "retouch/red_eye_file_pass.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <vector>

#include "core/scratch_folder.h"
#include "retouch/region_record.h"
#include "retouch/region_tool_host.h"

namespace vq {
namespace {

constexpr int kWidth = 9;
constexpr int kHeight = 7;

// Interleaved samples held as int, so that one picture serves both depths and the arithmetic of
// the reference cannot wrap.
struct Image {
  std::vector<int> samples = std::vector<int>(kWidth * kHeight * 3, 100);
  int& At(int x, int y, int c) { return samples[(y * kWidth + x) * 3 + c]; }
  [[nodiscard]] int At(int x, int y, int c) const { return samples[(y * kWidth + x) * 3 + c]; }
};

// A grey picture with a red patch (red over green and blue) and a pale red corner.
Image Picture(int maximum) {
  // Levels are written for 8 bits and scaled to the maximum: 100 becomes 25700 at 16 bits. The
  // corner at (8, 6) has a ratio of 201 / 91, about 2.2, just over the threshold of 2.0 that the
  // tests use.
  Image image;
  for (int& s : image.samples) s = maximum * 100 / 255;
  for (int y = 1; y <= 3; ++y) {
    for (int x = 2; x <= 5; ++x) {
      image.At(x, y, 0) = maximum * 220 / 255;
      image.At(x, y, 1) = maximum * 30 / 255;
      image.At(x, y, 2) = maximum * 40 / 255;
    }
  }
  image.At(8, 6, 0) = maximum * 200 / 255;
  image.At(8, 6, 1) = maximum * 90 / 255;
  return image;
}

// The correction by its definition, pixel by pixel; `inside` says which pixels may change.
template <typename Inside>
Image PlainCorrection(const Image& in, const FeatherParameters& p, int maximum, Inside inside) {
  // Positions beyond the picture take the nearest edge pixel, so a corner pixel counts four times
  // in its own window. Adding 1 to both sides of the ratio keeps a green of 0 from dividing by
  // zero.
  auto detected = [&](int x, int y) {
    x = std::clamp(x, 0, kWidth - 1);
    y = std::clamp(y, 0, kHeight - 1);
    const double red = in.At(x, y, 0), ref = in.At(x, y, 1);
    return red / maximum > p.redThreshold && (red + 1) / (ref + 1) >= p.ratioThreshold ? 1.0 : 0.0;
  };
  // Detection reads the input and results go to a copy. Written in place, a corrected pixel would
  // no longer be detected by the neighbours that come after it.
  Image out = in;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!inside(x, y)) continue;
      double sum = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) sum += detected(x + dx, y + dy) / 9.0;
      // The share of detected pixels in the 3 x 3 window, times the gain, is how far the pixel
      // moves to grey. At e = 1 all three channels become darkness times green: a green of 30
      // gives 21 with a darkness of 0.7.
      const double e = std::clamp(p.gain * sum, 0.0, 1.0);
      const double g = p.darkness * in.At(x, y, 1) * e;
      for (int c = 0; c < 3; ++c) out.At(x, y, c) = static_cast<int>(in.At(x, y, c) * (1 - e) + g);
    }
  }
  return out;
}

// Converts the picture to rows of T, lets the mask correct them in place and converts them back.
// AllocateRows has to come before the rows are processed, and its rowBytes counts bytes, while the
// pixel stride counts samples.
template <typename T>
Image RunMask(const Image& in, std::string_view name, const FeatherParameters& p) {
  std::vector<T> rows(in.samples.begin(), in.samples.end());
  const MaskPlacement placement{{0, 0, kWidth, kHeight}, {0, 0, kWidth, kHeight}};
  auto mask = CreateFeatheredSelectionMask(name, kRedEyeRecordType, placement, p);
  REQUIRE(mask);
  MaskRowLayout layout;
  layout.rowBytes = kWidth * 3 * static_cast<int>(sizeof(T));
  layout.width = kWidth;
  layout.pixelStride = 3;
  REQUIRE(mask->AllocateRows(layout));
  std::int32_t done = 0;
  if constexpr (sizeof(T) == 1) {
    REQUIRE(mask->ProcessRows8(rows.data(), 0, kHeight, &done));
  } else {
    REQUIRE(mask->ProcessRows16(rows.data(), 0, kHeight, &done));
  }
  CHECK(done == kHeight);
  Image out;
  out.samples.assign(rows.begin(), rows.end());
  return out;
}

// Keeps a store of regions in a scratch folder and makes it the host's device store for as long as
// it lives. The members depend on their order: the store uses the handle and the handle's file
// lies in the folder, so they are destroyed in reverse. The soft mask size is a share of the
// picture's width; 0 gives hard edges.
struct RegionStore {
  test::ScratchFolder folder;
  UniqueFileHandle file{OpenOrCreateFile(folder.File("device.prf").c_str())};
  ResourceFile store{file.Get(), StoreKind::Own};
  explicit RegionStore(double softMask = 0.0) {
    REQUIRE(file);
    RegionToolHost host;
    host.deviceStore = [s = store] { return s; };
    host.softMaskSize = [softMask] { return softMask; };
    SetRegionToolHost(host);
  }
  // The host outlives the test, so its hooks are cleared here, before the members go and the file
  // handle with them.
  ~RegionStore() { SetRegionToolHost({}); }
};

TEST_CASE_TEMPLATE("red pixels of the region go dark grey as the plain definition says", T,
                   std::uint8_t, std::uint16_t) {
  constexpr int kMaximum = sizeof(T) == 1 ? 255 : 65535;
  RegionStore s;
  // Drawn at twice the size: columns 0 to 3 of the picture.
  REQUIRE(StoreRegionRecord(s.store, Region::FromRect({0, 0, 8, 2 * kHeight}), 1, "Red_Eye.1",
                            {0, 0, 2 * kWidth, 2 * kHeight}, kRedEyeRecordType));
  // Rows 0 and 4 to 6 only: the rows between, the patch's, are skipped, yet their
  // neighbours below see them.
  const IntRect parts[] = {{0, 0, 8, 2}, {0, 8, 8, 2 * kHeight}};
  // Halved to the picture's size, the two parts cover row 0 and rows 4 to 6 of columns 0 to 3.
  REQUIRE(StoreRegionRecord(s.store, Region::FromRects(parts), 2, "Red_Eye.2",
                            {0, 0, 2 * kWidth, 2 * kHeight}, kRedEyeRecordType));
  const FeatherParameters p = RedEyeParameters(25, 30);
  CHECK(p.ratioThreshold == doctest::Approx(2.0));
  CHECK(p.darkness == doctest::Approx(0.7));
  const Image picture = Picture(kMaximum);
  const struct {
    const char* name;
    bool (*inside)(int x, int y);
  } cases[] = {
      {"Red_Eye.1", [](int x, int) { return x < 4; }},
      {"Red_Eye.2", [](int x, int y) { return x < 4 && (y == 0 || y >= 4); }},
      {"Missing", [](int, int) { return true; }},  // no region: the whole bounds
  };
  for (const auto& c : cases) {
    CAPTURE(c.name);
    const Image expected = PlainCorrection(picture, p, kMaximum, c.inside);
    // Makes sure the reference changed something; otherwise a mask that does nothing would pass.
    CHECK(expected.samples != picture.samples);
    CHECK(RunMask<T>(picture, c.name, p).samples == expected.samples);
  }
}

TEST_CASE("a feathered edge blends the correction by the region's coverage") {
  RegionStore s(3.0 / kWidth);  // a feather of three pixels
  REQUIRE(StoreRegionRecord(s.store, Region::FromRect({0, 0, kWidth, kHeight}), 1, "Red_Eye.1",
                            {0, 0, kWidth, kHeight}, kRedEyeRecordType));
  const FeatherParameters p = RedEyeParameters(25, 30);
  const Image picture = Picture(255);
  const Image full = PlainCorrection(picture, p, 255, [](int, int) { return true; });
  const Image soft = RunMask<std::uint8_t>(picture, "Red_Eye.1", p);
  // Row 1 lies one pixel inside the top edge: coverage 170 of 255.
  for (int x = 2; x <= 5; ++x) {
    for (int c = 0; c < 3; ++c) {
      const double m = 170.0 / 255.0;
      const int in = picture.At(x, 1, c);
      // The full correction is cut to a whole number first and the blend is cut again. With two
      // thirds coverage, an input of 220 and a full value of 21 give 73.3 + 14, so 87. Blending
      // before the first cut could differ by one.
      CHECK(soft.At(x, 1, c) == static_cast<int>(in * (1 - m) + full.At(x, 1, c) * m));
    }
  }
  CHECK(soft.At(3, 3, 0) == full.At(3, 3, 0));  // three pixels in: full coverage
}

TEST_CASE("one sample fed alone is corrected as a window of copies of itself") {
  RegionStore s;
  // The bounds are the single pixel at (4, 4) of a 10 x 10 picture, so the row passed to
  // ProcessRows8 is 4 and not 0.
  const MaskPlacement placement{{4, 4, 5, 5}, {0, 0, 10, 10}};
  auto mask =
      CreateFeatheredSelectionMask("", kRedEyeRecordType, placement, RedEyeParameters(25, 30));
  REQUIRE(mask);
  MaskRowLayout layout;
  layout.rowBytes = 3;
  layout.width = 1;
  // With a width of one there is no next pixel to step to, and all nine places of the window hold
  // the same sample.
  layout.pixelStride = 0;
  REQUIRE(mask->AllocateRows(layout));
  std::uint8_t pixel[3] = {255, 0, 10};
  std::int32_t done = 0;
  REQUIRE(mask->ProcessRows8(pixel, 4, 1, &done));
  CHECK(done == 1);
  CHECK(pixel[0] == 0);               // fully detected and pulled to 0.7 x the green of 0
  std::uint8_t dull[3] = {79, 0, 0};  // 79 / 255 lies below the red threshold
  REQUIRE(mask->ProcessRows8(dull, 4, 1, &done));
  // The ratio, 80 / 1, is far over its threshold, so only the red level keeps this pixel
  // unchanged.
  CHECK(dull[0] == 79);
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

TEST_CASE(
    "bitmap rows: four bytes a pixel in blue, green, red order, a rectangle inside the rows") {
  // 0.05 of 60 columns is a feather of three pixels. The pixel checked at (20, 20) lies at least
  // eight inside the region, so it gets the full correction.
  RegionStore s(0.05);
  constexpr int kW = 60, kH = 40;
  REQUIRE(StoreRegionRecord(s.store, Region::FromRect({10, 12, 30, 28}), 1, "Red_Eye.1",
                            {0, 0, kW, kH}, kRedEyeRecordType));
  std::vector<std::uint8_t> pixels(kW * kH * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = 40;
    pixels[i + 1] = 40;
    pixels[i + 2] = 200;
    pixels[i + 3] = 7;
  }
  // The rows of the rectangle from column 8 on, inside the bitmap's rows.
  constexpr int kLeft = 8;
  const MaskPlacement placement{{kLeft, 0, kW, kH}, {0, 0, kW, kH}};
  auto mask = CreateFeatheredSelectionMask("Red_Eye.1", kRedEyeRecordType, placement,
                                           RedEyeParameters(25, 30));
  REQUIRE(mask);
  MaskRowLayout layout;
  // The step from row to row is the whole bitmap's 240 bytes, though only 52 pixels of each row
  // are corrected. The pointer passed in already stands at column 8.
  layout.rowBytes = kW * 4;
  layout.width = kW - kLeft;
  layout.pixelStride = 4;
  layout.blueFirst = true;
  REQUIRE(mask->AllocateRows(layout));
  std::int32_t done = 0;
  REQUIRE(mask->ProcessRows8(pixels.data() + kLeft * 4, 0, kH, &done));
  const auto at = [&](int x, int y) { return pixels.data() + (y * kW + x) * 4; };
  CHECK(at(20, 20)[2] == 28);  // 0.7 x the green of 40
  CHECK(at(20, 20)[3] == 7);   // the fourth byte is left alone
  // Column 5 lies left of the rows handed over. The next check, at row 5, is within them but above
  // the region, which starts at row 12.
  CHECK(at(5, 20)[2] == 200);
  CHECK(at(20, 5)[2] == 200);
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

TEST_CASE_TEMPLATE("the planar file pass corrects band by band as one pass over all rows would", T,
                   std::uint8_t, std::uint16_t) {
  constexpr bool kEight = sizeof(T) == 1;
  // With 21 rows the last band is a short one: five rows at 8 bits, one at 16. The patch fills
  // rows 3 to 17, so bands meet inside it and the windows there need rows from the neighbouring
  // band.
  constexpr int kW = 20000, kH = 21;  // eight or four rows a band
  constexpr int kMaximum = kEight ? 255 : 65535;
  // Planes per row: green, red, blue at 8 bits; red, green, blue at 16.
  const int redPlane = kEight ? 1 : 0, greenPlane = kEight ? 0 : 1;
  std::vector<T> rows(static_cast<std::size_t>(kW) * 3 * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool red = x >= 100 && x < 140 && y >= 3 && y < 18;
      T* row = rows.data() + static_cast<std::size_t>(y) * kW * 3;
      row[redPlane * kW + x] = static_cast<T>(kMaximum * (red ? 220 : 100) / 255);
      row[greenPlane * kW + x] = static_cast<T>(kMaximum * (red ? 30 : 100) / 255);
      row[2 * kW + x] = static_cast<T>(kMaximum * (red ? 40 : 100) / 255);
    }
  }
  const Region region = Region::FromRect({90, 2, 150, 19});
  const FeatherParameters p = RedEyeParameters(25, 30);
  // The reference: every row in one call.
  std::vector<T> expected = rows;
  {
    // Takes the region itself, so no store or host is needed here; the 0 is the feather.
    auto mask = CreateFeatheredSelectionMask(region, 0, {0, 0, kW, kH}, p);
    MaskRowLayout layout;
    layout.rowBytes = kW * 3 * static_cast<int>(sizeof(T));
    layout.width = kW;
    // Counted in samples: the next channel of a pixel lies a whole row width further on, while
    // neighbouring pixels are adjacent.
    layout.channelStride = kW;
    layout.redSecond = kEight;
    REQUIRE(mask->AllocateRows(layout));
    std::int32_t done = 0;
    if constexpr (kEight) {
      REQUIRE(mask->ProcessRows8(expected.data(), 0, kH, &done));
    } else {
      REQUIRE(mask->ProcessRows16(expected.data(), 0, kH, &done));
    }
  }
  // Column 120 of row 10 is in the middle of the patch. Its red started at 220 and must have
  // dropped below 60, so the reference is known to be corrected before the file is compared with
  // it.
  CHECK(expected[static_cast<std::size_t>(10) * kW * 3 + redPlane * kW + 120] <
        kMaximum * 60 / 255);
  test::ScratchFolder folder;
  const std::string path = folder.File("planes.raw");
  UniqueFileHandle file{OpenOrCreateFile(path.c_str())};
  REQUIRE(file);
  REQUIRE(WriteFileAt(file.Get(), 0, rows.data(), rows.size() * sizeof(T)));
  const PlanarImageFile image{file.Get(), kW, kH, static_cast<std::uint32_t>(kW * 3 * sizeof(T)),
                              kEight ? 8 : 16};
  REQUIRE(ApplyRedEyeToPlanarFile(image, region, 0, p));
  std::vector<T> got(rows.size());
  REQUIRE(ReadFileAt(file.Get(), 0, got.data(), got.size() * sizeof(T)));
  CHECK(got == expected);
  // Five bytes cannot hold a row of 20000 pixels in three planes, so the call has to fail.
  CHECK_FALSE(ApplyRedEyeToPlanarFile({file.Get(), kW, kH, 5, 8}, region, 0, p));
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

TEST_CASE("row groups of a region corrected one by one give what the whole region gives") {
  constexpr int kW = 300, kH = 260, kFeather = 3;
  // Three red patches: two a few rows apart, one far below; the soft edge is 3 pixels.
  const IntRect patches[] = {{20, 10, 60, 20}, {40, 24, 90, 34}, {100, 150, 160, 170}};
  std::vector<std::uint16_t> rows(static_cast<std::size_t>(kW) * 3 * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      bool red = false;
      for (const IntRect& r : patches)
        red = red || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      std::uint16_t* row = rows.data() + static_cast<std::size_t>(y) * kW * 3;
      // A grain of 0 to 22 makes neighbouring pixels differ, so a row read from the wrong place
      // shows up in the result. The factor 257 spreads 8-bit levels over 16 bits, and the largest,
      // 232 * 257 = 59624, still fits.
      const int grain = (x * 7 + y * 13) % 23;
      row[x] = static_cast<std::uint16_t>(257 * ((red ? 210 : 100) + grain));
      row[kW + x] = static_cast<std::uint16_t>(257 * ((red ? 30 : 100) + grain));
      row[2 * kW + x] = static_cast<std::uint16_t>(257 * ((red ? 40 : 100) + grain));
    }
  }
  // The region a little larger than the patches.
  std::vector<IntRect> rects;
  for (const IntRect& r : patches)
    rects.push_back({r.left - 2, r.top - 2, r.right + 2, r.bottom + 2});
  const Region region = Region::FromRects(rects);
  const FeatherParameters p = RedEyeParameters(25, 30);
  // Grown by two, the first two patches cover rows 8 to 21 and 22 to 35. They touch, so they must
  // share a group: corrected one after the other in the same file, the second would read rows the
  // first had already changed. The third starts at row 148 and stands alone.
  const std::vector<RedEyeRowGroup> groups = RedEyeRowGroups(region, kFeather, p, kH);
  REQUIRE(groups.size() == 2);
  // The end is exclusive, so one group may end on the row where the next begins, but they share
  // none.
  CHECK(groups[0].end <= groups[1].first);

  test::ScratchFolder folder;
  // Each run writes the untouched rows to a file of its own, so the grouped run does not start
  // from the result of the whole one.
  const auto corrected = [&](const std::string& name, const auto& correct) {
    UniqueFileHandle file{OpenOrCreateFile(folder.File(name).c_str())};
    REQUIRE(file);
    REQUIRE(WriteFileAt(file.Get(), 0, rows.data(), rows.size() * 2));
    const PlanarImageFile image{file.Get(), kW, kH, kW * 3 * 2, 16};
    correct(image);
    std::vector<std::uint16_t> got(rows.size());
    REQUIRE(ReadFileAt(file.Get(), 0, got.data(), got.size() * 2));
    return got;
  };
  const std::vector<std::uint16_t> whole =
      corrected("whole.raw", [&](const PlanarImageFile& image) {
        REQUIRE(ApplyRedEyeToPlanarFile(image, region, kFeather, p));
      });
  const std::vector<std::uint16_t> grouped =
      corrected("grouped.raw", [&](const PlanarImageFile& image) {
        for (const RedEyeRowGroup& group : groups)
          REQUIRE(ApplyRedEyeToPlanarFile(image, group.part, kFeather, p));
      });
  // Without this, two passes that both did nothing would count as equal.
  CHECK(whole != rows);
  CHECK(grouped == whole);
  // Every changed row lies in a group's rows.
  for (int y = 0; y < kH; ++y) {
    const auto at = static_cast<std::ptrdiff_t>(y) * kW * 3;
    // Rows that came out unchanged prove nothing and are passed over; a changed row outside every
    // group would mean that the groups had missed part of the work.
    if (std::equal(rows.begin() + at, rows.begin() + at + kW * 3, whole.begin() + at)) continue;
    CHECK(std::any_of(groups.begin(), groups.end(),
                      [y](const RedEyeRowGroup& g) { return y >= g.first && y < g.end; }));
  }
}

}  // namespace
}  // namespace vq
