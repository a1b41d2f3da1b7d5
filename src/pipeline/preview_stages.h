#pragma once
// The short chain between the 16-bit preview image and the renderer. Each stage holds a
// full-size image of three 16-bit planes in planar rows; asking the last stage for its image
// pulls the chain, and a stage recomputes only when its input or its parameters changed.
// Camera raw previews have three stages (the preview itself, the raw colour conversion and
// the filter pass, which runs on a worker thread so that the unfiltered image shows first);
// other sources have the source stage alone. Stages are used on the user-interface thread;
// a worker touches only its own job.
#include <array>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "pipeline/display_transform.h"
#include "ui/frame_settings.h"
#include "pipeline/image_region.h"

namespace vq {

struct OptionsRecord;

enum class StageKind { Source, RawColour, Filter };

// How a filter worker ended.
enum class WorkerExit : std::int32_t {
  Finished = 0,      // the pass ran to the end: its result may be taken
  NotFinished = -3,  // nothing to do, or stopped
  Failed = -2,
  MissingInput = -1,
};

// What the stages read of the application: the raw colour parameters of the display set-up,
// the current frame (filter strengths) and the fast preview mode. Owned by the caller and
// outliving the chain.
struct PreviewChainInputs {
  const DisplayTransformState* display = nullptr;
  const FrameSettings* currentFrame = nullptr;
  FastPreviewMode mode = FastPreviewMode::Exact;
  // The filter pass: the options (its working space) and the source's width, of which the
  // preview's width gives the scale of its filters.
  const OptionsRecord* options = nullptr;
  std::int32_t sourceWidth = 0;
};

struct FilterWorkerJob;
struct PreviewStages;

class PreviewStage {
 public:
  PreviewStage(StageKind kind, std::int32_t height, std::int32_t width, PreviewStage* upstream,
               const PreviewChainInputs* inputs);
  ~PreviewStage();
  PreviewStage(const PreviewStage&) = delete;
  PreviewStage& operator=(const PreviewStage&) = delete;

  // The source stage shows the caller's image; the others allocate their own (zeroed).
  void UseExternalBuffer(std::uint16_t* samples);
  [[nodiscard]] bool Allocate();

  // Brings the image up to date; false when it could not be made.
  [[nodiscard]] bool Update(bool noWorker);
  // Copies a rectangle of the stage's image into the region (at the same coordinates).
  [[nodiscard]] bool FillRegion(ImageRegion& region, const IntRect& rect);
  // Copies the region's rectangle into the stage's image.
  [[nodiscard]] bool TakeRegion(const ImageRegion& region, const IntRect& rect);

  // A worker that has ended: its exit code. False while it runs or when there is none.
  [[nodiscard]] bool PollWorker(WorkerExit* exit);
  // Takes a finished worker's result unless its parameters went stale; true when taken.
  [[nodiscard]] bool FinishFilterWorker();
  // Waits for the worker up to `seconds`; true when it has ended (or there was none running).
  bool WaitWorker(int seconds, bool requestStop);
  [[nodiscard]] bool WorkerRunning() const { return worker_.joinable(); }

  void MarkChanged() { changed_ = true; }
  [[nodiscard]] bool Changed() const { return changed_; }
  [[nodiscard]] bool Valid() const { return valid_; }
  [[nodiscard]] bool WorkerResultValid() const { return workerResultValid_; }
  [[nodiscard]] StageKind Kind() const { return kind_; }
  [[nodiscard]] std::int32_t Width() const { return width_; }
  [[nodiscard]] std::int32_t Height() const { return height_; }
  [[nodiscard]] const std::uint16_t* Samples() const { return samples_; }

 private:
  friend bool CreatePreviewStages(PreviewStages& chain, std::uint16_t* source, std::int32_t height,
                                  std::int32_t width, bool cameraRaw,
                                  const PreviewChainInputs* inputs);
  using Params = std::vector<std::uint8_t>;
  [[nodiscard]] Params CurrentParams() const;
  [[nodiscard]] bool ParamsChanged() const;
  [[nodiscard]] bool Process(const ImageRegion& region);
  void StartFilterWorker(const ImageRegion& region);
  void ReleaseWorker();
  [[nodiscard]] SampleLayout BufferLayout() const { return {width_ * 3, 1, width_}; }

  StageKind kind_;
  std::int32_t height_;
  std::int32_t width_;
  PreviewStage* upstream_;
  const PreviewChainInputs* inputs_;
  std::vector<std::uint16_t> own_;
  std::uint16_t* samples_ = nullptr;
  bool external_ = false;
  bool locked_ = false;
  bool valid_ = false;
  bool workerResultValid_ = false;
  bool changed_ = false;
  Params applied_;
  Params defaults_;
  Params workerParams_;
  std::shared_ptr<FilterWorkerJob> job_;
  std::thread worker_;
};

struct PreviewStages {
  std::vector<std::unique_ptr<PreviewStage>> stages;
  [[nodiscard]] PreviewStage* Last() const {
    return stages.empty() ? nullptr : stages.back().get();
  }
  [[nodiscard]] std::size_t Count() const { return stages.size(); }
};

// The chain over `source` (height x width x 3 samples, owned by the caller). False, with no
// stages left, when a stage cannot be allocated.
[[nodiscard]] bool CreatePreviewStages(PreviewStages& chain, std::uint16_t* source,
                                       std::int32_t height, std::int32_t width, bool cameraRaw,
                                       const PreviewChainInputs* inputs);
void FreePreviewStages(PreviewStages& chain);
// The timer's look at the chain: the first stage whose worker ended with Finished takes its
// result. True when a result was taken (the preview is to be rendered again).
[[nodiscard]] bool PollPreviewWorkers(PreviewStages& chain);

// Workers given up after a wait ran out are joined here before the module goes away.
void JoinAbandonedPreviewWorkers();

}  // namespace vq
