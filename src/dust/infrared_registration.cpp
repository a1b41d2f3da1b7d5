/*
 * Measures how far an infrared band is shifted against the visible one, and turns such offsets
 * between stored and image orientation. RegisterInfraredBlocks scores a grid of blocks and feeds
 * the best few to a BlockCorrelator, which sums products for each shift and picks the best match.
 * The correlator keeps state between calls, so order matters: SetSearch and LoadBlocks before
 * Begin, then LoadBlocks and Accumulate per block, Finish last. An error it records stays set and
 * ends the measurement as not found.
 */
#include "dust/infrared_registration.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <utility>

#include "core/short_rect.h"

namespace vq {
namespace {

int SampleAt(const RegistrationBand& b, int row, int column, int plane) {
  const std::ptrdiff_t stride = b.pixelStride != 0 ? b.pixelStride : b.bytesPerSample;
  const std::uint8_t* at = b.data + row * b.rowBytes +
                           static_cast<std::ptrdiff_t>(column) * stride + plane * b.planeOffset;
  if (b.bytesPerSample == 1) return *at;
  std::uint16_t value = 0;
  std::memcpy(&value, at, sizeof value);
  return value;
}

int PixelAt(const RegistrationBand& b, int row, int column) {
  if (!b.threePlanes) return SampleAt(b, row, column, 0);
  return (SampleAt(b, row, column, 0) + SampleAt(b, row, column, 1) + SampleAt(b, row, column, 2)) /
         3;
}

}  // namespace

// Mirrors first, then exchanges: (3, 5) with mirrorX and exchangeAxes becomes (-3, 5), then (5,
// -3). The not-found value gets no special case and 32767 would mirror to -32767, so test for it
// beforehand.
InfraredOffset ToImageOrientation(InfraredOffset stored, OffsetOrientation o) {
  InfraredOffset v{o.mirrorX ? ClampToInt16(-stored.x) : stored.x,
                   o.mirrorY ? ClampToInt16(-stored.y) : stored.y};
  if (o.exchangeAxes) std::swap(v.x, v.y);
  return v;
}

// Takes the steps in reverse order: (5, -3) becomes (-3, 5), then (3, 5). Mirroring first would
// negate the wrong component and give (-3, -5).
InfraredOffset ToSourceOrientation(InfraredOffset oriented, OffsetOrientation o) {
  InfraredOffset v = oriented;
  if (o.exchangeAxes) std::swap(v.x, v.y);
  if (o.mirrorX) v.x = ClampToInt16(-v.x);
  if (o.mirrorY) v.y = ClampToInt16(-v.y);
  return v;
}

// Picks one half-width per axis and returns a symmetric window. Code 8 with model 501 gives 15
// along x and 25 along y, which `swapped` exchanges; an unlisted code keeps 0 and 15.
InfraredSearchWindow InfraredSearchRange(int deviceCode, int model, bool swapped) {
  int x = 0;
  int y = 15;
  switch (deviceCode) {
    case 8:
      x = model == 501 || model == 600 || model == 4490 ? 15 : 10;
      y = model == 501 || model == 600 || model == 4490 ? 25 : 20;
      break;
    case 70:
      x = 10;
      y = 20;
      break;
    case 68:
      x = 5;
      y = model == 3006 || model == 3009 ? 40 : 15;
      break;
    case 26:
      x = y = 0;
      break;
    default:
      break;
  }
  if (swapped) std::swap(x, y);
  return {ClampToInt16(-x), ClampToInt16(x), ClampToInt16(-y), ClampToInt16(y)};
}

void BlockCorrelator::SetSearch(double xStart, double xEnd, double xStep, double yStart,
                                double yEnd, double yStep) {
  const auto axis = [](double start, double end, double step) {
    Axis a{start, end, step > 0 ? step : 1, 1};
    // The 1.5 counts both ends and rounds to the nearest: -10 to 10 in steps of 1 gives 21.5, cut
    // to 21 positions.
    a.positions = std::max(1, static_cast<int>((end - start) / a.step + 1.5));
    return a;
  };
  x_ = axis(xStart, xEnd, xStep);
  y_ = axis(yStart, yEnd, yStep);
}

bool BlockCorrelator::Begin() {
  // Keeps only reference pixels whose partner lies inside the block at every shift, so Accumulate
  // needs no bounds checks. With 150 rows and a search of -15 to 15, rows 15 to 134 remain and
  // their partners span 0 to 149.
  firstRow_ = std::max(0, static_cast<int>(-y_.start));
  endRow_ = std::min(rows_, rows_ - static_cast<int>(y_.end));
  firstColumn_ = std::max(0, static_cast<int>(-x_.start));
  endColumn_ = std::min(columns_, columns_ - static_cast<int>(x_.end));
  if (!(firstRow_ < endRow_ && firstColumn_ < endColumn_)) {
    error_ = -800;
    return false;
  }
  try {
    const std::size_t cells = static_cast<std::size_t>(x_.positions) * y_.positions;
    products_.assign(cells, 0.0);
    referenceSquares_.assign(cells, 0.0);
    movingSquares_.assign(cells, 0.0);
  } catch (const std::bad_alloc&) {
    error_ = -900;
    return false;
  }
  return true;
}

// Checks no bounds, so the caller keeps the block inside both bands. When memory runs out, the
// error set here makes Accumulate refuse.
void BlockCorrelator::LoadBlocks(const RegistrationBand& reference, const RegistrationBand& moving,
                                 int row, int column, int rows, int columns, bool negative) {
  try {
    const std::size_t cells = static_cast<std::size_t>(rows) * columns;
    reference_.resize(cells);
    moving_.resize(cells);
  } catch (const std::bad_alloc&) {
    error_ = -900;
    return;
  }
  rows_ = rows;
  columns_ = columns;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      int v = PixelAt(reference, row + r, column + c);
      if (negative) v = range_ - 1 - v;
      const std::size_t i = static_cast<std::size_t>(r) * columns + c;
      reference_[i] = static_cast<std::uint16_t>(v);
      moving_[i] = static_cast<std::uint16_t>(PixelAt(moving, row + r, column + c));
    }
  }
}

