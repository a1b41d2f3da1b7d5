/*
 * Turns the job's threshold, extension, resolution, scanner and crosstalk flag into the numbers
 * that the kernels work with, mostly by table lookup and straight-line interpolation.
 * DecideStrongCrosstalk has to run first, because the limits, the window and the automatic
 * threshold all read its flag. For an automatic job ChooseAutomaticThreshold comes next, as
 * ComputeDetectionParams derives its values from the threshold and extension set there. The stage
 * weights and the report interval serve progress only.
 */
#include "dust/descratch_detection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace vq {
namespace {

bool OneOf(std::int32_t value, std::initializer_list<std::int32_t> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

bool FilmScannerOfLargeFormats(const DescratchJob& job) {
  return OneOf(job.scannerType, {24, 25, 26});
}

bool ScannerOfModel3010(const DescratchJob& job) {
  return OneOf(job.scannerType, {21, 68, 85, 86}) && job.scannerModel == 3010;
}

// The first value whose resolution bound is not below the job's, else the last one.
template <std::size_t N>
double ByResolution(std::int32_t resolution, const std::array<std::int32_t, N - 1>& bounds,
                    const std::array<double, N>& values) {
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    if (resolution <= bounds[i]) return values[i];
  }
  return values.back();
}

}  // namespace

// Levels 1, 2 and 3 give odd sides of 3, 5 and 7, so the window has a centre pixel.
std::int32_t WindowSizeForLevel(std::int32_t level) {
  return level >= 1 && level <= 3 ? 2 * level + 1 : 0;
}

double InfraredTolerance(const DescratchJob& job) {
  const std::int32_t t = job.infraredThreshold;
  if (t < 1) return 38.25;
  if (t > 20) return 5.0;
  // Falls by 1.75 a step and meets both fixed ends: 38.25 at 1, 22.5 at 10, 5.0 at 20.
  return 38.25 - (t - 1) * 1.75;
}

double TextureLimit(const DescratchJob& job) {
  const std::int32_t t = job.infraredThreshold;
  const std::int32_t b = std::clamp(t, 1, 18);
  double e = 10.0;
  if (!job.strongCrosstalk && t == 19) e = 12.5;
  if (!job.strongCrosstalk && t == 20) e = 17.5;
  // Runs from 2.01 at threshold 1 to e at 18. Since b stops at 18, thresholds 19 and 20 give e
  // itself, 12.5 and 17.5, or 10 when crosstalk is strong.
  return 2.01 + (b - 1) * (e - 2.01) / 17.0;
}

double GainLimit(const DescratchJob& job) {
  const std::int32_t b = std::clamp(job.infraredThreshold, 1, 20);
  struct Line {
    double b1, g1, b2, g2;
  };
  Line line{};
  if (job.strongCrosstalk) {
    line = b > 15 ? Line{16, 1.5, 20, 1.4} : Line{1, 1.75, 16, 1.5};
  } else {
    line = b > 11 ? Line{12, 1.25, 20, 1.05} : Line{1, 1.75, 12, 1.25};
  }
  // Interpolates on the segment chosen above; the two segments of a case share their corner point.
  // With weak crosstalk, threshold 12 gives 1.25 and 18 gives 1.25 - 6 * 0.2 / 8 = 1.10.
  return line.g1 + (b - line.b1) * (line.g2 - line.g1) / (line.b2 - line.b1);
}

double WindowSigma(const DescratchJob& job) {
  static constexpr std::array<double, 10> kFactors{0.5,   0.7,  0.85, 0.925, 1.0,
                                                   1.075, 1.15, 1.3,  1.5,   1.75};
  const double base = ByResolution<6>(job.resolution, {500, 1000, 2000, 4000, 10000},
                                      {1.0, 2.0, 3.4, 5.0, 10.0, 15.0});
  // Extension 5 has the factor 1.0, so resolution 2000 gives 3.4 there, or 2.975 with strong
  // crosstalk.
  double sigma = base * kFactors[std::clamp(job.infraredExtension, 1, 10) - 1];
  if (job.strongCrosstalk && job.resolution <= 4000) sigma *= 0.875;
  return sigma;
}

// Rounds twice the sigma plus one to the nearest whole number: 3.4 gives 7.8 and so 8.
std::int32_t WindowFromSigma(double sigma) { return static_cast<std::int32_t>(2.0 * sigma + 1.5); }

double NoiseFraction(const DescratchJob& job) {
  const std::int32_t model = job.scannerModel;
  if (OneOf(job.scannerType, {21, 68, 85, 86})) return model == 3010 ? 0.18 : 0.12;
  if (FilmScannerOfLargeFormats(job)) {
    if (OneOf(model, {30, 2000})) return 0.20;
    if (OneOf(model, {40, 4000})) return 0.22;
    if (model == 8000) return 0.25;
  }
  if (job.scannerType == 61 && OneOf(model, {7600, 7601})) return 0.18;
  if (job.scannerType == 70) {
    if (OneOf(model, {4000, 4003, 4006, 4008, 4009})) return 0.07;
    if (model == 4004) return 0.08;
  }
  return 0.12;
}

