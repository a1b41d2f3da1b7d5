#pragma once
// The classic descreen filter: the halftone screen of a printed image convolved away with a
// square low-pass kernel sized to the screen frequency. The kernel is designed elsewhere and
// copied into a BoxFilterKernel; the convolution runs on 8- or 16-bit rows with a plain and
// an SSE road (chosen per call from the processor flags), and a kernel of equal weights runs
// as separable running sums, which give the direct sum's result.
#include <cstdint>
#include <vector>

#include "filters/filter_kernel.h"
#include "filters/image_op_progress.h"
#include "filters/numeric_containers.h"
#include "filters/temp_image_descreen.h"
#include "ui/frame_settings.h"

namespace vq {

// How a descreen pass computes its sums.
enum class DescreenRoad { Plain, Sse, RunningSums };

class BoxFilterKernel final : public FilterKernel {
 public:
  BoxFilterKernel() : FilterKernel(nullptr) {}

  // Copies the n x n kernel (at least n rows and columns) and fixes the radius n div 2;
  // records n in the frame's descreen window when a frame is given. Call before Begin.
  // False when the matrix is too small or memory is short.
  [[nodiscard]] bool SetDescreenKernel(const DoubleMatrix& matrix, std::int32_t size,
                                       FrameSettings* frame);
  // The progress shown while filtering, "Descreening" and a step a row (none by default);
  // it must outlive the filter.
  void ShowProgress(const ImageOpProgress* progress) { progress_ = progress; }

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

  DoubleMatrix matrix_;  // the kernel as it was given
  const ImageOpProgress* progress_ = nullptr;
};

// The classic filter over a whole image of planar rows, in place, with the progress shown:
// the kernel of `size` taps a side convolves every plane. False when it was cancelled or
// failed (the rows filtered so far stay filtered).
[[nodiscard]] bool DescreenPlanarRows(const PlanarRowImage& image, const DoubleMatrix& kernel,
                                      std::int32_t size, const ImageOpProgress& progress);

}  // namespace vq
