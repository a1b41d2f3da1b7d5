/*
 * Turns bands of source lines into output lines and keeps the unfinished remainder between calls.
 * Setup picks the tables and sizes the held-line buffer. ResampleBand then runs the 8- or 16-bit
 * form of Band, which brings new lines to the output width, appends them to the held lines, asks
 * LinesReady how many output lines these allow, makes them with VerticalPass and moves what is
 * still needed to the front. The caller keeps `first` and `dropped` itself, so both must advance
 * in step with the lines returned and the lines let go.
 */
#include "pipeline/line_resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/fixed_point.h"

namespace vq {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::uint32_t kUnit = 65536;  // 1.0 in 16.16
// In the linear mode an output up to this many columns narrower than the source is made by cutting
// the right edge instead of resampling. Setup uses 0 instead for a preview run.
constexpr std::int32_t kCropTolerance = 8;

template <typename T>
constexpr double MaximumOf() {
  return sizeof(T) == 1 ? 255.0 : 65535.0;
}

// Clamping comes before the half is added, so the largest value, 65535.5, still truncates to 65535
// and cannot wrap. Weighted sums need the clamp because sinc and cubic weights can be negative and
// push a sum outside the sample range.
template <typename T>
T ClampRound(double v) {
  return static_cast<T>(std::clamp(v, 0.0, MaximumOf<T>()) + 0.5);
}

// The clamp keeps the weight within 0..kUnit; Blend subtracts it from kUnit in unsigned
// arithmetic, which would wrap for anything larger.
std::uint32_t FixedWeight(double fraction) {
  return static_cast<std::uint32_t>(std::clamp(AddHalfAndTruncate(fraction * kUnit), 0, 65536));
}

// `weight` is the share of `a`, and `b` gets the rest. The result is truncated, not rounded: 49152
// with 100 and 200 gives 8192000 >> 16 = 125, while an even mix of 100 and 101 gives 100. A weight
// of kUnit returns `a` exactly.
template <typename T>
T Blend(std::uint32_t weight, T a, T b) {
  const std::uint64_t sum =
      static_cast<std::uint64_t>(weight) * a + static_cast<std::uint64_t>(kUnit - weight) * b;
  return static_cast<T>(sum >> 16);
}

// Only sets bits, so the line must have been cleared before. Pixel 10 lands in byte 1 with mask
// 0x20.
void SetBit(std::span<std::uint8_t> line, std::int32_t x) {
  line[static_cast<std::size_t>(x >> 3)] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
}

// The largest source line that a weight row reaches with a non-zero weight; -1 when none.
std::int32_t LastTap(std::span<const std::int32_t> indices, std::span<const double> weights) {
  std::int32_t g = -1;
  for (std::size_t t = 0; t < weights.size(); ++t) {
    // Taps without weight do not count, so no line is waited for that adds nothing. A cubic row
    // exactly on source line k has the weights 0, 1, 0, 0 and so ends at k, not at k + 2.
    if (weights[t] != 0.0) {
      g = std::max(g, indices[t]);
    }
  }
  return g;
}

// Rows a worker takes at least, so that a range holds some thirty thousand samples of work.
std::int32_t MinimumRows(std::size_t samplesPerRow) {
  constexpr std::size_t kSamplesPerRange = 32768;
  // A row of 7500 samples gives ranges of at least 4 rows. Rows above 32768 samples still give 1,
  // and very short rows stop at 64; the inner maximum avoids a division by zero.
  return static_cast<std::int32_t>(
      std::clamp<std::size_t>(kSamplesPerRange / std::max<std::size_t>(samplesPerRow, 1), 1, 64));
}

}  // namespace

int PlanesOf(SampleFormat format) {
  return format == SampleFormat::Rgb16 || format == SampleFormat::Rgb8 ? 3 : 1;
}

int SampleBytesOf(SampleFormat format) {
  return format == SampleFormat::Rgb16 || format == SampleFormat::Grey16 ? 2 : 1;
}

