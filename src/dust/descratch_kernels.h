#pragma once
// The per-pixel work of the infrared-guided dust removal. Each kernel runs as worker `worker`
// of `workers` on the band's rows worker, worker + workers, ... (on the calling thread as
// worker 0 of 1), checks the status at its start and at every row, stores its own failure
// there, reports its rows to `progress` (which may be null) and marks itself done at the end.
// `Sample` is std::uint8_t or std::uint16_t.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/poly_model.h"
#include "core/row_ranges.h"
#include "dust/descratch_job.h"
#include "dust/descratch_meters.h"
#include "dust/descratch_status.h"

namespace vq {

// The crosstalk exponent's power of the sample values [first, end) into `powers`.
void FillCrosstalkPowers(std::vector<double>& powers, double exponent, std::size_t first,
                         std::size_t end);

// Takes the visible colours' crosstalk out of the infrared samples, in place.
template <typename Sample>
void RemoveCrosstalk(unsigned worker, unsigned workers, DescratchKernelParams& params,
                     DescratchStatus& status, DescratchProgress* progress);

enum class SmoothingDirection { kRows, kColumns };
// Gaussian smoothing of the infrared plane along rows, or along columns (worker's columns).
template <typename Sample>
void SmoothInfrared(SmoothingDirection direction, unsigned worker, unsigned workers,
                    DescratchKernelParams& params, DescratchStatus& status,
                    DescratchProgress* progress);

// Marks the dark rows and columns at the band's edges as border (calling thread).
template <typename Sample>
void FindBorders(DescratchKernelParams& params, DescratchStatus& status,
                 DescratchProgress* progress);

// The infrared and visible statistics of every undecided pixel's neighbourhood.
template <typename Sample>
void MeasureDefects(unsigned worker, unsigned workers, DescratchKernelParams& params,
                    DescratchStatus& status, DescratchProgress* progress);

// Fills defects from their neighbourhood or corrects them by the infrared gain.
template <typename Sample>
void CorrectDefects(unsigned worker, unsigned workers, DescratchKernelParams& params,
                    DescratchStatus& status, DescratchProgress* progress);

// Refused gains spread along each row into corrected neighbours that are not brighter in
// infrared; each row grows on its own, so rows may be shared out.
template <typename Sample>
void GrowRefused(unsigned worker, unsigned workers, DescratchKernelParams& params,
                 DescratchStatus& status, DescratchProgress* progress);

// Paints the corrected and refused pixels red.
template <typename Sample>
void MarkCorrected(unsigned worker, unsigned workers, DescratchKernelParams& params,
                   DescratchStatus& status, DescratchProgress* progress);

// 2 * halfWidth + 1 weights summing to 1; sigma -1 means halfWidth; the Gaussian's own sigma
// is a third of it (1 when it is not positive).
[[nodiscard]] std::vector<double> GaussianKernel(std::int32_t halfWidth, double sigma);

// The noise measurement over a band of one plane.
struct ResidualHistogramJob {
  std::int32_t halfWidth = 8;
  std::int32_t topPercent = 10;
  std::int32_t rows = 0;
  std::int32_t width = 0;
  std::ptrdiff_t rowBytes = 0;
  std::ptrdiff_t pixelStride = 0;
  std::int32_t firstRow = 0;
  std::int32_t rowStep = 2;  // the row chunk; a worker's copy holds its row step
  std::int32_t workerIndex = 0;
  std::int32_t reportInterval = 100000;
  const std::uint8_t* data = nullptr;
  std::int32_t bits = 8;
};
using ResidualHistogram = std::array<double, 256>;

// Counts every sampled pixel's distance from its row's smoothed value into `histogram`.
template <typename Sample>
void AccumulateResidualHistogram(ResidualHistogram& histogram, const ResidualHistogramJob& job,
                                 DescratchStatus& status, DescratchProgress* progress);

// The weighted mean bin of the top `topPercent` of the histogram's (square-rooted) counts;
// 0 for an empty histogram.
[[nodiscard]] double NoiseLevelFromHistogram(const ResidualHistogram& histogram,
                                             std::int32_t topPercent);

// The samples of the crosstalk fit: flat, bright points of the visible band and its infrared.
struct CrosstalkSampler {
  DescratchImageRef visible;
  DescratchImageRef infrared;
  std::array<std::ptrdiff_t, 3> channelOffsets{};
  std::int32_t rows = 0;
  std::int32_t width = 0;
  std::int32_t infraredColumnOffset = 0;
  std::int32_t infraredRowOffset = 0;
  std::int32_t gridStep = 10;
  std::int32_t halfWindow = 1;
};
// Adds the band's samples to `table` (one input for grey, three for colour), in scan order
// however many `workers` measure them; false when the status is non-zero.
template <typename Sample>
bool CollectModelSamples(const CrosstalkSampler& sampler, SampleTable& table,
                         DescratchStatus& status, RowWorkers* workers = nullptr);

// Why the quick classification refused a job.
enum class DescratchClassifyResult : std::int32_t {
  kDone = 0,
  kBadInput = 2,  // data, sizes or the class map missing
  kBadDepth = 3,  // an infrared depth other than 8 or 16
};
// Classifies the band's pixels from their infrared alone into the class map: 7 dark enough
// to be a defect (and grown by the job's correction extension into the nearly dark ones),
// 0 for all else. Only pixels inside `region` are classified.
// With `workers` the rows are shared out.
[[nodiscard]] DescratchClassifyResult ClassifyFromInfrared(const DescratchJob& job,
                                                           const DescratchRegion& region,
                                                           RowWorkers* workers = nullptr);
// Every class-7 pixel takes the class-8 pixels within `radius` into class 7; other 8s become 0.
void GrowDefects(std::uint8_t* classMap, std::int32_t rows, std::int32_t width, std::int32_t radius,
                 RowWorkers* workers = nullptr);

// The inpainting weights of a (2h + 1)-square window in row order; empty for other than 1, 2.
[[nodiscard]] std::vector<std::int32_t> InpaintWeights(std::int32_t halfWindow);

struct InpaintParams {
  std::int32_t rows = 0;
  std::int32_t width = 0;
  std::int32_t planes = 1;
  std::ptrdiff_t rowBytes = 0;
  std::ptrdiff_t pixelStride = 0;
  std::array<std::ptrdiff_t, 3> channelOffsets{};
  std::int32_t window = 3;
  std::int32_t blendLevel = 80;
  const std::uint8_t* regionMask = nullptr;  // width per row, 0 inside
  std::uint8_t* visible = nullptr;
  std::uint8_t* defectMap = nullptr;  // width per row
  RowWorkers* workers = nullptr;      // a wave's rows are shared over them
  std::uint8_t* states = nullptr;     // a byte per pixel to work in; none: its own
};
// Fills the defects (1..7) from the known pixels around them, wave by wave; the result does
// not depend on the workers.
template <typename Sample>
void InpaintDefects(const InpaintParams& params, DescratchStatus& status,
                    DescratchProgress* progress);

}  // namespace vq
