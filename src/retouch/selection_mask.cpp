/*
 * Turns a stream of source rows into mask rows through a ring of byte buffers. SetUpRows has to
 * run first; FeedRows then copies each row into slot held_, calls the subclass's ComputeRow8 or
 * ComputeRow16 once the window is filled, and shifts the ring with DropOldestRow so that the next
 * centre row arrives at slot f. ThresholdRows reads the same ring and reuses its earlier results,
 * so it relies on exactly one shift between two calls. A call with no rows pads the bottom and
 * drains what is left.
 */
#include "retouch/selection_mask.h"

#include <algorithm>
#include <cstring>

namespace vq {

void SelectionMask::SetUpRows(const SelectionMaskGeometry& geometry) {
  geometry_ = geometry;
  // The clamped feather must be in place before WindowRows() reads it on the next line; a window
  // then has at least one row.
  geometry_.feather = std::max(geometry.feather, 0);
  geometry_.capacity = std::max(geometry.capacity, WindowRows());
  const auto bytes = static_cast<std::size_t>(std::max(geometry.rowBytes, 0));
  ring_.assign(static_cast<std::size_t>(geometry_.capacity), std::vector<std::uint8_t>(bytes));
  thresholdRows_.assign(
      static_cast<std::size_t>(WindowRows()),
      std::vector<double>(static_cast<std::size_t>(std::max(geometry.pixelCount, 0))));
  // The f slots above the image count as held from the start, so the first source row lands in
  // slot f, the window's centre.
  held_ = geometry_.feather;
  topPadding_ = geometry_.feather;
  currentRow_ = 0;
  inputPending_ = true;
  firstRow_ = true;
  firstCall_ = true;
  thresholdsStale_ = false;
}

void SelectionMask::DropOldestRow() {
  if (ring_.empty()) return;
  std::rotate(ring_.begin(), ring_.begin() + 1, ring_.end());
  // The rotation brings the dropped row round to the last slot. Once the input has ended it is
  // overwritten with its neighbour, which keeps the repeated last row below the image.
  if (!inputPending_ && ring_.size() > 1) ring_.back() = ring_[ring_.size() - 2];
  if (topPadding_ > 0) --topPadding_;
  --held_;
  firstCall_ = false;
  ++currentRow_;
}

// topPadding_ is also the slot of the first source row, so this works only after that row is
// copied in and before the ring is shifted.
void SelectionMask::PadRingTop() {
  for (std::int32_t slot = 0; slot < topPadding_ && slot < static_cast<std::int32_t>(ring_.size());
       ++slot) {
    ring_[static_cast<std::size_t>(slot)] = ring_[static_cast<std::size_t>(topPadding_)];
  }
}

void SelectionMask::PadRingBottom() {
  // Starting no lower than 1 keeps slot - 1 valid when nothing is held, as with f = 0 and no rows.
  for (std::int32_t slot = std::max(held_, 1); slot < static_cast<std::int32_t>(ring_.size());
       ++slot) {
    ring_[static_cast<std::size_t>(slot)] = ring_[static_cast<std::size_t>(slot - 1)];
  }
}

template <typename T>
bool SelectionMask::FeedRows(const T* source, T* destination, std::int32_t count,
                             std::int32_t limit, std::int32_t* produced) {
  const bool valid = produced != nullptr && destination != nullptr && limit >= count;
  if (count < 1 && inputPending_) {
    inputPending_ = false;
    PadRingBottom();
  }
  const std::int32_t f = geometry_.feather;
  // An output row needs a source row at slot f, so after the end of input nothing is owed once
  // held_ has fallen to f.
  if ((held_ <= f && !inputPending_) || !valid || ring_.empty()) return false;
  *produced = 0;
  const auto rowBytes = static_cast<std::size_t>(geometry_.rowBytes);
  const auto* from = reinterpret_cast<const std::uint8_t*>(source);
  auto* to = reinterpret_cast<std::uint8_t*>(destination);
  bool result = inputPending_ ? source != nullptr : valid;
  std::int32_t i = 0;
  while (result) {
    if (i < count) {
      if (held_ < geometry_.capacity) {
        std::memcpy(ring_[static_cast<std::size_t>(held_)].data(), from, rowBytes);
        if (firstRow_) {
          PadRingTop();
          firstRow_ = false;
        }
        ++held_;
      } else {
        result = false;
      }
      from += rowBytes;
      ++i;
    } else if (inputPending_) {
      break;
    }
    if (*produced >= limit) break;
    // With f = 2, held_ starts at 2 and reaches 5 on the third row, which gives output row 0. A
    // five-row image yields three rows while feeding and two when drained, as held_ falls from 4
    // to 2.
    if (result && (held_ >= WindowRows() || !inputPending_)) {
      bool made = false;
      if constexpr (sizeof(T) == 1) {
        made = ComputeRow8(reinterpret_cast<std::uint8_t*>(to));
      } else {
        made = ComputeRow16(reinterpret_cast<std::uint16_t*>(to));
      }
      if (made) {
        ++*produced;
        to += rowBytes;
      }
      // The ring moves on even when no row was made; the destination and the count then stay put,
      // so the output has no gaps.
      DropOldestRow();
    }
    if (held_ <= f && !inputPending_) break;
  }
  return result;
}

bool SelectionMask::FeedRows8(const std::uint8_t* source, std::uint8_t* destination,
                              std::int32_t count, std::int32_t limit, std::int32_t* produced) {
  return FeedRows(source, destination, count, limit, produced);
}

bool SelectionMask::FeedRows16(const std::uint16_t* source, std::uint16_t* destination,
                               std::int32_t count, std::int32_t limit, std::int32_t* produced) {
  return FeedRows(source, destination, count, limit, produced);
}

template <typename T>
bool SelectionMask::ThresholdRows(std::int32_t maximum) {
  if (thresholdRows_.empty() || maximum < 1) return false;
  const std::int32_t rows = WindowRows();
  std::int32_t first = 0;
  // After a shift by one row only the last threshold row is new. firstCall_ is cleared by
  // DropOldestRow, not here, so a repeated call before the first shift rebuilds the whole window.
  if (!firstCall_ && !thresholdsStale_) {
    std::rotate(thresholdRows_.begin(), thresholdRows_.begin() + 1, thresholdRows_.end());
    first = rows - 1;
  }
  thresholdsStale_ = false;
  const std::int32_t pOffset = firstPlaneOrder_ ? 1 : secondPlaneOrder_ ? 2 : 0;
  const std::int32_t qOffset = firstPlaneOrder_ ? 0 : 1;
  const std::size_t samples = static_cast<std::size_t>(geometry_.rowBytes) / sizeof(T);
  std::vector<T> row(samples);
  for (std::int32_t k = first; k < rows; ++k) {
    std::memcpy(row.data(), ring_[static_cast<std::size_t>(k)].data(), samples * sizeof(T));
    std::vector<double>& out = thresholdRows_[static_cast<std::size_t>(k)];
    for (std::int32_t x = 0; x < geometry_.pixelCount; ++x) {
      const std::size_t base = static_cast<std::size_t>(x) * geometry_.pixelStride;
      const std::size_t pIndex = base + static_cast<std::size_t>(pOffset) * geometry_.planeStride;
      const std::size_t qIndex = base + static_cast<std::size_t>(qOffset) * geometry_.planeStride;
      if (pIndex >= samples || qIndex >= samples) {
        out[static_cast<std::size_t>(x)] = 0.0;
        continue;
      }
      const double p = row[pIndex];
      const double q = row[qIndex];
      // Adding 1 to both avoids dividing by zero: P = 199 and Q = 99 give 200 / 100 = 2.0, and Q =
      // 0 divides by 1.
      const bool passes = p / maximum > levelThreshold_ && (p + 1.0) / (q + 1.0) >= ratioThreshold_;
      out[static_cast<std::size_t>(x)] = passes ? 1.0 : 0.0;
    }
  }
  return true;
}

// The header's inline ThresholdRows8 and ThresholdRows16 call this template from other translation
// units, which need these instantiations to link.
template bool SelectionMask::ThresholdRows<std::uint8_t>(std::int32_t);
template bool SelectionMask::ThresholdRows<std::uint16_t>(std::int32_t);

}  // namespace vq
