#pragma once
// The classic descreen filter: the halftone screen of a printed image convolved away with a
// square low-pass kernel sized to the screen frequency. The kernel is designed elsewhere and
// copied into a BoxFilterKernel; the convolution runs on 8- or 16-bit rows with a plain and
// an SSE road (chosen per call from the processor flags), and a kernel of equal weights runs
// as separable running sums, which give the direct sum's result.
#include <cstdint>
#include <span>
#include <vector>

#include "filters/filter_kernel.h"
#include "ui/frame_settings.h"

namespace vq {

// The progress window of a long filter: opened with "Descreening", told each row, closed.
class FilterProgress {
 public:
  virtual ~FilterProgress() = default;
  virtual void Open() = 0;
  // True when the user asked to stop.
  [[nodiscard]] virtual bool Update(std::int32_t position, std::int32_t range) = 0;
  virtual void Close() = 0;
};

// How a descreen pass computes its sums.
enum class DescreenRoad { Plain, Sse, RunningSums };

class BoxFilterKernel final : public FilterKernel {
 public:
  BoxFilterKernel() : FilterKernel(nullptr) {}

  // Copies the n x n kernel (row-major, `columns` elements a row, at least n rows) and fixes
  // the radius n div 2; records n in the frame's descreen window when a frame is given.
  // Call before Begin. False when the matrix is too small or memory is short.
  [[nodiscard]] bool SetDescreenKernel(std::span<const double> matrix, std::int32_t columns,
                                       std::int32_t size, FrameSettings* frame);
  // The progress shown while filtering (none by default); it must outlive the filter.
  void ShowProgress(FilterProgress* progress) { progress_ = progress; }
  // The filter reads the cancel flag after every row.
  void WatchCancel(LockedFlag* cancel) { SetCancelFlag(cancel); }

  // Convolves rows first..end-1, columns first..end-1 (the whole band), on a kernel begun
  // with Begin8 (Begin16); results clamped to the sample range. False when cancelled or when
  // the filter failed (logged): the rows filtered so far stay filtered.
  [[nodiscard]] bool OldDescreenFilter8(std::uint8_t* source, std::uint8_t* destination,
                                        std::uint8_t* secondDestination, std::int32_t firstRow,
                                        std::int32_t endRow, std::int32_t firstColumn,
                                        std::int32_t endColumn);
  [[nodiscard]] bool OldDescreenFilter16(std::uint16_t* source, std::uint16_t* destination,
                                         std::uint16_t* secondDestination, std::int32_t firstRow,
                                         std::int32_t endRow, std::int32_t firstColumn,
                                         std::int32_t endColumn);
  // The road the filters take for this kernel with the current processor flags.
  [[nodiscard]] DescreenRoad Road() const;
  // The same filter on a chosen road (for comparing the roads).
  template <typename T>
  [[nodiscard]] bool Filter(DescreenRoad road, T* source, T* destination, T* secondDestination,
                            std::int32_t firstRow, std::int32_t endRow, std::int32_t firstColumn,
                            std::int32_t endColumn);

 private:
  template <typename T>
  [[nodiscard]] bool RunRows(DescreenRoad road, std::int32_t firstRow, std::int32_t endRow,
                             std::int32_t firstColumn, std::int32_t endColumn);
  template <typename T>
  void DirectRow(std::int32_t firstColumn, std::int32_t endColumn);
  template <typename T>
  void DirectRowSse(const std::vector<float>& weights, std::int32_t firstColumn,
                    std::int32_t endColumn);
  // The SSE sum of a kernel that is its own mirror image across both axes: the window's rows
  // k and -k are added first (into `folded`), then its columns l and -l, so that each weight
  // multiplies once.
  template <typename T>
  void MirroredRowSse(const std::vector<float>& weights, std::vector<float>& folded,
                      std::int32_t firstColumn, std::int32_t endColumn);
  template <typename T>
  void RunningSumRow(std::vector<float>& columnSums, bool first, std::int32_t firstColumn,
                     std::int32_t endColumn);
  [[nodiscard]] bool EqualWeights() const;
  [[nodiscard]] bool MirroredWeights() const;

  std::vector<double> matrix_;  // the kernel as it was given
  std::int32_t matrixColumns_ = 0;
  FilterProgress* progress_ = nullptr;
};

}  // namespace vq
