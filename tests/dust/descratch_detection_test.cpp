/*
 * Checks how a job's settings and scanner turn into the numbers that steer detection: tolerances,
 * window size, smoothing radius, crosstalk flag, automatic threshold and stage weights. Each test
 * fills a DescratchJob, calls the functions on it and compares with values worked out by hand.
 * Some functions return a number, while DecideStrongCrosstalk and ChooseAutomaticThreshold write
 * their result into the job.
 */
#include <doctest/doctest.h>

#include "dust/descratch_detection.h"

namespace vq {

TEST_CASE("the detection parameters follow the threshold, the crosstalk and the resolution") {
  struct Row {
    std::int32_t threshold;
    bool strong;
    double tolerance, texture, gain;
  };
  // The tolerances lie on 40 - 1.75 * threshold, so 12 gives 19. The texture limit runs from 2.01
  // at 1 towards 10 at 18, so 12 gives about 7.18, while 20 lies beyond that line at 17.5.
  for (const Row& row : {Row{20, false, 5.0, 17.5, 1.05}, Row{1, true, 38.25, 2.01, 1.75},
                         Row{12, false, 19.0, 2.01 + 11 * (10 - 2.01) / 17, 1.25},
                         Row{16, true, 12.0, 2.01 + 15 * (10 - 2.01) / 17, 1.5}}) {
    CAPTURE(row.threshold);
    DescratchJob job;
    job.infraredThreshold = row.threshold;
    job.strongCrosstalk = row.strong;
    CHECK(InfraredTolerance(job) == doctest::Approx(row.tolerance));
    CHECK(TextureLimit(job) == doctest::Approx(row.texture));
    CHECK(GainLimit(job) == doctest::Approx(row.gain));
  }

  DescratchJob job;
  job.infraredExtension = 10;
  job.resolution = 2400;
  CHECK(WindowSigma(job) == doctest::Approx(8.75));
  // 19 is 2 * 9 + 1, an odd width that leaves a centre pixel.
  CHECK(ComputeDetectionParams(job).window == 19);
  job.strongCrosstalk = true;
  CHECK(WindowSigma(job) == doctest::Approx(8.75 * 0.875));
  CHECK(WindowSizeForLevel(0) == 0);
  CHECK(WindowSizeForLevel(1) == 3);
}

TEST_CASE("the scanner decides the crosstalk share and the infrared smoothing") {
  DescratchJob job;
  job.scannerType = 25;
  job.scannerModel = 8000;
  job.resolution = 5000;
  CHECK(InfraredSmoothingRadius(job) == doctest::Approx(4.725));
  CHECK(NoiseFraction(job) == doctest::Approx(0.25));
  job.scannerModel = 9000;
  job.resolution = 900;
  CHECK(InfraredSmoothingRadius(job) == doctest::Approx(1.5));
  CHECK(NoiseFraction(job) == doctest::Approx(0.12));
  job.scannerType = 70;
  job.scannerModel = 4004;
  CHECK(InfraredSmoothingRadius(job) == 0.0);
  CHECK(NoiseFraction(job) == doctest::Approx(0.08));

  // A model whose colour coefficient passes the share is strong crosstalk.
  auto model = CreatePolyModel(0, 1, 1);
  REQUIRE(model != nullptr);
  // The share for this scanner is 0.08: 0.09 passes it, and -0.05 below does not and clears the
  // flag again.
  model->coefficients = {0.5, 0.09};
  DecideStrongCrosstalk(job, model.get());
  CHECK(job.strongCrosstalk);
  model->coefficients = {0.5, -0.05};
  DecideStrongCrosstalk(job, model.get());
  CHECK_FALSE(job.strongCrosstalk);
  job.kodachromeProfile = true;
  // The film profile decides alone here, with no model to look at.
  DecideStrongCrosstalk(job, nullptr);
  CHECK(job.strongCrosstalk);
}

TEST_CASE("an automatic job's threshold grows as its noise falls") {
  struct Row {
    double noise;
    std::int32_t threshold;
  };
  // 300 pixels per inch starts at 6.
  for (const Row& row : {Row{20.0, 10}, Row{21.0, 9}, Row{80.0, 7}, Row{81.0, 6}}) {
    CAPTURE(row.noise);
    DescratchJob job;
    job.resolution = 300;
    job.noiseLevel = row.noise;
    job.infraredExtension = 1;
    ChooseAutomaticThreshold(job);
    CHECK(job.infraredThreshold == row.threshold);
    // The extension set to 1 above is raised to 5 along with the threshold.
    CHECK(job.infraredExtension == 5);
  }
  DescratchJob strong;
  strong.resolution = 20000;  // 16, plus 4 for little noise, capped at 16 when strong
  strong.noiseLevel = 0.0;
  strong.strongCrosstalk = true;
  ChooseAutomaticThreshold(strong);
  CHECK(strong.infraredThreshold == 16);
}

TEST_CASE("stage weights leave out the stages a job does not run") {
  DescratchJob job;
  job.resolution = 300;
  job.crosstalkModel = CreatePolyModel(0, 1, 1);
  const std::vector<double> weights = DescratchStageWeights(job, 1);
  CHECK(weights == std::vector<double>{0, 0, 65, 0, 0, 1, 100, 90, 2, 0, 25});
  job.automatic = true;
  job.crosstalkModel.reset();
  // In this mode weight 10 drops from 25 to 0, and weight 9 rises from 0 to 1.
  job.mode = DescratchMode::kMarkRed;
  const std::vector<double> eight = DescratchStageWeights(job, 8);
  CHECK(eight[0] == doctest::Approx(8 / 6.4));
  CHECK(eight[1] == 2);
  CHECK(eight[9] == 1);
  CHECK(eight[10] == 0);
  CHECK(DescratchReportInterval(job) == 100000);
  job.resolution = 4000;
  CHECK(DescratchReportInterval(job) == 25000);
}

}  // namespace vq
