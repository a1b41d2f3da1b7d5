#pragma once
// The passes of the infrared-guided dust removal over one band: the analysis of the whole
// image (noise level and crosstalk model, chunk by chunk), the band pass that detects and
// corrects, and the inpainting of what it left.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/poly_model.h"
#include "dust/descratch_job.h"
#include "dust/descratch_kernels.h"
#include "dust/descratch_meters.h"
#include "dust/descratch_status.h"

namespace vq {

// What the passes of one run share with their caller.
struct DescratchPassState {
  std::vector<double> stageWeights;  // one per progress stage
  std::int32_t reportInterval = 100000;
  DescratchRegion region;
  DescratchProgressDisplay* display = nullptr;
  unsigned workers = 1;
  RowWorkers* rowWorkers = nullptr;  // the run's threads for work split by rows; none for one
  bool cancelled = false;
  // How the last pass ended; the caller tells the user of a failure or of short memory.
  EqzIwpxErrorCode status = EqzIwpxErrorCode::kOk;
  // The per-pixel planes, kept from band to band of the run.
  DescratchPlanes workPlanes;
};

// Fills the kernels' tables and planes, the planes' rows shared over `workers`; a failure is
// stored in the status.
void PrepareKernelTables(DescratchKernelParams& params, DescratchStatus& status,
                         RowWorkers* workers = nullptr);

// Detects and corrects the defects of the job's band; false when it failed or was cancelled
// (and the run is then marked cancelled).
template <typename Sample>
bool RunBandPass(DescratchJob& job, DescratchPassState& state);

// Fills the defects the band pass left in the class map from their neighbourhood.
template <typename Sample>
bool RunInpaintPass(DescratchJob& job, DescratchPassState& state);

// The measurements over the whole image that the band passes need: its noise level when an
// automatic job has none, and the crosstalk model when the job has none. The caller hands
// the chunks in order, without overlap.
class DescratchAnalysis {
 public:
  DescratchAnalysis(DescratchJob& job, DescratchPassState& state);
  ~DescratchAnalysis();
  DescratchAnalysis(const DescratchAnalysis&) = delete;
  DescratchAnalysis& operator=(const DescratchAnalysis&) = delete;

  [[nodiscard]] bool Needed() const { return needLevel_ || needModel_; }
  // Measures one chunk of `rows` rows starting at `firstRow`; false once the status stopped it.
  bool AddChunk(const std::uint8_t* visible, const std::uint8_t* infrared, std::int32_t firstRow,
                std::int32_t rows);
  // Hands the noise level and the model to the job; false (the run cancelled) after a failure.
  bool Finish();

 private:
  DescratchJob& job_;
  DescratchPassState& state_;
  bool needLevel_;
  bool needModel_;
  DescratchStatus status_{EqzIwpxErrorCode::kOk};
  DescratchShownProgress shown_;
  DescratchSharedProgress shared_;
  ResidualHistogram histogram_{};
  std::unique_ptr<PolyModel> model_;
  std::unique_ptr<SampleTable> samples_;
};

}  // namespace vq
