/*
 * Runs infrared-guided dust and scratch removal over a visible and an infrared image held in band
 * files. RunBands first analyses both whole images, then reads them again in matching chunks,
 * marks defects in a class map, corrects each chunk and writes it back. RunPreview uses the same
 * analysis but processes one band already in memory, and EstimateInfraredOffset samples a few
 * bands to find the shift between the images. They share the pass settings, the progress state and
 * a cancel flag that ReportProgress sets from the callback's answer.
 */
#include "dust/descratch_stage.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/row_ranges.h"
#include "dust/descratch_detection.h"
#include "dust/descratch_kernels.h"
#include "dust/descratch_workers.h"

namespace vq {
namespace {

constexpr std::size_t kSampleBandBytes = std::size_t{1} << 27;
constexpr std::int32_t kMaxSampleBands = 6;

// The phase weights of each progress mode; other modes report nothing.
std::span<const std::int32_t> PhaseWeights(std::int32_t mode) {
  static constexpr std::int32_t kThree[] = {0, 98, 2};
  static constexpr std::int32_t kTwo[] = {9, 91};
  static constexpr std::int32_t kOne[] = {100};
  switch (mode) {
    case 1:
      return kThree;
    case 2:
      return kTwo;
    case 3:
      return kOne;
    default:
      return {};
  }
}

// The layout the analysis reads an image of a band file with.
DescratchImageRef LayoutOf(const DescratchBandImage& band) {
  // Equal first and second offsets mean a single plane. The data pointer stays null because
  // AddChunk is given the address of each chunk.
  const std::ptrdiff_t plane = band.channelOffsets[1] - band.channelOffsets[0];
  return {nullptr, band.rowBytes, band.pixelStride,
          plane,   band.bits,     band.channelOffsets[0] != band.channelOffsets[1]};
}

// The job fields a run changes and gives back at its end.
class JobRestore {
 public:
  // Must be built before the first change to the job. It copies pointers, not the buffers behind
  // them, so the caller's images and map must outlive the run.
  explicit JobRestore(DescratchJob& job)
      : job_(job),
        visible_(job.visible),
        infrared_(job.infrared),
        channels_(job.channelOffsets),
        classMap_(job.classMap),
        width_(job.width),
        rows_(job.rows),
        region_(job.region),
        totalRows_(job.totalRows),
        rowsDone_(job.rowsDone) {}
  ~JobRestore() {
    job_.visible = visible_;
    job_.infrared = infrared_;
    job_.channelOffsets = channels_;
    job_.classMap = classMap_;
    job_.width = width_;
    job_.rows = rows_;
    job_.region = region_;
    job_.totalRows = totalRows_;
    job_.rowsDone = rowsDone_;
  }
  JobRestore(const JobRestore&) = delete;
  JobRestore& operator=(const JobRestore&) = delete;

 private:
  DescratchJob& job_;
  DescratchImageRef visible_;
  DescratchImageRef infrared_;
  std::array<std::ptrdiff_t, 3> channels_;
  std::uint8_t* classMap_;
  std::int32_t width_;
  std::int32_t rows_;
  DescratchRegion region_;
  std::int32_t totalRows_;
  std::int32_t rowsDone_;
};

// Both band files of a run, detached on every way out; they read chunks of equal height.
class BandFilePair {
 public:
  BandFilePair(const DescratchJob& job, std::size_t limit) {
    visible.Attach(job.visibleBand, limit);
    infrared.Attach(job.infraredBand, limit);
    // Only the larger count is lowered, so neither file is asked for more rows than Attach gave
    // it: 700 and 400 both become 400.
    if (visible.ChunkRows() > infrared.ChunkRows()) {
      (void)visible.SetChunkRows(infrared.ChunkRows());
    } else if (infrared.ChunkRows() > visible.ChunkRows()) {
      (void)infrared.SetChunkRows(visible.ChunkRows());
    }
  }
  ~BandFilePair() {
    visible.Detach();
    infrared.Detach();
  }
  BandFilePair(const BandFilePair&) = delete;
  BandFilePair& operator=(const BandFilePair&) = delete;

