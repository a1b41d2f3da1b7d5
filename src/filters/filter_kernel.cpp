/*
 * Streams image rows through a window of float rows padded at the edges, so that a filter can read
 * a full neighbourhood around each pixel. Begin records positions and geometry, sizes the buffers
 * and fills the window; then, for each row, a filter computes an output row, StoreRow converts it
 * back and AdvanceRows brings in the next source row. The radius must be set before Begin, since
 * padding, plane length and row count all derive from it. Apply is a complete filter on this
 * cycle, smoothing two planes of 8-bit rows under a mask.
 */
#include "filters/filter_kernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace vq {
namespace {

constexpr std::int32_t kPlanes = 3;
// Floats before and after each row buffer's planes: the four-column groups of the SIMD
// twins start up to three columns before the first and read up to a group past the last.
constexpr std::int32_t kLeadFloats = 4;
constexpr std::int32_t kTrailFloats = 12;
constexpr std::size_t kAlignFloats = 4;  // 16 bytes

// Source plane p goes to window plane WindowPlane(p) (and back on storing).
std::int32_t SwappedPlane(std::int32_t plane, bool swap) {
  // The exchange is its own inverse, so loading and storing make the same call.
  if (!swap || plane == 2) return plane;
  return 1 - plane;
}

template <typename T>
T StoredSample(float value) {
  if constexpr (std::is_same_v<T, float>) {
    return value;
  } else {
    // Going through the unsigned 64-bit type makes the wrap well defined: for 8 bits 300.7 stores
    // 44 and -1 stores 255.
    return static_cast<T>(static_cast<std::uint64_t>(TruncatedSample(value)));
  }
}

}  // namespace

// Converting a float that the integer type cannot hold is undefined, so NaN is caught by its
// inequality with itself and the rest is clamped first.
std::int64_t TruncatedSample(float value) {
  if (!(value == value)) return 0;
  constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
  return static_cast<std::int64_t>(std::clamp(value, -kLimit, kLimit));
}

// Each sample type has its own set of positions. These specializations must stand before the
// templates that use them, or those would instantiate the undefined general form first.
template <>
FilterKernel::Positions<std::uint8_t>& FilterKernel::PositionsOf<std::uint8_t>() {
  return positions8_;
}
template <>
FilterKernel::Positions<std::uint16_t>& FilterKernel::PositionsOf<std::uint16_t>() {
  return positions16_;
}
template <>
FilterKernel::Positions<float>& FilterKernel::PositionsOf<float>() {
  return positionsFloat_;
}

