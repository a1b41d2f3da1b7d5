/*
 * Convolves rows of three planes with a square kernel and clamps the sums to the sample range.
 * SetDescreenKernel loads the weights and fixes the radius, Begin8 or Begin16 then takes the row
 * layout, and Filter runs the rows; DescreenPlanarRows takes these steps in this order for a whole
 * image. RunRows drives the chosen road: it fills the output row, stores it, and only then moves
 * the window down a row. Road picks running sums for equal weights, else SSE if it is compiled in
 * and the processor flags report it, else the plain loops.
 */
#include "filters/classic_descreen.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "core/cpu_feature_flags.h"
#include "core/error_log.h"

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
// Settles at build time whether the SSE code exists. Road still asks the processor flags at run
// time, so a build with SSE can take the plain road.
#define VQ_DESCREEN_SSE 1
#include <xmmintrin.h>
#endif

namespace vq {
namespace {

constexpr std::int32_t kPlanes = 3;
// The margins of a folded row: those of the window's rows, which the four-column groups
// read past the planes.
constexpr std::int32_t kFoldLead = 4;
constexpr std::int32_t kFoldTrail = 12;

template <typename T>
constexpr float kSampleMaximum = sizeof(T) == 1 ? 255.0f : 65535.0f;

template <typename T>
const char* FilterName() {
  return sizeof(T) == 1 ? "OldDescreenFilter8" : "OldDescreenFilter16";
}

// Shows "Descreening" and tells the progress of each row.
class ProgressShown {
 public:
  // The text is set once, as RunRows starts. A null progress shows nothing and never cancels.
  explicit ProgressShown(const ImageOpProgress* progress) : progress_(progress) {
    if (progress_ != nullptr) progress_->SetText(kDescreeningTextId);
  }
  [[nodiscard]] bool Cancelled(std::int32_t row, std::int32_t end) const {
    return progress_ != nullptr && progress_->Update(row, end);
  }

