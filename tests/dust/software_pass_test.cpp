/*
 * Runs RunSoftwarePass over small planar images on disk and compares the samples before and after.
 * A test plants known defects in a PlanarImage, ImageFile writes it out and opens it, the pass
 * corrects the file in place through the handle in Info(), and Read fetches the result through the
 * same handle. Since the pass changes its input, runs that are compared with each other need a
 * file each. Images of 900 rows are taller than a window of 400, so defects meet the window ends;
 * the cancel and fault tests look at what a stopped pass leaves behind.
 */
#include "dust/software_pass.h"

#include <cstdlib>
#include <cstring>
#include <doctest/doctest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/cancel_steps.h"
#include "core/row_ranges.h"
#include "core/scratch_folder.h"
#include "core/write_fault.h"
#include "dust_images.h"

namespace vq {
namespace {

namespace fs = std::filesystem;
using test::PlanarImage;

// The image as a temporary file of planar rows; read back after the pass.
template <class Sample>
class ImageFile {
 public:
  // path_ is made from folder_, so folder_ has to stay declared before it: members are initialised
  // in the order of their declaration.
  ImageFile(const PlanarImage<Sample>& image, const char* name) : path_(folder_.File(name)) {
    // The stream is a temporary that closes, and so flushes, at the end of this statement, before
    // the file is opened below.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.samples.data()),
               static_cast<std::streamsize>(image.samples.size() * sizeof(Sample)));
    file_.Reset(OpenExistingFile(path_.string().c_str()));
    REQUIRE(file_);
    // The handle is lent, not handed over: what Info() returns can be used only while this object
    // lives.
    info_.file = file_.Get();
    info_.width = image.width;
    info_.height = image.height;
    // A file row holds the row of each plane in turn: 64 columns, 3 planes and 16 bits give 384
    // bytes.
    info_.rowBytes = static_cast<std::uint32_t>(image.width * image.planes * sizeof(Sample));
    info_.bits = sizeof(Sample) * 8;
    info_.colourMode = image.Mode();
  }
  // Closes the handle while folder_ still exists, as the members are destroyed after this body.
  ~ImageFile() { file_.Reset(); }
  [[nodiscard]] const SoftwarePassImage& Info() const { return info_; }
  // Counts the entries beside the image, so a test can see whether the pass left a working file.
  [[nodiscard]] std::size_t FilesInFolder() const {
    const fs::directory_iterator files(path_.parent_path());
    return static_cast<std::size_t>(std::distance(fs::begin(files), fs::end(files)));
  }
  // `like` only lends its size and plane count; its samples are overwritten by the read.
  [[nodiscard]] PlanarImage<Sample> Read(const PlanarImage<Sample>& like) const {
    PlanarImage<Sample> out = like;
    REQUIRE(ReadFileAt(file_.Get(), 0, out.samples.data(), out.samples.size() * sizeof(Sample)));
    return out;
  }