std::size_t OutputLineBytes(SampleFormat format, std::int32_t outputWidth) {
  const auto width = static_cast<std::size_t>(std::max(outputWidth, 0));
  // Bilevel is packed only on output: its source and held lines use one byte per pixel. Ten pixels
  // take 2 bytes here.
  if (format == SampleFormat::Bilevel) {
    return (width + 7) / 8;
  }
  return width * static_cast<std::size_t>(PlanesOf(format) * SampleBytesOf(format));
}

std::optional<ResampleWeightTable> MakeWeightGrid(std::int32_t sourceCount,
                                                  std::int32_t outputCount) {
  if (sourceCount < 1 || outputCount < 1) {
    return std::nullopt;
  }
  ResampleWeightTable t;
  t.sourceCount = sourceCount;
  // The grid runs end to end: the first output position falls on the first source position and the
  // last on the last. 9 source and 5 output positions give a step of 2, hence a sinc with support
  // 4 and 8 taps; 5 source and 9 output positions give a step of 0.5 and the 4-tap cubic.
  t.outputCount = outputCount;
  // A single output position sits on the first source position.
  t.step = outputCount > 1 ? (sourceCount - 1.0) / (outputCount - 1.0) : 0.0;
  t.kind = t.step > 1.0 ? ResampleKernel::Sinc : ResampleKernel::Cubic;
  t.support = t.kind == ResampleKernel::Sinc ? 2.0 * t.step : 2.0;
  t.taps = TruncateToInt32(2.0 * t.support);
  return t;
}

void FillWeightRow(const ResampleWeightTable& t, std::int32_t j, std::span<std::int32_t> indices,
                   std::span<double> weights) {
  // Taps beyond either end read the edge position instead and keep their weight, so several taps
  // of one row can share an index.
  const auto clampIndex = [&](std::int64_t q) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(q, 0, t.sourceCount - 1));
  };
  const double p = j * t.step;
  if (t.kind == ResampleKernel::Sinc) {
    double sum = 0.0;
    // The window is placed by its right end, the last whole position not beyond p + support. With
    // a step of 2, row 1 has p = 2 and support 4, so base is 6 - 8 + 1 = -1 and the taps run from
    // -1 to 6.
    const std::int64_t base = static_cast<std::int64_t>(p + t.support) - t.taps + 1;
    for (std::int32_t k = 0; k < t.taps; ++k) {
      const std::int64_t q = base + k;
      const double d = std::fabs(static_cast<double>(q) - p);
      double w = 0.0;
      if (d < t.support) {
        const double b = d * kPi / t.step;
        // At the centre the quotient would be 0 / 0, so distances next to zero take the limit 1
        // directly.
        w = b <= 0.0031415926535 ? 1.0 : std::sin(b) / b;
      }
      indices[static_cast<std::size_t>(k)] = clampIndex(q);
      weights[static_cast<std::size_t>(k)] = w;
      sum += w;
    }
    // Cutting the sinc off at its support leaves a sum that varies from row to row; dividing by it
    // keeps a flat area at its own level.
    if (sum != 0.0) {
      for (std::int32_t k = 0; k < t.taps; ++k) {
        weights[static_cast<std::size_t>(k)] /= sum;
      }
    }
    return;
  }
  const auto k = static_cast<std::int64_t>(p);
  const double f = p - static_cast<double>(k);
  const double f2 = f * f;
  const double f3 = f2 * f;
  // Weights for lines k - 1 to k + 2. The four polynomials add up to 1 for every f, so no division
  // is needed. Halfway between two lines (f = 0.5) they are -0.0625, 0.5625, 0.5625 and -0.0625.
  const double w[4] = {f2 - f3 / 2 - f / 2, 1.5 * f3 - 2.5 * f2 + 1, f / 2 + 2 * f2 - 1.5 * f3,
                       f3 / 2 - f2 / 2};
  for (std::int32_t tap = 0; tap < t.taps; ++tap) {
    indices[static_cast<std::size_t>(tap)] = clampIndex(k - 1 + tap);
    weights[static_cast<std::size_t>(tap)] = tap < 4 ? w[tap] : 0.0;
  }
}