 private:
  const ImageOpProgress* progress_;
};

#ifdef VQ_DESCREEN_SSE
// Every group of four window columns that holds a column of the band, in each plane (from
// the group of the first column to the last's): `sum` gives the group's four sums at a plane
// offset, which are clamped to the sample range and stored in `out`.
template <typename T, typename Sum>
void StoreGroupSumsSse(float* out, std::int32_t r, std::int32_t length, std::int32_t firstColumn,
                       std::int32_t endColumn, Sum&& sum) {
  const __m128 low = _mm_setzero_ps();
  const __m128 high = _mm_set1_ps(kSampleMaximum<T>);
  // Widens the range to whole groups of four. With r = 3 and endColumn = 10 from column 0, `from`
  // is 0 and `to` is 16, so window columns 0-2 and 13-15 are written besides the wanted 3-12. A
  // group starts at most three columns before the first wanted one, so the kernel's left reach can
  // run three floats before the plane, which the leading margin must cover.
  const std::int32_t from = (firstColumn + r) / 4 * 4;
  const std::int32_t to = (endColumn + r + 3) / 4 * 4;
  for (std::int32_t p = 0; p < kPlanes; ++p) {
    const std::ptrdiff_t plane = std::ptrdiff_t{p} * length;
    for (std::int32_t g = from; g < to; g += 4) {
      // Groups start at multiples of four within a plane, but the plane's own offset need not be
      // one, so the store has to accept any address.
      _mm_storeu_ps(out + plane + g, _mm_min_ps(_mm_max_ps(sum(plane + g), low), high));
    }
  }
}
#endif

}  // namespace

bool BoxFilterKernel::SetDescreenKernel(const DoubleMatrix& matrix, std::int32_t size,
                                        FrameSettings* frame) {
  // The window is odd for every size: 5 gives r = 2 and 5 x 5 weights, and 4 gives r = 2 as well,
  // so it also needs a matrix of at least 5 x 5. A negative size counts as 0, a single weight.
  const std::int32_t r = std::max(size, 0) / 2;
  const std::int32_t side = 2 * r + 1;
  if (matrix.Rows() < side || matrix.Columns() < side) return false;
  try {
    // Copied before anything else changes, so that running out of memory here leaves the frame and
    // the radius as they were.
    matrix_ = matrix;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (frame != nullptr) frame->descreenWindow = size;
  if (!SetRadius(r)) return false;
  for (std::int32_t i = 0; i < side; ++i) {
    for (std::int32_t j = 0; j < side; ++j) {
      // Matrix indices run from 0, weight offsets from the centre: with r = 2, entry (0, 0)
      // becomes weight (-2, -2) and entry (2, 2) the centre.
      SetKernelWeight(i - r, j - r, static_cast<float>(matrix_.At(i, j)));
    }
  }
  return true;
}

// Compares exactly, without a tolerance, because RunningSumRow multiplies by one weight in place
// of all of them.
bool BoxFilterKernel::EqualWeights() const {
  const std::int32_t r = Radius();
  const float first = KernelWeight(-r, -r);
  for (std::int32_t k = -r; k <= r; ++k) {
    for (std::int32_t l = -r; l <= r; ++l) {
      if (KernelWeight(k, l) != first) return false;
    }
  }
  return true;
}

// Checks the quadrant with k and l from 0 to r against its three mirror images, which together
// cover the whole kernel. The test is exact because MirroredRowSse uses this quadrant's weight for
// all four places.
bool BoxFilterKernel::MirroredWeights() const {
  const std::int32_t r = Radius();
  for (std::int32_t k = 0; k <= r; ++k) {
    for (std::int32_t l = 0; l <= r; ++l) {
      const float w = KernelWeight(k, l);
      if (KernelWeight(-k, l) != w || KernelWeight(k, -l) != w || KernelWeight(-k, -l) != w) {
        return false;
      }
    }
  }
  return true;
}

// Running sums come before SSE because their work per pixel does not grow with the radius. A 1 x 1
// kernel trivially has equal weights, but it has no neighbouring columns to share, so it is left
// to the other roads.
DescreenRoad BoxFilterKernel::Road() const {
  if (Radius() > 0 && EqualWeights()) return DescreenRoad::RunningSums;
#ifdef VQ_DESCREEN_SSE
  if (CurrentCpuFeatureFlags().sse != 0) return DescreenRoad::Sse;
#endif
  return DescreenRoad::Plain;
}

template <typename T>
void BoxFilterKernel::DirectRow(std::int32_t firstColumn, std::int32_t endColumn) {
  const std::int32_t r = Radius();
  const std::int32_t length = PlaneLength();
  float* out = OutputRow();
  for (std::int32_t p = 0; p < kPlanes; ++p) {
    for (std::int32_t x = firstColumn; x < endColumn; ++x) {
      float sum = 0.0f;
      for (std::int32_t k = -r; k <= r; ++k) {
        // Band column x sits at index x + r of its plane, behind r padding columns, so its window
        // spans indices x to x + 2r. The output row has the same layout.
        const float* row = WindowRow(k) + std::ptrdiff_t{p} * length + x + r;
        for (std::int32_t l = -r; l <= r; ++l) sum += KernelWeight(k, l) * row[l];
      }
      out[p * length + x + r] = std::clamp(sum, 0.0f, kSampleMaximum<T>);
    }
  }
}

template <typename T>
void BoxFilterKernel::DirectRowSse(const std::vector<float>& weights, std::int32_t firstColumn,
                                   std::int32_t endColumn) {
#ifdef VQ_DESCREEN_SSE
  const std::int32_t r = Radius();
  const std::int32_t side = 2 * r + 1;
  StoreGroupSumsSse<T>(
      OutputRow(), r, PlaneLength(), firstColumn, endColumn, [&](std::ptrdiff_t at) {
        // Each step adds one weight's share to four neighbouring pixels at once. The table holds
        // each weight four times, in the order in which these loops walk k and l, so the filling
        // loop in RunRows and these loops must change together.
        __m128 sum = _mm_setzero_ps();
        const float* weight = weights.data();
        for (std::int32_t k = -r; k <= r; ++k) {
          const float* row = WindowRow(k) + at - r;
          for (std::int32_t l = 0; l < side; ++l, weight += 4) {
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(weight), _mm_loadu_ps(row + l)));
          }
        }
        return sum;
      });
#else
  (void)weights;
  DirectRow<T>(firstColumn, endColumn);
#endif
}