 private:
  test::ScratchFolder folder_;  // of its own: other runs of the tests may be at work beside it
  fs::path path_;
  UniqueFileHandle file_;
  SoftwarePassImage info_;
};

// With correctionExtension at 0 the correction keeps to the marks themselves, which lets a test
// demand that the pixels beside a speck stay exactly as they were.
DescratchParams DustSet() {
  DescratchParams set = DefaultDescratchParams(1, false);
  set.dustOn = 1;
  set.scratchOn = 0;
  set.defectSize = 4;
  set.detection = 25;
  set.correctionExtension = 0;
  set.intensity = 100;
  return set;
}

// Looks for dark scratches only, so the planted ones must be darker than their surroundings, such
// as 100 on 150. Dust is off; tests that want both turn it on afterwards.
DescratchParams ScratchSet(ScratchOrientation orientation, int length, int continuity) {
  DescratchParams set = DefaultDescratchParams(1, false);
  set.dustOn = 0;
  set.scratchOn = 1;
  set.scratchOrientation = orientation;
  set.scratchLength = length;
  set.scratchContinuity = continuity;
  set.scratchType = ScratchType::Dark;
  set.scratchWidth = 5;
  return set;
}

constexpr int kSpeckSize = 3;
// Specks every 37 rows over 900 rows: several lie across the ends of windows.
bool InSpeck(int r, int c) {
  // The specks start at rows 20, 57, 94 and so on up to 871, and cover columns 24 to 26.
  return r >= 20 && r < 880 && (r - 20) % 37 < kSpeckSize && c >= 24 && c < 24 + kSpeckSize;
}

template <class Sample>
PlanarImage<Sample> SpeckledImage(int planes) {
  constexpr int kScale = sizeof(Sample) == 1 ? 1 : 256;
  PlanarImage<Sample> image(64, 900, planes, 0);
  for (int r = 0; r < image.height; ++r) {
    for (int c = 0; c < image.width; ++c) {
      // The background rises by 1 every 8 columns, from 100 to 107, so a correction that copies
      // from far away shows. Around the specks it is 102 and 103.
      for (int p = 0; p < planes; ++p)
        image.At(r, c, p) = static_cast<Sample>((InSpeck(r, c) ? 5 : 100 + c / 8) * kScale);
    }
  }
  return image;
}

// Runs the pass on the calling thread with no cancel, for tests that need neither cancelling nor
// workers.
SoftwarePassResult Run(const SoftwarePassImage& image, const DescratchParams& set,
                       std::optional<MaskRect> area = std::nullopt) {
  return RunSoftwarePass(image, set, DustMask{}, area, {}, {});
}

TEST_CASE_TEMPLATE("specks in every window vanish and no other pixel changes", Sample, std::uint8_t,
                   std::uint16_t) {
  constexpr int kScale = sizeof(Sample) == 1 ? 1 : 256;
  for (const int planes : {1, 3}) {
    CAPTURE(planes);
    const PlanarImage<Sample> before = SpeckledImage<Sample>(planes);
    const ImageFile<Sample> file(before, "software_pass_specks.raw");
    REQUIRE(Run(file.Info(), DustSet()) == SoftwarePassResult::Done);
    const PlanarImage<Sample> after = file.Read(before);
    int wrong = 0;
    for (int r = 0; r < before.height; ++r) {
      for (int c = 0; c < before.width; ++c) {
        for (int p = 0; p < planes; ++p) {
          const int background = (100 + c / 8) * kScale;
          // A corrected sample may be one background step off, since the columns to the left of a
          // speck belong to the next darker step; a sample outside the specks must be identical.
          const bool ok = InSpeck(r, c) ? std::abs(after.At(r, c, p) - background) <= kScale
                                        : after.At(r, c, p) == before.At(r, c, p);
          // The increment sits in the condition, so all wrong samples are counted while only the
          // first five are reported.
          if (!ok && wrong++ < 5) MESSAGE("row " << r << " column " << c);
        }
      }
    }
    CHECK(wrong == 0);
  }
}

// A textured picture with specks, short lines and a long scratch, wide enough that every
// step shares its lines and rows out over several workers.
template <class Sample>
PlanarImage<Sample> BusyImage(int planes) {
  constexpr int kScale = sizeof(Sample) == 1 ? 1 : 257;
  PlanarImage<Sample> image(300, 450, planes, 0);
  // The seed is fixed and unsigned overflow wraps, so each call gives the same picture and both
  // files start out equal.
  std::uint32_t noise = 12345;
  for (int r = 0; r < image.height; ++r) {
    for (int c = 0; c < image.width; ++c) {
      noise = noise * 1103515245u + 12345u;
      const bool speck = (c * 7 + r * 13) % 211 < 3 && c % 5 < 3;
      const bool scratch = c >= 200 && c < 202 && r >= 30 && r < 420;
      // The top 5 bits give a grain of 0 to 31. The largest value is 90 + 59 + 31 = 180, which
      // fits 8 bits and, times 257, fits 16.
      const int grain = static_cast<int>(noise >> 27);
      const int value = speck || scratch ? 20 : 90 + (c / 9 + r / 17) % 60 + grain;
      for (int p = 0; p < planes; ++p) image.At(r, c, p) = static_cast<Sample>(value * kScale);
    }
  }
  return image;
}

TEST_CASE_TEMPLATE("shared out over workers the pass writes the same bytes", Sample, std::uint8_t,
                   std::uint16_t) {
  DescratchParams dust = DustSet();
  dust.correctionExtension = 2;
  dust.intensity = 60;  // textured marks are kept
  DescratchParams both = ScratchSet(ScratchOrientation::Vertical, 60, 3);
  both.dustOn = 1;
  both.defectSize = 2;
  // One set of workers serves all the runs, so nothing may be carried over from one pass to the
  // next.
  RowWorkers workers(4);
  for (const int planes : {1, 3}) {
    for (const DescratchParams& set : {dust, both}) {
      CAPTURE(planes);
      CAPTURE(set.scratchOn);
      const PlanarImage<Sample> before = BusyImage<Sample>(planes);
      const ImageFile<Sample> alone(before, "software_pass_alone.raw");
      const ImageFile<Sample> shared(before, "software_pass_shared.raw");
      REQUIRE(Run(alone.Info(), set) == SoftwarePassResult::Done);
      REQUIRE(RunSoftwarePass(shared.Info(), set, DustMask{}, std::nullopt, {}, {}, &workers) ==
              SoftwarePassResult::Done);
      const PlanarImage<Sample> expected = alone.Read(before);
      // Without this the comparison would also hold for a pass that changes nothing.
      REQUIRE(expected.samples != before.samples);
      CHECK(shared.Read(before).samples == expected.samples);
    }
  }
}

TEST_CASE("long scratches across the window ends are removed whole") {
  struct Case {
    ScratchOrientation orientation;
    int continuity;
  };
  for (const Case k : {Case{ScratchOrientation::Vertical, 0}, Case{ScratchOrientation::Vertical, 4},
                       Case{ScratchOrientation::Horizontal, 2}}) {
    const bool vertical = k.orientation == ScratchOrientation::Vertical;
    CAPTURE(vertical);
    CAPTURE(k.continuity);
    PlanarImage<std::uint8_t> image(120, 900, 1, 150);
    if (vertical) {
      // Two columns wide and 700 rows long, the scratch is longer than a window: no window sees
      // both of its ends.
      image.Plant(100, 15, 700, 2, 100);  // rows 100..799 in one line
    } else {
      // Scratches two rows high over columns 10 to 109, every 13 rows from 200 to 694, so their
      // places relative to the window ends differ.
      for (int r = 200; r < 700; r += 13) image.Plant(r, 10, 2, 100, 100);
    }
    const ImageFile<std::uint8_t> file(image, "software_pass_scratch.raw");
    REQUIRE(Run(file.Info(), ScratchSet(k.orientation, 30, k.continuity)) ==
            SoftwarePassResult::Done);
    const PlanarImage<std::uint8_t> after = file.Read(image);
    int wrong = 0;
    for (int r = 0; r < image.height; ++r) {
      for (int c = 0; c < image.width; ++c) {
        if (after.At(r, c) != 150 && wrong++ < 5) MESSAGE("row " << r << " column " << c);
      }
    }
    CHECK(wrong == 0);
  }
}

TEST_CASE("an area limits the corrected rows and columns") {
  const PlanarImage<std::uint8_t> before = SpeckledImage<std::uint8_t>(1);
  const ImageFile<std::uint8_t> file(before, "software_pass_area.raw");
  // The rectangle is top, left, bottom, right with the ends excluded. No speck straddles its
  // border: the first inside starts at row 316, the last at 464, and the next at 501.
  REQUIRE(Run(file.Info(), DustSet(), MaskRect{300, 0, 500, 64}) == SoftwarePassResult::Done);
  const PlanarImage<std::uint8_t> after = file.Read(before);
  for (int r = 0; r < before.height; ++r) {
    CAPTURE(r);
    const bool inside = r >= 300 && r < 500;
    if (!InSpeck(r, 24)) continue;
    // Reads as: the sample is unchanged exactly when its row lies outside the area.
    CHECK((after.At(r, 25) == before.At(r, 25)) == !inside);
  }
}

TEST_CASE("window sizes follow the set") {
  struct Case {
    DescratchParams set;
    int correction, halo, newRows;
  };
  DescratchParams wide = ScratchSet(ScratchOrientation::Horizontal, 30, 4);
  wide.scratchWidth = 10;
  DescratchParams wideDust = wide;
  wideDust.dustOn = 1;
  wideDust.defectSize = 1;  // n = 16 < 20
  DescratchParams wideBigDust = wideDust;
  wideBigDust.defectSize = 3;  // n = 30
  DescratchParams narrow = ScratchSet(ScratchOrientation::Vertical, 30, 4);
  narrow.scratchWidth = 3;
  // Halo and new rows add up to 400 in each case. For vertical scratches the halo fits length + 2
  // * continuity + 1, as in 200 + 21 = 221 and 30 + 9 = 39. For horizontal ones it fits twice the
  // width, unless dust needs more: n = 30 beats 20, n = 16 does not.
  const Case cases[] = {
      {DustSet(), 7, 40, 360},   {ScratchSet(ScratchOrientation::Vertical, 200, 10), 5, 221, 179},
      {wide, 7, 20, 380},        {wideDust, 7, 20, 380},
      {wideBigDust, 7, 30, 370}, {narrow, 3, 39, 361},
  };
  for (const Case& k : cases) {
    const SoftwarePassGeometry g = SoftwarePassGeometryOf(k.set);
    CHECK(g.correctionWindow == k.correction);
    CHECK(g.halo == k.halo);
    CHECK(g.newRows == k.newRows);
  }
}

TEST_CASE("a halo that leaves no new rows fits only a short image, never loops") {
  const DescratchParams set = ScratchSet(ScratchOrientation::Vertical, 400, 10);
  // 400 + 2 * 10 + 1 = 421 rows of halo exceed the window of 400; the new rows stop at 0 and do
  // not go negative.
  REQUIRE(SoftwarePassGeometryOf(set).newRows == 0);
  // 300 rows fit in a single window, so the pass does not have to move on and can still finish.
  PlanarImage<std::uint8_t> shortImage(40, 300, 1, 150);
  shortImage.Plant(10, 15, 280, 2, 100);
  const ImageFile<std::uint8_t> one(shortImage, "software_pass_short.raw");
  CHECK(Run(one.Info(), set) == SoftwarePassResult::Done);
  CHECK(one.Read(shortImage).At(150, 15) == 150);

  PlanarImage<std::uint8_t> tall(40, 500, 1, 150);
  tall.Plant(10, 15, 480, 2, 100);
  const ImageFile<std::uint8_t> two(tall, "software_pass_tall.raw");
  CHECK(Run(two.Info(), set) == SoftwarePassResult::TooTall);
  // The refusal comes before any write: the file is unchanged.
  CHECK(two.Read(tall).samples == tall.samples);
}

TEST_CASE("a cancel ends the pass as cancelled, a missing file or odd geometry as failed") {
  const PlanarImage<std::uint8_t> before = SpeckledImage<std::uint8_t>(1);
  const ImageFile<std::uint8_t> file(before, "software_pass_cancel.raw");
  int asked = 0;
  CHECK(RunSoftwarePass(file.Info(), DustSet(), DustMask{}, std::nullopt, {},
                        [&] { return ++asked > 2; }) == SoftwarePassResult::Cancelled);
  const PlanarImage<std::uint8_t> after = file.Read(before);
  // Only whole windows before the cancel were written: the image's end is untouched.
  CHECK(after.At(875, 25) == before.At(875, 25));

  SoftwarePassImage none = file.Info();
  none.file = FileHandle{};
  CHECK(Run(none, DustSet()) == SoftwarePassResult::Failed);
  SoftwarePassImage odd = file.Info();
  // 65 bytes no longer match 64 columns of one 8-bit plane.
  odd.rowBytes += 1;
  CHECK(Run(odd, DustSet()) == SoftwarePassResult::Failed);
}

TEST_CASE("a cancel at any step ends the pass at once, alone or shared out, leaving no file") {
  RowWorkers workers(3);
  const PlanarImage<std::uint8_t> before = SpeckledImage<std::uint8_t>(1);
  // The cast gives both entries the same type; a bare nullptr beside &workers would not let the
  // loop deduce one.
  for (RowWorkers* shared : {static_cast<RowWorkers*>(nullptr), &workers}) {
    const int steps = test::CancelAtEveryStep([&](test::CancelAtStep& cancel) {
      // Made anew for every run, because a cancelled run may already have written some windows.
      const ImageFile<std::uint8_t> file(before, "software_pass_steps.raw");
      const SoftwarePassResult result = RunSoftwarePass(
          file.Info(), DustSet(), DustMask{}, std::nullopt, {}, [&] { return cancel.Cancelled(); },
          shared);
      // A run may end as cancelled or as done, but a cancel must not be reported as a failure.
      CHECK(result != SoftwarePassResult::Failed);
      CHECK(file.FilesInFolder() == 1);  // only the image itself
      return result == SoftwarePassResult::Cancelled;
    });
    // Guards against a pass that hardly ever asks, which would leave the loop with next to nothing
    // to try.
    CHECK(steps > 2);
  }
}

// Rows go back while the next window is examined: a write that fails still fails the pass,
// and no row after it is written.
TEST_CASE("a failed write fails the pass, alone or shared out") {
  RowWorkers workers(3);
  for (RowWorkers* shared : {static_cast<RowWorkers*>(nullptr), &workers}) {
    for (const int failing : {0, 1}) {
      CAPTURE(failing);
      const PlanarImage<std::uint8_t> before = SpeckledImage<std::uint8_t>(1);
      const ImageFile<std::uint8_t> file(before, "software_pass_full.raw");
      // Armed only after ImageFile has written its image, so that the fault counts the writes of
      // the pass: 0 makes the first fail, 1 the second.
      ArmWriteFault(failing);
      const SoftwarePassResult result =
          RunSoftwarePass(file.Info(), DustSet(), DustMask{}, std::nullopt, {}, {}, shared);
      // Asked before disarming, then disarmed before the checks, so that the fault cannot reach a
      // later run.
      const bool struck = WriteFaultStruck();
      DisarmWriteFault();
      CHECK(struck);
      CHECK(result == SoftwarePassResult::Failed);
      const PlanarImage<std::uint8_t> after = file.Read(before);
      // Row 21 lies in the first speck. It keeps its old value when the first write fails, and is
      // corrected when the first write succeeds and the second fails.
      CHECK((after.At(21, 25) == before.At(21, 25)) == (failing == 0));
      CHECK(after.At(875, 25) == before.At(875, 25));
    }
  }
}

}  // namespace
}  // namespace vq
