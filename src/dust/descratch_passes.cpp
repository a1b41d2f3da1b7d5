#include "dust/descratch_passes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dust/descratch_detection.h"
#include "dust/descratch_workers.h"

namespace vq {
namespace {

template <typename Sample>
constexpr bool kWide = sizeof(Sample) == 2;

void ConfigureMeter(DescratchProgressMeter& meter, const DescratchJob& job,
                    const std::vector<double>& weights, unsigned stage) {
  meter.SetStageCount(static_cast<unsigned>(weights.size()));
  for (unsigned k = 0; k < weights.size(); ++k) meter.SetStageWeight(k, weights[k]);
  meter.SetStage(stage);
  meter.SetRange(job.rowsDone, job.rowsDone + job.rows, job.totalRows);
}

void CopyWeights(DescratchProgressMeter& meter, const std::vector<double>& weights) {
  for (unsigned k = 0; k < weights.size(); ++k) meter.SetStageWeight(k, weights[k]);
}

// A byte per pixel of the band: 0 inside the region, `outside` elsewhere.
std::vector<std::uint8_t> RegionStates(const DescratchJob& job, const DescratchRegion& region,
                                       std::uint8_t outside) {
  std::vector<std::uint8_t> states(static_cast<std::size_t>(job.width) * job.rows, 0);
  if (!region.HasMask()) return states;
  for (std::int32_t row = 0; row < job.rows; ++row) {
    std::uint8_t* line = states.data() + static_cast<std::size_t>(row) * job.width;
    region.FillRow(row, job.width, line);
    for (std::int32_t x = 0; x < job.width; ++x) line[x] = line[x] != 0 ? 0 : outside;
  }
  return states;
}

bool ToneTablesComplete(const DescratchJob& job) {
  return std::all_of(job.toneTables.begin(), job.toneTables.end(),
                     [](const DescratchToneTable* table) { return table != nullptr; });
}

// Ends a pass: its status is the caller's to tell, and any failure ends the run.
bool EndPass(DescratchPassState& state, const DescratchStatus& status) {
  state.status = status.load();
  if (state.status != EqzIwpxErrorCode::kOk) state.cancelled = true;
  return state.status == EqzIwpxErrorCode::kOk;
}

constexpr std::int32_t kMinimumCopyRows = 64;

// The band row's visible samples into the colour copy, three a pixel.
void CopyColourRow(DescratchKernelParams& params, std::int32_t row) {
  for (std::int32_t x = 0; x < params.width; ++x) {
    const std::size_t at = static_cast<std::size_t>(row) * params.width + x;
    for (int k = 0; k < 3; ++k) {
      const std::uint8_t* sample = params.visible + row * params.visibleRowBytes +
                                   x * params.visibleStride + params.channelOffsets[k];
      params.colourCopy[3 * at + k] =
          params.bits == 16 ? *reinterpret_cast<const std::uint16_t*>(sample) : *sample;
    }
  }
}

}  // namespace

void PrepareKernelTables(DescratchKernelParams& params, DescratchStatus& status,
                         RowWorkers* workers) {
  RunGuarded(status, [&] {
    const double o = 2.0 * params.falloffSigma + params.infraredTolerance;
    const auto tolerance = static_cast<std::int32_t>(params.infraredTolerance);
    params.toleranceTable.assign(static_cast<std::size_t>(std::lround(o)) + 2, 0.0);
    for (std::size_t i = 0; i < params.toleranceTable.size(); ++i) {
      const double d = static_cast<double>(i) - tolerance;
      if (static_cast<std::int32_t>(i) <= tolerance) {
        params.toleranceTable[i] = 1.0;
      } else if (static_cast<double>(i) <= o) {
        params.toleranceTable[i] =
            std::exp(-(d * d) / (2.0 * params.falloffSigma * params.falloffSigma));
      }
    }
    const double w = 2.0 * params.windowSigma + params.deviationCentre;
    params.spatialTable.assign(static_cast<std::size_t>(std::lround(w)) + 1, 0.0);
    for (std::size_t i = 0; i < params.spatialTable.size(); ++i) {
      const double d = static_cast<double>(i) - params.deviationCentre;
      params.spatialTable[i] = std::exp(-(d * d) / (2.0 * params.windowSigma * params.windowSigma));
    }
    const std::size_t pixels = static_cast<std::size_t>(params.rows) * params.width;
    params.deviationMap.assign(pixels, static_cast<std::uint8_t>(std::min(o + 1.0, 255.0)));
    params.colourCopy.resize(pixels * 3);
    const bool copied = ForEachRowRange(workers, params.rows, kMinimumCopyRows,
                                        [&](std::int32_t first, std::int32_t count) {
                                          for (std::int32_t row = first; row < first + count; ++row)
                                            CopyColourRow(params, row);
                                          return true;
                                        });
    if (!copied) throw EqzIwpxErrorCode::kFailure;
    std::fill_n(params.defectMap, pixels, kDefectClean);
    for (auto* plane : {&params.infraredValue, &params.meanInfrared, &params.meanVisible,
                        &params.visibleSpread, &params.gainPercent}) {
      plane->assign(pixels, 0);
    }
    const double g = params.gamma == 0.0 ? 1.0 : params.gamma;
    params.forwardGamma.resize(65536);
    params.inverseGamma.resize(65536);
    for (std::size_t i = 0; i < 65536; ++i) {
      const double x = static_cast<double>(i) / 65536.0;
      // The top entries round to 65536, which no sample holds.
      params.forwardGamma[i] = static_cast<std::uint16_t>(
          std::min(std::floor(std::pow(x, 1.0 / g) * 65536.0 + 0.5), 65535.0));
      params.inverseGamma[i] =
          static_cast<std::uint16_t>(std::min(std::floor(std::pow(x, g) * 65536.0 + 0.5), 65535.0));
    }
    params.spatialExtent = w;
    params.deviationCap = o;
  });
}

template <typename Sample>
bool RunBandPass(DescratchJob& job, DescratchPassState& state) {
  if (state.cancelled) return false;
  DescratchStatus status{EqzIwpxErrorCode::kOk};
  DescratchKernelParams params;
  params.bits = kWide<Sample> ? 16 : 8;
  params.rows = job.rows;
  params.width = job.width;
  params.planes = job.visible.threePlanes ? 3 : 1;
  params.visibleRowBytes = job.visible.rowBytes;
  params.visibleStride = job.visible.pixelStride;
  params.infraredRowBytes = job.infrared.rowBytes;
  params.infraredStride = job.infrared.pixelStride;
  params.infraredColumnOffset = job.infraredColumnOffset;
  params.infraredRowOffset = job.infraredRowOffset;
  params.channelOffsets = job.channelOffsets;
  params.reportInterval = state.reportInterval;
  params.visible = job.visible.data;
  params.infrared = job.infrared.data;
  params.defectMap = job.classMap;
  params.mode = job.mode;
  params.toneTables = job.toneTables;
  if (!ToneTablesComplete(job)) status.store(EqzIwpxErrorCode::kOutOfMemory);

  std::vector<std::uint8_t> stateMap;
  RunGuarded(status, [&] { stateMap = RegionStates(job, state.region, kStateOutside); });
  params.stateMap = stateMap.data();

  DescratchShownProgress shown(status, state.display);
  DescratchSharedProgress shared(status, state.display);
  shared.SetWorkerCount(state.workers);
  std::vector<double>& weights = state.stageWeights;
  ConfigureMeter(shown, job, weights, 1);
  ConfigureMeter(shared, job, weights, 1);

  const PolyModel* model = job.crosstalkModel.get();
  params.crosstalkFactor = 1.0;
  if (model != nullptr) {
    params.model = model->coefficients;
    for (std::size_t i = 1; i < model->coefficients.size(); ++i) {
      params.crosstalkFactor += model->coefficients[i];
    }
  }
  shown.SetStage(2);
  shared.SetStage(2);
  params.crosstalkOn = !job.strongCrosstalk && model != nullptr;
  if (!params.crosstalkOn && weights.size() > 2) {
    weights[2] = weights[1] = 0.0;
    CopyWeights(shown, weights);
    CopyWeights(shared, weights);
  }

  const DescratchDetectionParams detection = ComputeDetectionParams(job);
  params.gamma = 0.0;
  if (kWide<Sample> && job.linearOutput && (*job.toneTables[0])[65536] != 1) {
    params.gamma = job.workingGamma;
  }
  params.borderLevel = kWide<Sample> ? 20480 : 80;
  params.windowSigma = detection.windowSigma;
  params.infraredTolerance = static_cast<std::int32_t>(detection.infraredTolerance + 0.5);
  const bool doubled = job.negative && !job.linearOutput;
  const double texture =
      detection.textureLimit * (kWide<Sample> ? 256.0 : 1.0) * (doubled ? 2.0 : 1.0);
  params.textureLimitSquared = texture * texture;
  params.minimumSpread = doubled ? 3.0 : 6.0;
  params.gainLimit = detection.gainLimit;
  params.toleranceDivisor = job.strongCrosstalk ? 1.0 : 2.5;
  params.smoothingRadius = detection.infraredSmoothingRadius;

  if (status.load() == EqzIwpxErrorCode::kOk) PrepareKernelTables(params, status, state.rowWorkers);

  auto next = [&] {
    shown.NextStage();
    shared.NextStage();
  };
  auto parallel = [&](DescratchJobKind kind, bool runs) {
    if (runs && status.load() == EqzIwpxErrorCode::kOk) {
      RunParallelJob(kind, state.workers, params, status, shared);
    }
    next();
  };
  auto here = [&](DescratchJobKind kind, bool runs) {
    if (runs && status.load() == EqzIwpxErrorCode::kOk) {
      RunDescratchJob(kind, 0, 1, params, status, &shown);
    }
    next();
  };
  const bool smoothing = params.smoothingRadius > 0.0;
  parallel(DescratchJobKind::kCrosstalk, params.crosstalkOn);
  parallel(DescratchJobKind::kSmoothRows, smoothing);
  parallel(DescratchJobKind::kSmoothColumns, smoothing);
  here(DescratchJobKind::kBorders, true);
  parallel(DescratchJobKind::kStatistics, true);
  parallel(DescratchJobKind::kCorrection, true);
  // Growth and marking keep to each pixel's row: shared out, they end the same.
  parallel(DescratchJobKind::kGrowth, true);
  parallel(DescratchJobKind::kMarking, job.mode == DescratchMode::kMarkRed);
  return EndPass(state, status);
}

template <typename Sample>
bool RunInpaintPass(DescratchJob& job, DescratchPassState& state) {
  if (state.cancelled) return false;
  DescratchStatus status{EqzIwpxErrorCode::kOk};
  std::vector<std::uint8_t> regionMask;
  RunGuarded(status, [&] { regionMask = RegionStates(job, state.region, kStateOutside); });
  DescratchShownProgress shown(status, state.display);
  ConfigureMeter(shown, job, state.stageWeights,
                 static_cast<unsigned>(state.stageWeights.size()) - 1);
  InpaintParams params;
  params.rows = job.rows;
  params.width = job.width;
  params.planes = job.visible.threePlanes ? 3 : 1;
  params.rowBytes = job.visible.rowBytes;
  params.pixelStride = job.visible.pixelStride;
  params.channelOffsets = job.channelOffsets;
  params.window = WindowSizeForLevel(job.windowLevel);
  params.blendLevel = kWide<Sample> ? 20480 : 80;
  params.regionMask = state.region.HasMask() ? regionMask.data() : nullptr;
  params.visible = job.visible.data;
  params.defectMap = job.classMap;
  params.workers = state.rowWorkers;
  if (status.load() == EqzIwpxErrorCode::kOk) InpaintDefects<Sample>(params, status, &shown);
  return EndPass(state, status);
}

template bool RunBandPass<std::uint8_t>(DescratchJob&, DescratchPassState&);
template bool RunBandPass<std::uint16_t>(DescratchJob&, DescratchPassState&);
template bool RunInpaintPass<std::uint8_t>(DescratchJob&, DescratchPassState&);
template bool RunInpaintPass<std::uint16_t>(DescratchJob&, DescratchPassState&);

DescratchAnalysis::DescratchAnalysis(DescratchJob& job, DescratchPassState& state)
    : job_(job),
      state_(state),
      needLevel_(job.automatic && job.noiseLevel == -1.0),
      needModel_(job.crosstalkModel == nullptr),
      shown_(status_, state.display),
      shared_(status_, state.display) {
  std::vector<double> weights{state.stageWeights.size() > 0 ? state.stageWeights[0] : 0.0,
                              state.stageWeights.size() > 1 ? state.stageWeights[1] : 0.0};
  for (DescratchProgressMeter* meter : {static_cast<DescratchProgressMeter*>(&shown_),
                                        static_cast<DescratchProgressMeter*>(&shared_)}) {
    meter->SetStageCount(2);
    CopyWeights(*meter, weights);
  }
  shared_.SetWorkerCount(state.workers);
  // The band passes that follow count only their own stages.
  for (std::size_t k = 0; k < 2 && k < state.stageWeights.size(); ++k) state.stageWeights[k] = 0.0;
}

DescratchAnalysis::~DescratchAnalysis() = default;

bool DescratchAnalysis::AddChunk(const std::uint8_t* visible, const std::uint8_t* infrared,
                                 std::int32_t firstRow, std::int32_t rows) {
  if (status_.load() != EqzIwpxErrorCode::kOk) return false;
  for (DescratchProgressMeter* meter : {static_cast<DescratchProgressMeter*>(&shown_),
                                        static_cast<DescratchProgressMeter*>(&shared_)}) {
    meter->SetStage(0);
    meter->SetRange(firstRow, firstRow + rows, job_.rows);
  }
  if (needLevel_) {
    ResidualHistogramJob histogramJob;
    histogramJob.rows = rows;
    histogramJob.width = job_.width;
    histogramJob.rowBytes = job_.infrared.rowBytes;
    histogramJob.pixelStride = job_.infrared.pixelStride;
    histogramJob.reportInterval = state_.reportInterval;
    histogramJob.data = infrared;
    histogramJob.bits = job_.infrared.bits;
    RunHistogramJob(histogramJob, state_.workers, histogram_, status_, shared_);
  }
  shown_.NextStage();
  shared_.NextStage();
  if (needModel_ && status_.load() == EqzIwpxErrorCode::kOk) {
    RunGuarded(status_, [&] {
      if (model_ == nullptr) {
        const bool grey = job_.channelOffsets[0] == job_.channelOffsets[1];
        const std::int32_t inputs = grey ? 1 : 3;
        constexpr std::int32_t kStep = 10;
        model_ = CreatePolyModel(0, 1, inputs);
        samples_ = AllocSampleTable(
            ((job_.rows + kStep - 1) / kStep) * ((job_.width + kStep - 1) / kStep), inputs);
        if (model_ == nullptr || samples_ == nullptr) throw EqzIwpxErrorCode::kOutOfMemory;
      }
      CrosstalkSampler sampler;
      sampler.visible = job_.visible;
      sampler.visible.data = const_cast<std::uint8_t*>(visible);
      sampler.infrared = job_.infrared;
      sampler.infrared.data = const_cast<std::uint8_t*>(infrared);
      sampler.channelOffsets = job_.channelOffsets;
      sampler.rows = rows;
      sampler.width = job_.width;
      sampler.infraredColumnOffset = job_.infraredColumnOffset;
      sampler.infraredRowOffset = job_.infraredRowOffset;
      if (job_.visible.bits == 8 && job_.infrared.bits == 8) {
        (void)CollectModelSamples<std::uint8_t>(sampler, *samples_, status_);
      } else if (job_.visible.bits == 16 && job_.infrared.bits == 16) {
        (void)CollectModelSamples<std::uint16_t>(sampler, *samples_, status_);
      }
    });
  }
  shown_.NextStage();
  shared_.NextStage();
  return status_.load() == EqzIwpxErrorCode::kOk;
}

bool DescratchAnalysis::Finish() {
  if (status_.load() == EqzIwpxErrorCode::kOk) {
    if (needLevel_) job_.noiseLevel = NoiseLevelFromHistogram(histogram_, 10);
    if (needModel_ && model_ != nullptr && samples_ != nullptr) {
      double quality = 0.0;
      if (!SolvePolyModel(*model_, *samples_, &quality)) quality = 0.0;
      if (quality < 0.7)
        std::fill(model_->coefficients.begin() + 1, model_->coefficients.end(), 0.0);
      job_.crosstalkModel = std::move(model_);
    }
    shown_.ResetWorkers();
  }
  samples_.reset();
  return EndPass(state_, status_);
}

}  // namespace vq
