/*
 * Keeps a chain of equally sized 16-bit images current by pulling. Update on the last stage first
 * updates its upstream neighbour, then copies that image into a temporary region and makes its own
 * from it. The filter stage shows the unfiltered copy at once and hands a second copy to a thread;
 * PollPreviewWorkers later joins that thread and puts its result into the stage. Stage and thread
 * share nothing but the job object, and byte copies of the parameters decide what is out of date.
 */
#include "pipeline/preview_stages.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>

#include "core/callback_guard.h"
#include "core/locked_flag.h"
#include "core/thread_priority.h"
#include "filters/noise_reduction.h"
#include "prefs/options_record.h"
#include "raw/develop_session.h"

namespace vq {

// Everything a worker touches. Shared between the stage and the thread, so a worker that
// outlives the stage's wait still finds its image, parameters and stop flag.
struct FilterWorkerJob {
  // This sets only the dimensions; StartFilterWorker allocates the samples, so that a failure
  // there can be handled before a thread exists.
  FilterWorkerJob(std::int32_t width, std::int32_t height) : region(0, 0, width, height, 3) {}
  LockedFlag stop;
  ImageRegion region;
  NoiseReductionSettings settings;
  // Guards `done` and `exit`. The region and settings need no lock: they are filled before the
  // thread starts and the result is read after it was joined.
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  WorkerExit exit = WorkerExit::MissingInput;
};

namespace {

constexpr std::size_t kFilterParamsSize = 2 * sizeof(std::int32_t);

// A fingerprint of the development's curves (FNV-1a over their entries).
std::uint64_t CurvesDigest(const RawCurves& curves) {
  constexpr std::uint64_t kOffset = 14695981039346656037ull;
  constexpr std::uint64_t kPrime = 1099511628211ull;
  std::uint64_t digest = kOffset;
  for (const std::vector<std::uint16_t>& curve : curves) {
    // The length goes in as well, so the same entries divided differently between the curves, {1,
    // 2} {} against {1} {2}, are hashed as different sequences.
    digest = (digest ^ curve.size()) * kPrime;
    for (const std::uint16_t entry : curve) digest = (digest ^ entry) * kPrime;
  }
  return digest;
}

std::mutex& AbandonedLock() {
  static std::mutex lock;
  return lock;
}
// Threads still running when the process ends are let go: a joinable thread destroyed
// would end the process, and the module is going away with them.
struct AbandonedThreads {
  std::vector<std::thread> threads;
  ~AbandonedThreads() {
    for (auto& thread : threads) {
      if (thread.joinable()) thread.detach();
    }
  }
};

// To be touched only with AbandonedLock held, as both users do.
std::vector<std::thread>& Abandoned() {
  static AbandonedThreads abandoned;
  return abandoned.threads;
}

WorkerExit RunFilterJob(FilterWorkerJob& job) {
  std::uint16_t* first = job.region.FirstPixel();
  if (first == nullptr) return WorkerExit::MissingInput;
  // The whole preview in place, without margins.
  NoiseReductionRows rows;
  // Source and destination are the same samples, and the band is the full height, so one call
  // covers the image.
  rows.source = first;
  rows.destination = first;
  rows.totalRows = rows.bandRows = job.region.Height();
  rows.width = rows.columns = job.region.Width();
  rows.layout = job.region.Layout();
  rows.planes = job.region.Planes();
  bool completed = false;
  if (!ApplyNoiseReduction(rows, job.settings, &completed, &job.stop)) {
    // A stop asked for is no failure: the stage waits for the next worker.
    return GetLockedFlag(job.stop) ? WorkerExit::NotFinished : WorkerExit::Failed;
  }
  return completed ? WorkerExit::Finished : WorkerExit::NotFinished;
}

// The reference binds to the copy of the shared pointer that std::thread stores, which is what
// keeps the job alive after the stage has dropped its own.
void FilterWorkerProc(const std::shared_ptr<FilterWorkerJob>& job) {
  LowerCurrentThreadPriority();
  const WorkerExit exit =
      GuardCallback("PreviewFilterWorker", WorkerExit::Failed, [&] { return RunFilterJob(*job); });
  // The exit code and `done` change under one lock, so whoever sees `done` set also reads the
  // final code.
  std::lock_guard guard(job->lock);
  job->exit = exit;
  job->done = true;
  job->ended.notify_all();
}

}  // namespace

void JoinAbandonedPreviewWorkers() {
  std::vector<std::thread> threads;
  {
    // The list is taken out under the lock and joined without it, so a long join does not hold up
    // a WaitWorker that wants to add a thread.
    std::lock_guard guard(AbandonedLock());
    threads.swap(Abandoned());
  }
  for (auto& thread : threads) thread.join();
}

PreviewStage::PreviewStage(StageKind kind, std::int32_t height, std::int32_t width,
                           PreviewStage* upstream, const PreviewChainInputs* inputs)
    : kind_(kind), height_(height), width_(width), upstream_(upstream), inputs_(inputs) {}

// After the wait the thread is either joined or moved to the abandoned list. Destroying a
// std::thread that is still joinable would terminate the process.
PreviewStage::~PreviewStage() {
  WaitWorker(15, true);
  ReleaseWorker();
}

// Must come before Allocate, which would otherwise give the stage its own memory. The samples stay
// the caller's and have to outlive the stage.
void PreviewStage::UseExternalBuffer(std::uint16_t* samples) {
  own_.clear();
  samples_ = samples;
  external_ = true;
}

bool PreviewStage::Allocate() {
  if (!external_) {
    try {
      own_.assign(static_cast<std::size_t>(width_) * height_ * 3, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    samples_ = own_.data();
  }
  // An empty record equals no real parameter set of the raw colour stage, so its first comparison
  // reports a change.
  applied_.clear();
  // For the filter stage the defaults are eight zero bytes, which is how CurrentParams writes two
  // strengths of zero.
  defaults_ = kind_ == StageKind::Filter ? Params(kFilterParamsSize, 0) : Params{};
  workerParams_.clear();
  return samples_ != nullptr;
}

// Packs whatever the stage's image depends on into bytes, so that a change is found by a plain
// vector comparison. Missing inputs leave zeros.
PreviewStage::Params PreviewStage::CurrentParams() const {
  switch (kind_) {
    case StageKind::Source:
      return {};
    case StageKind::RawColour: {
      // The matrix follows the white balance and saturation, the curves and the clip level
      // follow exposure, brightness and contrast: a change of either makes new colours.
      Params params(sizeof(RawColourParams::matrix) + sizeof(RawColourParams::clipLevel) +
                        sizeof(std::uint64_t),
                    0);
      if (inputs_ && inputs_->display) {
        const DisplayTransformState& display = *inputs_->display;
        std::memcpy(params.data(), display.raw.matrix, sizeof display.raw.matrix);
        std::memcpy(params.data() + sizeof display.raw.matrix, &display.raw.clipLevel,
                    sizeof display.raw.clipLevel);
        // Eight bytes stand for the whole tables here; curves with the same digest count as
        // unchanged.
        const std::uint64_t curves = CurvesDigest(display.rawCurves);
        std::memcpy(params.data() + sizeof display.raw.matrix + sizeof display.raw.clipLevel,
                    &curves, sizeof curves);
      }
      return params;
    }
    case StageKind::Filter: {
      std::int32_t strengths[2] = {0, 0};
      if (inputs_ && inputs_->currentFrame) {
        strengths[0] = inputs_->currentFrame->rawFilterFirstStage;
        strengths[1] = inputs_->currentFrame->rawFilterSecondStage;
      }
      Params params(kFilterParamsSize);
      // The order matters: StartFilterWorker reads the first four bytes back as the colour
      // strength and the next four as the luminance strength.
      std::memcpy(params.data(), strengths, params.size());
      return params;
    }
  }
  return {};
}

bool PreviewStage::ParamsChanged() const {
  switch (kind_) {
    case StageKind::Source:
      return false;
    case StageKind::RawColour:
      return CurrentParams() != applied_;
    // A change from one non-zero strength to another is not reported here: the old filtered image
    // stays up while Update starts a worker for the new strength.
    case StageKind::Filter:
      // Strengths back at zero over a filtered image: show the unfiltered one again.
      return workerResultValid_ && CurrentParams() == defaults_;
  }
  return false;
}

bool PreviewStage::Process(const ImageRegion& region) {
  const IntRect whole{0, 0, width_, height_};
  // The filter stage only copies here, which gives the unfiltered image; the filtering itself
  // happens in RunFilterJob.
  if (kind_ != StageKind::RawColour) return TakeRegion(region, whole);
  if (!samples_ || locked_ || !inputs_ || !inputs_->display) return false;
  const DisplayTransformState& display = *inputs_->display;
  const bool fast = inputs_->mode == FastPreviewMode::UseGrid;
  return ConvertRawColours(display.raw, &display.rawCurves, region.FirstPixel(), region.Layout(),
                           samples_, BufferLayout(), height_, width_, fast);
}

bool PreviewStage::Update(bool noWorker) {
  const bool hasWorker = kind_ == StageKind::Filter;
  // A worker running with strengths that no longer apply would deliver a result FinishFilterWorker
  // refuses, so it is stopped early.
  if (hasWorker && job_ && CurrentParams() != workerParams_) {
    WaitWorker(15, true);
    ReleaseWorker();
  }
  if (upstream_ == nullptr) return true;
  if (!upstream_->Update(noWorker)) return false;
  const bool upstreamChanged = upstream_->Changed();
  // Either flag means the stage has a usable image: `valid_` one made by Process,
  // `workerResultValid_` one taken from a worker.
  const bool recompute = (!valid_ && !workerResultValid_) || upstreamChanged || ParamsChanged();
  // Without a strength set there is nothing for a worker to do (and no copy to make for it).
  const bool startWorker = !noWorker && hasWorker && CurrentParams() != defaults_ &&
                           (!workerResultValid_ || upstreamChanged || CurrentParams() != applied_);
  if (!recompute && !startWorker) return true;
  WaitWorker(15, true);
  ReleaseWorker();
  ImageRegion region(0, 0, width_, height_, 3, BufferLayout());
  // If only a worker was wanted, the image already held is still good and the call succeeds
  // without one; if the image itself was due, it fails.
  if (!region.Allocate() || !upstream_->FillRegion(region, {0, 0, width_, height_})) {
    return !recompute;
  }
  // The change counts as consumed once the upstream image has been copied; left set, it would
  // force a recompute at each Update.
  upstream_->changed_ = false;
  bool made = true;
  if (recompute) {
    made = Process(region);
    if (made) {
      applied_ = CurrentParams();
      valid_ = true;
      // For the filter stage `applied_` now holds the strengths although the image is unfiltered.
      // This cleared flag is what still tells Update that a worker is needed.
      workerResultValid_ = false;
      changed_ = true;
    }
  }
  if (startWorker) {
    workerParams_ = CurrentParams();
    // The region holds the upstream image, not this stage's, so a new strength never filters an
    // already filtered picture.
    StartFilterWorker(region);
  }
  return made;
}

// Right and bottom are exclusive, so the full rectangle {0, 0, width, height} passes. `locked_` is
// a plain bool that refuses nested use on one thread; it does not synchronise threads.
bool PreviewStage::FillRegion(ImageRegion& region, const IntRect& rect) {
  if (rect.left < 0 || rect.top < 0 || rect.right > width_ || rect.bottom > height_ || !samples_ ||
      locked_) {
    return false;
  }
  locked_ = true;
  // Rows hold their three planes one after another: at width 600 a row takes 1800 samples, and
  // left 10, top 2 starts at 2 * 1800 + 10 = 3610.
  const bool copied =
      region.CopyIn(samples_ + StridedSampleOffset(BufferLayout(), rect.left, rect.top, 0), rect, 3,
                    BufferLayout());
  locked_ = false;
  return copied;
}

bool PreviewStage::TakeRegion(const ImageRegion& region, const IntRect& rect) {
  if (rect.left < 0 || rect.top < 0 || rect.right > width_ || rect.bottom > height_ || !samples_ ||
      locked_) {
    return false;
  }
  locked_ = true;
  const bool copied =
      region.CopyOut(samples_ + StridedSampleOffset(BufferLayout(), rect.left, rect.top, 0), rect,
                     3, BufferLayout());
  locked_ = false;
  return copied;
}

void PreviewStage::StartFilterWorker(const ImageRegion& region) {
  auto job = std::make_shared<FilterWorkerJob>(width_, height_);
  // The worker gets its own copy because the caller's region is gone when Update returns. Any
  // failure in this method just leaves the unfiltered image showing.
  if (!job->region.Allocate() ||
      !job->region.CopyIn(region.FirstPixel(), {0, 0, width_, height_}, 3, region.Layout())) {
    return;
  }
  NoiseReductionSettings& settings = job->settings;
  std::memcpy(&settings.colourStrength, workerParams_.data(), sizeof(std::int32_t));
  std::memcpy(&settings.luminanceStrength, workerParams_.data() + sizeof(std::int32_t),
              sizeof(std::int32_t));
  // The filter sizes follow the preview's scale; the development's gain and the working
  // space are read here, on the stage's thread, once for the worker.
  settings.fullResolution = false;
  // A 600 pixel wide preview of a 6000 pixel wide source gives 0.1; an unknown source width counts
  // as full scale.
  settings.previewScale =
      inputs_ && inputs_->sourceWidth > 0 ? double(width_) / inputs_->sourceWidth : 1.0;
  settings.exposureFactor = GetExposureFactor();
  if (inputs_ && inputs_->options) {
    const auto& profile = inputs_->options->CMS_Profile_Internal;
    // The length is capped at the field's size, so a name that fills it without a terminating zero
    // is not read past its end.
    settings.workingProfile.assign(profile, strnlen(profile, sizeof profile));
  }
  try {
    worker_ = std::thread(FilterWorkerProc, job);
  } catch (const std::system_error&) {
    return;
  }
  job_ = std::move(job);
}

bool PreviewStage::WaitWorker(int seconds, bool requestStop) {
  if (!worker_.joinable() || !job_) return false;
  if (requestStop) SetLockedFlag(job_->stop);
  bool ended = false;
  {
    std::unique_lock guard(job_->lock);
    // The predicate also covers a worker that ended before the wait began, whose notification
    // would otherwise be missed.
    ended = job_->ended.wait_for(guard, std::chrono::seconds(seconds), [&] { return job_->done; });
  }
  if (ended) {
    worker_.join();
    return true;
  }
  // The worker keeps its job alive; it is joined before the module goes away.
  std::lock_guard guard(AbandonedLock());
  // Moving the thread out leaves `worker_` not joinable, so the following ReleaseWorker can drop
  // the job and a new worker can start.
  Abandoned().push_back(std::move(worker_));
  return false;
}

// Never waits for the filter: it returns at once unless `done` is set, and the join then only
// covers the thread's last steps. A finished job is kept for FinishFilterWorker, any other is
// dropped.
bool PreviewStage::PollWorker(WorkerExit* exit) {
  if (!worker_.joinable() || !job_) return false;
  WorkerExit code;
  {
    std::lock_guard guard(job_->lock);
    if (!job_->done) return false;
    code = job_->exit;
  }
  worker_.join();
  if (exit) *exit = code;
  if (code != WorkerExit::Finished) ReleaseWorker();
  return true;
}

void PreviewStage::ReleaseWorker() {
  if (worker_.joinable()) return;  // still running: the job stays with it
  job_.reset();
}

// Call it after PollWorker has joined the thread. A result made for strengths 20 and 10 is
// discarded if the frame now has 30 and 10.
bool PreviewStage::FinishFilterWorker() {
  if (!job_ || worker_.joinable()) return false;
  bool copied = false;
  if (CurrentParams() == workerParams_ && samples_ && !locked_ &&
      job_->region.Rect() == IntRect{0, 0, width_, height_}) {
    locked_ = true;
    copied = job_->region.CopyOut(samples_, job_->region.Rect(), 3, BufferLayout());
    locked_ = false;
    if (copied) {
      applied_ = workerParams_;
      // Exactly one of the two flags is set after a success, which lets ParamsChanged see that
      // zero strengths call for the unfiltered image again.
      valid_ = false;
      workerResultValid_ = true;
      changed_ = true;
    }
  }
  ReleaseWorker();
  return copied;
}

bool CreatePreviewStages(PreviewStages& chain, std::uint16_t* source, std::int32_t height,
                         std::int32_t width, bool cameraRaw, const PreviewChainInputs* inputs) {
  FreePreviewStages(chain);
  const StageKind kinds[] = {StageKind::Source, StageKind::RawColour, StageKind::Filter};
  const std::size_t count = cameraRaw ? 3 : 1;
  for (std::size_t i = 0; i < count; ++i) {
    // The upstream pointer stays good while the vector grows, since the vector moves the
    // unique_ptrs and not the stages.
    auto stage = std::make_unique<PreviewStage>(
        kinds[i], height, width, chain.stages.empty() ? nullptr : chain.stages.back().get(),
        inputs);
    if (i == 0) {
      stage->UseExternalBuffer(source);
      stage->valid_ = true;
      // Marked as changed so that the next stage copies it on the first Update.
      stage->changed_ = true;
    }
    if (!stage->Allocate()) {
      FreePreviewStages(chain);
      return false;
    }
    chain.stages.push_back(std::move(stage));
  }
  return true;
}

void FreePreviewStages(PreviewStages& chain) {
  // Downstream first: each stage reads its upstream neighbour while it is released.
  while (!chain.stages.empty()) chain.stages.pop_back();
}

bool PollPreviewWorkers(PreviewStages& chain) {
  for (auto& stage : chain.stages) {
    WorkerExit exit;
    // `exit` is read only after PollWorker returned true and so has written it.
    if (stage->PollWorker(&exit) && exit == WorkerExit::Finished)
      return stage->FinishFilterWorker();
  }
  return false;
}

}  // namespace vq