template <typename T>
void BoxFilterKernel::MirroredRowSse(const std::vector<float>& weights, std::vector<float>& folded,
                                     std::int32_t firstColumn, std::int32_t endColumn) {
#ifdef VQ_DESCREEN_SSE
  const std::int32_t r = Radius();
  const std::int32_t length = PlaneLength();
  // Folded row k (0..r) holds window rows -k and k added, with the window rows' margins.
  const std::int32_t span = kFoldLead + kPlanes * length + kFoldTrail;
  // Folded anew for each output row, since the window has moved. For r = 3 a group then takes 16
  // multiplications instead of 49.
  for (std::int32_t k = 0; k <= r; ++k) {
    const float* up = WindowRow(-k) - kFoldLead;
    const float* down = WindowRow(k) - kFoldLead;
    float* into = folded.data() + std::ptrdiff_t{k} * span;
    // The middle row is its own mirror image; adding it to itself would count it twice.
    if (k == 0) {
      std::memcpy(into, up, static_cast<std::size_t>(span) * sizeof(float));
    } else {
      for (std::int32_t i = 0; i < span; ++i) into[i] = up[i] + down[i];
    }
  }
  StoreGroupSumsSse<T>(OutputRow(), r, length, firstColumn, endColumn, [&](std::ptrdiff_t at) {
    __m128 sum = _mm_setzero_ps();
    const float* weight = weights.data();
    for (std::int32_t k = 0; k <= r; ++k) {
      const float* row = folded.data() + std::ptrdiff_t{k} * span + kFoldLead + at;
      // The middle column has no partner either, so it is taken once before the pairs at distance
      // l.
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(weight), _mm_loadu_ps(row)));
      weight += 4;
      for (std::int32_t l = 1; l <= r; ++l, weight += 4) {
        const __m128 pair = _mm_add_ps(_mm_loadu_ps(row - l), _mm_loadu_ps(row + l));
        sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(weight), pair));
      }
    }
    return sum;
  });
#else
  (void)weights;
  (void)folded;
  DirectRow<T>(firstColumn, endColumn);
#endif
}

// Equal weights: the sum over the window is the sum of the columns' sums. The column sums of
// integer samples stay exact in floats (2r + 1 rows of at most 65535 stay below 2^24) and
// follow the window by one row out and one row in; the sums along a row run in doubles.
template <typename T>
void BoxFilterKernel::RunningSumRow(std::vector<float>& columnSums, bool first,
                                    std::int32_t firstColumn, std::int32_t endColumn) {
  const std::int32_t r = Radius();
  const std::int32_t length = PlaneLength();
  const std::int32_t padded = BandWidth() + 2 * r;
  // Only the first row adds up the whole window. For later rows RunRows has already brought the
  // sums up to date, so the vector must persist unchanged between calls.
  if (first) {
    std::fill(columnSums.begin(), columnSums.end(), 0.0f);
    for (std::int32_t k = -r; k <= r; ++k) {
      const float* row = WindowRow(k);
      for (std::int32_t i = 0; i < kPlanes * length; ++i) columnSums[i] += row[i];
    }
  }
  const double weight = KernelWeight(0, 0);
  float* out = OutputRow();
  for (std::int32_t p = 0; p < kPlanes; ++p) {
    const float* sums = columnSums.data() + std::ptrdiff_t{p} * length;
    double sum = 0.0;
    // Starts with the 2r + 1 columns under the first pixel. With r = 1 and a band of 4, `padded`
    // is 6: pixel 0 takes columns 0-2, pixel 1 adds column 3 and drops 0, and pixel 3 ends on
    // columns 3-5 with no column 6 to add.
    for (std::int32_t c = firstColumn; c <= firstColumn + 2 * r && c < padded; ++c) sum += sums[c];
    for (std::int32_t x = firstColumn; x < endColumn; ++x) {
      out[p * length + x + r] =
          std::clamp(static_cast<float>(sum * weight), 0.0f, kSampleMaximum<T>);
      if (x + 2 * r + 1 < padded) sum += sums[x + 2 * r + 1];
      sum -= sums[x];
    }
  }
}

