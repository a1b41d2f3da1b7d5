#pragma once
// The stage path of the infrared-guided dust removal. `RunBands` corrects a whole image
// that lies in two raw files (the visible picture and its infrared channel) chunk by chunk
// and writes the corrected rows back; `RunPreview` corrects one band in memory (the dust
// dialog's detail), analysed over the dialog's two cache files; `EstimateInfraredOffset`
// measures how far the infrared channel lies off the visible picture from up to six
// sample bands. A stage lives on its caller's stack for one call.
//
// The dialog's render fills a `DescratchJob` (visible and infrared detail in memory, the
// two cache files as `visibleBand` / `infraredBand`, the set's region, the tone tables, its
// kept noise level and crosstalk model) and calls `RunPreview`; afterwards the job holds
// the measured noise level and model (and, when automatic, the threshold and extension the
// stage chose) for the next render.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "dust/descratch_band_file.h"
#include "dust/descratch_job.h"
#include "dust/descratch_meters.h"
#include "dust/descratch_passes.h"
#include "dust/infrared_registration.h"

namespace vq {

enum class DescratchStageResult : std::int32_t {
  kDone = 0,
  kCancelled = 1,
  kDriverFailed = 2,  // a pass failed, the classification refused its input, a read failed
  kBadInput = 3,      // missing or unusable input: files, data, sizes, depths, window level
  kNoJob = 4,
  kOutOfMemory = 5,
};

// What the offset measurement works on. The visible file may be missing.
struct DescratchOffsetJob {
  std::int32_t flags = 2;  // 2: measure; 3: measure and refuse infrared depths but 8 and 16
  DescratchStageCallback progress;
  DescratchBandImage visible;
  DescratchBandImage infrared;
  bool visibleThreePlanes = false;
  bool infraredThreePlanes = false;
  std::int32_t width = 0;
  std::int32_t rows = 0;
  // The set's infrared threshold and extension; the stage hands back the smallest of each
  // over the sample bands.
  std::int32_t infraredThreshold = 12;
  std::int32_t infraredExtension = 5;
  InfraredOffset found{kInfraredOffsetNotFound, kInfraredOffsetNotFound};
  InfraredSearchWindow window;
  bool negative = false;
  std::uint16_t resolution = 0;
};

// How a stage runs: its workers, where its meters show progress, and its chunk size (the
// band files' limit; smaller only in tests).
struct DescratchStageSettings {
  unsigned workers = 0;  // 0: one per processor
  DescratchProgressDisplay* display = nullptr;
  std::size_t chunkLimit = kDescratchChunkLimit;
};

class DescratchStage {
 public:
  explicit DescratchStage(const DescratchStageSettings& settings = {});

  // The whole image in the job's two band files, written back in place. The job is as it
  // was afterwards.
  [[nodiscard]] DescratchStageResult RunBands(DescratchJob& job);
  // The job's band in memory. The display mode 1 (specks red) or 2 (repaired) corrects it;
  // any other only analyses.
  [[nodiscard]] DescratchStageResult RunPreview(DescratchJob& job, std::int32_t displayMode);
  // The offset from up to six sample bands, into `job.found` (32767 where none was found).
  [[nodiscard]] DescratchStageResult EstimateInfraredOffset(DescratchOffsetJob& job);
  // The offset in the band the job's images point at.
  [[nodiscard]] DescratchStageResult RegisterInfraredBand(DescratchOffsetJob& job,
                                                          const std::uint8_t* visible,
                                                          const std::uint8_t* infrared,
                                                          std::int32_t rows);

  // The stage's progress: `percent` of phase `phase` (1-based) of the run's phases.
  void ReportProgress(std::int32_t phase, std::int32_t percent);
  [[nodiscard]] bool Cancelled() const { return cancelled_; }

 private:
  void BeginProgress(const DescratchStageCallback& callback, std::int32_t mode, std::int32_t span);
  // Readies the passes and analyses both band files; a result ends the run early.
  [[nodiscard]] std::optional<DescratchStageResult> BeginRun(DescratchJob& job,
                                                             DescratchBandFile& visible,
                                                             DescratchBandFile& infrared);
  [[nodiscard]] DescratchStageResult ProcessBand(DescratchJob& job);
  [[nodiscard]] bool Analyse(DescratchJob& job, DescratchBandFile& visible,
                             DescratchBandFile& infrared);

  DescratchStageSettings settings_;
  DescratchStageCallback callback_;
  std::int32_t progressMode_ = 4;
  bool cancelled_ = false;
  std::int32_t phaseBase_ = 0;
  std::int32_t phaseSpan_ = 100;
  DescratchPassState passes_;
  std::unique_ptr<RowWorkers> rowWorkers_;  // started by the first band shared out
};

// Combines the offsets of the sample bands: one is itself; of two, the smaller in size (the
// first on a tie); of more, the median rounded half away from zero; none is 0.
[[nodiscard]] std::int32_t CombineOffsets(const std::int32_t* values, std::int32_t count);

// The red, green and blue offsets of a planar-row image: 0, plane, 2 * plane.
[[nodiscard]] std::array<std::ptrdiff_t, 3> PlanarChannelOffsets(std::ptrdiff_t planeOffset,
                                                                 bool threePlanes);

}  // namespace vq
