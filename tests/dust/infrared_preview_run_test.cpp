/*
 * Runs the infrared repair on a small detail and checks that it fills a speck seen in both
 * channels while leaving one seen only in the visible picture. Each channel is supplied twice from
 * the same pixel function: as a bitmap in memory and as a cache file on disk. The run borrows all
 * of these along with the tone tables, so they are created before it and outlive it.
 */
#include "dust/infrared_preview_run.h"

#include <cstdlib>
#include <doctest/doctest.h>
#include <filesystem>
#include <vector>

#include "preview_cache_files.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 96;
constexpr int kHeight = 80;

// Dust is dark in the picture and in its infrared channel; a mark of the picture itself is
// dark in the picture only.
bool InDust(int r, int c) { return r >= 30 && r < 32 && c >= 20 && c < 22; }
bool InMark(int r, int c) { return r >= 50 && r < 52 && c >= 60 && c < 62; }
// The background rises one level every 4 columns. The three channels are 12 levels apart, so
// mixing up their order would show.
test::Bgr Visible(int r, int c) {
  if (InDust(r, c) || InMark(r, c)) return {12, 12, 12};
  return {static_cast<std::uint8_t>(90 + c / 4 + 24), static_cast<std::uint8_t>(90 + c / 4 + 12),
          static_cast<std::uint8_t>(90 + c / 4)};
}
test::Bgr Infrared(int r, int c) {
  const std::uint8_t v = InDust(r, c) ? 5 : 200;
  return {v, v, v};
}

const DescratchToneTable& IdentityTable() {
  static const DescratchToneTable table = [] {
    // The table has one entry more than the 65536 sample values; the braces leave that last entry
    // at 0.
    DescratchToneTable t{};
    for (std::size_t i = 0; i < 65536; ++i) t[i] = static_cast<std::uint16_t>(i);
    return t;
  }();
  return table;
}

// A detail bitmap of blue-green-red rows.
struct Bitmap {
  std::ptrdiff_t stride = (kWidth * 3 + 3) & ~3;
  std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(stride * kHeight);
  explicit Bitmap(test::Bgr (*pixel)(int, int)) {
    for (int r = 0; r < kHeight; ++r)
      for (int c = 0; c < kWidth; ++c) {
        const test::Bgr p = pixel(r, c);
        bits[r * stride + 3 * c] = p.blue;
        bits[r * stride + 3 * c + 1] = p.green;
        bits[r * stride + 3 * c + 2] = p.red;
      }
  }
  DetailPixels Pixels() { return {bits.data() + 2, kWidth, kHeight, stride, 3, -1}; }
  int Green(int r, int c) const { return bits[r * stride + 3 * c + 1]; }
};

struct CacheFile {
  fs::path path;
  UniqueFileHandle file;
  // The file must be complete on disk before it is opened. The test needs a valid handle, since
  // every Cache result passes it on.
  CacheFile(const char* name, test::Bgr (*pixel)(int, int))
      : path(fs::temp_directory_path() / name) {
    test::WritePreviewCacheFile(path, test::CacheTestFrame(), kWidth, kHeight, pixel);
    file.Reset(OpenExistingFile(path.string().c_str()));
    REQUIRE(file);
  }
  ~CacheFile() {
    // The handle is closed first, because Windows may refuse to delete a file that is still open.
    file.Reset();
    fs::remove(path);
  }
  // Lends out the handle without giving up ownership, so the result is usable only while this
  // object lives.
  InfraredPreviewCache Cache() const {
    return {file.Get(), kWidth, kHeight, static_cast<std::uint32_t>((kWidth * 3 + 3) & ~3)};
  }
};

TEST_CASE("the infrared set repairs dust dark in infrared on the detail and keeps marks") {
  const CacheFile visibleFile("infrared_preview_visible.raw", Visible);
  const CacheFile infraredFile("infrared_preview_infrared.raw", Infrared);
  Bitmap visible(Visible);
  Bitmap infrared(Infrared);
  InfraredPreviewRun run;
  run.visible = visible.Pixels();
  run.infrared = infrared.Pixels();
  run.set = DefaultDescratchParams(1, true);
  run.set.infraredOn = 1;
  run.set.infraredThreshold = 10;
  run.set.infraredExtension = 2;
  run.mode = DescratchViewMode::Corrected;
  run.visibleCache = visibleFile.Cache();
  run.infraredCache = infraredFile.Cache();
  run.resolution = 2400;
  // Stores pointers to a function-local static, which stays valid for the rest of the program.
  run.toneTables.fill(&IdentityTable());
  REQUIRE(RunInfraredPreview(run));
  CHECK(run.crosstalkModel != nullptr);  // fitted, and kept for the next render
  for (int r = 30; r < 32; ++r)
    for (int c = 20; c < 22; ++c)
      CHECK(std::abs(visible.Green(r, c) - Visible(r, c - 3).green) <= 6);
  CHECK(visible.Green(50, 60) == 12);
  CHECK(visible.Green(10, 10) == Visible(10, 10).green);

  // The test body runs again from the top for each subcase, so run has completed once and already
  // holds its crosstalk model here.
  SUBCASE("outside the realtime rectangle nothing changes") {
    Bitmap again(Visible);
    run.visible = again.Pixels();
    // Columns 40 to 95 only; the dust at column 20 lies to the left and must keep its 12.
    run.realtime = MaskRect{0, 40, kHeight, kWidth};
    REQUIRE(RunInfraredPreview(run));
    CHECK(again.Green(30, 20) == 12);
  }
  SUBCASE("without its cache files the run fails") {
    run.infraredCache = {};
    CHECK_FALSE(RunInfraredPreview(run));
  }
}

}  // namespace
}  // namespace vq