double InfraredSmoothingRadius(const DescratchJob& job) {
  if (!FilmScannerOfLargeFormats(job) || !OneOf(job.scannerModel, {8000, 9000})) return 0.0;
  const double radius = ByResolution<6>(job.resolution, {1000, 2000, 3000, 4000, 6000},
                                        {1.5, 1.75, 2.5, 3.5, 5.25, 6.0});
  return job.scannerModel == 8000 ? radius * 0.9 : radius;
}

DescratchDetectionParams ComputeDetectionParams(const DescratchJob& job) {
  DescratchDetectionParams params;
  params.infraredTolerance = InfraredTolerance(job);
  params.textureLimit = TextureLimit(job);
  params.windowSigma = WindowSigma(job);
  params.gainLimit = GainLimit(job);
  params.window = WindowFromSigma(params.windowSigma);
  params.noiseFraction = NoiseFraction(job);
  params.infraredSmoothingRadius = InfraredSmoothingRadius(job);
  return params;
}

void DecideStrongCrosstalk(DescratchJob& job, const PolyModel* model) {
  job.strongCrosstalk = false;
  if (model != nullptr && model->coefficients.size() > 1) {
    double largest = 0.0;
    // Coefficient 0 is left out of the comparison; the sign of the others does not matter.
    for (std::size_t i = 1; i < model->coefficients.size(); ++i) {
      largest = std::max(largest, std::abs(model->coefficients[i]));
    }
    job.strongCrosstalk = largest > NoiseFraction(job);
  }
  if (job.kodachromeProfile) job.strongCrosstalk = true;
}

void ChooseAutomaticThreshold(DescratchJob& job) {
  std::int32_t c = static_cast<std::int32_t>(
      ByResolution<6>(job.resolution, {500, 1000, 2000, 4000, 10000}, {6, 8, 12, 14, 15, 16}));
  std::int32_t cap = 16;
  if (ScannerOfModel3010(job)) {
    cap = 17;
    if (job.resolution > 1000) {
      c += 1;
    } else if (!job.strongCrosstalk) {
      c += 3;
    }
  }
  if (FilmScannerOfLargeFormats(job) && OneOf(job.scannerModel, {50, 5000, 8000, 9000}) &&
      job.resolution <= 1000) {
    c += 4;
  }
  if (InfraredSmoothingRadius(job) > 0.0) c += 1;
  const auto n = static_cast<std::int32_t>(job.noiseLevel);
  if (n <= 20) {
    c += 4;
  } else if (n <= 40) {
    c += 3;
  } else if (n <= 60) {
    c += 2;
  } else if (n <= 80) {
    c += 1;
  }
  // Only strong crosstalk caps the sum. Resolution 2000 starts at 12 and a noise level of 30 adds
  // 3, giving 15. An uncapped sum may pass 20, where InfraredTolerance stays at 5.0 and the other
  // limits clamp.
  job.infraredThreshold = job.strongCrosstalk ? std::min(c, cap) : c;
  job.infraredExtension = 5;
}

std::vector<double> DescratchStageWeights(const DescratchJob& job, unsigned processors) {
  // Several processors count at 80 per cent each: four give 3.2, so a weight of 65 becomes about
  // 20.3. The undivided entries do not shrink with the processor count.
  const double c = processors < 2 ? 1.0 : 0.8 * processors;
  // The order is that of DescratchProgressStage. A stage that this job will not run gets 0 below,
  // so it takes no share of the progress.
  std::vector<double> weights{8 / c, 2, 65 / c, 8 / c, 12 / c, 1, 100 / c, 90 / c, 2, 1, 25};
  if (!(job.automatic && job.noiseLevel == -1.0)) weights[kNoiseLevelStage] = 0;
  if (job.crosstalkModel != nullptr) weights[kCrosstalkFitStage] = 0;
  if (InfraredSmoothingRadius(job) <= 0.0)
    weights[kSmoothRowsStage] = weights[kSmoothColumnsStage] = 0;
  if (job.mode != DescratchMode::kMarkRed) weights[kMarkingStage] = 0;
  if (job.mode != DescratchMode::kInpaint) weights[kInpaintStage] = 0;
  return weights;
}

std::int32_t DescratchReportInterval(const DescratchJob& job) {
  if (job.resolution > 3999) return 25000;
  if (job.resolution > 1000) return 50000;
  return 100000;
}

}  // namespace vq
