/*
 * Takes an infrared-guided run from measurement to repaired pixels. DescratchAnalysis comes first,
 * gathering a histogram and crosstalk samples chunk by chunk and storing the results in the job.
 * RunBandPass then turns the job into kernel parameters and runs the kernel jobs in a fixed order
 * on one band, and RunInpaintPass works on from the class map and planes that leaves behind. The
 * passes share a DescratchPassState: its planes are reused from band to band, its weights drive
 * the progress, and once its cancelled flag is set the later band and inpaint passes return at
 * once.
 */
#include "dust/descratch_passes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "dust/descratch_detection.h"
#include "dust/descratch_workers.h"

namespace vq {
namespace {

// Chooses between the 8-bit and the 16-bit form of a level further down. The wide form is the
// narrow one times 256, as with 80 and 20480.
template <typename Sample>
constexpr bool kWide = sizeof(Sample) == 2;

// Progress is counted in rows of the whole run, not of the band: with 100 rows done, 50 in this
// band and 400 in total, the meter covers 100 to 150 of 400.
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

constexpr std::int32_t kMinimumPlaneRows = 64;

// A byte per pixel of the band into `states`: 0 inside the region, `outside` elsewhere.
void RegionStates(const DescratchJob& job, const DescratchRegion& region, std::uint8_t outside,
                  PixelPlane<std::uint8_t>& states, RowWorkers* workers) {
  states.Resize(static_cast<std::size_t>(job.width) * job.rows);
  const bool filled = ForEachRowRange(
      workers, job.rows, kMinimumPlaneRows, [&](std::int32_t first, std::int32_t count) {
        for (std::int32_t row = first; row < first + count; ++row) {
          std::uint8_t* line = states.data() + static_cast<std::size_t>(row) * job.width;
          // Without a mask the region is the whole band, so every pixel gets 0, the value for
          // inside.
          if (!region.HasMask()) {
            std::fill_n(line, job.width, std::uint8_t{0});
            continue;
          }
          region.FillRow(row, job.width, line);
          // FillRow marks the inside with a nonzero byte, while the state map wants 0 there, so
          // the line is turned round in place: 1 becomes 0 and 0 becomes `outside`.
          for (std::int32_t x = 0; x < job.width; ++x) line[x] = line[x] != 0 ? 0 : outside;
        }
        return true;
      });
  // Both callers run this function inside RunGuarded, which is what turns the throw into a status.
  if (!filled) throw EqzIwpxErrorCode::kFailure;
}

// Lends the run's planes to a band's kernels and takes them back.
class LentPlanes {
 public:
  // Swapping moves the buffers without copying a pixel. The destructor hands back whatever the
  // band resized, also when the pass ends early, so the next band can use the same storage again.
  LentPlanes(DescratchPlanes& run, DescratchPlanes& band) : run_(run), band_(band) {
    std::swap(run_, band_);
  }
  ~LentPlanes() { std::swap(run_, band_); }
  LentPlanes(const LentPlanes&) = delete;
  LentPlanes& operator=(const LentPlanes&) = delete;