  [[nodiscard]] bool Ready() const { return visible.Ready() && infrared.Ready(); }
  // The kernels' window above and below each core; widened, where the chunks allow it, by
  // the infrared channel's row offset, so that every core row finds its infrared rows and
  // their window.
  void SetOverlap(std::int32_t window, std::int32_t infraredRowOffset) {
    // A window of 12 with an offset of -3 asks for 15 rows. If either file refuses, both fall back
    // to 12, since different overlaps would pair chunks that cover different rows.
    const std::int32_t rows = window + std::abs(infraredRowOffset);
    if (!visible.SetOverlap(rows) || !infrared.SetOverlap(rows)) {
      (void)visible.SetOverlap(window);
      (void)infrared.SetOverlap(window);
    }
  }

  DescratchBandFile visible;
  DescratchBandFile infrared;
};

// Turns a memory shortage into false with an empty buffer, so that callers can retry with less or
// report it. On success the buffer is filled with zeros.
template <typename T>
bool Allocate(std::vector<T>& buffer, std::size_t count) {
  try {
    buffer.assign(count, T{});
    return true;
  } catch (const std::bad_alloc&) {
    buffer.clear();
    return false;
  }
}

// The sample-band buffers of the offset estimate: as many rows as fit near 128 MiB, fewer
// while memory is short.
std::int32_t AllocateSampleBands(std::vector<std::uint8_t>& first, std::size_t rowBytes1,
                                 std::vector<std::uint8_t>& second, std::size_t rowBytes2,
                                 std::int32_t maxRows) {
  const std::size_t both = rowBytes1 + rowBytes2;
  if (both == 0 || maxRows < 1) return 0;
  std::size_t total = static_cast<std::size_t>(maxRows) * both;
  if (total > kSampleBandBytes) {
    // Divides the total by the number of limits it spans, rounded up. For 6000 rows of 40000
    // bytes, 240000000 is split in 2, giving 120016384 with the extra 16384, hence 3000 rows.
    total = total / ((total + kSampleBandBytes - 1) / kSampleBandBytes) + 16384;
  }
  std::int32_t rows = std::clamp(
      static_cast<std::int32_t>(std::min<std::size_t>(total / both, INT32_MAX)), 1, maxRows);
  while (rows >= 1) {
    if (Allocate(first, rows * rowBytes1) && Allocate(second, rows * rowBytes2)) return rows;
    first.clear();
    second.clear();
    // The step shrinks with the count: 1050 goes to 950, then 930, and below 20 the count falls
    // one by one. It therefore tries a single row before it gives up with 0. Both buffers must
    // succeed with the same row count.
    rows -= rows >= 1000 ? 100 : rows >= 100 ? 20 : rows >= 20 ? 5 : 1;
  }
  return 0;
}

// Sets the first `rows` rows of a byte per pixel to 0, side by side.
void ClearRows(std::uint8_t* map, std::int32_t rows, std::int32_t width, RowWorkers* workers) {
  constexpr std::int32_t kMinimumRows = 64;
  (void)ForEachRowRange(workers, rows, kMinimumRows, [&](std::int32_t first, std::int32_t count) {
    // The ranges do not overlap, so the workers need no lock. The row number is widened before
    // multiplying, so a large map does not overflow 32 bits.
    std::fill_n(map + static_cast<std::size_t>(first) * width,
                static_cast<std::size_t>(count) * width, std::uint8_t{0});
    return true;
  });
}

// Called only after a step has failed, so every status other than a cancel, kOk included, becomes
// a driver failure.
DescratchStageResult ResultOfStatus(EqzIwpxErrorCode status) {
  return status == EqzIwpxErrorCode::kCancelled ? DescratchStageResult::kCancelled
                                                : DescratchStageResult::kDriverFailed;
}

}  // namespace

// A worker setting of 0 takes the processor count. The row pool gets one fewer than that, so 8
// workers make a pool of 7 and a single worker makes none. The passes hold only a plain pointer to
// the pool, which this object owns.
DescratchStage::DescratchStage(const DescratchStageSettings& settings) : settings_(settings) {
  if (settings_.workers == 0) settings_.workers = DescratchProcessorCount();
  passes_.workers = settings_.workers;
  if (settings_.workers > 1) {
    rowWorkers_ = std::make_unique<RowWorkers>(settings_.workers - 1);
    passes_.rowWorkers = rowWorkers_.get();
  }
  passes_.display = settings_.display;
}

// Starts every run. The cancel flag is cleared before the first report because the callback may
// already answer that report with a cancel. `span` is the part of the whole bar that one round of
// phases fills: 100 for a band run, less when several sample bands share the bar.
void DescratchStage::BeginProgress(const DescratchStageCallback& callback, std::int32_t mode,
                                   std::int32_t span) {
  callback_ = callback;
  progressMode_ = mode;
  cancelled_ = false;
  phaseBase_ = 0;
  phaseSpan_ = span;
  ReportProgress(1, 0);
}

// Adds the full weights of earlier phases to the weighed percentage of this one, then fits the sum
// into the current span. In mode 1, phase 2 at 50 percent gives 0 + 49 = 49. A phase past the
// mode's last counts as the last. With no callback or an unlisted mode it returns early, so no
// cancel can arrive here.
void DescratchStage::ReportProgress(std::int32_t phase, std::int32_t percent) {
  const std::span<const std::int32_t> weights = PhaseWeights(progressMode_);
  if (!callback_ || weights.empty()) return;
  const auto count = static_cast<std::int32_t>(weights.size());
  phase = std::clamp(phase, 1, count);
  std::int32_t c = percent * weights[static_cast<std::size_t>(phase - 1)] / 100;
  for (std::int32_t k = 0; k + 1 < phase; ++k) c += weights[static_cast<std::size_t>(k)];
  c = std::clamp(c, 0, 100);
  const std::int32_t d = std::clamp(phaseBase_ + c * phaseSpan_ / 100, 0, 100);
  // Once set, the flag stays until the next BeginProgress; a later false answer does not clear it.
  if (callback_(d, 100)) cancelled_ = true;
}

// Points the job at the band files' layout, feeds all their chunks to the analysis, then restores
// the job and rewinds both files, after a failure too. The restore matters for RunPreview, whose
// job describes a separate band in memory that ProcessBand reads next.
bool DescratchStage::Analyse(DescratchJob& job, DescratchBandFile& visible,
                             DescratchBandFile& infrared) {
  // The analysis measures the band files' whole images, in their own layout.
  const DescratchImageRef bandVisible = job.visible;
  const DescratchImageRef bandInfrared = job.infrared;
  const std::array<std::ptrdiff_t, 3> bandChannels = job.channelOffsets;
  const std::int32_t bandWidth = job.width;
  const std::int32_t bandRows = job.rows;
  job.visible = LayoutOf(job.visibleBand);
  job.infrared = LayoutOf(job.infraredBand);
  // Infrared is measured as one plane, so its first channel is reached by adding infraredChannel
  // to each chunk's address.
  job.infrared.threePlanes = false;
  job.channelOffsets = job.visibleBand.channelOffsets;
  job.width = job.visibleBand.width;
  job.rows = job.visibleBand.rows;
  const std::ptrdiff_t infraredChannel = job.infraredBand.channelOffsets[0];
  bool ok = true;
  {
    DescratchAnalysis analysis(job, passes_);
    if (analysis.Needed()) {
      std::int32_t visibleRows = 0;
      std::int32_t infraredRows = 0;
      for (;;) {
        // Both files are read before either result is tested, which keeps them in step. A null
        // chunk is a normal end only if both files are at their end; otherwise a read failed and
        // the analysis does not count.
        std::uint8_t* v = visible.ReadNextChunk(&visibleRows, passes_.rowWorkers);
        std::uint8_t* ir = infrared.ReadNextChunk(&infraredRows, passes_.rowWorkers);
        if (v == nullptr || ir == nullptr) {
          ok = visible.AtEnd() && infrared.AtEnd();
          break;
        }
        if (!analysis.AddChunk(v, ir + infraredChannel, visible.FirstRowRead(),
                               std::min(visibleRows, infraredRows))) {
          break;
        }
      }
    }
    // Finish stands on the left so that it runs even when reading failed; swapping the operands
    // would skip it.
    ok = analysis.Finish() && ok;
  }
  visible.Rewind();
  infrared.Rewind();
  job.visible = bandVisible;
  job.infrared = bandInfrared;
  job.channelOffsets = bandChannels;
  job.width = bandWidth;
  job.rows = bandRows;
  return ok;
}

// An empty answer means go on; a value is the result the run must end with. The pass status is
// reset before the analysis, because a failure there is translated from it.
std::optional<DescratchStageResult> DescratchStage::BeginRun(DescratchJob& job,
                                                             DescratchBandFile& visible,
                                                             DescratchBandFile& infrared) {
  passes_.stageWeights = DescratchStageWeights(job, settings_.workers);
  passes_.reportInterval = DescratchReportInterval(job);
  passes_.cancelled = false;
  passes_.status = EqzIwpxErrorCode::kOk;
  if (!visible.Ready() || !infrared.Ready()) return DescratchStageResult::kOutOfMemory;
  if (!Analyse(job, visible, infrared)) {
    return cancelled_ ? DescratchStageResult::kCancelled : ResultOfStatus(passes_.status);
  }
  // These decisions follow the analysis, and the detection window is computed after them, so it is
  // based on the job as they leave it.
  DecideStrongCrosstalk(job, job.crosstalkModel.get());
  if (job.automatic) ChooseAutomaticThreshold(job);
  return std::nullopt;
}

// Checks the band, then runs the detection pass and, in inpaint mode only, the filling pass. The
// infrared depth alone picks the sample type, though the visible depth must also be 8 or 16. A
// kDone does not rule out a cancel during the last report, so both callers test cancelled_
// afterwards.
DescratchStageResult DescratchStage::ProcessBand(DescratchJob& job) {
  const DescratchImageRef& v = job.visible;
  const DescratchImageRef& ir = job.infrared;
  const auto depthOk = [](std::int32_t bits) { return bits == 8 || bits == 16; };
  if (v.data == nullptr || v.rowBytes <= 0 || v.pixelStride <= 0 || !depthOk(v.bits) ||
      ir.data == nullptr || ir.rowBytes <= 0 || ir.pixelStride <= 0 || !depthOk(ir.bits) ||
      job.classMap == nullptr || job.width <= 0 || job.rows <= 0 ||
      WindowSizeForLevel(job.windowLevel) <= 0) {
    return DescratchStageResult::kBadInput;
  }
  // Copied for each band because RunBands moves the region's row offset from chunk to chunk.
  passes_.region = job.region;
  const bool wide = ir.bits == 16;
  bool ok =
      wide ? RunBandPass<std::uint16_t>(job, passes_) : RunBandPass<std::uint8_t>(job, passes_);
  ReportProgress(3, 0);
  if (ok && job.mode == DescratchMode::kInpaint) {
    ok = wide ? RunInpaintPass<std::uint16_t>(job, passes_)
              : RunInpaintPass<std::uint8_t>(job, passes_);
  }
  return ok ? DescratchStageResult::kDone : ResultOfStatus(passes_.status);
}

DescratchStageResult DescratchStage::RunBands(DescratchJob& job) {
  BeginProgress(job.progress, static_cast<std::int32_t>(job.mode), 100);
  // Declared ahead of the files and the class map, so it is destroyed after them: every return
  // path frees those first and then gives the caller's pointers and sizes back.
  const JobRestore restore(job);
  // The model is a unique_ptr and cannot be copied by JobRestore, so it is moved out here and
  // moved back by ModelBack. A model created during the run is destroyed at that moment.
  std::unique_ptr<PolyModel> givenModel = std::move(job.crosstalkModel);
  const double givenLevel = job.noiseLevel;
  struct ModelBack {
    DescratchJob& job;
    std::unique_ptr<PolyModel>& model;
    double level;
    ~ModelBack() {
      job.crosstalkModel = std::move(model);
      job.noiseLevel = level;
    }
  } modelBack{job, givenModel, givenLevel};
  if (!job.visibleBand.file || !job.infraredBand.file) return DescratchStageResult::kBadInput;
  // The caller's noise level and model take no part in this run. RunPreview differs: it hands its
  // job to the analysis as given.
  job.noiseLevel = -1.0;
  job.crosstalkModel.reset();
  BandFilePair files(job, settings_.chunkLimit);
  if (const auto ended = BeginRun(job, files.visible, files.infrared)) return *ended;
  // Set only now because the window depends on the finished job settings. Analyse has rewound both
  // files, so the overlap applies from the first chunk of the processing loop.
  files.SetOverlap(ComputeDetectionParams(job).window, job.infraredRowOffset);

  PixelPlane<std::uint8_t> classMap;
  try {
    // One byte per pixel for a full chunk, allocated once and reused. ClearRows empties the used
    // rows each time, otherwise marks of the previous chunk would remain.
    classMap.Resize(static_cast<std::size_t>(files.infrared.ChunkRows()) * job.width);
  } catch (const std::bad_alloc&) {
    return DescratchStageResult::kOutOfMemory;
  }
  job.classMap = classMap.data();
  // Counts overlap rows as well, because rowsDone grows by whole chunk heights; the two must be
  // counted alike for progress to add up.
  job.totalRows = static_cast<std::int32_t>(files.infrared.TotalRowsWithOverlap());
  job.rowsDone = 0;
  // Keeps the starting offset, since job.region is rewritten for each chunk. With a start of 10, a
  // chunk whose first row is 480 gets 490; adding to the job's own value would accumulate.
  const DescratchRegion region = job.region;

  DescratchStageResult result = DescratchStageResult::kDone;
  std::int32_t visibleRows = 0;
  std::int32_t infraredRows = 0;
  while (!cancelled_) {
    std::uint8_t* v = files.visible.ReadNextChunk(&visibleRows, passes_.rowWorkers);
    std::uint8_t* ir = files.infrared.ReadNextChunk(&infraredRows, passes_.rowWorkers);
    if (v == nullptr || ir == nullptr) {
      // The end of both images, or rows that could not be read: never a short success.
      if (!files.visible.AtEnd() || !files.infrared.AtEnd()) {
        result = DescratchStageResult::kDriverFailed;
      }
      break;
    }
    // Classification pairs infrared rows with visible ones, so chunks of different height end the
    // run instead of being trimmed.
    if (visibleRows != infraredRows) {
      result = DescratchStageResult::kDriverFailed;
      break;
    }
    job.visible.data = v;
    job.infrared.data = ir;
    job.rows = visibleRows;
    // The mask is the whole image's: this chunk's first row is its row in the mask.
    job.region.rowOffset = region.rowOffset + files.visible.FirstRowRead();
    ClearRows(classMap.data(), visibleRows, job.width, passes_.rowWorkers);
    const DescratchClassifyResult classified =
        ClassifyFromInfrared(job, job.region, passes_.rowWorkers);
    if (classified != DescratchClassifyResult::kDone) {
      result = classified == DescratchClassifyResult::kBadDepth
                   ? DescratchStageResult::kBadInput
                   : DescratchStageResult::kDriverFailed;
      break;
    }
    if (cancelled_) break;
    ReportProgress(2, 0);
    if (const DescratchStageResult band = ProcessBand(job); band != DescratchStageResult::kDone) {
      result = band;
      break;
    }
    // A cancel at this point leaves the current chunk unwritten, but chunks written earlier keep
    // their corrections in the file.
    if (cancelled_) break;
    if (!files.visible.WriteCore()) {
      result = DescratchStageResult::kDriverFailed;
      break;
    }
    job.rowsDone += visibleRows;
  }
  // A failure found first keeps its own result; only an otherwise good run is reported as
  // cancelled.
  if (cancelled_ && result == DescratchStageResult::kDone)
    result = DescratchStageResult::kCancelled;
  return result;
}

// Processes the rows already in the job's buffers. The band files serve only the analysis, and
// nothing is written to them. A negative width or height counts as 0 for the map's size, and
// ProcessBand then refuses such a band.
DescratchStageResult DescratchStage::RunPreview(DescratchJob& job, std::int32_t displayMode) {
  std::vector<std::uint8_t> classMap;
  if (!Allocate(classMap, static_cast<std::size_t>(std::max(job.width, 0)) *
                              static_cast<std::size_t>(std::max(job.rows, 0)))) {
    return DescratchStageResult::kOutOfMemory;
  }
  std::uint8_t* const givenMap = job.classMap;
  // Declared after the vector, so the job gets its own map pointer back before the temporary map
  // is freed.
  struct MapBack {
    DescratchJob& job;
    std::uint8_t* map;
    ~MapBack() { job.classMap = map; }
  } mapBack{job, givenMap};
  job.classMap = classMap.data();
  BeginProgress(job.progress, static_cast<std::int32_t>(job.mode), 100);
  BandFilePair files(job, settings_.chunkLimit);
  if (const auto ended = BeginRun(job, files.visible, files.infrared)) return *ended;
  // Other display modes need no corrected pixels, so the run ends here with the job holding what
  // the analysis and threshold choice left in it.
  if (displayMode != 1 && displayMode != 2) return DescratchStageResult::kDone;

  files.SetOverlap(ComputeDetectionParams(job).window, job.infraredRowOffset);
  const std::int32_t totalRows = job.totalRows;
  const std::int32_t rowsDone = job.rowsDone;
  // Progress is counted over this band alone. The caller's two counters are put back by hand
  // below, so a new return in between would have to restore them too.
  job.totalRows = job.rows;
  job.rowsDone = 0;
  ReportProgress(1, 0);
  // Starts as cancelled because the report just above may already have brought a cancel, in which
  // case ProcessBand is skipped.
  DescratchStageResult result = DescratchStageResult::kCancelled;
  if (!cancelled_) {
    ReportProgress(2, 0);
    result = ProcessBand(job);
  }
  job.totalRows = totalRows;
  job.rowsDone = rowsDone;
  if (result == DescratchStageResult::kDone && cancelled_)
    result = DescratchStageResult::kCancelled;
  return result;
}

// Looks for the shift in one sample band. Registration runs only with flag 2 set, a visible band
// present and equal depths; otherwise the offset stays not found and the answer is still kDone.
// Flag 1 demands 8 or 16 bit infrared.
DescratchStageResult DescratchStage::RegisterInfraredBand(DescratchOffsetJob& job,
                                                          const std::uint8_t* visible,
                                                          const std::uint8_t* infrared,
                                                          std::int32_t rows) {
  const DescratchBandImage& ir = job.infrared;
  if (infrared == nullptr || ir.rowBytes <= 0 || ir.pixelStride <= 0 || ir.bits <= 7 ||
      job.width <= 0 || rows <= 0) {
    return DescratchStageResult::kDriverFailed;
  }
  if ((job.flags & 1) != 0 && ir.bits != 8 && ir.bits != 16) return DescratchStageResult::kBadInput;
  // Reset for each band, so that a band without registration does not repeat the offset of the one
  // before.
  job.found = {kInfraredOffsetNotFound, kInfraredOffsetNotFound};
  if ((job.flags & 2) != 0 && visible != nullptr && job.visible.bits == ir.bits) {
    const auto band = [](const DescratchBandImage& image, const std::uint8_t* data,
                         bool threePlanes) {
      RegistrationBand b;
      // The address already includes the first channel's offset, so planeOffset is the distance
      // from there to the second channel.
      b.data = data + image.channelOffsets[0];
      b.rowBytes = image.rowBytes;
      b.bytesPerSample = image.bits == 16 ? 2 : 1;
      b.pixelStride = image.pixelStride;
      b.planeOffset = image.channelOffsets[1] - image.channelOffsets[0];
      b.threePlanes = threePlanes;
      return b;
    };
    RegistrationJob registration;
    registration.visible = band(job.visible, visible, job.visibleThreePlanes);
    registration.infrared = band(ir, infrared, job.infraredThreePlanes);
    registration.width = job.width;
    registration.rows = rows;
    registration.window = job.window;
    registration.negative = job.negative;
    registration.outputResolution = job.resolution;
    job.found = RegisterInfraredBlocks(registration);
  }
  ReportProgress(1, 100);
  return DescratchStageResult::kDone;
}

// Reads up to six evenly spaced bands, registers each and combines their offsets. Without a
// visible file the visible buffer stays empty and no band yields an offset.
DescratchStageResult DescratchStage::EstimateInfraredOffset(DescratchOffsetJob& job) {
  if (!job.infrared.file || job.infrared.rowBytes <= 0 || job.rows <= 0) {
    return DescratchStageResult::kBadInput;
  }
  const auto infraredBytes = static_cast<std::size_t>(job.infrared.rowBytes);
  const std::size_t visibleBytes =
      job.visible.file ? static_cast<std::size_t>(std::max<std::ptrdiff_t>(job.visible.rowBytes, 0))
                       : 0;
  const std::int32_t maxRows = std::max<std::int32_t>(
      1, static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(job.rows),
                                                         kSampleBandBytes / infraredBytes)));
  std::vector<std::uint8_t> visible;
  std::vector<std::uint8_t> infrared;
  const std::int32_t chosen =
      AllocateSampleBands(visible, visibleBytes, infrared, infraredBytes, maxRows);
  if (chosen < 1) return DescratchStageResult::kOutOfMemory;
  // `chosen` never exceeds job.rows, so there is at least one band, and the step is never smaller
  // than a band, so bands do not overlap. For 10000 rows and 1500 chosen: 6 bands, starting 1666
  // rows apart.
  const std::int32_t bands = std::min(job.rows / chosen, kMaxSampleBands);
  const std::int32_t step = job.rows / std::max(bands, 1);
  BeginProgress(job.progress, 3, 100 / std::max(bands, 1));

  DescratchStageResult result = DescratchStageResult::kDone;
  std::int32_t threshold = job.infraredThreshold;
  std::int32_t extension = job.infraredExtension;
  std::vector<std::int32_t> columns;
  std::vector<std::int32_t> rowsFound;
  for (std::int32_t k = 0; k < bands && !cancelled_; ++k) {
    const std::int32_t first = k * step;
    const std::int32_t rows = first + chosen >= job.rows ? job.rows - first : chosen;
    // The row number is widened to 64 bits before multiplying, so offsets beyond 4 GiB stay
    // correct.
    const bool read =
        ReadFileAt(job.infrared.file,
                   job.infrared.startOffset + static_cast<std::uint64_t>(first) * infraredBytes,
                   infrared.data(), static_cast<std::size_t>(rows) * infraredBytes) &&
        (visibleBytes == 0 ||
         ReadFileAt(job.visible.file,
                    job.visible.startOffset + static_cast<std::uint64_t>(first) * visibleBytes,
                    visible.data(), static_cast<std::size_t>(rows) * visibleBytes));
    if (!read) {
      result = DescratchStageResult::kDriverFailed;
      break;
    }
    result = RegisterInfraredBand(job, visibleBytes != 0 ? visible.data() : nullptr,
                                  infrared.data(), rows);
    if (result != DescratchStageResult::kDone) break;
    threshold = std::min(threshold, job.infraredThreshold);
    extension = std::min(extension, job.infraredExtension);
    // Columns and rows are collected separately, as a band may find one without the other.
    if (job.found.x != kInfraredOffsetNotFound) columns.push_back(job.found.x);
    if (job.found.y != kInfraredOffsetNotFound) rowsFound.push_back(job.found.y);
    // Moves the start of the next band's share: with 3 bands the bases are 0, 33 and 66, each with
    // a span of 33.
    phaseBase_ = (k + 1) * 100 / bands;
  }
  // Bands finished before a cancel are still combined into job.found, although the answer is then
  // kCancelled.
  if (result == DescratchStageResult::kDone && bands > 0) {
    job.infraredThreshold = threshold;
    job.infraredExtension = extension;
    // No band found an offset: it stays unknown, so the stored one is kept.
    const auto combined = [](const std::vector<std::int32_t>& values) {
      // Tested here because CombineOffsets answers 0 for an empty list, which would pass for a
      // real offset of 0.
      if (values.empty()) return kInfraredOffsetNotFound;
      return static_cast<std::int16_t>(
          CombineOffsets(values.data(), static_cast<std::int32_t>(values.size())));
    };
    job.found = {combined(columns), combined(rowsFound)};
  }
  return cancelled_ ? DescratchStageResult::kCancelled : result;
}

std::int32_t CombineOffsets(const std::int32_t* values, std::int32_t count) {
  if (count <= 0 || values == nullptr) return 0;
  if (count == 1) return values[0];
  if (count == 2) return std::abs(values[1]) < std::abs(values[0]) ? values[1] : values[0];
  std::vector<std::int32_t> sorted(values, values + count);
  std::sort(sorted.begin(), sorted.end());
  const double middle = (static_cast<double>(sorted[static_cast<std::size_t>(count / 2)]) +
                         sorted[static_cast<std::size_t>((count - 1) / 2)]) /
                        2.0;
  return static_cast<std::int32_t>(std::lround(middle));
}

// A plane offset of 1000 gives 0, 1000 and 2000. All zeros stand for one plane, which LayoutOf
// recognises by the equal first two offsets.
std::array<std::ptrdiff_t, 3> PlanarChannelOffsets(std::ptrdiff_t planeOffset, bool threePlanes) {
  if (!threePlanes) return {0, 0, 0};
  return {0, planeOffset, 2 * planeOffset};
}

}  // namespace vq
