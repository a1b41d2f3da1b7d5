// Multi-exposure scanning with a source of differently exposed passes: the pass files, the
// merge of exposures and the mean of samples, and no pass file left afterwards.
#include <doctest/doctest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

#include "retouch/multiscan.h"

namespace fs = std::filesystem;
using namespace vq;

namespace {

// The scene as linear light (can pass full scale); pass k is exposed k + 1 times longer,
// clipped by the device at full scale, and divided back by the chain, which marks the
// samples it found above 62000.
struct ExposedScene : MultiscanPassSource {
  MultiscanFormat format;
  int pass = -1;
  std::vector<std::uint8_t> marks;
  bool cancelAt = false;
  int failPass = -1;
  std::vector<fs::path> seenFiles;
  std::function<std::vector<fs::path>()> listFiles;

  double Light(std::int32_t x, std::int32_t line) const {
    // The product peaks at 599 * 131 = 78,469, so the top of the ramp is clipped even in the
    // shortest pass. With 700 pixels a line, each line starts 100 steps further along the ramp.
    return ((x + line * format.width) % 600) * 131.0;  // 0 .. well past 65535, again and again
  }
  Status BeginPass(int k) override {
    pass = k;
    // The list is replaced at each pass, so after a run it holds the folder as the last pass to
    // begin found it.
    if (listFiles) seenFiles = listFiles();
    return k == failPass ? Status(StatusCode::ReadFailed) : Status::Ok();
  }
  Result<std::int32_t> ReadLines(std::span<std::uint8_t> lines, std::int32_t first,
                                 std::int32_t count) override {
    const std::int32_t samples = format.width * format.channels;
    marks.assign(static_cast<std::size_t>(samples) * count, 0);
    for (std::int32_t l = 0; l < count; ++l)
      for (std::int32_t i = 0; i < samples; ++i) {
        const std::size_t at = static_cast<std::size_t>(l) * samples + i;
        if (format.bits == 8) {
          lines[at] = static_cast<std::uint8_t>((i + first + l) * 3 + pass * 10);
          continue;
        }
        const double light = Light(i / format.channels, first + l);
        // Samples of a multi-sampling run: half the light, each pass a little brighter.
        auto value = static_cast<std::uint16_t>(light / 2 + pass * 100);
        if (format.exposureMerge) {
          // For a light of 52,400, pass 0 stores it as it is. Pass 1 would reach 104,800, so it is
          // clipped to 65,535, marked, and divided back to 32,767, a value the merge must not use.
          // Pass 0 is never marked, as there is no shorter exposure to fall back on.
          const double raw = std::min(65535.0, light * (pass + 1));
          if (pass > 0 && raw > 62000) marks[at] = 255;
          value = static_cast<std::uint16_t>(raw / (pass + 1));
        }
        std::memcpy(lines.data() + 2 * at, &value, 2);
      }
    return count;
  }
  std::span<const std::uint8_t> ClipMarks() const override { return marks; }
  void EndPass() override {}
  // BeginPass sets the pass number, so a stop comes no earlier than the second pass, when there
  // are already pass files to remove.
  bool Cancelled() override { return cancelAt && pass == 1; }
};

// A scratch folder, emptied at both ends of its life. The path is fixed, so two of these alive at
// once would delete each other's files. The tests declare it before the run, so the run is
// destroyed first, while the folder still exists.
struct Folder {
  fs::path path = fs::temp_directory_path() / "vq_multiscan_test";
  Folder() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path)) files.push_back(entry.path().filename());
    return files;
  }
};

MultiscanFormat Format(int bits, bool merge, int passes) {
  MultiscanFormat f;
  f.width = 700;  // one line of colour: 4,200 bytes at 16 bits
  f.lines = 150;
  f.channels = 3;
  f.bits = bits;
  f.exposureMerge = merge;
  f.passCount = passes;
  return f;
}

}  // namespace

TEST_CASE("the thresholds and the merge of one sample") {
  const ExposureThresholds& t = MergeThresholds();
  CHECK(t.top[1] == 48268);
  CHECK(t.top[2] == 43101);
  CHECK(t.top[3] == 40518);
  CHECK(t.low[1] == 43101);
  CHECK(t.low[2] == 40518);
  CHECK(t.low[3] == 20259);
  // A longer exposure counts in full below its low threshold, not at all above its top one, and is
  // blended with the next shorter pass in between. Here 10,000 is below low[3], so the longest
  // pass is the answer.
  const std::uint16_t four[] = {5000, 6000, 7000, 10000};
  CHECK(MergeExposures(four) == 10000);
  const std::uint16_t blend[] = {5000, 6000, 31000, 30000};
  // 30,000 lies between low[3] and top[3], which are 20,259 apart, so the longest pass weighs
  // about 0.52 and the next one 0.48, giving 30,480.
  const double w = (40518.0 - 30000) / 20259;
  CHECK(MergeExposures(blend) == static_cast<std::uint16_t>(w * 30000 + (1 - w) * 31000));
  // 65,535 is past top[3], so the choice moves one pass down, where 7,000 is below low[2].
  const std::uint16_t saturated[] = {5000, 6000, 7000, 65535};
  CHECK(MergeExposures(saturated) == 7000);
  const std::uint16_t twoHigh[] = {1234, 50000};
  CHECK(MergeExposures(twoHigh) == 1234);
  const std::uint16_t twoLow[] = {1234, 40000};
  CHECK(MergeExposures(twoLow) == 40000);
}

