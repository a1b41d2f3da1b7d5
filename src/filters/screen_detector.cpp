/*
 * Rates windows of an image by brightness, picks the best ones and derives a frequency value from
 * their spectra, left in result_. AutomaticScreenDetect drives the steps: SurveyWindows builds
 * cell sums and fills two tables, one per brightness band, and PickBestWindows scores them and
 * cuts out a window per plane. ChooseCategory then settles on one band, and MeasureFrequency
 * transforms that band's windows. The steps share the tables, the windows and chosenBand_, so they
 * depend on this order.
 */
#include "filters/screen_detector.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "filters/dft2d.h"

namespace vq {

void BlockStatTable::Allocate(std::int32_t rows, std::int32_t columns) {
  rows_ = std::max(rows, 0);
  columns_ = std::max(columns, 0);
  entries_.assign(static_cast<std::size_t>(rows_) * columns_, BlockStat{});
}

void BlockStatTable::Clear() { std::fill(entries_.begin(), entries_.end(), BlockStat{}); }

// Swapping with an empty vector gives the memory back, which clear() need not do. rows_ and
// columns_ keep their values, so Allocate has to come before the next read.
void BlockStatTable::Free() { std::vector<BlockStat>().swap(entries_); }

// Leaves the winning row's position in bestX_ and bestY_, to be read before the next call replaces
// it. Ties go to the first row, and a column of zeros answers 0.0 with the position of row 0.
double BlockStatTable::BestInColumn(std::int32_t column) {
  std::int32_t bestRow = 0;
  double best = 0.0;
  for (std::int32_t row = 0; row < rows_; ++row) {
    if (At(row, column).score > best) {
      best = At(row, column).score;
      bestRow = row;
    }
  }
  if (rows_ > 0) {
    bestX_ = At(bestRow, column).x;
    bestY_ = At(bestRow, column).y;
  }
  return best;
}

namespace {

constexpr std::int32_t kCell = 20;
constexpr std::int32_t kSubWindow = 40;
constexpr double kLowerBand[2] = {0.25, 0.4};
constexpr double kUpperBand[2] = {0.3, 0.5};
constexpr double kSubBand[2] = {0.25, 0.4};

struct PlausibleRange {
  std::int32_t dpi;
  double lower[2];
  double upper[2];
};
constexpr PlausibleRange kPlausible[] = {
    {450, {0.14, 0.35}, {0.15, 0.6}},  {600, {0.08, 0.2}, {0.1, 0.4}},
    {800, {0.048, 0.15}, {0.06, 0.3}}, {1200, {0.04, 0.1}, {0.05, 0.2}},
    {1600, {0.04, 0.1}, {0.05, 0.2}},
};

// Here full is the sum of an area filled with the highest sample value. For 40 x 40 samples of 8
// bits that is 408000, so kSubBand accepts sums from 102000 to 163200.
bool InBand(double value, const double (&band)[2], double full) {
  return band[0] * full <= value && value <= band[1] * full;
}

}  // namespace

template <typename T>
void ScreenDetector<T>::SetDefaults() {
  planeFactor_ = image_.Planes() == 1 ? 3.5 : 2.5;
  bits_ = sizeof(T) * 8;
  maxSample_ = sizeof(T) == 1 ? 255.0 : 65535.0;
}

// Adds up 20 x 20 cells once per plane, so that CellSum need not read the pixels again for
// overlapping sub-windows. Samples past the last whole cell are left out: a width of 1010 gives 50
// columns.
template <typename T>
void ScreenDetector<T>::MakeCellSums() {
  cellColumns_ = image_.Width() / kCell;
  cellRows_ = image_.Height() / kCell;
  cellSums_.assign(static_cast<std::size_t>(cellColumns_) * cellRows_ * image_.Planes(), 0);
  for (std::int32_t p = 0; p < image_.Planes(); ++p) {
    std::uint64_t* plane =
        cellSums_.data() + static_cast<std::size_t>(p) * cellColumns_ * cellRows_;
    for (std::int32_t y = 0; y < cellRows_ * kCell; ++y) {
      const T* row = image_.PlaneRow(y, p);
      std::uint64_t* cells = plane + static_cast<std::size_t>(y / kCell) * cellColumns_;
      for (std::int32_t c = 0; c < cellColumns_; ++c) {
        std::uint64_t sum = 0;
        for (std::int32_t x = c * kCell; x < (c + 1) * kCell; ++x) sum += row[x];
        cells[c] += sum;
      }
    }
  }
}

// Rounds x and y down to a cell, so the sum is exact for multiples of kCell. The block must lie
// within the cell grid.
template <typename T>
std::uint64_t ScreenDetector<T>::CellSum(std::int32_t x, std::int32_t y, std::int32_t cells,
                                         std::int32_t plane) const {
  const std::uint64_t* sums =
      cellSums_.data() + static_cast<std::size_t>(plane) * cellColumns_ * cellRows_;
  std::uint64_t sum = 0;
  for (std::int32_t r = y / kCell; r < y / kCell + cells; ++r) {
    for (std::int32_t c = x / kCell; c < x / kCell + cells; ++c) {
      sum += sums[static_cast<std::size_t>(r) * cellColumns_ + c];
    }
  }
  return sum;
}

// Mean brightness of the other planes, divided by 1.3: shares of 0.3 and 0.5 give 0.8 / 2 / 1.3 =
// 0.31. A one-plane image gets 0, and the max keeps its divisor from being zero.
template <typename T>
double ScreenDetector<T>::CrossPlaneLevel(std::int32_t x, std::int32_t y,
                                          std::int32_t plane) const {
  const double full = static_cast<double>(kWindow) * kWindow * maxSample_;
  double level = 0.0;
  for (std::int32_t q = 0; q < image_.Planes(); ++q) {
    if (q != plane) level += static_cast<double>(CellSum(x, y, kWindow / kCell, q)) / full;
  }
  return level / std::max(image_.Planes() - 1, 1) / 1.3;
}

template <typename T>
void ScreenDetector<T>::RateWindow(std::int32_t x, std::int32_t y, std::int32_t plane,
                                   BlockStat* lower, BlockStat* upper) {
  const double full = static_cast<double>(kWindow) * kWindow * maxSample_;
  const double subFull = static_cast<double>(kSubWindow) * kSubWindow * maxSample_;
  const auto sum = static_cast<double>(CellSum(x, y, kWindow / kCell, plane));
  *lower = {0.0, 0.0, 0.0, x, y};
  *upper = {0.0, 0.0, 0.0, x, y};
  // Sub-windows at offsets below `limit`, a fifth of the step apart: 64 of them, counted
  // against 81.
  const auto uniformity = [&](std::int32_t limit) {
    std::int32_t count = 0;
    for (std::int32_t oy = 0; oy < limit; oy += kCell) {
      for (std::int32_t ox = 0; ox < limit; ox += kCell) {
        const auto s = static_cast<double>(CellSum(x + ox, y + oy, kSubWindow / kCell, plane));
        if (InBand(s, kSubBand, subFull)) ++count;
      }
    }
    return count / 81.0;
  };
  // The bands overlap from 0.3 to 0.4 and the lower one is tested first: a window at 0.35 counts
  // as lower, which leaves the upper band the shares above 0.4 up to 0.5. A window outside both
  // keeps zeros and its position.
  if (InBand(sum, kLowerBand, full)) {
    lower->level = CrossPlaneLevel(x, y, plane);
    lower->uniformity = uniformity(kWindow - kSubWindow);
  } else if (InBand(sum, kUpperBand, full)) {
    upper->level = CrossPlaneLevel(x, y, plane);
    upper->uniformity = uniformity(kWindow - kSubWindow - 1);
  }
}

template <typename T>
void ScreenDetector<T>::SurveyWindows() {
  const std::int32_t width = image_.Width();
  const std::int32_t height = image_.Height();
  const std::int32_t planes = image_.Planes();
  // An upper bound on the windows the loops visit; table rows left over stay zero.
  const std::int32_t rows = (static_cast<std::uint32_t>(width) / kStep + 1) *
                            (static_cast<std::uint32_t>(height) / kStep + 1);
  lowerTable_.Allocate(rows, planes);
  upperTable_.Allocate(rows, planes);
  MakeCellSums();
  for (std::int32_t p = 0; p < planes; ++p) {
    std::int32_t n = 0;
    for (std::int32_t y = 0; y < height - kWindow; y += kStep) {
      (void)Report(p + 4, 8);
      // An image no larger than kWindow in one direction gets no windows, and its tables stay
      // zero.
      for (std::int32_t x = 0; x < width - kWindow; x += kStep) {
        RateWindow(x, y, p, &lowerTable_.At(n, p), &upperTable_.At(n, p));
        ++n;
      }
    }
  }
  PickBestWindows();
}

// Runs once per survey and before ChooseCategory: it replaces level and uniformity by their cube
// roots in place and fills in the score BestInColumn reads. The root lifts small values: 0.125 and
// 0.512 become 0.5 and 0.8, a score of 1.3.
template <typename T>
void ScreenDetector<T>::PickBestWindows() {
  const std::int32_t planes = image_.Planes();
  lowerPos_.assign(static_cast<std::size_t>(planes), {});
  upperPos_.assign(static_cast<std::size_t>(planes), {});
  const auto pick = [&](BlockStatTable& table, std::vector<WindowPosition>& positions) {
    for (std::int32_t p = 0; p < planes; ++p) {
      double best = 0.0;
      for (std::int32_t row = 0; row < table.Rows(); ++row) {
        BlockStat& entry = table.At(row, p);
        entry.level = std::pow(entry.level, 1.0 / 3.0);
        entry.uniformity = std::pow(entry.uniformity, 1.0 / 3.0);
        entry.score = entry.level + entry.uniformity;
        if (entry.score > best) {
          best = entry.score;
          positions[p] = {entry.x, entry.y};
        }
      }
    }
  };
  pick(lowerTable_, lowerPos_);
  pick(upperTable_, upperPos_);
  const auto extract = [&](ImageBuffer<T>& windows, const std::vector<WindowPosition>& positions) {
    // AutomaticScreenDetect does not catch this, so a failed allocation reaches its caller as an
    // exception.
    if (!windows.Allocate(kWindow, kWindow, planes)) throw std::bad_alloc();
    for (std::int32_t p = 0; p < planes; ++p) {
      windows.CopyWindowPlane(image_, positions[p].y, positions[p].x, p, p);
    }
  };
  extract(lowerWindows_, lowerPos_);
  extract(upperWindows_, upperPos_);
}

// Entropy with the natural logarithm, from a histogram with one bin per sample value: a window
// split evenly between two values gives 0.69. Empty bins are skipped, as the logarithm of 0 is not
// finite.
template <typename T>
double ScreenDetector<T>::WindowEntropy(const NumericMatrix<T>& window) const {
  std::vector<double> bins(std::size_t{1} << bits_, 0.0);
  const std::int64_t count = static_cast<std::int64_t>(window.Rows()) * window.Columns();
  if (count == 0) return 0.0;
  for (std::int64_t k = 0; k < count; ++k) bins[window.Data()[k]] += 1.0;
  double entropy = 0.0;
  for (double& bin : bins) {
    bin /= static_cast<double>(count);
    if (bin > 0.0) entropy -= bin * std::log(bin);
  }
  return entropy;
}

// Standard deviation over the whole count, not count - 1: samples half at 100 and half at 120 give
// 10.
template <typename T>
double ScreenDetector<T>::WindowDeviation(const NumericMatrix<T>& window) {
  const std::int64_t count = static_cast<std::int64_t>(window.Rows()) * window.Columns();
  if (count == 0) return 0.0;
  const double mean = window.Sum() / static_cast<double>(count);
  double squares = 0.0;
  for (std::int64_t k = 0; k < count; ++k) {
    const double d = static_cast<double>(window.Data()[k]) - mean;
    squares += d * d;
  }
  return std::sqrt(squares / static_cast<double>(count));
}

template <typename T>
void ScreenDetector<T>::ChooseCategory() {
  const auto winner = [&](BlockStatTable& table) {
    std::int32_t plane = 0;
    double best = 0.0;
    WindowPosition position;
    for (std::int32_t p = 0; p < image_.Planes(); ++p) {
      const double score = table.BestInColumn(p);
      // A tie goes to the later plane, and position is set even when the scores are zero.
      if (score >= best) {
        best = score;
        plane = p;
        position = {table.BestX(), table.BestY()};
      }
    }
    return image_.WindowMatrix(position.y, position.y + kWindow - 1, position.x,
                               position.x + kWindow - 1, plane);
  };
  const NumericMatrix<T> upper = winner(upperTable_);
  const NumericMatrix<T> lower = winner(lowerTable_);
  // The lower band must lead in both measures by more than 1.25 times: against an upper entropy of
  // 4 it needs more than 5. Otherwise the upper band is taken.
  const bool lowerWins = 0.8 * WindowEntropy(lower) > WindowEntropy(upper) &&
                         0.8 * WindowDeviation(lower) > WindowDeviation(upper);
  chosenBand_ = lowerWins ? 1 : 0;
}

template <typename T>
double ScreenDetector<T>::FrequencyOfSpectrum(NumericMatrix<T>& spectrum) const {
  const std::int32_t h = spectrum.Rows();
  const std::int32_t w = spectrum.Columns();
  // Cleared first so that this corner does not win the peak search.
  spectrum.At(h - 1, 0) = 0;
  std::int32_t r = 0;
  std::int32_t c = 0;
  spectrum.FindPeak(h / 2, h, 0, w / 2, &r, &c);
  // A peak near the corner or in column 0 is passed over by a second search that leaves out the
  // first 10 columns.
  if ((r > h - 10 && c < 10) || c == 0) spectrum.FindPeak(h / 2 + 10, h, 10, w / 2, &r, &c);
  const double distance =
      std::sqrt(static_cast<double>(h - r) * (h - r) + static_cast<double>(c) * c);
  const double value = distance / planeFactor_ / 100.0;
  // A peak 30 rows up and 40 columns across is 50 away, or 0.2 with planeFactor_ 2.5. At 800 the
  // upper limits accept that, while the lower ones end at 0.15 and turn it into 1.0. A resolution
  // without an entry is not checked.
  for (const PlausibleRange& range : kPlausible) {
    if (range.dpi != resolution_) continue;
    const double(&limits)[2] = chosenBand_ == 1 ? range.lower : range.upper;
    return value < limits[0] || value > limits[1] ? 1.0 : value;
  }
  return value;
}

template <typename T>
void ScreenDetector<T>::MeasureFrequency() {
  const ImageBuffer<T>& windows = chosenBand_ == 1 ? lowerWindows_ : upperWindows_;
  DoubleVector values(windows.Planes());
  Dft2D dft(sizeof(T) == 1 ? 256 : 65536);
  for (std::int32_t p = 0; p < windows.Planes(); ++p) {
    NumericMatrix<T> spectrum = dft.MagnitudeImage(windows.PlaneMatrix(p));
    values[p] = FrequencyOfSpectrum(spectrum);
  }
  // An implausible plane holds 1.0, so the minimum lets a plausible one win: 1.0, 0.2 and 0.28
  // give 0.2.
  result_ = values.Count() > 0 ? values.Min() : 1.0;
}

template <typename T>
void ScreenDetector<T>::AutomaticScreenDetect() {
  // Set first, so that an image without data or planes leaves 1.0 as the result.
  result_ = 1.0;
  if (!image_.HasData() || image_.Planes() < 1) return;
  SurveyWindows();
  ChooseCategory();
  (void)Report(90, 100);
  MeasureFrequency();
  (void)Report(97, 100);
}

template class ScreenDetector<std::uint8_t>;
template class ScreenDetector<std::uint16_t>;

}  // namespace vq