bool FilterKernel::SetRadius(std::int32_t radius) {
  if (radius < 0) return false;
  const auto side = static_cast<std::size_t>(2 * radius + 1);
  try {
    kernel_.assign(side * side, 0.0f);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The radius changes only once the weights are allocated, so it never describes a kernel that
  // could not be made.
  radius_ = radius;
  return true;
}

bool FilterKernel::BuildKernel(std::int32_t size) {
  // Sizes 4 and 5 both give radius 2 and 25 weights of 0.04; 1, 0 and negative sizes give a single
  // weight of 1.
  if (!SetRadius(std::max(size, 0) / 2)) return false;
  const auto side = static_cast<float>(2 * radius_ + 1);
  std::fill(kernel_.begin(), kernel_.end(), 1.0f / (side * side));
  return true;
}

bool FilterKernel::Cancelled() const { return cancel_ != nullptr && GetLockedFlag(*cancel_); }

bool FilterKernel::AllocateRows() {
  const std::int32_t needed = kLeadFloats + kPlanes * planeLength_ + kTrailFloats;
  // The two rows beyond the window are the output row and the second output row.
  const auto rowCount = static_cast<std::size_t>(2 * radius_ + 1 + 2);
  // A narrower band fits the old buffers, but a changed radius needs new ones. The window's
  // pointers may still be in rotated order on reuse, which does no harm because Begin reloads
  // every offset.
  if (!window_.empty() && needed <= rowFloats_ &&
      window_.size() == static_cast<std::size_t>(2 * radius_ + 1)) {
    return true;  // later Begins reuse the buffers
  }
  // Round each row up to whole 16-byte groups so that every row starts aligned.
  const auto rowFloats =
      static_cast<std::size_t>((needed + kAlignFloats - 1) / kAlignFloats * kAlignFloats);
  try {
    // The extra floats leave room to move the base up to a 16-byte boundary.
    rowBlock_.assign(rowFloats * rowCount + kAlignFloats, 0.0f);
    window_.assign(static_cast<std::size_t>(2 * radius_ + 1), nullptr);
    planeFlags_.assign(static_cast<std::size_t>(std::max(rows_.planeCount, kPlanes)), 1);
  } catch (const std::bad_alloc&) {
    // An empty window is how the other methods recognise that there are no buffers.
    rowBlock_.clear();
    window_.clear();
    return false;
  }
  auto address = reinterpret_cast<std::uintptr_t>(rowBlock_.data());
  // An address 8 bytes past a boundary skips 2 floats; the outer remainder turns a full 16 into 0
  // when it is already aligned.
  const std::size_t skip = (16 - address % 16) % 16 / sizeof(float);
  float* base = rowBlock_.data() + skip;
  rowFloats_ = static_cast<std::int32_t>(rowFloats);
  // The lead is itself 16 bytes and the row length a multiple of 4 floats, so each row's first
  // plane stays aligned.
  const auto row = [&](std::size_t i) { return base + i * rowFloats + kLeadFloats; };
  for (std::size_t i = 0; i < window_.size(); ++i) window_[i] = row(i);
  output_ = row(window_.size());
  secondOutput_ = row(window_.size() + 1);
  return true;
}

template <typename T>
bool FilterKernel::Begin(T* source, T* destination, T* secondDestination, const FilterRows& rows) {
  Positions<T>& at = PositionsOf<T>();
  // The starting pointers and geometry are kept apart because AdvanceRows moves the working ones.
  at.source = at.beganSource = source;
  at.destination = at.beganDestination = destination;
  at.secondDestination = at.beganSecondDestination = secondDestination;
  at.beganRows = rows;
  rows_ = rows;
  rows_.bandWidth = std::max(rows.bandWidth, 0);
  hasSecondDestination_ = secondDestination != nullptr;
  paddedWidth_ = rows_.bandWidth + 2 * radius_;
  // Rounds the padded width up to a multiple of 4 floats, so that every plane starts aligned: 101
  // gives 419 / 16 = 26, times 4 = 104.
  planeLength_ = (4 * paddedWidth_ + 15) / 16 * 4;
  if (!AllocateRows()) return false;
  for (std::int32_t k = -radius_; k <= radius_; ++k) {
    // This also fails for a null source or a buffer without rows.
    if (!LoadRow<T>(k)) return false;
  }
  return true;
}

template <typename T>
bool FilterKernel::BeginAgain() {
  Positions<T>& at = PositionsOf<T>();
  // The saved geometry is passed by reference and assigned to itself inside Begin, which leaves it
  // unchanged.
  return Begin<T>(at.beganSource, at.beganDestination, at.beganSecondDestination, at.beganRows);
}

template <typename T>
void FilterKernel::SetPositions(T* source, T* destination, T* secondDestination) {
  // Only the pointers change: the window and the current row index stay, so the new pointers must
  // belong to that same row.
  Positions<T>& at = PositionsOf<T>();
  at.source = source;
  at.destination = destination;
  at.secondDestination = secondDestination;
}

template <typename T>
bool FilterKernel::LoadRow(std::int32_t offset) {
  if (offset < -radius_ || offset > radius_ || window_.empty()) return false;
  const Positions<T>& at = PositionsOf<T>();
  if (at.source == nullptr || rows_.rowCount < 1) return false;
  // Rows outside the buffer repeat its edge row. With 100 rows, current row 98 and offset 3, index
  // 101 becomes 99, one stride below the source pointer, which stands at the current row.
  const std::int32_t index =
      std::clamp(rows_.currentRow + offset, std::int32_t{0}, rows_.rowCount - 1);
  const T* row = at.source + std::ptrdiff_t{index - rows_.currentRow} * rows_.rowStride;
  float* into = WindowRow(offset);
  const std::int32_t w = rows_.bandWidth;
  // An empty band has no first or last sample to read for the padding.
  if (w < 1) return true;
  for (std::int32_t p = 0; p < kPlanes; ++p) {
    const T* plane = row + std::ptrdiff_t{SwappedPlane(p, rows_.swapPlanes)} * rows_.planeStride;
    float* out = into + std::ptrdiff_t{p} * planeLength_;
    const std::ptrdiff_t step = rows_.pixelStride;
    const float first = static_cast<float>(plane[0]);
    const float last = static_cast<float>(plane[std::ptrdiff_t{w - 1} * step]);
    // The edge samples fill the padding: at radius 2 a band of 10, 20, 30 becomes 10, 10, 10, 20,
    // 30, 30, 30.
    std::fill(out, out + radius_, first);
    float* middle = out + radius_;
    if (step == 1) {
      for (std::int32_t x = 0; x < w; ++x) middle[x] = static_cast<float>(plane[x]);
    } else {
      for (std::int32_t x = 0; x < w; ++x) middle[x] = static_cast<float>(plane[x * step]);
    }
    std::fill(middle + w, middle + w + radius_, last);
  }
  return true;
}

template <typename T>
bool FilterKernel::AdvanceRows() {
  ++rows_.currentRow;
  // The positions of all sample types move together because they share one current row index.
  // Index and pointers must both have moved before LoadRow, which works out its address from the
  // two.
  const auto move = [&](auto& positions) {
    for (auto* p : {&positions.source, &positions.destination, &positions.secondDestination}) {
      if (*p != nullptr) *p += rows_.rowStride;
    }
  };
  move(positions8_);
  move(positions16_);
  move(positionsFloat_);
  if (window_.empty()) return false;
  // Only pointers rotate: the buffer of the topmost row becomes the bottom one and is overwritten
  // by the new row.
  std::rotate(window_.begin(), window_.begin() + 1, window_.end());
  return LoadRow<T>(radius_);
}

// The offset selects which window row is read, never where it goes: the target is always the
// current destination row. It is checked for output rows too, although it has no effect there.
template <typename T>
bool FilterKernel::StoreRow(std::int32_t offset, StoredRow which) {
  if (offset < -radius_ || offset > radius_ || window_.empty()) return false;
  const std::int32_t w = rows_.bandWidth;
  if (radius_ >= paddedWidth_ - radius_) return true;  // an empty band
  const Positions<T>& at = PositionsOf<T>();
  T* row = which == StoredRow::SecondOutput ? at.secondDestination : at.destination;
  if (row == nullptr) return false;
  const float* from = which == StoredRow::Window   ? WindowRow(offset)
                      : which == StoredRow::Output ? output_
                                                   : secondOutput_;
  const std::ptrdiff_t step = rows_.pixelStride;
  // With a plane stride of 0 the three planes write the same samples, and the last one stored
  // remains.
  for (std::int32_t p = 0; p < kPlanes; ++p) {
    T* plane = row + std::ptrdiff_t{SwappedPlane(p, rows_.swapPlanes)} * rows_.planeStride;
    const float* in = from + std::ptrdiff_t{p} * planeLength_ + radius_;
    if constexpr (std::is_same_v<T, float>) {
      if (step == 1) {
        std::memmove(plane, in, static_cast<std::size_t>(w) * sizeof(float));
        continue;
      }
    }
    for (std::int32_t x = 0; x < w; ++x) plane[x * step] = StoredSample<T>(in[x]);
  }
  return true;
}

bool FilterKernel::Begin8(std::uint8_t* source, std::uint8_t* destination,
                          std::uint8_t* secondDestination, const FilterRows& rows) {
  return Begin<std::uint8_t>(source, destination, secondDestination, rows);
}
bool FilterKernel::Begin16(std::uint16_t* source, std::uint16_t* destination,
                           std::uint16_t* secondDestination, const FilterRows& rows) {
  return Begin<std::uint16_t>(source, destination, secondDestination, rows);
}
bool FilterKernel::BeginFloat(float* source, float* destination, float* secondDestination,
                              const FilterRows& rows) {
  return Begin<float>(source, destination, secondDestination, rows);
}

bool FilterKernel::Apply(std::uint8_t* source, std::uint8_t* destination,
                         std::uint8_t* secondDestination, std::int32_t firstRow,
                         std::int32_t endRow, const std::uint8_t* mask, std::int32_t maskRowStride,
                         std::int32_t maskPixelStride, std::int32_t maskPlaneStride) {
  // The window is not reloaded here, so Begin8 must already have filled it around firstRow. The
  // mask is indexed by that same row number, counted from its own row 0.
  SetPositions(source, destination, secondDestination);
  if (window_.empty() || mask == nullptr) return false;
  const std::int32_t r = radius_;
  const std::int32_t w = rows_.bandWidth;
  // Mask 0 gives weight 1, 25 gives 0.5, and 50 or more gives 0, which shuts the pixel out of the
  // mean.
  const auto weightOf = [](std::uint8_t m) { return std::max(0.0f, 1.0f - m / 50.0f); };
  // The first r rows stay as they are: the window moves on to the first row computed, so
  // that its rows and the mask's are the same rows.
  for (std::int32_t y = firstRow; y < std::min(firstRow + r, endRow); ++y)
    AdvanceRows<std::uint8_t>();
  // A range of 2r rows or fewer computes nothing. Otherwise y - r to y + r stays within the given
  // rows, so the mask is never read outside them.
  for (std::int32_t y = firstRow + r; y < endRow - r; ++y) {
    // Fetched anew for every row, because advancing rotates the pointers.
    const float* centre = WindowRow(0);
    // Columns the window cannot cover keep the centre row's values.
    std::memcpy(output_, centre, static_cast<std::size_t>(kPlanes * planeLength_) * sizeof(float));
    // Plane 0 passes through by the copy above.
    for (std::int32_t p = 1; p < kPlanes; ++p) {
      const std::uint8_t* maskPlane = mask + std::ptrdiff_t{p} * maskPlaneStride;
      for (std::int32_t x = r; x < w - r; ++x) {
        float weighted = 0.0f;
        float weights = 0.0f;
        for (std::int32_t k = -r; k <= r; ++k) {
          const float* row = WindowRow(k) + std::ptrdiff_t{p} * planeLength_ + r;
          const std::uint8_t* maskRow = maskPlane + std::ptrdiff_t{y + k} * maskRowStride;
          for (std::int32_t l = -r; l <= r; ++l) {
            const float d = weightOf(maskRow[std::ptrdiff_t{x + l} * maskPixelStride]);
            weighted += d * row[x + l];
            weights += d;
          }
        }
        const float value = centre[p * planeLength_ + r + x];
        const float dc = weightOf(
            maskPlane[std::ptrdiff_t{y} * maskRowStride + std::ptrdiff_t{x} * maskPixelStride]);
        // When the whole neighbourhood is masked out, the pixel's own value stands in and avoids 0
        // / 0.
        const float mean = weights > 0.0f ? weighted / weights : value;
        // The pixel moves towards the mean by its own weight: value 100, mean 60 and mask 25 give
        // 80. A blend of 8-bit samples stays in their range, so the store needs no clamp.
        output_[p * planeLength_ + r + x] = (1.0f - dc) * value + dc * mean;
      }
    }
    // The store must precede the advance, which moves the destination pointer. When filtering in
    // place the window still holds the original rows above, so results never feed into later rows.
    if (!StoreRow<std::uint8_t>(0, StoredRow::Output)) return false;
    AdvanceRows<std::uint8_t>();
    // Cancelling takes effect between rows: those already stored stay filtered and the rest are
    // untouched.
    if (Cancelled()) return false;
  }
  return true;
}

// The template bodies live in this file, so filters compiled elsewhere link against these
// instantiations. A further sample type needs a line in each group and its own PositionsOf.
template bool FilterKernel::Begin<std::uint8_t>(std::uint8_t*, std::uint8_t*, std::uint8_t*,
                                                const FilterRows&);
template bool FilterKernel::Begin<std::uint16_t>(std::uint16_t*, std::uint16_t*, std::uint16_t*,
                                                 const FilterRows&);
template bool FilterKernel::Begin<float>(float*, float*, float*, const FilterRows&);
template bool FilterKernel::BeginAgain<std::uint8_t>();
template bool FilterKernel::BeginAgain<std::uint16_t>();
template bool FilterKernel::BeginAgain<float>();
template void FilterKernel::SetPositions<std::uint8_t>(std::uint8_t*, std::uint8_t*, std::uint8_t*);
template void FilterKernel::SetPositions<std::uint16_t>(std::uint16_t*, std::uint16_t*,
                                                        std::uint16_t*);
template void FilterKernel::SetPositions<float>(float*, float*, float*);
template bool FilterKernel::LoadRow<std::uint8_t>(std::int32_t);
template bool FilterKernel::LoadRow<std::uint16_t>(std::int32_t);
template bool FilterKernel::LoadRow<float>(std::int32_t);
template bool FilterKernel::AdvanceRows<std::uint8_t>();
template bool FilterKernel::AdvanceRows<std::uint16_t>();
template bool FilterKernel::AdvanceRows<float>();
template bool FilterKernel::StoreRow<std::uint8_t>(std::int32_t, StoredRow);
template bool FilterKernel::StoreRow<std::uint16_t>(std::int32_t, StoredRow);
template bool FilterKernel::StoreRow<float>(std::int32_t, StoredRow);

}  // namespace vq