std::optional<ResampleWeightTable> BuildResampleWeights(std::int32_t sourceCount,
                                                        std::int32_t outputCount) {
  std::optional<ResampleWeightTable> t = MakeWeightGrid(sourceCount, outputCount);
  if (!t) {
    return t;
  }
  // Rows lie one after another, `taps` entries each, so row j starts at j * taps; HorizontalPass
  // relies on this layout.
  const auto taps = static_cast<std::size_t>(t->taps);
  const std::uint64_t entries = static_cast<std::uint64_t>(outputCount) * taps;
  try {
    t->indices.assign(static_cast<std::size_t>(entries), 0);
    t->weights.assign(static_cast<std::size_t>(entries), 0.0);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  for (std::int32_t j = 0; j < outputCount; ++j) {
    const std::size_t row = static_cast<std::size_t>(j) * taps;
    FillWeightRow(*t, j, std::span(t->indices).subspan(row, taps),
                  std::span(t->weights).subspan(row, taps));
  }
  return t;
}

// Needs a vertical grid. Lines past the grid's end share its last row, and since a row is never
// negative, a rowLine_ of -1 always forces a fresh fill.
void LineResampler::VerticalRow(std::int32_t line) const {
  const std::int32_t row = std::clamp(line, 0, vertical_->outputCount - 1);
  if (row != rowLine_) {
    FillWeightRow(*vertical_, row, rowIndices_, rowWeights_);
    rowLine_ = row;
  }
}

bool LineResampler::Setup(const ResamplerSetup& s) {
  // Starting from the released state means that a failed Setup leaves capacityLines_ at 0, which
  // ResampleBand refuses. The negated comparison below also turns away a ratio that is not a
  // number.
  Release();
  if (s.sourceWidth < 1 || s.outputWidth < 1 || s.sourceLines < 1 || !(s.ratio > 0.0) ||
      !std::isfinite(s.ratio) || s.maximumNewLines < 1) {
    return false;
  }
  format_ = s.format;
  sourceWidth_ = s.sourceWidth;
  outputWidth_ = s.outputWidth;
  planes_ = PlanesOf(s.format);
  sourceLines_ = s.sourceLines;
  ratio_ = s.ratio;
  weighted_ = s.weighted;
  cropTolerance_ = s.previewRun ? 0 : kCropTolerance;
  linesHeld_ = 0;
  std::int32_t verticalTaps = 2;
  if (weighted_) {
    // The grid's row count is derived from the ratio, and its step then follows from that count.
    // 101 lines at ratio 4 give 25 + 1 = 26 rows and a step of 100 / 25 = 4; 100 lines at ratio
    // 0.5 give 200 rows and a step of 99 / 199, slightly below the ratio. Code that plans by the
    // ratio must therefore also check the taps.
    const double c = s.sourceLines;
    const std::int32_t r = s.ratio < 1.0 ? AddHalfAndTruncate(c / s.ratio)
                                         : AddHalfAndTruncate((c - 1.0) / s.ratio) + 1;
    horizontal_ = BuildResampleWeights(s.sourceWidth, s.outputWidth);
    vertical_ = MakeWeightGrid(s.sourceLines, std::max(r, 1));
    if (!horizontal_ || !vertical_) {
      Release();
      return false;
    }
    verticalTaps = vertical_->taps;
    try {
      rowIndices_.assign(static_cast<std::size_t>(verticalTaps), 0);
      rowWeights_.assign(static_cast<std::size_t>(verticalTaps), 0.0);
    } catch (const std::bad_alloc&) {
      Release();
      return false;
    }
    rowLine_ = -1;
  } else {
    // Unlike the weight grid, the linear step is the plain ratio of the widths. From 6 to 4
    // columns it is 1.5, so column 1 sits at 1.5 and takes half of source column 1 and half of
    // column 2.
    const double step = static_cast<double>(s.sourceWidth) / s.outputWidth;
    columnIndex_.resize(static_cast<std::size_t>(s.outputWidth));
    columnWeight_.resize(static_cast<std::size_t>(s.outputWidth));
    double position = 0.0;
    for (std::int32_t j = 0; j < s.outputWidth; ++j, position += step) {
      // The position is a running sum and may drift by rounding; the minimum keeps the index
      // inside the line. The last source column has no right neighbour and gets the full weight.
      const std::int32_t k = std::min(TruncateToInt32(position), s.sourceWidth - 1);
      columnIndex_[static_cast<std::size_t>(j)] = k;
      columnWeight_[static_cast<std::size_t>(j)] =
          k + 1 < s.sourceWidth ? FixedWeight(k + 1 - position) : kUnit;
    }
  }
  // Room for the largest band plus the lines carried over from the one before. Band rejects a call
  // whose held and new lines together exceed it.
  capacityLines_ = s.maximumNewLines + verticalTaps + 8;
  const std::uint64_t samples = static_cast<std::uint64_t>(capacityLines_) *
                                static_cast<std::uint64_t>(s.outputWidth) *
                                static_cast<std::uint64_t>(planes_);
  try {
    // Only the buffer matching the source's sample size is filled; bilevel input uses the 8-bit
    // one.
    if (SampleBytesOf(format_) == 2) {
      held16_.assign(static_cast<std::size_t>(samples), 0);
    } else {
      held8_.assign(static_cast<std::size_t>(samples), 0);
    }
  } catch (const std::bad_alloc&) {
    Release();
    return false;
  }
  return true;
}

void LineResampler::Release() {
  horizontal_.reset();
  vertical_.reset();
  columnIndex_ = {};
  columnWeight_ = {};
  rowIndices_ = {};
  rowWeights_ = {};
  rowLine_ = -1;
  held8_ = {};
  held16_ = {};
  linesHeld_ = 0;
  // A capacity of 0 marks the object as not set up.
  capacityLines_ = 0;
}

std::size_t LineResampler::BufferBytes() const {
  std::size_t bytes = held8_.capacity() + held16_.capacity() * sizeof(std::uint16_t) +
                      columnIndex_.capacity() * sizeof(std::int32_t) +
                      columnWeight_.capacity() * sizeof(std::uint32_t);
  if (horizontal_) {
    bytes += horizontal_->indices.capacity() * sizeof(std::int32_t) +
             horizontal_->weights.capacity() * sizeof(double);
  }
  // The vertical grid has no arrays of its own, so its only cost is the one cached row.
  bytes += rowIndices_.capacity() * sizeof(std::int32_t) + rowWeights_.capacity() * sizeof(double);
  return bytes;
}

double LineResampler::SourceLinePosition(std::int32_t i, std::int32_t first,
                                         std::int32_t dropped) const {
  double position = (static_cast<double>(i) + first) * ratio_ - dropped;
  if (weighted_ && vertical_ && ratio_ != 1.0) {
    position -= vertical_->support;
  }
  return position < 0.0 ? 0.0 : position;
}

// `u` counts from the first held line. With 4 lines held, u = 10 asks for 7 in the linear mode,
// which makes index 10 the last one held; the weighted mode adds a whole window of taps from u
// instead. The result is negative when more than enough is held.
std::int32_t LineResampler::SourceLinesNeeded(std::int32_t u) const {
  if (!weighted_) {
    return u - linesHeld_ + 1;
  }
  return vertical_ ? u - linesHeld_ + vertical_->taps : u - linesHeld_;
}

std::int32_t LineResampler::TapLinesNeeded(std::int32_t line, std::int32_t dropped) const {
  if (!weighted_ || !vertical_ || ratio_ == 1.0) {
    return 0;
  }
  VerticalRow(line);
  return std::max(LastTap(rowIndices_, rowWeights_) + 1 - dropped - linesHeld_, 0);
}

template <typename T>
void LineResampler::HorizontalPass(std::span<const T> source, std::span<T> target) const {
  const auto s = static_cast<std::size_t>(sourceWidth_);
  const auto b = static_cast<std::size_t>(outputWidth_);
  for (std::size_t plane = 0; plane < static_cast<std::size_t>(planes_); ++plane) {
    const T* in = source.data() + plane * s;
    T* out = target.data() + plane * b;
    // Band repeats this test to choose whether to use workers, so the two must stay the same. The
    // weighted mode never cuts; it copies only when the widths are equal.
    if (s == b || (!weighted_ && b < s && s <= b + static_cast<std::size_t>(cropTolerance_))) {
      std::memcpy(out, in, b * sizeof(T));  // surplus columns at the right are cut
    } else if (weighted_) {
      const auto taps = static_cast<std::size_t>(horizontal_->taps);
      for (std::size_t j = 0; j < b; ++j) {
        const double* w = horizontal_->weights.data() + j * taps;
        const std::int32_t* index = horizontal_->indices.data() + j * taps;
        double sum = 0.0;
        for (std::size_t t = 0; t < taps; ++t) {
          if (w[t] != 0.0) {
            sum += w[t] * in[index[t]];
          }
        }
        out[j] = ClampRound<T>(sum);
      }
    } else {
      for (std::size_t j = 0; j < b; ++j) {
        const auto k = static_cast<std::size_t>(columnIndex_[j]);
        // For the last source column the second operand is that column again, which keeps the read
        // inside the line.
        out[j] = Blend<T>(columnWeight_[j], in[k], in[std::min(k + 1, s - 1)]);
      }
    }
  }
}

std::int32_t LineResampler::LinesReady(std::int32_t heldLines, std::int32_t dropped,
                                       std::int32_t first, std::int32_t maximumLines) const {
  // Counts consecutive lines and stops at the first that cannot be made yet. The output height is
  // not known here, so the caller must keep maximumLines within the lines it still wants.
  std::int32_t ready = 0;
  for (std::int32_t i = 0; i < maximumLines; ++i) {
    const double x = SourceLinePosition(i, first, dropped);
    const std::int32_t l = x < 0.0 ? 0 : TruncateToInt32(x);
    if (l >= heldLines) {
      break;
    }
    if (ratio_ != 1.0 && !weighted_) {
      // Wait for the partner line, except for the crop's last line, which is never waited for.
      if (l + 1 >= heldLines && l + 1 + dropped < sourceLines_ - 1) {
        break;
      }
    } else if (ratio_ != 1.0) {
      // The grid may have a row fewer than the output has lines: keep to its last row.
      VerticalRow(first + i);
      const std::int32_t g = LastTap(rowIndices_, rowWeights_);
      // The same exception holds for the taps: a row whose last tap is the crop's final line goes
      // ahead without it, and VerticalPass puts the nearest held line in its place.
      if (g >= dropped + heldLines && g < sourceLines_ - 1) {
        break;
      }
    }
    ++ready;
  }
  // With an even maximum the count is rounded down to even: 7 ready lines become 6, and a single
  // one becomes 0. To get a last odd line the caller must ask with an odd maximum.
  if (ratio_ != 1.0 && maximumLines % 2 == 0) {
    ready &= ~1;
  }
  return ready;
}

// Can run in several threads at once: it only reads the members and the held lines, and its
// working arrays are local. That is why it fills its own weight rows rather than calling
// VerticalRow, whose cache is shared.
template <typename T>
void LineResampler::VerticalPass(std::span<const T> held, std::int32_t heldLines,
                                 std::int32_t dropped, std::int32_t first, std::int32_t from,
                                 std::int32_t count, std::span<std::uint8_t> destination) const {
  const auto width = static_cast<std::size_t>(outputWidth_);
  const std::size_t lineSamples = width * static_cast<std::size_t>(planes_);
  const std::size_t outBytes = OutputLineBytes(format_, outputWidth_);
  const bool bilevel = format_ == SampleFormat::Bilevel;
  const auto line = [&](std::int32_t l) {
    return held.data() + static_cast<std::size_t>(l) * lineSamples;
  };

  std::vector<T> row(bilevel ? 0 : lineSamples);
  const std::size_t taps = weighted_ && vertical_ ? static_cast<std::size_t>(vertical_->taps) : 0;
  std::vector<std::int32_t> indices(taps);
  std::vector<double> weights(taps);
  std::vector<const T*> tapLines;
  std::vector<double> tapWeights;
  tapLines.reserve(taps);
  tapWeights.reserve(taps);
  for (std::int32_t i = from; i < from + count; ++i) {
    const double x = SourceLinePosition(i, first, dropped);
    const std::int32_t l = x < 0.0 ? 0 : TruncateToInt32(x);
    // `i` counts from the start of the band, not of this range, so each range finds its own place
    // in the shared destination.
    std::span<std::uint8_t> out =
        destination.subspan(static_cast<std::size_t>(i) * outBytes, outBytes);
    if (bilevel) {
      // SetBit never clears a bit, so whatever the destination held before must go first.
      std::fill(out.begin(), out.end(), std::uint8_t{0});
    }
    const auto emit = [&](std::size_t sample, double value) {
      if (bilevel) {
        // Dark pixels become set bits: 127 sets the bit, 128 leaves it clear.
        if (value < 128.0) {
          SetBit(out, static_cast<std::int32_t>(sample));
        }
      } else {
        row[sample] = static_cast<T>(value);
      }
    };
    const auto copyLine = [&](std::int32_t at) {
      const T* in = line(at);
      for (std::size_t k = 0; k < lineSamples; ++k) {
        emit(k, in[k]);
      }
    };

    if (ratio_ == 1.0 && !bilevel) {
      std::memcpy(out.data(), line(l), outBytes);  // held lines are output lines already
      continue;
    }
    if (ratio_ == 1.0) {
      copyLine(l);
    } else if (!weighted_) {
      if (l + 1 < heldLines) {
        const std::uint32_t m = FixedWeight(l + 1 - x);
        const T* a = line(l);
        const T* b = line(l + 1);
        for (std::size_t k = 0; k < lineSamples; ++k) {
          if (bilevel) {
            const std::uint64_t sum =
                static_cast<std::uint64_t>(m) * a[k] + static_cast<std::uint64_t>(kUnit - m) * b[k];
            // 0x800000 is 128 in 16.16, so this is the same threshold as in `emit`, applied before
            // any shift.
            emit(k, sum < 0x800000 ? 0.0 : 255.0);
          } else {
            row[k] = Blend<T>(m, a[k], b[k]);
          }
        }
      } else {
        copyLine(l);  // the crop's last line stands in for its missing partner
      }
    } else {
      FillWeightRow(*vertical_, std::clamp(first + i, 0, vertical_->outputCount - 1), indices,
                    weights);
      // The taps of this line once: a line that is not held (the crop's last, or one
      // already dropped) is replaced by the nearest held one.
      tapLines.clear();
      tapWeights.clear();
      for (std::size_t t = 0; t < taps; ++t) {
        if (weights[t] != 0.0) {
          tapLines.push_back(line(std::clamp(indices[t] - dropped, 0, heldLines - 1)));
          tapWeights.push_back(weights[t]);
        }
      }
      const std::size_t used = tapLines.size();
      const auto tapSum = [&](std::size_t k) {
        double sum = 0.0;
        for (std::size_t t = 0; t < used; ++t) {
          sum += tapWeights[t] * tapLines[t][k];
        }
        return ClampRound<T>(sum);
      };
      if (bilevel) {
        // The sum is rounded before it meets the threshold, so 127.6 counts as 128 and leaves the
        // bit clear.
        for (std::size_t k = 0; k < lineSamples; ++k) emit(k, static_cast<double>(tapSum(k)));
      } else {
        for (std::size_t k = 0; k < lineSamples; ++k) row[k] = tapSum(k);
      }
    }
    if (!bilevel) {
      std::memcpy(out.data(), row.data(), outBytes);
    }
  }
}

template <typename T>
std::optional<std::int32_t> LineResampler::Band(std::span<const std::uint8_t> newLines,
                                                std::int32_t count, std::int32_t dropped,
                                                std::int32_t first, std::int32_t maximum,
                                                std::span<std::uint8_t> destination,
                                                std::vector<T>& buffer, RowWorkers* workers) {
  // Sizes are checked before anything is written. linesHeld_ changes only at the very end, so
  // after a nullopt from any step the new lines do not count as held.
  const std::size_t sourceSamples = static_cast<std::size_t>(sourceWidth_) * planes_;
  const std::size_t heldSamples = static_cast<std::size_t>(outputWidth_) * planes_;
  if (count < 0 || maximum < 0 || linesHeld_ + count > capacityLines_ ||
      newLines.size() < static_cast<std::size_t>(count) * sourceSamples * sizeof(T) ||
      destination.size() <
          static_cast<std::size_t>(maximum) * OutputLineBytes(format_, outputWidth_)) {
    return std::nullopt;
  }
  // Each new line has a held line of its own, and each output line its place in the
  // destination: ranges of either share nothing they write. Passes that only copy lines run
  // at the speed of memory and stay in this thread.
  const std::size_t sourceLineBytes = sourceSamples * sizeof(T);
  const auto across = [&](std::int32_t from, std::int32_t lines) {
    std::vector<T> source(sourceSamples);  // new lines need not be aligned for T
    for (std::int32_t k = from; k < from + lines; ++k) {
      std::memcpy(source.data(), newLines.data() + static_cast<std::size_t>(k) * sourceLineBytes,
                  sourceLineBytes);
      HorizontalPass<T>(source,
                        std::span<T>(buffer).subspan(
                            static_cast<std::size_t>(linesHeld_ + k) * heldSamples, heldSamples));
    }
    return true;
  };
  const bool cutsAcross =
      !weighted_ && outputWidth_ < sourceWidth_ && sourceWidth_ <= outputWidth_ + cropTolerance_;
  const std::size_t horizontalTaps =
      horizontal_ ? static_cast<std::size_t>(horizontal_->taps) : std::size_t{1};
  // Equal widths need no pass per line, so the whole band is copied in one piece behind the held
  // lines.
  if (sourceWidth_ == outputWidth_) {
    // Lines of the output's width are held as they are.
    if (count > 0) {
      std::memcpy(buffer.data() + static_cast<std::size_t>(linesHeld_) * heldSamples,
                  newLines.data(), static_cast<std::size_t>(count) * sourceLineBytes);
    }
  } else if (!ForEachRowRange(cutsAcross ? nullptr : workers, count,
                              MinimumRows(heldSamples * horizontalTaps), across)) {
    return std::nullopt;
  }
  const std::int32_t heldLines = linesHeld_ + count;
  // Planning happens here in the calling thread, before the workers start, because LinesReady uses
  // the cached weight row.
  const std::int32_t produced = LinesReady(heldLines, dropped, first, maximum);
  const std::size_t verticalTaps =
      vertical_ && ratio_ != 1.0 ? static_cast<std::size_t>(vertical_->taps) : std::size_t{2};
  const bool madeDown = ForEachRowRange(
      ratio_ == 1.0 ? nullptr : workers, produced, MinimumRows(heldSamples * verticalTaps),
      [&](std::int32_t from, std::int32_t lines) {
        VerticalPass<T>(buffer, heldLines, dropped, first, from, lines, destination);
        return true;
      });
  if (!madeDown) {
    return std::nullopt;
  }
  const std::int32_t b =
      std::clamp(TruncateToInt32(SourceLinePosition(produced, first, dropped)), 0, heldLines);
  const std::int32_t left = heldLines - b;
  // Source and target can overlap, hence memmove. Nothing moves when no line was let go or none is
  // left.
  if (left > 0 && b > 0) {
    std::memmove(buffer.data(), buffer.data() + static_cast<std::size_t>(b) * heldSamples,
                 static_cast<std::size_t>(left) * heldSamples * sizeof(T));
  }
  linesHeld_ = left;
  return produced;
}

std::optional<std::int32_t> LineResampler::ResampleBand(std::span<const std::uint8_t> newLines,
                                                        std::int32_t newLineCount,
                                                        std::int32_t dropped, std::int32_t first,
                                                        std::int32_t maximumLines,
                                                        std::span<std::uint8_t> destination,
                                                        RowWorkers* workers) {
  if (capacityLines_ == 0) {
    return std::nullopt;
  }
  // The sample size chosen here must match the buffer Setup filled, as Band checks its room by
  // capacityLines_ and not by the buffer's own size.
  if (SampleBytesOf(format_) == 2) {
    return Band<std::uint16_t>(newLines, newLineCount, dropped, first, maximumLines, destination,
                               held16_, workers);
  }
  return Band<std::uint8_t>(newLines, newLineCount, dropped, first, maximumLines, destination,
                            held8_, workers);
}

}  // namespace vq
