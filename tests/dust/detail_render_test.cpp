/*
 * Paints a small synthetic picture with known defects, runs the preview correction on it, and
 * counts which pixels moved and which defects survived. Every expected value is recomputed from
 * the same pixel formula that painted the picture, so no reference images are stored. The
 * single-set tests build a job from a detail and a parameter set, and the first one compares the
 * result with the whole-image pass run on a temporary file. The later tests drive a request of two
 * sets, where callbacks supply the mask and the infrared step. Rendering happens in place, so the
 * detail must outlive the job that points into it.
 */
#include "dust/detail_render.h"

#include <cstdlib>
#include <doctest/doctest.h>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/file_handle.h"
#include "dust/software_pass.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 120;
constexpr int kHeight = 100;
constexpr int kScratchColumn = 90;

// Dark 3 x 3 specks on a gentle ramp, and a dark scratch two columns wide down most rows.
bool InSpeck(int r, int c) {
  // The row pattern repeats every 25 rows, so specks start at rows 10, 35, 60 and 85. With two
  // columns of specks that makes 8 specks of 9 pixels, 72 in all and 36 on either side of column
  // 40.
  return (r % 25) >= 10 && (r % 25) < 13 && ((c >= 20 && c < 23) || (c >= 60 && c < 63));
}
bool InScratch(int r, int c) {
  return c >= kScratchColumn && c < kScratchColumn + 2 && r >= 5 && r < 95;
}
// Runs from 100 to 114 across the detail in plane 0. The ramp rises one level every 8 columns, so
// a fill taken from nearby columns can differ by a level from the exact background.
int Background(int c, int plane) { return 100 + c / 8 + 10 * plane; }
int Pixel(int r, int c, int plane) {
  return InSpeck(r, c) || InScratch(r, c) ? 5 + plane : Background(c, plane);
}

// The detail as the views hold it: a bottom-row-last blue-green-red bitmap.
struct Detail {
  // Rows are rounded up to a multiple of 4 bytes; 120 pixels take 360 bytes, which needs no
  // padding.
  std::ptrdiff_t stride = (kWidth * 3 + 3) & ~3;
  std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(stride * kHeight);
  Detail() {
    for (int r = 0; r < kHeight; ++r)
      for (int c = 0; c < kWidth; ++c)
        for (int p = 0; p < 3; ++p) Sample(r, c, p) = static_cast<std::uint8_t>(Pixel(r, c, p));
  }
  // Plane 0 red, 1 green, 2 blue.
  std::uint8_t& Sample(int r, int c, int plane) { return bits[r * stride + c * 3 + 2 - plane]; }
  // The base pointer sits on the red byte of the first pixel and the plane step is -1, so planes
  // 0, 1 and 2 read bytes 2, 1 and 0. This has to agree with the index arithmetic in Sample.
  DetailPixels Pixels() { return {bits.data() + 2, kWidth, kHeight, stride, 3, -1}; }
};

DescratchParams DustSet() {
  DescratchParams set = DefaultDescratchParams(1, false);
  set.used = 1;
  set.dustOn = 1;
  set.scratchOn = 0;
  set.defectSize = 4;
  set.detection = 25;
  set.correctionExtension = 0;
  set.intensity = 100;
  return set;
}

DescratchParams DustAndScratchSet() {
  DescratchParams set = DustSet();
  set.scratchOn = 1;
  set.scratchOrientation = ScratchOrientation::Vertical;
  set.scratchType = ScratchType::Dark;
  set.scratchWidth = 5;  // the fill window 5 in the preview and in the pass
  set.scratchLength = 30;
  set.scratchContinuity = 4;
  return set;
}

// The same pixels through the whole-image pass: planar red, green, blue rows in a file.
std::vector<std::uint8_t> PassResult(const DescratchParams& set) {
  // Serves first as the input written to the file and later as the buffer the corrected pixels are
  // read back into. Sample (r, c, p) is at (r * 3 + p) * kWidth + c.
  std::vector<std::uint8_t> planar(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (int r = 0; r < kHeight; ++r)
    for (int p = 0; p < 3; ++p)
      for (int c = 0; c < kWidth; ++c)
        planar[(r * 3 + p) * kWidth + c] = static_cast<std::uint8_t>(Pixel(r, c, p));
  const fs::path path = fs::temp_directory_path() / "detail_render_pass.raw";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is opened again below.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(planar.data()),
             static_cast<std::streamsize>(planar.size()));
  {
    // The braces end the handle's life before the file is removed.
    UniqueFileHandle file(OpenExistingFile(path.string().c_str()));
    REQUIRE(file);
    SoftwarePassImage image{file.Get(), kWidth, kHeight, kWidth * 3u, 8, FrameColorMode::Color};
    REQUIRE(RunSoftwarePass(image, set, DustMask{}, std::nullopt, {}, {}) ==
            SoftwarePassResult::Done);
    REQUIRE(ReadFileAt(file.Get(), 0, planar.data(), planar.size()));
  }
  fs::remove(path);
  return planar;
}

