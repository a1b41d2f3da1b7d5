#pragma once
// Measures the ruling of the halftone screen of a scanned print: finds the most uniform
// mid-dark 200 x 200 windows of every plane, takes the spectrum of the chosen window and
// turns the distance of its strongest peak from zero frequency into a screen ratio.
#include <cstdint>
#include <vector>

#include "filters/image_buffer.h"
#include "filters/image_op_progress.h"
#include "filters/numeric_containers.h"

namespace vq {

// Level, uniformity and score of one window, where it lies.
struct BlockStat {
  double level = 0.0;
  double uniformity = 0.0;
  double score = 0.0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};
static_assert(sizeof(BlockStat) == 32);

// One entry per window (rows) and plane (columns).
class BlockStatTable {
 public:
  void Allocate(std::int32_t rows, std::int32_t columns);
  void Clear();
  void Free();
  [[nodiscard]] std::int32_t Rows() const { return rows_; }
  [[nodiscard]] std::int32_t Columns() const { return columns_; }
  BlockStat& At(std::int32_t row, std::int32_t column) {
    return entries_[static_cast<std::size_t>(row) * columns_ + column];
  }
  // The largest score of the column (the first strict maximum above 0, else row 0); its
  // position becomes the table's best x and y.
  double BestInColumn(std::int32_t column);
  [[nodiscard]] std::int32_t BestX() const { return bestX_; }
  [[nodiscard]] std::int32_t BestY() const { return bestY_; }

 private:
  std::vector<BlockStat> entries_;
  std::int32_t rows_ = 0;
  std::int32_t columns_ = 0;
  std::int32_t bestX_ = 0;
  std::int32_t bestY_ = 0;
};

struct WindowPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

template <typename T>
class ScreenDetector {
 public:
  static constexpr std::int32_t kWindow = 200;
  static constexpr std::int32_t kStep = 100;

  ScreenDetector() = default;

  // The image to analyse; allocate it, then fill its planes.
  ImageBuffer<T>& Image() { return image_; }
  void SetResolution(std::int32_t dpi) { resolution_ = dpi; }
  void SetProgress(const ImageOpProgress* progress) { progress_ = progress; }
  // Plane factor 2.5 (3.5 for one plane) and the sample maximum of the depth.
  void SetDefaults();

  // Runs the survey, the band choice and the frequency measurement; the result is the
  // measured screen ratio, 1.0 when the measurement failed.
  void AutomaticScreenDetect();
  [[nodiscard]] double Result() const { return result_; }
  [[nodiscard]] const std::vector<WindowPosition>& ChosenPositions() const {
    return chosenBand_ == 1 ? lowerPos_ : upperPos_;
  }

  // The steps, open for tests.
  void SurveyWindows();
  void RateWindow(std::int32_t x, std::int32_t y, std::int32_t plane, BlockStat* lower,
                  BlockStat* upper);
  void PickBestWindows();
  void ChooseCategory();
  void MeasureFrequency();
  [[nodiscard]] double CrossPlaneLevel(std::int32_t x, std::int32_t y, std::int32_t plane) const;
  [[nodiscard]] double WindowEntropy(const NumericMatrix<T>& window) const;
  [[nodiscard]] static double WindowDeviation(const NumericMatrix<T>& window);
  // The plane's value of a spectrum, checked against the range of the resolution and band.
  [[nodiscard]] double FrequencyOfSpectrum(NumericMatrix<T>& spectrum) const;

 private:
  [[nodiscard]] std::uint64_t CellSum(std::int32_t x, std::int32_t y, std::int32_t cells,
                                      std::int32_t plane) const;
  void MakeCellSums();
  [[nodiscard]] bool Report(std::int32_t position, std::int32_t range) const {
    return progress_ != nullptr && progress_->Update(position, range);
  }

  ImageBuffer<T> image_;
  const ImageOpProgress* progress_ = nullptr;
  double planeFactor_ = 2.5;
  std::int32_t resolution_ = 0;
  std::int32_t bits_ = sizeof(T) * 8;
  double maxSample_ = sizeof(T) == 1 ? 255.0 : 65535.0;
  double matrixMean_ = 0.0;
  BlockStatTable lowerTable_;
  BlockStatTable upperTable_;
  ImageBuffer<T> lowerWindows_;
  ImageBuffer<T> upperWindows_;
  std::vector<WindowPosition> lowerPos_;
  std::vector<WindowPosition> upperPos_;
  std::int32_t chosenBand_ = 0;
  double result_ = 1.0;
  // Sums of 20 x 20 cells per plane: every window and sub-window is made of whole cells.
  std::vector<std::uint64_t> cellSums_;
  std::int32_t cellColumns_ = 0;
  std::int32_t cellRows_ = 0;
};

using ScreenDetector8 = ScreenDetector<std::uint8_t>;
using ScreenDetector16 = ScreenDetector<std::uint16_t>;

}  // namespace vq