template <typename T>
bool BoxFilterKernel::RunRows(DescreenRoad road, std::int32_t firstRow, std::int32_t endRow,
                              std::int32_t firstColumn, std::int32_t endColumn) {
  const std::int32_t r = Radius();
  const std::int32_t side = 2 * r + 1;
  const std::int32_t length = PlaneLength();
  firstColumn = std::clamp(firstColumn, std::int32_t{0}, BandWidth());
  endColumn = std::clamp(endColumn, firstColumn, BandWidth());
  std::vector<float> table;
  std::vector<float> folded;
  // Decided before the tables are sized: a mirrored kernel stores one quadrant only, so r = 3
  // takes 16 weights of four copies, 64 floats, instead of 196.
  const bool mirrored = road == DescreenRoad::Sse && MirroredWeights();
  if (road == DescreenRoad::Sse) {
    try {
      if (mirrored) {
        table.resize(static_cast<std::size_t>(r + 1) * (r + 1) * 4);
        folded.resize(static_cast<std::size_t>(r + 1) *
                      (kFoldLead + kPlanes * length + kFoldTrail));
      } else {
        table.resize(static_cast<std::size_t>(side) * side * 4);
      }
    } catch (const std::bad_alloc&) {
      road = DescreenRoad::Plain;  // without its tables the plain road gives the same result
      // `folded` can fail after `table` has succeeded, so the table is emptied here, and the
      // filling loop below then does nothing.
      table.clear();
    }
    const std::int32_t low = mirrored ? 0 : -r;
    for (std::int32_t k = low, i = 0; k <= r; ++k) {
      for (std::int32_t l = low; l <= r && !table.empty(); ++l, ++i) {
        std::fill_n(table.begin() + 4 * i, 4, KernelWeight(k, l));
      }
    }
  }
  std::vector<float> columnSums;
  // A failed allocation here is not turned into another road; it reaches Filter, which logs it and
  // answers false.
  if (road == DescreenRoad::RunningSums) columnSums.assign(static_cast<std::size_t>(3 * length), 0);
  const ProgressShown progress(progress_);
  bool cancelled = false;
  for (std::int32_t row = firstRow; row < endRow && !cancelled; ++row) {
    // A cancel does not abandon the row in hand: it is still computed and stored, and then the
    // loop ends. Cancelling on the last row therefore answers false although that row is stored.
    cancelled = progress.Cancelled(row, endRow);
    // Columns outside the computed range keep the current row's values.
    std::memcpy(OutputRow(), WindowRow(0),
                static_cast<std::size_t>(kPlanes * length) * sizeof(float));
    switch (road) {
      case DescreenRoad::Plain:
        DirectRow<T>(firstColumn, endColumn);
        break;
      case DescreenRoad::Sse:
        if (mirrored) {
          MirroredRowSse<T>(table, folded, firstColumn, endColumn);
        } else {
          DirectRowSse<T>(table, firstColumn, endColumn);
        }
        break;
      case DescreenRoad::RunningSums:
        RunningSumRow<T>(columnSums, row == firstRow, firstColumn, endColumn);
        break;
    }
    if (!StoreRow<T>(0, StoredRow::Output)) return false;
    // The leaving row must be subtracted before AdvanceRows moves the window, and the entering row
    // added after. With r = 1 at an inner row 5 the sums cover rows 4-6; row 4 goes, row 7 comes,
    // and they fit row 6. The sums are corrected and not rebuilt, so they must stay exact: 255
    // rows of 65535 make 16711425, still under 2^24, which allows r up to 127 for 16-bit samples.
    if (road == DescreenRoad::RunningSums) {
      const float* leaving = WindowRow(-r);
      for (std::int32_t i = 0; i < kPlanes * length; ++i) columnSums[i] -= leaving[i];
    }
    AdvanceRows<T>();
    if (road == DescreenRoad::RunningSums) {
      const float* entering = WindowRow(r);
      for (std::int32_t i = 0; i < kPlanes * length; ++i) columnSums[i] += entering[i];
    }
    cancelled = cancelled || Cancelled();
  }
  return !cancelled;
}

