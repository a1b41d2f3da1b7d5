/*
 * Checks how curve files are parsed, turned into tables and applied to a frame. Curve, File and
 * BigEndian assemble file images in memory, so a test can state a file as a list of numbers.
 * ParseCurveFile turns such bytes into curves, which ApplyCurveFile writes into the frame's tone
 * blocks. The last test goes through a real file on disk and checks the status LoadCurveFile
 * reports.
 */
#include "tone/curve_file.h"

#include <doctest/doctest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>

#include "core/scratch_folder.h"
#include "gradation_fixture.h"
#include "tone/resource_ids.h"

namespace vq {
namespace {

// Writes each number as 16 bits, high byte first: 300 becomes 0x01, 0x2C. Higher bits are dropped
// by the casts.
std::vector<std::uint8_t> BigEndian(const std::vector<int>& words) {
  std::vector<std::uint8_t> bytes;
  for (int w : words) {
    bytes.push_back(static_cast<std::uint8_t>(w >> 8));
    bytes.push_back(static_cast<std::uint8_t>(w));
  }
  return bytes;
}

std::vector<std::uint8_t> Words(std::initializer_list<int> words) { return BigEndian(words); }

// A curve of (output, input) pairs: (output, input) pairs.
std::vector<int> Curve(std::initializer_list<int> pairs) {
  // The point count comes first, so {0, 0, 255, 255} becomes 2, 0, 0, 255, 255.
  std::vector<int> words{static_cast<int>(pairs.size() / 2)};
  words.insert(words.end(), pairs);
  return words;
}

// Layout is the version, the number of curves, then the curves one after another without padding.
std::vector<std::uint8_t> File(int version, const std::vector<std::vector<int>>& curves) {
  std::vector<int> words{version, static_cast<int>(curves.size())};
  for (const auto& c : curves) words.insert(words.end(), c.begin(), c.end());
  return BigEndian(words);
}

TEST_CASE("curve file table: spline through the points, flat outside them") {
  const CurveFilePoint points[] = {{192, 200}, {64, 100}};  // unsorted on purpose
  const auto table = BuildCurveFileTable(points);
  CHECK(table[0] == 100);
  CHECK(table[63] == 100);
  CHECK(table[64] == 100);
  CHECK(table[192] == 200);
  CHECK(table[200] == 200);
  CHECK(table[256] == 200);
  CHECK(table[128] > 100);
  CHECK(table[128] < 200);
}

TEST_CASE("curve file: per-channel files chain channel and composite, others use one curve") {
  const auto identity = Curve({0, 0, 255, 255});
  // Output precedes input in a pair: input 255 gives 128.
  const auto darker = Curve({0, 0, 128, 255});  // halves every level
  const auto inverted = Curve({255, 0, 0, 255});

  SUBCASE("version 1 with five curves") {
    // The first curve is the composite and the second belongs to red; the remaining ones leave
    // levels unchanged.
    const auto parsed = ParseCurveFile(File(1, {darker, inverted, identity, identity, identity}));
    REQUIRE(parsed);
    CHECK(parsed->PerChannel());
    FrameSettings f = test::CurveFrame(FrameColorMode::Color);
    // Corrections set beforehand must be cleared, or they would act on top of the file's curve.
    f.tone[1].contrast = 20;
    f.tone[0].brightness = -5;
    ApplyCurveFile(*parsed, &f);
    for (const ToneBlock& b : f.tone) {
      CHECK(b.contrast == 0);
      CHECK(b.brightness == 0);
    }
    // Master: the composite alone; red: inverted first, then halved.
    CHECK(f.tone[0].outputPoints[6] == 128);
    CHECK(f.tone[0].outputPoints[0] == 0);
    // Input 0 becomes 255 by the red curve and 128 by the composite. The opposite order would give
    // 255, so this check fixes the order.
    CHECK(f.tone[1].outputPoints[0] == 128);
    CHECK(f.tone[1].outputPoints[6] == 0);
    CHECK(f.tone[2].outputPoints[6] == 128);
  }
  SUBCASE("another version applies its first curve to every channel") {
    const auto parsed = ParseCurveFile(File(4, {inverted, identity, identity, identity, identity}));
    REQUIRE(parsed);
    CHECK_FALSE(parsed->PerChannel());
    FrameSettings f = test::CurveFrame(FrameColorMode::Color);
    f.tone[2].inputPoints[3] = 100;  // the master's positions count
    ApplyCurveFile(*parsed, &f);
    for (const ToneBlock& b : f.tone) {
      CHECK(b.outputPoints[0] == 255);
      // The inverted curve at the master's position 128 gives 127; the channel's own position 100
      // would have given 155.
      CHECK(b.outputPoints[3] == 127);
      CHECK(b.outputPoints[6] == 0);
    }
  }
}

TEST_CASE("curve file: damaged files are refused") {
  const auto good = Curve({0, 0, 255, 255});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> truncated = File(1, {good, good, good, good, good});
  // A curve here is 5 words and the header 2, so three whole curves remain plus 4 bytes: the
  // fourth curve's count and its first output.
  truncated.resize(2 * (2 + 5 + 5 + 5) + 4);  // ends inside the fourth curve
  // The bytes after the version and curve count are a curve's point count and its output, input
  // pairs. In the case with two points on one input, outputs 0 and 40 share input 10.
  const Case cases[] = {
      {"empty", {}},
      {"header only", Words({1, 5})},
      {"no curves", Words({1, 0})},
      {"truncated", truncated},
      {"point count beyond the bytes", Words({4, 1, 40, 0, 0})},
      {"curve without points", Words({4, 1, 0})},
      {"level above 255", Words({4, 1, 2, 0, 0, 300, 255})},
      {"two points on one input", Words({4, 1, 2, 0, 10, 40, 10})},
      {"too many points", Words({4, 1, kCurveFileMaxPoints + 1})},
  };
  for (const Case& c : cases) {
    CAPTURE(c.what);
    CHECK_FALSE(ParseCurveFile(c.bytes));
  }
}

TEST_CASE("curve file loading: read-only files open, damaged ones say so") {
  test::ScratchFolder folder;
  const std::string path = folder.File("curve.acv");
  // Leaves the file read-only after each write, so it has to be made writable again before the
  // next one. On the first call there is no file yet, and the error code absorbs that failure
  // instead of throwing.
  const auto write = [&](const std::vector<std::uint8_t>& bytes) {
    std::error_code missing;
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, missing);
    // The temporary stream closes at the end of this statement, so the data is written before the
    // permission is taken away.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
  };
  CurveFileCurves curves;
  CHECK(LoadCurveFile(path.c_str(), &curves).Code() == StatusCode::NotFound);

  write(File(4, {Curve({0, 0, 255, 255})}));
  REQUIRE(LoadCurveFile(path.c_str(), &curves).IsOk());
  CHECK(curves.curves.size() == 1);

  // Claims five curves and a first curve of three points, but holds only one word after that
  // count.
  write(Words({1, 5, 3, 0}));
  const Status damaged = LoadCurveFile(path.c_str(), &curves);
  CHECK(damaged.Code() == StatusCode::BadData);
  CHECK(damaged.Message() == IDS_CURVE_FILE_DAMAGED);
  CHECK(curves.curves.size() == 1);  // left as it was
  // Windows refuses to delete a read-only file, so the test hands it back writable.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
}

}  // namespace
}  // namespace vq