// Works in cells of 10 by 10 pixels. p adds up each cell's mean reference brightness times the
// variance of its moving samples, and q is the mean brightness of the whole inner area. A dark
// block, or one with flat infrared, therefore gets a low p * q.
void BlockCorrelator::BlockScore(int xMargin, int yMargin, double* p, double* q) const {
  constexpr int kCell = 10;
  const double range = range_;
  // A tenth of the top value, 25 for 8 bits and 6553 for 16; moving samples under darker reference
  // pixels stay out of the variance.
  const int bright = static_cast<int>((range_ - 1) * 0.1);
  const int endRow = rows_ - yMargin - 1;  // rows yMargin .. rows - yMargin - 2
  const int endColumn = columns_ - xMargin - 1;
  *p = 0.0;
  double sum = 0.0;
  for (int r0 = yMargin; r0 < endRow; r0 += kCell) {
    for (int c0 = xMargin; c0 < endColumn; c0 += kCell) {
      double all = 0.0, sv = 0.0, su = 0.0, suu = 0.0;
      int k = 0;
      for (int r = r0; r < std::min(r0 + kCell, endRow); ++r) {
        for (int c = c0; c < std::min(c0 + kCell, endColumn); ++c) {
          const std::size_t i = static_cast<std::size_t>(r) * columns_ + c;
          const double v = reference_[i];
          all += 1.0;
          sv += v;
          if (reference_[i] >= bright) {
            ++k;
            su += moving_[i];
            suu += static_cast<double>(moving_[i]) * moving_[i];
          }
        }
      }
      if (k > 0) {
        const double mean = su / k;
        *p += (sv / (all * range)) * ((suu / k - mean * mean) / range);
      }
      sum += sv;
    }
  }
  const double inner = static_cast<double>(rows_ - 2 * yMargin - 1) * (columns_ - 2 * xMargin - 1);
  *q = inner > 0 ? sum / (inner * range) : 0.0;
}

// Adds to the sums of earlier blocks, so each block must have the size Begin worked with. The cell
// order, x outer and y inner, is the one Finish reads.
bool BlockCorrelator::Accumulate() {
  if (error_ != 0 || products_.empty()) return false;
  for (int i = 0; i < x_.positions; ++i) {
    const int dx = static_cast<int>(x_.start + i * x_.step);
    for (int j = 0; j < y_.positions; ++j) {
      const int dy = static_cast<int>(y_.start + j * y_.step);
      double uv = 0.0, vv = 0.0, uu = 0.0;
      for (int r = firstRow_; r < endRow_; ++r) {
        const std::uint16_t* ref = reference_.data() + static_cast<std::size_t>(r) * columns_;
        const std::uint16_t* mov =
            moving_.data() + static_cast<std::ptrdiff_t>(r + dy) * columns_ + dx;
        for (int c = firstColumn_; c < endColumn_; ++c) {
          // Widened before multiplying: 65535 squared is 4294836225, more than the 32-bit int that
          // 16-bit operands are promoted to can hold.
          const std::uint64_t v = ref[c];
          const std::uint64_t u = mov[c];
          uv += static_cast<double>(u * v);
          vv += static_cast<double>(v * v);
          uu += static_cast<double>(u * u);
        }
      }
      const std::size_t cell = static_cast<std::size_t>(i) * y_.positions + j;
      products_[cell] += uv;
      referenceSquares_[cell] += vv;
      movingSquares_[cell] += uu;
    }
  }
  return true;
}

