/*
 * Runs the defect correction on small synthetic bands and checks the repaired pixels, the class
 * map and the fitted model. Band builds the picture, its infrared plane and a job that points into
 * both; StateFor adds stage weights and a worker count, and RunBothPasses runs the band pass and,
 * in inpainting mode, the inpainting after it. Other tests call single steps such as the crosstalk
 * removal or the gamma tables directly. Several tests repeat the same work with different worker
 * counts and demand equal results, so the output may not depend on how the rows are shared out.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dust/descratch_detection.h"
#include "dust/descratch_kernels.h"
#include "dust/descratch_passes.h"
#include "dust/descratch_workers.h"
#include "core/poly_model.h"
#include "core/row_ranges.h"
#include "identity_tone_table.h"

namespace vq {
namespace {

// Gives the same answer at each call, so with cancel true the first report already asks for the
// end of the run.
class RecordingDisplay final : public DescratchProgressDisplay {
 public:
  explicit RecordingDisplay(bool cancel = false) : cancel_(cancel) {}
  bool Show(double percent) override {
    shown.push_back(percent);
    return cancel_;
  }
  std::vector<double> shown;

 private:
  bool cancel_;
};

// A colour band in planar rows (each row: the red plane, the green, the blue) over a bright
// infrared plane, with specks planted in both.
template <typename Sample>
struct Band {
  // Levels are written for 8 bits and scaled up for 16, so infrared 200 becomes 51200 and both
  // depths see the same picture.
  static constexpr std::int32_t kScale = sizeof(Sample) == 2 ? 256 : 1;
  std::int32_t width = 48;
  std::int32_t rows = 40;
  std::vector<Sample> visible;
  std::vector<Sample> infrared;
  std::vector<std::uint8_t> classMap;
  // Holds raw pointers into the three vectors above. They must not be reallocated while the job is
  // in use, and a copied Band would still point at the samples of the first one.
  DescratchJob job;

  Band() {
    visible.resize(static_cast<std::size_t>(width) * rows * 3);
    infrared.assign(static_cast<std::size_t>(width) * rows, static_cast<Sample>(200 * kScale));
    classMap.assign(static_cast<std::size_t>(width) * rows, 0);
    for (std::int32_t y = 0; y < rows; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        for (int c = 0; c < 3; ++c)
          Visible(y, x, c) = static_cast<Sample>((60 + x + 10 * c) * kScale);
      }
    }
    // Row, pixel and plane distances are in bytes. A row holds three planes of 48 samples: 144
    // bytes at 8 bits, 288 at 16.
    job.visible = {reinterpret_cast<std::uint8_t*>(visible.data()),
                   static_cast<std::ptrdiff_t>(3 * width * sizeof(Sample)),
                   static_cast<std::ptrdiff_t>(sizeof(Sample)),
                   static_cast<std::ptrdiff_t>(width * sizeof(Sample)),
                   8 * int{sizeof(Sample)},
                   true};
    job.infrared = {reinterpret_cast<std::uint8_t*>(infrared.data()),
                    static_cast<std::ptrdiff_t>(width * sizeof(Sample)),
                    static_cast<std::ptrdiff_t>(sizeof(Sample)),
                    0,
                    8 * int{sizeof(Sample)},
                    false};
    const auto plane = static_cast<std::ptrdiff_t>(width * sizeof(Sample));
    job.channelOffsets = {0, plane, 2 * plane};
    job.classMap = classMap.data();
    job.width = width;
    job.rows = rows;
    job.totalRows = rows;
    job.resolution = 300;
    job.infraredThreshold = 10;
    job.infraredExtension = 5;
    // Identity tables keep the samples as they are, so the expected values can be worked out
    // without a tone curve.
    job.toneTables.fill(&test::IdentityToneTable());
  }
  // Planes alternate by row: (10, 10, 1) is sample (10 * 3 + 1) * 48 + 10 = 1498.
  Sample& Visible(std::int32_t y, std::int32_t x, int channel) {
    return visible[(static_cast<std::size_t>(y) * 3 + channel) * width + x];
  }
  Sample& Infrared(std::int32_t y, std::int32_t x) {
    return infrared[static_cast<std::size_t>(y) * width + x];
  }
  // Dust seen in infrared: the visible darkens as much as the infrared does.
  void PlantSpeck(std::int32_t y, std::int32_t x, std::int32_t infraredLevel) {
    Infrared(y, x) = static_cast<Sample>(infraredLevel * kScale);
    // Clean infrared is 200, so a level of 120 leaves 60 % of the light: green at (10, 10) falls
    // from 80 to 48. The product is computed in 32 bits, which keeps 16-bit samples from
    // overflowing.
    for (int c = 0; c < 3; ++c) {
      Visible(y, x, c) = static_cast<Sample>(Visible(y, x, c) * infraredLevel / 200);
    }
  }
  // A textured picture that takes every kind: crosstalk, smoothing, offsets, specks.
  void MakeBusy() {
    for (std::int32_t y = 0; y < rows; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        const std::int32_t wave =
            static_cast<std::int32_t>(20 * std::sin(x * 0.7) * std::cos(y * 0.3));
        for (int c = 0; c < 3; ++c)
          Visible(y, x, c) = static_cast<Sample>((100 + wave + 7 * c) * kScale);
        Infrared(y, x) = static_cast<Sample>((190 + (x * 7 + y * 3) % 23) * kScale);
      }
    }
    // The specks come after the picture because PlantSpeck darkens what is already there. Their
    // levels run from 40 to 172, from nearly opaque to faint, and no two share a row.
    for (std::int32_t k = 0; k < 12; ++k)
      PlantSpeck(3 + (k * 7) % 34, 2 + (k * 11) % 44, 40 + 12 * k);
    job.crosstalkModel = CreatePolyModel(0, 1, 1);
    job.crosstalkModel->coefficients = {0.0, 0.05};
    job.scannerType = 25;
    job.scannerModel = 9000;
    // The infrared is offset by one column and one row, so a row's result depends on infrared from
    // a neighbouring row.
    job.infraredColumnOffset = 1;
    job.infraredRowOffset = -1;
  }
};

// Takes the job as it stands: the weights depend on its mode and model, so both have to be set
// before this call. The display is borrowed and must outlive the state.
template <typename Sample>
DescratchPassState StateFor(const DescratchJob& job, unsigned workers,
                            DescratchProgressDisplay* display = nullptr) {
  DescratchPassState state;
  state.stageWeights = DescratchStageWeights(job, workers);
  state.reportInterval = 500;
  state.workers = workers;
  state.display = display;
  return state;
}

template <typename Sample>
bool RunBothPasses(Band<Sample>& band, DescratchPassState& state) {
  // The inpainting works from what the band pass leaves behind, so it comes second and is skipped
  // when the band pass fails or when defects are only marked red.
  return RunBandPass<Sample>(band.job, state) &&
         (band.job.mode != DescratchMode::kInpaint || RunInpaintPass<Sample>(band.job, state));
}

template <typename Sample>
void CheckSpecksRepaired() {
  Band<Sample> band;
  const Band<Sample> clean;
  band.PlantSpeck(10, 10, 120);  // partly covered: the neighbourhood fills it
  band.PlantSpeck(25, 30, 30);   // opaque: left to the inpainting
  band.PlantSpeck(26, 30, 30);
  DescratchPassState state = StateFor<Sample>(band.job, 3);
  REQUIRE(RunBothPasses(band, state));
  CHECK(state.status == EqzIwpxErrorCode::kOk);
  const std::int32_t scale = Band<Sample>::kScale;
  for (std::int32_t y = 0; y < band.rows; ++y) {
    for (std::int32_t x = 0; x < band.width; ++x) {
      const bool speck = (y == 10 && x == 10) || (x == 30 && (y == 25 || y == 26));
      for (int c = 0; c < 3; ++c) {
        const std::int32_t want = const_cast<Band<Sample>&>(clean).Visible(y, x, c);
        const std::int32_t got = band.Visible(y, x, c);
        if (speck) {
          CAPTURE(y);
          CAPTURE(x);
          // A repair may miss by two 8-bit levels, 512 at 16 bits, while pixels outside the specks
          // have to match exactly.
          CHECK(std::abs(got - want) <= 2 * scale);
        } else if (got != want) {
          FAIL_CHECK("a clean pixel changed at " << y << ", " << x);
        }
      }
    }
  }
}

// Joins picture, infrared and class map into one vector, so a single comparison covers the three
// outputs. The mode is set before the state is built, since the stage weights follow it.
template <typename Sample>
std::vector<Sample> BusyResult(unsigned workers, DescratchMode mode) {
  Band<Sample> band;
  band.MakeBusy();
  band.job.mode = mode;
  DescratchPassState state = StateFor<Sample>(band.job, workers);
  REQUIRE(RunBothPasses(band, state));
  std::vector<Sample> result = band.visible;
  result.insert(result.end(), band.infrared.begin(), band.infrared.end());
  result.insert(result.end(), band.classMap.begin(), band.classMap.end());
  return result;
}

}  // namespace

TEST_CASE("specks dark in infrared are repaired and every other pixel is kept") {
  CheckSpecksRepaired<std::uint8_t>();
  CheckSpecksRepaired<std::uint16_t>();
}

TEST_CASE("the output is the same with one worker and with several") {
  for (DescratchMode mode : {DescratchMode::kInpaint, DescratchMode::kMarkRed}) {
    CAPTURE(static_cast<int>(mode));
    const std::vector<std::uint8_t> one8 = BusyResult<std::uint8_t>(1, mode);
    CHECK(one8 != Band<std::uint8_t>{}.visible);  // the busy band did change
    CHECK(BusyResult<std::uint8_t>(5, mode) == one8);
    CHECK(BusyResult<std::uint16_t>(4, mode) == BusyResult<std::uint16_t>(1, mode));
  }
}

TEST_CASE("a region keeps every pixel outside it") {
  Band<std::uint8_t> band;
  band.PlantSpeck(10, 10, 30);
  band.PlantSpeck(10, 40, 30);
  // Copied after the planting, so the speck at column 40 must stay as dark as it was planted.
  const std::vector<std::uint8_t> before = band.visible;
  // The left half of the image; the band lies 100 rows and 7 columns into it.
  const DustMask mask = DustMask::FromRegion({MaskRect{0, 0, 1000, 24 + 7}});
  DescratchPassState state = StateFor<std::uint8_t>(band.job, 2);
  state.region = {&mask, 100, 7};
  REQUIRE(RunBothPasses(band, state));
  CHECK(band.Visible(10, 10, 1) > before[(10 * 3 + 1) * 48 + 10]);  // repaired inside
  for (std::int32_t y = 0; y < band.rows; ++y) {
    for (std::int32_t x = 24; x < band.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        if (band.Visible(y, x, c) != before[(static_cast<std::size_t>(y) * 3 + c) * 48 + x]) {
          FAIL_CHECK("changed outside the region at " << y << ", " << x);
        }
      }
    }
  }
}

// doctest runs the body once for each SUBCASE, so both start with a fresh band.
TEST_CASE("a band pass that fails or is cancelled changes nothing and ends the run") {
  Band<std::uint8_t> band;
  band.PlantSpeck(10, 10, 30);
  const std::vector<std::uint8_t> before = band.visible;
  SUBCASE("a tone table missing is short memory") {
    band.job.toneTables[4] = nullptr;
    DescratchPassState state = StateFor<std::uint8_t>(band.job, 2);
    CHECK_FALSE(RunBandPass<std::uint8_t>(band.job, state));
    CHECK(state.status == EqzIwpxErrorCode::kOutOfMemory);
    // A failure sets cancelled as well, and the inpainting pass then refuses to run on the
    // unfinished band.
    CHECK(state.cancelled);
    CHECK(band.visible == before);
    CHECK_FALSE(RunInpaintPass<std::uint8_t>(band.job, state));  // the run has ended
  }
  SUBCASE("a cancel in the progress display") {
    RecordingDisplay display(true);
    DescratchPassState state = StateFor<std::uint8_t>(band.job, 2, &display);
    CHECK_FALSE(RunBandPass<std::uint8_t>(band.job, state));
    CHECK(state.status == EqzIwpxErrorCode::kCancelled);
    CHECK(state.cancelled);
  }
}

TEST_CASE("the noise level is the mean of the histogram's top tenth") {
  ResidualHistogram histogram{};
  CHECK(NoiseLevelFromHistogram(histogram, 10) == 0.0);  // nothing measured
  histogram[3] = 400.0;
  CHECK(NoiseLevelFromHistogram(histogram, 10) == doctest::Approx(3.0));
  histogram[200] = 100.0;  // sqrt counts: 20 at 3, 10 at 200; the top tenth is bin 200
  // A tenth of the 30 root counts is 3, and bin 200 alone holds 10, so bin 3 adds nothing to the
  // mean.
  CHECK(NoiseLevelFromHistogram(histogram, 10) == doctest::Approx(200.0));
}

TEST_CASE("the analysis measures the noise and fits the crosstalk, alike with any workers") {
  auto analyse = [](unsigned workers) {
    Band<std::uint8_t> band;
    for (std::int32_t y = 0; y < band.rows; ++y) {
      for (std::int32_t x = 0; x < band.width; ++x) {
        const std::int32_t red = 40 + (x / 4) * 16 + (y / 8) * 3;  // flat patches of many reds
        for (int c = 0; c < 3; ++c) band.Visible(y, x, c) = static_cast<std::uint8_t>(red);
        // The infrared sees a share of the red: cbrt(a) = 3.5 + 0.4 cbrt(r).
        band.Infrared(y, x) =
            static_cast<std::uint8_t>(std::pow(3.5 + 0.4 * std::cbrt(red), 3.0) + 0.5);
      }
    }
    band.job.channelOffsets = {0, 0, 0};  // grey: one input
    band.job.automatic = true;
    DescratchPassState state = StateFor<std::uint8_t>(band.job, workers);
    DescratchAnalysis analysis(band.job, state);
    REQUIRE(analysis.Needed());
    CHECK(state.stageWeights[0] == 0.0);  // the band passes count only their own stages
    auto* visible = reinterpret_cast<std::uint8_t*>(band.visible.data());
    auto* infrared = reinterpret_cast<std::uint8_t*>(band.infrared.data());
    REQUIRE(analysis.AddChunk(visible, infrared, 0, 20));
    // The band arrives in two pieces. The cut at row 20 runs through the patches of rows 16 to 23,
    // and each piece carries its first row and row count.
    REQUIRE(analysis.AddChunk(visible + 20 * band.job.visible.rowBytes, infrared + 20 * band.width,
                              20, 20));
    REQUIRE(analysis.Finish());
    REQUIRE(band.job.crosstalkModel != nullptr);
    return std::pair(band.job.noiseLevel, band.job.crosstalkModel->coefficients);
  };
  const auto [noise, model] = analyse(1);
  CHECK(noise >= 0.0);
  CHECK(noise < 10.0);
  REQUIRE(model.size() == 2);
  CHECK(model[0] == doctest::Approx(3.5).epsilon(0.03));
  CHECK(model[1] == doctest::Approx(0.4).epsilon(0.1));
  const auto [noiseOfFour, modelOfFour] = analyse(4);
  // Equality is exact: floating-point sums depend on the order of adding, so the results of
  // several workers have to be combined in an order that does not change with their number.
  CHECK(noiseOfFour == noise);
  CHECK(modelOfFour == model);
}

TEST_CASE("crosstalk samples measured side by side join the table in scan order") {
  constexpr std::int32_t kWidth = 60;
  constexpr std::int32_t kRows = 300;
  std::vector<std::uint8_t> visible(static_cast<std::size_t>(kWidth) * kRows * 3);
  std::vector<std::uint8_t> infrared(static_cast<std::size_t>(kWidth) * kRows);
  // Blocks of 10 pixels whose neighbours differ by less than the flatness limit.
  for (std::int32_t y = 0; y < kRows; ++y) {
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const std::int32_t g = y / 10;
      const std::int32_t h = x / 10;
      for (int c = 0; c < 3; ++c) {
        visible[(static_cast<std::size_t>(y) * 3 + c) * kWidth + x] =
            static_cast<std::uint8_t>(60 + (g + h + c) % 10);
      }
      infrared[static_cast<std::size_t>(y) * kWidth + x] =
          static_cast<std::uint8_t>(150 + (3 * g + h) % 10);
    }
  }
  CrosstalkSampler sampler;
  sampler.visible = {visible.data(), 3 * kWidth, 1, kWidth, 8, true};
  sampler.infrared = {infrared.data(), kWidth, 1, 0, 8, false};
  sampler.channelOffsets = {0, kWidth, 2 * kWidth};
  sampler.rows = kRows;
  sampler.width = kWidth;
  // Flattens the table to four numbers a sample, the value and its three coordinates, so that
  // comparing vectors also compares the order.
  const auto collect = [&](RowWorkers* workers, std::int32_t capacity) {
    SampleTable table(capacity, 3);
    DescratchStatus status{EqzIwpxErrorCode::kOk};
    CHECK(CollectModelSamples<std::uint8_t>(sampler, table, status, workers));
    std::vector<double> values;
    for (std::int32_t k = 0; k < table.count(); ++k) {
      values.push_back(table.Value(k));
      for (const double c : table.Coordinates(k)) values.push_back(c);
    }
    return values;
  };
  RowWorkers workers(3);
  const std::vector<double> alone = collect(nullptr, 1000);
  // One sample for each 10 x 10 block: 30 * 6 = 180 samples of four numbers make 720.
  CHECK(alone.size() == std::size_t{30 * 6 * 4});  // every grid point is flat and bright
  CHECK(collect(&workers, 1000) == alone);
  // A full table keeps the first samples.
  const std::vector<double> first = collect(&workers, 7);
  CHECK(first == std::vector<double>(alone.begin(), alone.begin() + 7 * 4));
}

TEST_CASE("inpainting keeps a defect whose only neighbours lie outside the region") {
  constexpr std::int32_t kSide = 5;
  std::vector<std::uint8_t> pixels(kSide * kSide, 100);
  std::vector<std::uint8_t> defects(kSide * kSide, kDefectClean);
  // In this mask 2 stands for outside and 0 for inside. The known neighbours all lie outside, so
  // the centre has nothing it may be filled from.
  std::vector<std::uint8_t> outside(kSide * kSide, 2);
  pixels[12] = 7;
  defects[12] = kDefectInpaint;
  outside[12] = 0;  // the region is the defect alone
  InpaintParams params;
  params.rows = params.width = kSide;
  params.rowBytes = kSide;
  params.pixelStride = 1;
  params.regionMask = outside.data();
  params.visible = pixels.data();
  params.defectMap = defects.data();
  DescratchStatus status{EqzIwpxErrorCode::kOk};
  RecordingDisplay display;
  DescratchShownProgress progress(status, &display);
  InpaintDefects<std::uint8_t>(params, status, &progress);
  CHECK(status.load() == EqzIwpxErrorCode::kOk);
  CHECK(pixels[12] == 7);
  // No defect waits for a neighbour (ln 1 = 0): the progress still stays inside 0..100.
  for (double shown : display.shown) CHECK((shown >= 0.0 && shown <= 100.0));

  params.planes = 2;
  InpaintDefects<std::uint8_t>(params, status, &progress);
  CHECK(status.load() == EqzIwpxErrorCode::kFailure);
}

TEST_CASE("the gamma tables stay inside the sample range") {
  Band<std::uint16_t> band;
  DescratchKernelParams params;
  params.bits = 16;
  params.rows = band.rows;
  params.width = band.width;
  params.visible = band.job.visible.data;
  params.visibleRowBytes = band.job.visible.rowBytes;
  params.visibleStride = band.job.visible.pixelStride;
  params.channelOffsets = band.job.channelOffsets;
  params.defectMap = band.classMap.data();
  params.infraredTolerance = 23;
  // Zero and exponents on both sides of 1 are tried; in each case neither table may step down, and
  // the forward one has to end at 65534 or above.
  for (double gamma : {0.0, 2.2, 0.45}) {
    CAPTURE(gamma);
    params.gamma = gamma;
    DescratchStatus status{EqzIwpxErrorCode::kOk};
    PrepareKernelTables(params, status);
    REQUIRE(status.load() == EqzIwpxErrorCode::kOk);
    // An entry rounding up to 65536 would wrap to 0 at the top.
    CHECK(std::is_sorted(params.forwardGamma.begin(), params.forwardGamma.end()));
    CHECK(std::is_sorted(params.inverseGamma.begin(), params.inverseGamma.end()));
    CHECK(params.forwardGamma.back() >= 65534);
  }
  CHECK(params.toleranceTable.size() == 27);  // 2 * 1 + 23 rounded, and two
  // Index 23, the tolerance itself, still has full weight, and the last of the 27 entries, index
  // 26, has none.
  CHECK(params.toleranceTable[23] == 1.0);
  CHECK(params.toleranceTable[26] == 0.0);
}

}  // namespace vq

namespace vq {

TEST_CASE("the quick classification grows dark infrared into the nearly dark around it") {
  Band<std::uint16_t> band;
  band.Infrared(20, 20) = 5 * 256;   // below threshold 10: a defect
  band.Infrared(20, 22) = 50 * 256;  // nearly dark, two away: taken in by extension 2
  band.Infrared(20, 26) = 50 * 256;  // nearly dark, too far: left
  band.Infrared(5, 5) = 5 * 256;     // a defect outside the region: not classified
  band.job.infraredExtension = 2;
  // The region comes as one byte a pixel, 1 inside and 0 outside; index 5 * 48 + 5 = 245 takes the
  // second defect out.
  std::vector<std::uint8_t> inside(static_cast<std::size_t>(band.width) * band.rows, 1);
  inside[5 * band.width + 5] = 0;
  const DustMask mask = DustMask::FromBitmap(inside, band.rows, band.width, 0, 0);
  REQUIRE(ClassifyFromInfrared(band.job, {&mask, 0, 0}) == DescratchClassifyResult::kDone);
  auto cls = [&](std::int32_t y, std::int32_t x) { return band.classMap[y * band.width + x]; };
  CHECK(cls(20, 20) == kDefectInpaint);
  CHECK(cls(20, 22) == kDefectInpaint);
  // Column 26 is four away from the pixel taken in at 22 and six from the defect, both beyond the
  // extension of 2. It gets kDefectNone, while the bright pixel checked below keeps 0.
  CHECK(cls(20, 26) == kDefectNone);
  CHECK(cls(5, 5) == 0);
  CHECK(cls(30, 30) == 0);

  band.job.infrared.bits = 12;
  CHECK(ClassifyFromInfrared(band.job, {}) == DescratchClassifyResult::kBadDepth);
  band.job.classMap = nullptr;
  // The depth is still 12 here, so the missing map is reported ahead of the depth.
  CHECK(ClassifyFromInfrared(band.job, {}) == DescratchClassifyResult::kBadInput);
}

TEST_CASE("defects grown side by side take in the same nearly dark pixels") {
  constexpr std::int32_t kSide = 300;
  std::vector<std::uint8_t> map(static_cast<std::size_t>(kSide) * kSide, 0);
  // Defects dense enough that many grow into the same nearly dark pixels.
  for (std::int32_t y = 0; y < kSide; ++y) {
    for (std::int32_t x = 0; x < kSide; ++x) {
      // k repeats every 53 pixels along a row: 2 values seed a defect, 28 give kDefectClean and 23
      // stay 0.
      const std::int32_t k = (x * 7 + y * 13) % 53;
      map[static_cast<std::size_t>(y) * kSide + x] = k < 2    ? kDefectInpaint
                                                     : k < 30 ? kDefectClean
                                                              : 0;
    }
  }
  std::vector<std::uint8_t> alone = map;
  GrowDefects(alone.data(), kSide, kSide, 3);
  RowWorkers workers(3);
  // Workers growing neighbouring parts meet at shared pixels, so the outcome must not depend on
  // who gets there first.
  GrowDefects(map.data(), kSide, kSide, 3, &workers);
  // The seeds alone come to about 2 * 90000 / 53 = 3396, so a higher count shows that growth took
  // place.
  CHECK(std::count(alone.begin(), alone.end(), kDefectInpaint) > 2 * kSide * kSide / 53);
  CHECK(map == alone);
}

}  // namespace vq

namespace vq {

TEST_CASE("crosstalk removal takes the red share out of the infrared, never below black") {
  struct Row {
    std::uint8_t red, infrared, want;
  };
  // a' = (cbrt(a) - 0.5 * cbrt(r)) * 1.5, cubed; factor 1 + 0.5.
  for (const Row& row : {Row{0, 125, 255}, Row{8, 64, 91}, Row{216, 8, 0}}) {
    // Red 8 and infrared 64 give (4 - 0.5 * 2) * 1.5 = 4.5, cubed 91. Red 0 gives 7.5 cubed, about
    // 422, held at 255; red 216 gives (2 - 3) * 1.5, below zero, held at 0.
    CAPTURE(int{row.red});
    Band<std::uint8_t> band;
    band.Visible(0, 0, 0) = row.red;
    band.Visible(0, 0, 1) = 200;  // one input: green and blue play no part
    band.Infrared(0, 0) = row.infrared;
    const std::array<double, 2> model{0.0, 0.5};
    DescratchKernelParams params;
    params.rows = params.width = 1;
    params.visible = band.job.visible.data;
    params.visibleRowBytes = band.job.visible.rowBytes;
    params.visibleStride = 1;
    params.channelOffsets = band.job.channelOffsets;
    params.infrared = band.job.infrared.data;
    params.infraredRowBytes = band.job.infrared.rowBytes;
    params.infraredStride = 1;
    params.crosstalkOn = true;
    params.crosstalkFactor = 1.5;
    params.model = model;
    DescratchStatus status{EqzIwpxErrorCode::kOk};
    RemoveCrosstalk<std::uint8_t>(0, 1, params, status, nullptr);
    CHECK(int{band.Infrared(0, 0)} == int{row.want});
  }
}

TEST_CASE("a band dark in infrared throughout is all border and nothing in it changes") {
  Band<std::uint8_t> band;
  // Assigning the same number of samples reuses the storage, so the job's pointer stays valid.
  band.infrared.assign(band.infrared.size(), 15);
  const std::vector<std::uint8_t> before = band.visible;
  DescratchPassState state = StateFor<std::uint8_t>(band.job, 2);
  REQUIRE(RunBothPasses(band, state));
  CHECK(band.visible == before);
  CHECK(std::count(band.classMap.begin(), band.classMap.end(), kDefectNone) ==
        static_cast<std::ptrdiff_t>(band.classMap.size()));
}

}  // namespace vq
