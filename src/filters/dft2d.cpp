/*
 * Builds a log-magnitude spectrum by transforming the rows of a window and then its columns, one
 * line at a time. MagnitudeImage runs both passes through Transform1D, which takes its sines and
 * cosines from tables that PrepareTable fills. The tables stay in the object between calls and
 * follow the last line length used, so one object cannot serve two threads at once.
 */
#include "filters/dft2d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vq {

void Dft2D::PrepareTable(std::int32_t n) {
  // The table's size doubles as its key: a window that is not square refills it once for the rows
  // and once for the columns.
  if (static_cast<std::int32_t>(cosines_.size()) == n) return;
  cosines_.resize(static_cast<std::size_t>(n));
  sines_.resize(static_cast<std::size_t>(n));
  for (std::int32_t j = 0; j < n; ++j) {
    const double angle = 2.0 * std::numbers::pi * j / n;
    cosines_[j] = std::cos(angle);
    sines_[j] = std::sin(angle);
  }
}

void Dft2D::Transform1D(std::span<double> re, std::span<double> im, std::span<double> work) {
  const auto n = static_cast<std::int32_t>(re.size());
  // A refused line is left untransformed and nothing is reported, so callers must size the spans
  // correctly.
  if (n == 0 || im.size() < re.size() || work.size() < 2 * re.size()) return;
  PrepareTable(n);
  // Results gather in the work buffer because every bin reads the whole input line.
  double* outRe = work.data();
  double* outIm = work.data() + n;
  const double* inRe = re.data();
  const double* inIm = im.data();
  const double* cosines = cosines_.data();
  const double* sines = sines_.data();
  const double sign = direction_ == 1 ? -1.0 : 1.0;  // e^(-i direction 2 pi phase / n)
  for (std::int32_t k = 0; k < n; ++k) {
    double sumRe = 0.0;
    double sumIm = 0.0;
    std::int32_t phase = 0;  // k x m modulo n
    for (std::int32_t m = 0; m < n; ++m) {
      const double c = cosines[phase];
      const double s = sign * sines[phase];
      sumRe += inRe[m] * c - inIm[m] * s;
      sumIm += inRe[m] * s + inIm[m] * c;
      phase += k;
      // Both terms are below n, so one subtraction wraps the index: with n = 200 and k = 150 it
      // runs 0, 150, 100, 50, 0.
      if (phase >= n) phase -= n;
    }
    outRe[k] = sumRe;
    outIm[k] = sumIm;
  }
  const double divisor = direction_ == 1 ? n : 1.0;
  for (std::int32_t k = 0; k < n; ++k) {
    re[k] = outRe[k] / divisor;
    im[k] = outIm[k] / divisor;
  }
}

template <typename T>
NumericMatrix<T> Dft2D::MagnitudeImage(const NumericMatrix<T>& window) {
  const std::int32_t rows = window.Rows();
  const std::int32_t columns = window.Columns();
  const double half = sampleRange_ / 2.0;
  std::vector<double> re(static_cast<std::size_t>(rows) * columns);
  std::vector<double> im(re.size());
  for (std::int32_t i = 0; i < rows; ++i) {
    for (std::int32_t j = 0; j < columns; ++j) {
      const double v = static_cast<double>(window.At(i, j)) - half;
      re[static_cast<std::size_t>(i) * columns + j] = v;
      im[static_cast<std::size_t>(i) * columns + j] = v;
    }
  }
  std::vector<double> work(2 * static_cast<std::size_t>(std::max(rows, columns)));
  for (std::int32_t i = 0; i < rows; ++i) {
    const std::size_t start = static_cast<std::size_t>(i) * columns;
    Transform1D(std::span(re).subspan(start, columns), std::span(im).subspan(start, columns), work);
  }
  std::vector<double> lineRe(static_cast<std::size_t>(rows));
  std::vector<double> lineIm(lineRe.size());
  for (std::int32_t j = 0; j < columns; ++j) {
    for (std::int32_t i = 0; i < rows; ++i) {
      lineRe[i] = re[static_cast<std::size_t>(i) * columns + j];
      lineIm[i] = im[static_cast<std::size_t>(i) * columns + j];
    }
    Transform1D(lineRe, lineIm, work);
    for (std::int32_t i = 0; i < rows; ++i) {
      re[static_cast<std::size_t>(i) * columns + j] = lineRe[i];
      im[static_cast<std::size_t>(i) * columns + j] = lineIm[i];
    }
  }
  NumericMatrix<T> spectrum;
  spectrum.Allocate(rows, columns);
  const double n = std::max(rows, columns);
  // This equals n / 4, with n the longer side: 200 gives 50, so values reach 255 at ln |z| = 2.1.
  const double scale = 4.0 * std::pow(2.0, std::log(n) / std::log(2.0) - 4.0);
  // Magnitudes are taken on the 8-bit scale: at 16 bits every bin near a peak would
  // otherwise clip at 255 and the peak could not be found.
  const double toEightBit = 256.0 / sampleRange_;
  for (std::size_t k = 0; k < re.size(); ++k) {
    const double magnitude = std::hypot(re[k], im[k]) * toEightBit;
    // The logarithm of 0 is not finite, so such a bin keeps what Allocate put there.
    if (magnitude == 0.0) continue;
    const double value = std::clamp(scale * (std::log(magnitude) + 3.0), 0.0, 255.0);
    spectrum.Data()[k] = static_cast<T>(value);
  }
  return spectrum;
}

template ByteMatrix Dft2D::MagnitudeImage(const ByteMatrix&);
template ShortMatrix Dft2D::MagnitudeImage(const ShortMatrix&);

}  // namespace vq
