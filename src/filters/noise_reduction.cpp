/*
 * Filters a band of 16-bit RGB rows through one float working copy that the steps overwrite in
 * place. ApplyNoiseReduction loads the band with its margins, converts all of it to L*a*b*, runs
 * up to two kernels over the band, converts the band rows back and writes them out. When filtering
 * runs, the destination is first touched by that last step, so an earlier failure or cancellation
 * leaves it as it was. Loading and writing poll the cancel flag after each row, and the kernels
 * are built with the same flag.
 */
#include "filters/noise_reduction.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "color/colour_matrix.h"
#include "color/profile_refs.h"
#include "filters/filter_kernel.h"
#include "filters/noise_filter_kernels.h"

namespace vq {
namespace {

constexpr std::int32_t kPlanes = 3;
constexpr float kRgbRange = 65535.0f;
constexpr float kLightnessRange = 100.0f;

// The float working copy: rows of three planes of P floats (P = width rounded up to 4).
struct WorkingRows {
  std::vector<float> values;
  std::int32_t planeLength = 0;
  // A width of 5 gives planes of 8 floats and a stride of 24, so row 2 starts at float 48 and its
  // second plane at float 56.
  [[nodiscard]] std::int32_t RowStride() const { return kPlanes * planeLength; }
  [[nodiscard]] float* Row(std::int32_t row) {
    return values.data() + std::ptrdiff_t{row} * RowStride();
  }
  [[nodiscard]] RowLayout Layout() const { return {RowStride(), 1, planeLength}; }
};

bool CancelSet(LockedFlag* cancel) { return cancel != nullptr && GetLockedFlag(*cancel); }

// The source's rows as exact floats; false when cancelled.
bool ReadRows(const std::uint16_t* first, const SampleLayout& layout, std::int32_t rows,
              std::int32_t width, WorkingRows& work, LockedFlag* cancel) {
  for (std::int32_t y = 0; y < rows; ++y) {
    const std::uint16_t* in = first + std::ptrdiff_t{y} * layout.lineStride;
    float* out = work.Row(y);
    for (std::int32_t p = 0; p < kPlanes; ++p) {
      const std::uint16_t* plane = in + std::ptrdiff_t{p} * layout.planeStride;
      float* to = out + std::ptrdiff_t{p} * work.planeLength;
      for (std::int32_t x = 0; x < width; ++x) {
        // A float has 24 significant bits, so 16-bit values survive the conversion unchanged.
        // Columns from width up to planeLength keep the zeros of the allocation.
        to[x] = static_cast<float>(plane[std::ptrdiff_t{x} * layout.pixelStride]);
      }
    }
    if (CancelSet(cancel)) return false;
  }
  return true;
}

// Back to 16-bit samples, clamped and truncated; false when cancelled (rows written stay).
bool WriteRows(WorkingRows& work, std::int32_t firstRow, std::int32_t rows, std::int32_t column,
               std::int32_t columns, std::uint16_t* first, const SampleLayout& layout,
               LockedFlag* cancel) {
  for (std::int32_t y = 0; y < rows; ++y) {
    const float* in = work.Row(firstRow + y) + column;
    std::uint16_t* out = first + std::ptrdiff_t{y} * layout.lineStride;
    for (std::int32_t p = 0; p < kPlanes; ++p) {
      const float* from = in + std::ptrdiff_t{p} * work.planeLength;
      std::uint16_t* plane = out + std::ptrdiff_t{p} * layout.planeStride;
      for (std::int32_t x = 0; x < columns; ++x) {
        // The clamp must come before the cast, because converting a float outside the 16-bit range
        // is undefined. 1234.9 is stored as 1234.
        plane[std::ptrdiff_t{x} * layout.pixelStride] =
            static_cast<std::uint16_t>(std::clamp(from[x], 0.0f, kRgbRange));
      }
    }
    if (CancelSet(cancel)) return false;
  }
  return true;
}

// One filter over the band rows of the working copy, in place.
template <typename Kernel>
bool RunSmoothing(WorkingRows& work, const NoiseReductionRows& rows, double scale,
                  double exposureFactor, std::int32_t strength, LockedFlag* cancel) {
  std::unique_ptr<Kernel> kernel(new (std::nothrow) Kernel(cancel));
  if (!kernel || !kernel->SetParameters(scale, exposureFactor, strength)) return false;
  // The pointer skips the margins while the geometry describes the full extent around it:
  // topMargin 20, bandRows 100 and totalRows 140 leave 20 rows of neighbours on both sides.
  float* band = work.Row(rows.topMargin) + rows.leftMargin;
  FilterRows geometry;
  geometry.currentRow = rows.topMargin;
  geometry.rowCount = rows.totalRows;
  geometry.clampRows = rows.totalRows;
  geometry.imageWidth = rows.width;
  geometry.bandWidth = rows.columns;
  geometry.rowStride = work.RowStride();
  geometry.pixelStride = 1;
  geometry.planeStride = work.planeLength;
  if (!kernel->BeginFloat(band, band, nullptr, geometry) || !kernel->BuildWeights()) return false;
  return kernel->ApplyFloat(band, band, nullptr, 0, rows.bandRows, 0, rows.columns);
}

// Keeps the band inside the rows and columns that are loaded: topMargin 20 with bandRows 100 needs
// totalRows of at least 120. Zero margins and an empty band pass.
bool ValidRows(const NoiseReductionRows& rows) {
  return rows.planes == kPlanes && rows.topMargin >= 0 && rows.leftMargin >= 0 &&
         rows.bandRows >= 0 && rows.totalRows >= rows.topMargin + rows.bandRows &&
         rows.columns >= 0 && rows.width >= rows.leftMargin + rows.columns;
}

}  // namespace

bool ApplyNoiseReduction(const NoiseReductionRows& rows, const NoiseReductionSettings& settings,
                         bool* completed, LockedFlag* cancel) {
  // Cleared first, so the early successful returns below leave it false: no stage has run.
  if (completed != nullptr) *completed = false;
  if (settings.skipSlowFilters) return true;
  const double scale = settings.fullResolution ? 1.0 : settings.previewScale;
  if (settings.colourStrength <= 0 && settings.luminanceStrength <= 0) {
    // With both strengths off, a separate destination still needs the pixels; in place there is
    // nothing to move.
    if (rows.source != nullptr && rows.destination != nullptr && rows.source != rows.destination) {
      std::copy_n(rows.source, std::int64_t{rows.bandRows} * rows.layout.lineStride,
                  rows.destination);
    }
    return true;
  }
  // The negated comparison also rejects a NaN scale, which scale <= 0.0 would let through.
  if (rows.source == nullptr || rows.destination == nullptr || !ValidRows(rows) || !(scale > 0.0)) {
    return false;
  }
  if (rows.bandRows == 0 || rows.columns == 0) return true;
  WorkingRows work;
  work.planeLength = (rows.width + 3) / 4 * 4;
  try {
    work.values.assign(static_cast<std::size_t>(rows.totalRows) * work.RowStride(), 0.0f);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Steps back from the band's first sample to the corner of the margins. With topMargin 20 and a
  // lineStride of 3000 that is 60000 samples, plus leftMargin pixels, so this memory must be
  // readable.
  const std::uint16_t* first = rows.source -
                               std::ptrdiff_t{rows.topMargin} * rows.layout.lineStride -
                               std::ptrdiff_t{rows.leftMargin} * rows.layout.pixelStride;
  const bool read = ReadRows(first, rows.layout, rows.totalRows, rows.width, work, cancel);
  const std::unique_ptr<ColourMatrix3x3> converter(
      MatrixForProfile(settings.workingProfile.c_str(), kRgbRange, kLightnessRange, cancel));
  if (!converter || !read) return false;
  // The margins are converted too, since the filters compare band pixels with neighbours that must
  // be in the same colour space.
  if (!converter->RgbToLab(work.Row(0), work.Row(0), rows.totalRows, rows.width, work.Layout(),
                           work.Layout())) {
    return false;
  }
  bool done = true;
  if (settings.colourStrength > 0) {
    done = RunSmoothing<NoiseFilterKernel>(work, rows, scale, settings.exposureFactor,
                                           settings.colourStrength, cancel);
    if (completed != nullptr) *completed = done;
  }
  // Runs on the output of the colour stage, and not at all if that stage failed.
  if (done && settings.luminanceStrength > 0) {
    done = RunSmoothing<DetailFilterKernel>(work, rows, scale, settings.exposureFactor,
                                            settings.luminanceStrength, cancel);
    if (completed != nullptr) *completed = done;
  }
  // Starts at column 0, not at the band's first column, because the conversion covers full rows;
  // WriteRows then skips leftMargin. The margin rows are no longer needed and stay in L*a*b*.
  float* band = work.Row(rows.topMargin);
  done = done &&
         converter->LabToRgb(band, band, rows.bandRows, rows.width, work.Layout(), work.Layout());
  done = done && WriteRows(work, rows.topMargin, rows.bandRows, rows.leftMargin, rows.columns,
                           rows.destination, rows.layout, cancel);
  // Takes back a true set by a filter stage when the conversion or the writing failed afterwards.
  if (!done && completed != nullptr) *completed = false;
  return done;
}

}  // namespace vq
