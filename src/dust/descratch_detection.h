#pragma once
// The detection and correction parameters of the infrared-guided dust removal, derived from
// the user's few settings, the output resolution and the scanner that made the image.
#include <cstdint>
#include <vector>

#include "dust/descratch_job.h"

namespace vq {

struct DescratchDetectionParams {
  double infraredTolerance = 0.0;
  double textureLimit = 0.0;
  double windowSigma = 0.0;
  double gainLimit = 0.0;
  std::int32_t window = 0;  // also the overlap in rows between bands
  double noiseFraction = 0.0;
  double infraredSmoothingRadius = 0.0;
};

inline constexpr std::size_t kDescratchStageCount = 11;

// The side of the inpainting window of a window level (1..3); 0 for other levels.
[[nodiscard]] std::int32_t WindowSizeForLevel(std::int32_t level);
[[nodiscard]] double InfraredTolerance(const DescratchJob& job);
[[nodiscard]] double TextureLimit(const DescratchJob& job);
[[nodiscard]] double GainLimit(const DescratchJob& job);
[[nodiscard]] double WindowSigma(const DescratchJob& job);
[[nodiscard]] std::int32_t WindowFromSigma(double sigma);
// The share of crosstalk above which it counts as strong, by scanner.
[[nodiscard]] double NoiseFraction(const DescratchJob& job);
[[nodiscard]] double InfraredSmoothingRadius(const DescratchJob& job);
[[nodiscard]] DescratchDetectionParams ComputeDetectionParams(const DescratchJob& job);
// Sets the job's strong-crosstalk flag from the fitted model and the input profile.
void DecideStrongCrosstalk(DescratchJob& job, const PolyModel* model);
// Sets the threshold and extension of an automatic job from its measured noise level.
void ChooseAutomaticThreshold(DescratchJob& job);
// The progress stages of a run, in order: the analysis (the noise level, the crosstalk fit),
// then the job kinds of each band, the inpainting last.
enum DescratchProgressStage : std::size_t {
  kNoiseLevelStage,
  kCrosstalkFitStage,
  kCrosstalkRemovalStage,
  kSmoothRowsStage,
  kSmoothColumnsStage,
  kBorderStage,
  kStatisticsStage,
  kCorrectionStage,
  kGrowthStage,
  kMarkingStage,
  kInpaintStage,
};
static_assert(kInpaintStage + 1 == kDescratchStageCount);
// The stages the analysis reports in; the band passes count only the ones after them.
inline constexpr std::size_t kAnalysisStages = kCrosstalkFitStage + 1;

// The weight of each progress stage of a run on `processors` cores, kDescratchStageCount of
// them.
[[nodiscard]] std::vector<double> DescratchStageWeights(const DescratchJob& job,
                                                        unsigned processors);
// Pixels a kernel handles between two progress reports.
[[nodiscard]] std::int32_t DescratchReportInterval(const DescratchJob& job);

}  // namespace vq