bool BlockCorrelator::Finish() {
  bool found = false;
  double best = 0.0;
  for (int i = 0; i < x_.positions; ++i) {
    for (int j = 0; j < y_.positions; ++j) {
      const std::size_t cell = static_cast<std::size_t>(i) * y_.positions + j;
      if (referenceSquares_.empty() || referenceSquares_[cell] == 0.0 ||
          movingSquares_[cell] == 0.0) {
        continue;
      }
      // Runs from about 1, when one block is a multiple of the other, up to 2, so the least wins.
      // The strict comparison keeps the first of equal positions, the one with the lowest x, then
      // the lowest y.
      const double c = 2.0 - products_[cell] * products_[cell] /
                                 (referenceSquares_[cell] * movingSquares_[cell]);
      if (!found || c < best) {
        found = true;
        best = c;
        bestX_ = static_cast<int>(x_.start + i * x_.step);
        bestY_ = static_cast<int>(y_.start + j * y_.step);
      }
    }
  }
  return found;
}

int RegistrationBlockRows(int rows) { return std::min(rows, 150); }
int RegistrationBlockColumns(int width) { return std::min(width, 150); }

InfraredOffset RegisterInfraredBlocks(const RegistrationJob& job) {
  constexpr InfraredOffset kNotFound{kInfraredOffsetNotFound, kInfraredOffsetNotFound};
  if (job.visible.data == nullptr || job.infrared.data == nullptr || job.width <= 0 ||
      job.rows <= 0 || job.visible.bytesPerSample != job.infrared.bytesPerSample) {
    return kNotFound;
  }
  const InfraredSearchWindow& w = job.window;
  const int h = job.rows;
  const int bh = RegistrationBlockRows(h);
  const int bw = RegistrationBlockColumns(job.width);
  const int ax = std::max<int>(w.xMax, -w.xMin);
  const int ay = std::max<int>(w.yMax, -w.yMin);
  // Neighbouring blocks overlap by the search margins. With bh = 150 and ay = 15 the row step is
  // 120, or 0.8 * 150 - 30 = 90 at resolutions up to 600. The floor of 1 keeps the loops
  // advancing.
  int sy = job.outputResolution <= 600 ? static_cast<int>(0.8 * bh - 2 * ay) : bh - 2 * ay;
  sy = std::max(sy, 1);
  const int sx = std::max(bw - 2 * ax, 1);
  // Leaves out a tenth at each edge. A band of 150 rows gives my = 15 and bh = 150, so 15 <= -15
  // fails, no block is scored and the result is not found.
  const int mx = static_cast<int>(0.1 * job.width);
  const int my = static_cast<int>(0.1 * h);
  BlockCorrelator correlator(job.visible.bytesPerSample == 1 ? 256 : 65'536);

  // The blocks by score: a later block of an equal score takes the earlier one's place.
  std::map<double, std::pair<int, int>> scored;
  for (int r = my; r <= h - my - bh; r += sy) {
    for (int c = mx + ax; c <= job.width - mx - bw; c += sx) {
      correlator.LoadBlocks(job.visible, job.infrared, r, c, bh, bw, job.negative);
      double p = 0.0, q = 0.0;
      correlator.BlockScore(ax, ay, &p, &q);
      scored[p * q] = {r, c};
    }
  }
  correlator.SetSearch(w.xMin, w.xMax, 1, w.yMin, w.yMax, 1);
  int used = 0;
  bool measured = false;
  if (!scored.empty()) {
    const auto& [firstRow, firstColumn] = scored.rbegin()->second;
    correlator.LoadBlocks(job.visible, job.infrared, firstRow, firstColumn, bh, bw, job.negative);
  }
  // Begin zeroes the sums, so it runs once, ahead of the up to four best-scored blocks that share
  // them.
  if (!scored.empty() && correlator.Begin()) {
    for (auto it = scored.rbegin(); it != scored.rend() && used < 4; ++it, ++used) {
      correlator.LoadBlocks(job.visible, job.infrared, it->second.first, it->second.second, bh, bw,
                            job.negative);
      if (!correlator.Accumulate()) break;
    }
    measured = correlator.Finish();
  }
  const int x = correlator.BestX();
  const int y = correlator.BestY();
  // A best position on the window's border may only be the nearest one to a match outside it, so
  // it is refused.
  if (!measured || correlator.Error() != 0 || x == w.xMin || x == w.xMax || y == w.yMin ||
      y == w.yMax) {
    return kNotFound;
  }
  // The best shift tells where the infrared detail lies. Detail 3 columns to the right gives x =
  // 3, and the returned -3 moves it back onto the visible image.
  return {ClampToInt16(-x), ClampToInt16(-y)};
}

}  // namespace vq