template <typename T>
bool BoxFilterKernel::Filter(DescreenRoad road, T* source, T* destination, T* secondDestination,
                             std::int32_t firstRow, std::int32_t endRow, std::int32_t firstColumn,
                             std::int32_t endColumn) {
  SetPositions(source, destination, secondDestination);
  try {
    return RunRows<T>(road, firstRow, endRow, firstColumn, endColumn);
  } catch (const std::exception&) {
    // This is the road asked for: a fallback to the plain road inside RunRows does not show in the
    // message, and running sums are logged as std.
    const char* kind = road == DescreenRoad::Sse ? " SSE failed" : " std failed";
    WriteErrorLog(ErrorLogInstance(), std::string("Pr_RD ") + FilterName<T>() + kind);
    return false;
  }
}

bool BoxFilterKernel::OldDescreenFilter8(std::uint8_t* source, std::uint8_t* destination,
                                         std::uint8_t* secondDestination, std::int32_t firstRow,
                                         std::int32_t endRow, std::int32_t firstColumn,
                                         std::int32_t endColumn) {
  return Filter<std::uint8_t>(Road(), source, destination, secondDestination, firstRow, endRow,
                              firstColumn, endColumn);
}

bool BoxFilterKernel::OldDescreenFilter16(std::uint16_t* source, std::uint16_t* destination,
                                          std::uint16_t* secondDestination, std::int32_t firstRow,
                                          std::int32_t endRow, std::int32_t firstColumn,
                                          std::int32_t endColumn) {
  return Filter<std::uint16_t>(Road(), source, destination, secondDestination, firstRow, endRow,
                               firstColumn, endColumn);
}

bool DescreenPlanarRows(const PlanarRowImage& image, const DoubleMatrix& kernel, std::int32_t size,
                        const ImageOpProgress& progress) {
  const bool wide = image.bits == 16;
  // Computed ahead of the checks but compared only after width and height have proved positive, as
  // the conditions are tested from left to right.
  const std::size_t samples =
      static_cast<std::size_t>(image.width) * image.height * std::max(image.planes, 0);
  if (image.width < 1 || image.height < 1 || (image.planes != 1 && image.planes != 3) ||
      (image.bits != 8 && !wide) || image.bytes.size() < samples * (wide ? 2 : 1)) {
    return false;
  }
  BoxFilterKernel filter;
  if (!filter.SetDescreenKernel(kernel, size, nullptr)) return false;
  FilterRows rows;
  rows.rowCount = rows.clampRows = image.height;
  rows.imageWidth = rows.bandWidth = image.width;
  // Strides count samples, not bytes, so they are the same at both depths. At width 100 three
  // planes give a row of 300 samples with planes at 0, 100 and 200. A lone plane gets plane stride
  // 0, so the three working planes all stand for the same samples.
  rows.rowStride = image.width * image.planes;
  rows.pixelStride = 1;
  rows.planeStride = image.planes == 1 ? 0 : image.width;
  filter.ShowProgress(&progress);
  if (wide) {
    auto* samples16 = reinterpret_cast<std::uint16_t*>(image.bytes.data());
    // Begin16 has to succeed before the filter may run, which the order around && ensures. Source
    // and destination are one buffer, so the image is overwritten as the rows are stored.
    return filter.Begin16(samples16, samples16, nullptr, rows) &&
           filter.OldDescreenFilter16(samples16, samples16, nullptr, 0, image.height, 0,
                                      image.width);
  }
  std::uint8_t* samples8 = image.bytes.data();
  return filter.Begin8(samples8, samples8, nullptr, rows) &&
         filter.OldDescreenFilter8(samples8, samples8, nullptr, 0, image.height, 0, image.width);
}

// The body of Filter is in this source file, so callers elsewhere can link only to the sample
// types instantiated here.
template bool BoxFilterKernel::Filter<std::uint8_t>(DescreenRoad, std::uint8_t*, std::uint8_t*,
                                                    std::uint8_t*, std::int32_t, std::int32_t,
                                                    std::int32_t, std::int32_t);
template bool BoxFilterKernel::Filter<std::uint16_t>(DescreenRoad, std::uint16_t*, std::uint16_t*,
                                                     std::uint16_t*, std::int32_t, std::int32_t,
                                                     std::int32_t, std::int32_t);

}  // namespace vq