DustPreviewJob JobFor(Detail& d, const DescratchParams& set, DescratchViewMode mode) {
  DustPreviewJob job;
  job.detail = d.Pixels();
  job.set = set;
  job.viewMode = mode;
  return job;
}

// Pixels outside the defects that moved by more than `tolerance` from the original.
int ChangedOutsideDefects(Detail& d, int tolerance = 0) {
  // Counts samples, not pixels: a pixel that moved in all three planes adds 3.
  int changed = 0;
  for (int r = 0; r < kHeight; ++r)
    for (int c = 0; c < kWidth; ++c)
      for (int p = 0; p < 3; ++p)
        if (!InSpeck(r, c) && !InScratch(r, c) &&
            std::abs(d.Sample(r, c, p) - Pixel(r, c, p)) > tolerance) {
          ++changed;
        }
  return changed;
}
// Defect pixels still far from the background.
int DefectsLeft(Detail& d, bool (*inDefect)(int, int), int left = 0, int right = kWidth) {
  // Looks at green only, where a speck holds 6 against a background of at least 110. A speck
  // coloured by the defects view has green 0 and so still counts as left. The column limits let a
  // caller judge one half of the detail.
  int leftOver = 0;
  for (int r = 0; r < kHeight; ++r)
    for (int c = left; c < right; ++c)
      if (inDefect(r, c) && std::abs(d.Sample(r, c, 1) - Background(c, 1)) > 3) ++leftOver;
  return leftOver;
}

TEST_CASE("a set renders on the detail as the whole-image pass corrects the same pixels") {
  Detail d;
  // The render overwrites the detail, so the comparison below reads the corrected pixels from d
  // itself.
  REQUIRE(RenderSoftwareSet(JobFor(d, DustAndScratchSet(), DescratchViewMode::Corrected), {}));
  const std::vector<std::uint8_t> pass = PassResult(DustAndScratchSet());
  int differ = 0;
  for (int r = 0; r < kHeight; ++r)
    for (int c = 0; c < kWidth; ++c)
      for (int p = 0; p < 3; ++p)
        if (d.Sample(r, c, p) != pass[(r * 3 + p) * kWidth + c]) ++differ;
  CHECK(differ == 0);
  CHECK(DefectsLeft(d, InSpeck) == 0);
  CHECK(DefectsLeft(d, InScratch) == 0);
  // The scratch's marks reach past its ends and edges, where the fill keeps the ramp.
  CHECK(ChangedOutsideDefects(d, 1) == 0);
}

TEST_CASE("dust alone fills with the preview's window 5, removing what the pass removes") {
  // The two windows differ for dust alone, so this test compares the outcome on the specks and the
  // background instead of asking for equal bytes.
  CHECK(PreviewFillWindow(DustSet()) == 5);
  CHECK(SoftwarePassGeometryOf(DustSet()).correctionWindow == 7);
  Detail d;
  REQUIRE(RenderSoftwareSet(JobFor(d, DustSet(), DescratchViewMode::Corrected), {}));
  CHECK(DefectsLeft(d, InSpeck) == 0);
  CHECK(ChangedOutsideDefects(d) == 0);
}

TEST_CASE("the defects view colours the specks red and changes nothing else") {
  Detail d;
  REQUIRE(RenderSoftwareSet(JobFor(d, DustSet(), DescratchViewMode::Defects), {}));
  int red = 0;
  for (int r = 0; r < kHeight; ++r)
    for (int c = 0; c < kWidth; ++c)
      if (InSpeck(r, c)) {
        // Each comparison adds 0 or 1. The expected red level 6 equals the speck's former green, 5
        // + 1, not its former red of 5.
        red += d.Sample(r, c, 0) == 6 && d.Sample(r, c, 1) == 0 && d.Sample(r, c, 2) == 0;
      }
  CHECK(red == 72);  // four rows of 3 x 3 specks in two columns: every pixel
  CHECK(ChangedOutsideDefects(d) == 0);
}

TEST_CASE("a mask and the realtime rectangle limit what changes") {
  SUBCASE("a mask outside the detail changes nothing") {
    Detail d;
    const Detail before;
    const DustMask mask = DustMask::FromRegion({{0, 0, 50, 50}});
    DustPreviewJob job = JobFor(d, DustSet(), DescratchViewMode::Corrected);
    job.dx = 500;  // the detail lies far right of the mask
    job.mask = &mask;
    job.maskBounds = mask.Bounds();
    // False here means that nothing was rendered: detail column 0 is image column 500, while the
    // mask ends before column 50.
    CHECK_FALSE(RenderSoftwareSet(job, {}));
    CHECK(d.bits == before.bits);
  }
  SUBCASE("a mask in image pixels holds on a moved detail") {
    // Rectangles are top, left, bottom, right with exclusive ends. Subtracting dy 2000 and dx 1000
    // turns this one into detail rows 0 to 199 and columns 0 to 39, so the specks at column 60
    // stay.
    Detail d;
    // Image columns 1000..1040 are detail columns 0..40: the left specks only.
    const DustMask mask = DustMask::FromRegion({{2000, 1000, 2200, 1040}});
    DustPreviewJob job = JobFor(d, DustSet(), DescratchViewMode::Corrected);
    job.dx = 1000;
    job.dy = 2000;
    job.mask = &mask;
    job.maskBounds = mask.Bounds();
    REQUIRE(RenderSoftwareSet(job, {}));
    CHECK(DefectsLeft(d, InSpeck, 0, 40) == 0);
    CHECK(DefectsLeft(d, InSpeck, 40, kWidth) == 36);
  }
  SUBCASE("realtime corrects only inside its rectangle") {
    Detail d;
    DustPreviewJob job = JobFor(d, DustSet(), DescratchViewMode::Corrected);
    // Given in detail pixels, as dx and dy are left alone; the 4 specks at column 60 keep their 36
    // pixels.
    job.realtime = MaskRect{0, 0, kHeight, 40};
    REQUIRE(RenderSoftwareSet(job, {}));
    CHECK(DefectsLeft(d, InSpeck, 0, 40) == 0);
    CHECK(DefectsLeft(d, InSpeck, 40, kWidth) == 36);
  }
}