TEST_CASE("an exposure merge gives back the scene's light across the passes") {
  Folder folder;
  for (const int passes : {2, 4}) {
    CAPTURE(passes);
    ExposedScene scene;
    scene.format = Format(16, true, passes);
    scene.listFiles = [&] { return folder.Files(); };
    MultiscanRun run(folder.path);
    REQUIRE(run.Execute(scene.format, scene) == Status::Ok());
    // Every pass file was made and pre-sized before the first pass was read.
    CHECK(scene.seenFiles.size() == static_cast<std::size_t>(passes));
    CHECK(fs::file_size(run.PassPath(passes - 1)) ==
          static_cast<std::uintmax_t>(scene.format.LineBytes() * scene.format.lines));
    // All lines at once: far more than one band of the pass buffers.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(scene.format.LineBytes()) * 150);
    std::int32_t delivered = 0;
    bool finished = false;
    // More lines are asked for than exist, and the buffer has room for just 150, so the run must
    // stop at the last line by itself.
    REQUIRE(run.CombineScanLines(out, 0, 200, &delivered, &finished) == Status::Ok());
    CHECK(delivered == 150);
    CHECK(finished);
    int wrong = 0;
    for (std::int32_t line = 0; line < 150; ++line)
      for (std::int32_t x = 0; x < 700; ++x) {
        // Light past full scale cannot be recovered, since the shortest pass clips it too, so the
        // expected value is clipped alike.
        const double light = std::min(65535.0, scene.Light(x, line));
        std::uint16_t got = 0;
        std::memcpy(&got, out.data() + 2 * ((line * 700 + x) * 3 + 1), 2);
        if (std::abs(got - light) > 2 && wrong++ < 5)
          MESSAGE(x << "," << line << ": " << got << " not " << light);
      }
    CHECK(wrong == 0);
    run.End();
    CHECK(folder.Files().empty());
  }
}

TEST_CASE("multi-sampling averages the passes; a band in the middle is not the end") {
  Folder folder;
  for (const int bits : {8, 16}) {
    CAPTURE(bits);
    ExposedScene scene;
    scene.format = Format(bits, false, 3);
    MultiscanRun run(folder.path);
    REQUIRE(run.Execute(scene.format, scene) == Status::Ok());
    std::vector<std::uint8_t> out(static_cast<std::size_t>(scene.format.LineBytes()) * 10);
    std::int32_t delivered = 0;
    // Starts as true so that the check below proves the call writes the flag.
    bool finished = true;
    REQUIRE(run.CombineScanLines(out, 40, 10, &delivered, &finished) == Status::Ok());
    CHECK(delivered == 10);
    CHECK_FALSE(finished);
    // Passes differ by 10 (8-bit) or 100 (16-bit) from one to the next: the mean is pass 1.
    if (bits == 8) {
      CHECK(out[5] == static_cast<std::uint8_t>((5 + 40) * 3 + 10));
    } else {
      std::uint16_t got = 0;
      std::memcpy(&got, out.data() + 2 * 5, 2);
      // Sample 5 is pixel 1, channel 2. Its light is 401 * 131 = 52,531, so the passes hold
      // 26,265, 26,365 and 26,465.
      const auto raw = static_cast<std::uint16_t>(scene.Light(1, 40) / 2);
      CHECK(got == raw + 100);
    }
    REQUIRE(run.CombineScanLines(out, 145, 10, &delivered, &finished) == Status::Ok());
    CHECK(delivered == 5);
    CHECK(finished);
  }
  CHECK(folder.Files().empty());
}

TEST_CASE("a stopped or failed run and a run without passes leave no pass file") {
  Folder folder;
  ExposedScene scene;
  scene.format = Format(16, false, 2);
  {
    // One run object goes through cancel, failure, zero passes and success in turn, so Execute
    // must also cope with what the call before it left behind.
    MultiscanRun run(folder.path);
    scene.cancelAt = true;
    CHECK(run.Execute(scene.format, scene).Code() == StatusCode::Cancelled);
    CHECK(folder.Files().empty());
    scene.cancelAt = false;
    scene.failPass = 1;
    CHECK(run.Execute(scene.format, scene).Code() == StatusCode::ReadFailed);
    CHECK(folder.Files().empty());
    scene.failPass = -1;
    scene.format.passCount = 0;
    CHECK(run.Execute(scene.format, scene) == Status::Ok());
    CHECK(folder.Files().empty());
    std::vector<std::uint8_t> out(16);
    std::int32_t delivered = 0;
    bool finished = false;
    CHECK_FALSE(run.CombineScanLines(out, 0, 1, &delivered, &finished).IsOk());
    scene.format.passCount = 2;
    REQUIRE(run.Execute(scene.format, scene) == Status::Ok());
    CHECK(folder.Files().size() == 2);
  }
  CHECK(folder.Files().empty());  // the run's end removes them
}