 private:
  DescratchPlanes& run_;
  DescratchPlanes& band_;
};

bool ToneTablesComplete(const DescratchJob& job) {
  return std::all_of(job.toneTables.begin(), job.toneTables.end(),
                     [](const DescratchToneTable* table) { return table != nullptr; });
}

// Ends a pass: its status is the caller's to tell, and any failure ends the run.
bool EndPass(DescratchPassState& state, const DescratchStatus& status) {
  // A cancel counts like a failure here, since anything but kOk sets the flag. Nothing in these
  // passes clears it again, so one bad band stops the rest of the run.
  state.status = status.load();
  if (state.status != EqzIwpxErrorCode::kOk) state.cancelled = true;
  return state.status == EqzIwpxErrorCode::kOk;
}

// The band row's visible samples into the colour copy, three a pixel.
void CopyColourRow(DescratchKernelParams& params, std::int32_t row) {
  for (std::int32_t x = 0; x < params.width; ++x) {
    const std::size_t at = static_cast<std::size_t>(row) * params.width + x;
    // The copy is interleaved by pixel whatever the layout of the source: pixel 5 of row 0 fills
    // entries 15, 16 and 17, in the order of the channel offsets.
    for (int k = 0; k < 3; ++k) {
      const std::uint8_t* sample = params.visible + row * params.visibleRowBytes +
                                   x * params.visibleStride + params.channelOffsets[k];
      params.workPlanes.colourCopy[3 * at + k] =
          params.bits == 16 ? *reinterpret_cast<const std::uint16_t*>(sample) : *sample;
    }
  }
}

}  // namespace

void PrepareKernelTables(DescratchKernelParams& params, DescratchStatus& status,
                         RowWorkers* workers) {
  RunGuarded(status, [&] {
    // The weight is 1 up to the tolerance and then falls off as a Gaussian for two sigmas. With a
    // tolerance of 4 and a sigma of 3, `o` is 10 and the table has 12 entries: 0 to 4 hold 1,
    // entry 5 holds about 0.95, entry 10 about 0.14, and entry 11 stays 0.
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
    // The second table peaks at deviationCentre and also ends two sigmas above it. A centre of 3
    // and a sigma of 2 give `w` = 7 and 8 entries, with 1 at index 3 and about 0.14 at index 7.
    const double w = 2.0 * params.windowSigma + params.deviationCentre;
    params.spatialTable.assign(static_cast<std::size_t>(std::lround(w)) + 1, 0.0);
    for (std::size_t i = 0; i < params.spatialTable.size(); ++i) {
      const double d = static_cast<double>(i) - params.deviationCentre;
      params.spatialTable[i] = std::exp(-(d * d) / (2.0 * params.windowSigma * params.windowSigma));
    }
    const std::size_t pixels = static_cast<std::size_t>(params.rows) * params.width;
    DescratchPlanes& planes = params.workPlanes;
    planes.deviation.Resize(pixels);
    planes.colourCopy.Resize(pixels * 3);
    planes.meanInfrared.Resize(pixels);
    planes.meanVisible.Resize(pixels);
    planes.visibleSpread.Resize(pixels);
    // Just the marking mode gets a gain plane; in the other modes it has no entries, so nothing
    // may index it there.
    planes.gainPercent.Resize(params.mode == DescratchMode::kMarkRed ? pixels : 0);
    // Each range of rows sets its own part of the planes read before they are written, so
    // a first band's pages are touched side by side. The others are written for every pixel
    // the statistics leave undecided (and the gains for every one corrected), the only
    // pixels they are read for.
    const auto deviation = static_cast<std::uint8_t>(std::min(o + 1.0, 255.0));
    const bool filled = ForEachRowRange(
        workers, params.rows, kMinimumPlaneRows, [&](std::int32_t first, std::int32_t count) {
          const std::size_t begin = static_cast<std::size_t>(first) * params.width;
          const std::size_t n = static_cast<std::size_t>(count) * params.width;
          for (std::int32_t row = first; row < first + count; ++row) CopyColourRow(params, row);
          // The start value lies one past the last deviation that has a weight, 11 when `o` is 10.
          // The cap at 255 is there because the plane holds bytes.
          std::fill_n(planes.deviation.data() + begin, n, deviation);
          // The defect map is the job's own class map, so whatever an earlier pass left in it is
          // wiped here.
          std::fill_n(params.defectMap + begin, n, kDefectClean);
          return true;
        });
    if (!filled) throw EqzIwpxErrorCode::kFailure;
    // A gamma of 0 stands for none. It becomes 1, and both tables then map each value to itself.
    const double g = params.gamma == 0.0 ? 1.0 : params.gamma;
    params.forwardGamma.resize(65536);
    params.inverseGamma.resize(65536);
    const bool powered =
        ForEachRowRange(workers, 65536, 4096, [&](std::int32_t first, std::int32_t count) {
          for (auto i = static_cast<std::size_t>(first);
               i < static_cast<std::size_t>(first + count); ++i) {
            // The two tables undo each other up to rounding. With a gamma of 2, entry 16384 is x =
            // 0.25, whose root 0.5 gives 32768 in the forward table; entry 32768 of the inverse
            // table squares 0.5 and gives 16384 back.
            const double x = static_cast<double>(i) / 65536.0;
            // The top entries round to 65536, which no sample holds.
            params.forwardGamma[i] = static_cast<std::uint16_t>(
                std::min(std::floor(std::pow(x, 1.0 / g) * 65536.0 + 0.5), 65535.0));
            params.inverseGamma[i] = static_cast<std::uint16_t>(
                std::min(std::floor(std::pow(x, g) * 65536.0 + 0.5), 65535.0));
          }
          return true;
        });
    if (!powered) throw EqzIwpxErrorCode::kFailure;
    if (params.crosstalkOn) {
      // There is one power for each value a sample can have, so the kernels can look it up by the
      // sample itself.
      const std::size_t values = params.bits == 16 ? 65536 : 256;
      params.crosstalkPowers.resize(values);
      const bool made =
          ForEachRowRange(workers, static_cast<std::int32_t>(values), 4096,
                          [&](std::int32_t first, std::int32_t count) {
                            FillCrosstalkPowers(params.crosstalkPowers, params.crosstalkExponent,
                                                static_cast<std::size_t>(first),
                                                static_cast<std::size_t>(first + count));
                            return true;
                          });
      if (!made) throw EqzIwpxErrorCode::kFailure;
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

  // Declared after `params`, so it is destroyed first and swaps the planes back while `params`
  // still exists. RunInpaintPass later finds them in the state.
  const LentPlanes lent(state.workPlanes, params.workPlanes);
  RunGuarded(status, [&] {
    RegionStates(job, state.region, kStateOutside, params.workPlanes.states, state.rowWorkers);
  });
  // The pointer is taken after RegionStates has resized the plane, because a resize may move the
  // storage.
  params.stateMap = params.workPlanes.states.data();

  // Two meters follow the same stages: `shown` serves the jobs run on this thread, `shared` those
  // spread over the workers. Whatever changes one of them must change the other too.
  DescratchShownProgress shown(status, state.display);
  DescratchSharedProgress shared(status, state.display);
  shared.SetWorkerCount(state.workers);
  std::vector<double>& weights = state.stageWeights;
  ConfigureMeter(shown, job, weights, kCrosstalkFitStage);
  ConfigureMeter(shared, job, weights, kCrosstalkFitStage);

  const PolyModel* model = job.crosstalkModel.get();
  // The factor is 1 plus the sum of the coefficients without the first. Coefficients of 5, 0.1,
  // 0.2 and 0.05 give 1.35; without a model it stays 1.
  params.crosstalkFactor = 1.0;
  if (model != nullptr) {
    params.model = model->coefficients;
    for (std::size_t i = 1; i < model->coefficients.size(); ++i) {
      params.crosstalkFactor += model->coefficients[i];
    }
  }
  shown.SetStage(kCrosstalkRemovalStage);
  shared.SetStage(kCrosstalkRemovalStage);
  // Crosstalk is removed only when there is a model and the job does not call the crosstalk
  // strong. A strong job gets a smaller tolerance divisor further down instead.
  params.crosstalkOn = !job.strongCrosstalk && model != nullptr;
  if (!params.crosstalkOn && weights.size() > kCrosstalkRemovalStage) {
    // `weights` refers to the state's own vector, so the zeros last beyond this band and hold for
    // the later passes of the run as well.
    weights[kCrosstalkRemovalStage] = weights[kCrosstalkFitStage] = 0.0;
    CopyWeights(shown, weights);
    CopyWeights(shared, weights);
  }

  const DescratchDetectionParams detection = ComputeDetectionParams(job);
  // The gamma stays 0, which PrepareKernelTables takes as none, unless the samples are 16-bit, the
  // output is linear and entry 65536 of the first tone table is not 1.
  params.gamma = 0.0;
  if (kWide<Sample> && job.linearOutput && (*job.toneTables[0])[65536] != 1) {
    params.gamma = job.workingGamma;
  }
  params.borderLevel = kWide<Sample> ? 20480 : 80;
  params.windowSigma = detection.windowSigma;
  // Adding 0.5 before the cut rounds a tolerance to the nearest whole number: 3.6 becomes 4 and
  // 3.4 becomes 3.
  params.infraredTolerance = static_cast<std::int32_t>(detection.infraredTolerance + 0.5);
  // A negative that is not put out linear gets twice the texture limit and half the minimum
  // spread. A texture limit of 5 on 16-bit samples then becomes 5 * 256 * 2 = 2560 and is kept as
  // its square, 6553600.
  const bool doubled = job.negative && !job.linearOutput;
  const double texture =
      detection.textureLimit * (kWide<Sample> ? 256.0 : 1.0) * (doubled ? 2.0 : 1.0);
  params.textureLimitSquared = texture * texture;
  params.minimumSpread = doubled ? 3.0 : 6.0;
  params.gainLimit = detection.gainLimit;
  params.toleranceDivisor = job.strongCrosstalk ? 1.0 : 2.5;
  params.smoothingRadius = detection.infraredSmoothingRadius;

  // This reads the mode, gamma, tolerance, window sigma and crosstalk switch, so it has to come
  // after they are set, and before any job, since it sizes the planes the jobs work in.
  if (status.load() == EqzIwpxErrorCode::kOk) PrepareKernelTables(params, status, state.rowWorkers);

  // Called after a job whether it ran or not. A skipped job must still use up its stage, or the
  // later jobs would report under the wrong weight.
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
  // Part 0 of 1 is the whole band, done on the calling thread.
  auto here = [&](DescratchJobKind kind, bool runs) {
    if (runs && status.load() == EqzIwpxErrorCode::kOk) {
      RunDescratchJob(kind, 0, 1, params, status, &shown);
    }
    next();
  };
  // The jobs work on the same planes and maps in `params`, so they run one after the other and
  // their order matters. After a failure the remaining ones are skipped while the stages still
  // advance.
  const bool smoothing = params.smoothingRadius > 0.0;
  parallel(DescratchJobKind::kCrosstalk, params.crosstalkOn);
  parallel(DescratchJobKind::kSmoothRows, smoothing);
  parallel(DescratchJobKind::kSmoothColumns, smoothing);
  here(DescratchJobKind::kBorders, true);
  parallel(DescratchJobKind::kStatistics, true);
  parallel(DescratchJobKind::kCorrection, true);
  // Growth and marking keep to each pixel's row: shared out, they end the same.
  parallel(DescratchJobKind::kGrowth, true);
  // Runs in the same mode for which PrepareKernelTables gave the gain plane its size.
  parallel(DescratchJobKind::kMarking, job.mode == DescratchMode::kMarkRed);
  return EndPass(state, status);
}

template <typename Sample>
bool RunInpaintPass(DescratchJob& job, DescratchPassState& state) {
  if (state.cancelled) return false;
  DescratchStatus status{EqzIwpxErrorCode::kOk};
  // The band pass is done with its planes: its state map holds the region, its deviation
  // plane the inpainting's states.
  DescratchPlanes& planes = state.workPlanes;
  RunGuarded(status, [&] {
    // The region is written afresh over the state map. Without a mask no map is needed, and
    // regionMask below is null to say so.
    if (state.region.HasMask())
      RegionStates(job, state.region, kStateOutside, planes.states, state.rowWorkers);
    planes.deviation.Resize(static_cast<std::size_t>(job.width) * job.rows);
  });
  DescratchShownProgress shown(status, state.display);
  // Inpainting reports as the last stage of the list, so stageWeights must hold at least one
  // entry.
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
  params.regionMask = state.region.HasMask() ? planes.states.data() : nullptr;
  params.states = planes.deviation.data();
  params.visible = job.visible.data;
  params.defectMap = job.classMap;
  params.workers = state.rowWorkers;
  if (status.load() == EqzIwpxErrorCode::kOk) InpaintDefects<Sample>(params, status, &shown);
  return EndPass(state, status);
}

// The templates are defined in this source file, so other files can link only against the sample
// types listed here.
template bool RunBandPass<std::uint8_t>(DescratchJob&, DescratchPassState&);
template bool RunBandPass<std::uint16_t>(DescratchJob&, DescratchPassState&);
template bool RunInpaintPass<std::uint8_t>(DescratchJob&, DescratchPassState&);
template bool RunInpaintPass<std::uint16_t>(DescratchJob&, DescratchPassState&);

// What has to be measured is settled here once, from the job as it stands: a noise level of
// exactly -1 means none is known yet. The job and the state are held by reference and must outlive
// this object. The meters take status_, which is declared ahead of them and so exists first.
DescratchAnalysis::DescratchAnalysis(DescratchJob& job, DescratchPassState& state)
    : job_(job),
      state_(state),
      needLevel_(job.automatic && job.noiseLevel == -1.0),
      needModel_(job.crosstalkModel == nullptr),
      shown_(status_, state.display),
      shared_(status_, state.display) {
  // The analysis has meters of its own with just its own stages. If the caller's list is shorter,
  // the missing weights stay 0.
  std::vector<double> weights(kAnalysisStages, 0.0);
  for (std::size_t k = 0; k < kAnalysisStages && k < state.stageWeights.size(); ++k)
    weights[k] = state.stageWeights[k];
  for (DescratchProgressMeter* meter : {static_cast<DescratchProgressMeter*>(&shown_),
                                        static_cast<DescratchProgressMeter*>(&shared_)}) {
    meter->SetStageCount(kAnalysisStages);
    CopyWeights(*meter, weights);
  }
  shared_.SetWorkerCount(state.workers);
  // The band passes that follow count only their own stages.
  for (std::size_t k = 0; k < kAnalysisStages && k < state.stageWeights.size(); ++k)
    state.stageWeights[k] = 0.0;
}

DescratchAnalysis::~DescratchAnalysis() = default;

bool DescratchAnalysis::AddChunk(const std::uint8_t* visible, const std::uint8_t* infrared,
                                 std::int32_t firstRow, std::int32_t rows) {
  // After a failure the remaining chunks are refused, and Finish passes the stored status on.
  if (status_.load() != EqzIwpxErrorCode::kOk) return false;
  for (DescratchProgressMeter* meter : {static_cast<DescratchProgressMeter*>(&shown_),
                                        static_cast<DescratchProgressMeter*>(&shared_)}) {
    meter->SetStage(kNoiseLevelStage);
    meter->SetRange(firstRow, firstRow + rows, job_.rows);
  }
  // histogram_ lives in the object, so the counts add up over the chunks and the level is worked
  // out once, in Finish.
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
  // The stage advances even when no noise level was needed, so that sampling reports under its own
  // weight.
  shown_.NextStage();
  shared_.NextStage();
  if (needModel_ && status_.load() == EqzIwpxErrorCode::kOk) {
    RunGuarded(status_, [&] {
      // Made with the first chunk but sized for the whole image, since later chunks add to the
      // same table. One pixel in ten is taken along each axis: 805 rows of 1000 pixels need 81 *
      // 100 = 8100 places.
      if (model_ == nullptr) {
        // Equal offsets for the first two channels mean they read the same sample, so the picture
        // is taken as grey and the model gets one input instead of three.
        const bool grey = job_.channelOffsets[0] == job_.channelOffsets[1];
        const std::int32_t inputs = grey ? 1 : 3;
        constexpr std::int32_t kStep = 10;
        model_ = CreatePolyModel(0, 1, inputs);
        samples_ = AllocSampleTable(
            ((job_.rows + kStep - 1) / kStep) * ((job_.width + kStep - 1) / kStep), inputs);
        if (model_ == nullptr || samples_ == nullptr) throw EqzIwpxErrorCode::kOutOfMemory;
      }
      CrosstalkSampler sampler;
      // The layout comes from the job, and just the data pointers are turned to this chunk.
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
        (void)CollectModelSamples<std::uint8_t>(sampler, *samples_, status_, state_.rowWorkers);
      } else if (job_.visible.bits == 16 && job_.infrared.bits == 16) {
        (void)CollectModelSamples<std::uint16_t>(sampler, *samples_, status_, state_.rowWorkers);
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
      // A failed solve counts as quality 0 and is treated like a poor fit: below 0.7 every
      // coefficient after the first is cleared. The model is still handed over, so the job counts
      // as having one, and RunBandPass works out a crosstalk factor of 1 from it.
      if (!SolvePolyModel(*model_, *samples_, &quality)) quality = 0.0;
      if (quality < 0.7)
        std::fill(model_->coefficients.begin() + 1, model_->coefficients.end(), 0.0);
      job_.crosstalkModel = std::move(model_);
    }
    shown_.ResetWorkers();
  }
  // The samples are dropped after a failure too; they serve no purpose once the model is solved.
  samples_.reset();
  return EndPass(state_, status_);
}

}  // namespace vq