// Two sets: the first limited to the left half, the second the whole detail.
DescratchRenderRequest TwoSetRequest(Detail& d, DescratchViewMode mode) {
  DescratchRenderRequest r;
  r.detail = d.Pixels();
  r.expert = true;
  r.viewMode = mode;
  r.sets.count = 2;
  r.sets.current = 2;
  // Sets are numbered from 1, so Set(2) is both the last and the current one.
  r.sets.Set(1) = DustSet();
  std::snprintf(r.sets.Set(1).maskName, kDescratchMaskNameBytes, "left");
  r.sets.Set(2) = DustSet();
  // An empty name means no mask and therefore the whole detail. Only the first set is named, which
  // is what confines it to columns 0 to 39.
  r.maskOf = [](const DescratchParams& set) -> std::optional<DustMask> {
    if (set.maskName[0] == 0) return std::nullopt;
    return DustMask::FromRegion({{0, 0, kHeight, 40}});
  };
  return r;
}

TEST_CASE("earlier sets show corrected, the current one as the view asks") {
  SUBCASE("the original view of a software set renders nothing") {
    Detail d;
    const Detail before;
    DescratchRenderRequest r = TwoSetRequest(d, DescratchViewMode::Original);
    CHECK(RenderDescratchSets(r) == 0);
    CHECK(d.bits == before.bits);
  }
  SUBCASE("the defects view: the first set's specks corrected, the rest red") {
    Detail d;
    DescratchRenderRequest r = TwoSetRequest(d, DescratchViewMode::Defects);
    std::vector<std::int32_t> passes;
    r.beginPasses = [&](std::int32_t n) { passes.push_back(n); };
    CHECK(RenderDescratchSets(r) == 2);
    // The callback hears the number of passes first and a 0 at the end.
    CHECK(passes == std::vector<std::int32_t>{2, 0});
    // The second set covers this half too but finds the specks already gone. Had it coloured them,
    // their green of 0 would be counted here.
    CHECK(DefectsLeft(d, InSpeck, 0, 40) == 0);
    CHECK(d.Sample(10, 60, 0) == 6);
    CHECK(d.Sample(10, 60, 1) == 0);
  }
  SUBCASE("an infrared current set in the original view: earlier sets corrected, it analysed") {
    Detail d;
    DescratchRenderRequest r = TwoSetRequest(d, DescratchViewMode::Original);
    r.infraredMode = true;
    r.sets.Set(2).dustOn = 0;
    r.sets.Set(2).infraredOn = 1;
    std::vector<DescratchViewMode> stageRuns;
    r.runInfrared = [&](const DescratchParams&, DescratchViewMode mode) {
      stageRuns.push_back(mode);
      return true;
    };
    CHECK(RenderDescratchSets(r) == 2);
    CHECK(stageRuns == std::vector<DescratchViewMode>{DescratchViewMode::Original});
    CHECK(DefectsLeft(d, InSpeck, 0, 40) == 0);
    CHECK(DefectsLeft(d, InSpeck, 40, kWidth) == 36);
  }
}

TEST_CASE("the share of a byte range") {
  // With a pixel step of 2 the zeros are skipped and the samples are 10, 20, 200 and 30. Two of
  // the four lie in 0 to 25, hence 50 percent; 200 falls just short of the range that starts at
  // 201.
  const std::uint8_t rows[2][4] = {{10, 0, 20, 0}, {200, 0, 30, 0}};
  CHECK(ByteRangeSharePercent(&rows[0][0], 4, 2, 2, 2, 0, 25) == doctest::Approx(50.0f));
  CHECK(ByteRangeSharePercent(&rows[0][0], 4, 2, 2, 2, 201, 255) == 0.0f);
  // A histogram without counts has a total of zero, and the share must come out as 0 and not as a
  // division by it.
  const std::uint32_t empty[4] = {};
  CHECK(HistogramRangeShare(empty, 4, 0, 3) == 0.0f);
}

}  // namespace
}  // namespace vq
