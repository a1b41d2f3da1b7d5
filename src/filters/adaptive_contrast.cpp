/*
 * Brightens the shadows of a picture in two stages, in place in a file or on a preview held in
 * memory. A grid of cells first gathers the darkest and brightest sample of each neighbourhood,
 * and every row is stretched a little towards the range interpolated from it. The shadow step then
 * lifts dark pixels along a curve, and the blend step fades the result back to the unprocessed
 * picture as luma rises. The grid needs every row before the first can be stretched, so both paths
 * go over the picture twice. The preview keeps its stretched rows, which no setting affects, and
 * repeats only the later steps.
 */
#include "filters/adaptive_contrast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/file_handle.h"
#include "filters/numeric_containers.h"

namespace vq {
namespace {

template <typename T>
constexpr int kMaxSample = std::is_same_v<T, std::uint8_t> ? 255 : 65535;
// Widens the local range on both sides, so that nearly flat areas are not blown up: a cell range
// of 100 to 100 becomes 90 to 110, a gain of 12.75 at 8 bits.
template <typename T>
constexpr int kStretchMargin = std::is_same_v<T, std::uint8_t> ? 10 : 2560;

// Clamps before the cast, since converting a value outside T's range is undefined; the fraction is
// dropped, not rounded.
template <typename T>
T ToSample(double v) {
  return static_cast<T>(std::clamp(v, 0.0, static_cast<double>(kMaxSample<T>)));
}

// Luma by sample position, as the filter has always weighted it.
float Luma(float first, float second, float third) {
  return 0.114f * first + 0.587f * second + 0.299f * third;
}

// The weight that falls off from black to zero at `range`, squared twice.
double FallOff(double v, double range) {
  // The clamp keeps levels past `range` at zero, where squaring a negative value would make the
  // weight rise again. With range 255, level 51 gives 1 - 0.04 = 0.96, then 0.9216.
  const double r = std::clamp(1.0 - (v / range) * (v / range), 0.0, 1.0);
  return r * r;
}

// The shadow width as a fraction of full scale. The floor of 0.01 keeps the ranges made from it
// above zero, as FallOff divides by them.
double WidthFraction(const BrimSettings& s) { return std::max(s.shadowWidth / 100.0, 0.01); }

// The cells and weights of one position in cell units: `taps` cells from `first` on.
template <int Taps>
struct CellSpan {
  std::array<std::int32_t, Taps> cell{};
  std::array<float, Taps> weight{};
};

template <int Taps>
CellSpan<Taps> SpanAt(double position, std::int32_t cells) {
  // Taps start one cell before the one holding the position: 2.25 with three taps reads cells 1, 2
  // and 3 at distances -1.25, -0.25 and 0.75.
  constexpr int kFirst = -1;
  const auto whole = static_cast<std::int32_t>(position);
  const auto fraction = static_cast<float>(position - whole);
  CellSpan<Taps> span;
  for (int k = 0; k < Taps; ++k) {
    // At the borders the outermost cell stands in for those beyond it, so lookups stay inside the
    // grid.
    span.cell[k] = std::clamp(whole + kFirst + k, 0, cells - 1);
    span.weight[k] = CubicBSplineWeight(static_cast<float>(kFirst + k) - fraction);
  }
  return span;
}

// The largest and smallest sample of every cell of the picture.
struct ContrastGrid {
  std::int32_t cellWidth = 1;
  std::int32_t cellHeight = 1;
  std::int32_t across = 1;
  std::int32_t down = 1;
  std::vector<std::int32_t> low;
  std::vector<std::int32_t> high;

  // The members must stay declared in this order, as each initializer uses earlier ones. `extra`
  // must be at least 1: it keeps the cell size above zero and the grid to at most 255 cells each
  // way. A width of 1000 with extra 1 gives cells 4 wide and 250 across. `low` starts at the top
  // and `high` at zero, so the first pixel entered replaces both.
  ContrastGrid(std::int32_t width, std::int32_t height, std::int32_t extra, std::int32_t maxValue)
      : cellWidth(width / 256 + extra),
        cellHeight(height / 256 + extra),
        across(std::max(width / cellWidth, 1)),
        down(std::max(height / cellHeight, 1)),
        low(static_cast<std::size_t>(across) * down, maxValue),
        high(static_cast<std::size_t>(across) * down, 0) {}

  // A width that is no multiple of the cell width leaves a narrower last column of pixels:
  // it belongs to the last cell.
  std::size_t CellOf(std::int32_t x, std::int32_t y) const {
    // With 1001 pixels in 250 cells of 4, pixel 1000 would fall in cell 250 and is put in 249.
    const std::int32_t cx = std::min(x / cellWidth, across - 1);
    const std::int32_t cy = std::min(y / cellHeight, down - 1);
    return static_cast<std::size_t>(cy) * across + cx;
  }

  template <typename T>
  void EnterRow(std::span<const T> pixels, int samplesPerPixel, std::int32_t y) {
    const auto width = static_cast<std::int32_t>(pixels.size() / samplesPerPixel);
    for (std::int32_t x = 0; x < width; ++x) {
      const T* px = pixels.data() + static_cast<std::size_t>(x) * samplesPerPixel;
      // The extremes are taken over all samples of the pixel together, so one range serves all its
      // channels.
      const auto [lo, hi] = std::minmax_element(px, px + samplesPerPixel);
      const std::size_t c = CellOf(x, y);
      low[c] = std::min<std::int32_t>(low[c], *lo);
      high[c] = std::max<std::int32_t>(high[c], *hi);
    }
  }

  // Every pixel's minimum and maximum of a row, from the cells around it.
  template <int Taps>
  void InterpolateRow(const CellSpan<Taps>& rowSpan, std::span<const CellSpan<Taps>> columns,
                      std::span<std::int32_t> minimum, std::span<std::int32_t> maximum) const {
    for (std::size_t x = 0; x < columns.size(); ++x) {
      float lo = 0.0f;
      float hi = 0.0f;
      for (int j = 0; j < Taps; ++j) {
        const std::size_t rowStart = static_cast<std::size_t>(rowSpan.cell[j]) * across;
        for (int k = 0; k < Taps; ++k) {
          // The weight of a cell is the product of its row and column weights, so the spans can be
          // worked out separately for each direction.
          const float w = rowSpan.weight[j] * columns[x].weight[k];
          lo += w * static_cast<float>(low[rowStart + columns[x].cell[k]]);
          hi += w * static_cast<float>(high[rowStart + columns[x].cell[k]]);
        }
      }
      minimum[x] = static_cast<std::int32_t>(lo);
      maximum[x] = static_cast<std::int32_t>(hi);
    }
  }
};

// Position in cell units of pixel `i` of `pixels` over `cells` cells.
double CellPosition(std::int32_t i, std::int32_t cells, std::int32_t pixels) {
  // Spreads the cells evenly over all the pixels, whatever remainder the cell size leaves. As `i`
  // is below `pixels`, the result stays below `cells`; the conversion to double comes first, so
  // the product cannot overflow an integer.
  return static_cast<double>(i) * cells / pixels;
}

// Worked out once per picture, because the column weights are the same for every row.
template <int Taps>
std::vector<CellSpan<Taps>> ColumnSpans(std::int32_t width, std::int32_t cells) {
  std::vector<CellSpan<Taps>> spans(static_cast<std::size_t>(width));
  for (std::int32_t x = 0; x < width; ++x)
    spans[x] = SpanAt<Taps>(CellPosition(x, cells, width), cells);
  return spans;
}

// One row of the file: its planes read into, or written from, a pixel-interleaved row.
template <typename T>
class FileRows {
 public:
  // Keeps a reference to `file`, which must outlive this object. The buffer holds just the
  // samples, so any padding at the end of a file row is neither read nor written.
  FileRows(const BrimImageFile& file, int planes)
      : file_(file), planes_(planes), planar_(static_cast<std::size_t>(file.width) * planes) {}

  bool Read(FileHandle handle, std::int32_t row, std::span<T> pixels) {
    if (!ReadFileAt(handle, Offset(row), planar_.data(), planar_.size() * sizeof(T))) return false;
    for (int s = 0; s < planes_; ++s) {
      const T* plane = planar_.data() + static_cast<std::size_t>(PlaneOf(s)) * file_.width;
      for (std::int32_t x = 0; x < file_.width; ++x)
        pixels[static_cast<std::size_t>(x) * planes_ + s] = plane[x];
    }
    return true;
  }

  bool Write(FileHandle handle, std::int32_t row, std::span<const T> pixels) {
    for (int s = 0; s < planes_; ++s) {
      T* plane = planar_.data() + static_cast<std::size_t>(PlaneOf(s)) * file_.width;
      for (std::int32_t x = 0; x < file_.width; ++x)
        plane[x] = pixels[static_cast<std::size_t>(x) * planes_ + s];
    }
    return WriteFileAt(handle, Offset(row), planar_.data(), planar_.size() * sizeof(T));
  }

 private:
  // Widened before multiplying, so that offsets in large files do not overflow 32 bits.
  [[nodiscard]] std::uint64_t Offset(std::int32_t row) const {
    return static_cast<std::uint64_t>(row) * static_cast<std::uint64_t>(file_.rowBytes);
  }
  [[nodiscard]] int PlaneOf(int sample) const {
    // With green first, samples 0 and 1 swap planes and sample 2 stays. The swap is its own
    // inverse, so Read and Write share it, and Luma finds green in the middle.
    return file_.greenFirst && planes_ == 3 && sample < 2 ? 1 - sample : sample;
  }

  const BrimImageFile& file_;
  int planes_;
  std::vector<T> planar_;
};

// The first pass only reads, so stopping there leaves the file as it was. The second overwrites
// each row in place; when it is cancelled or fails, the rows already written stay processed.
template <typename T>
BrimOutcome ApplyToFile(const BrimImageFile& file, int planes, const BrimSettings& settings,
                        const BrimProgress& progress) {
  const UniqueFileHandle handle(OpenExistingFile(file.path.string().c_str()));
  if (!handle) return BrimOutcome::Failed;
  constexpr bool kDeep = std::is_same_v<T, std::uint16_t>;
  // The share of the progress given to the first pass, on top of one step per row for the second.
  // At 16 bits, 1000 rows make a total of 1100: the first pass reports 0 to 99, the second 100 to
  // 1099.
  const double lead = kDeep ? 0.1 : 0.05;
  const auto total = static_cast<std::int64_t>(file.height * (1.0 + lead));
  const auto stop = [&](std::int64_t position) { return progress && progress(position, total); };
  const BrimTables tables = BuildBrimTables(kDeep ? 16 : 8, settings, 1.01);
  const std::size_t samples = static_cast<std::size_t>(file.width) * planes;
  std::vector<T> unprocessed(samples);
  std::vector<T> stretched(samples);
  std::vector<T> processed(samples);
  std::vector<std::int32_t> minimum(static_cast<std::size_t>(file.width));
  std::vector<std::int32_t> maximum(static_cast<std::size_t>(file.width));
  FileRows<T> rows(file, planes);
  ContrastGrid grid(file.width, file.height, 1, kMaxSample<T>);
  for (std::int32_t y = 0; y < file.height; ++y) {
    if (stop(static_cast<std::int64_t>(y * lead))) return BrimOutcome::Cancelled;
    if (!rows.Read(handle.Get(), y, unprocessed)) return BrimOutcome::Failed;
    grid.EnterRow<T>(unprocessed, planes, y);
  }
  const std::vector<CellSpan<3>> columns = ColumnSpans<3>(file.width, grid.across);
  constexpr int kStretchStrength = 10;
  for (std::int32_t y = 0; y < file.height; ++y) {
    if (stop(static_cast<std::int64_t>(y + file.height * lead))) return BrimOutcome::Cancelled;
    grid.InterpolateRow<3>(SpanAt<3>(CellPosition(y, grid.down, file.height), grid.down), columns,
                           minimum, maximum);
    // Row y has not been written yet, so this still reads unprocessed samples; the blend needs
    // them beside the processed ones.
    if (!rows.Read(handle.Get(), y, unprocessed)) return BrimOutcome::Failed;
    BrimStretchRow<T>(unprocessed, stretched, minimum, maximum, planes, kStretchStrength);
    BrimShadowRow<T>(stretched, processed, planes, tables, settings);
    BrimBlendRow<T>(unprocessed, processed, planes, tables, settings);
    if (!rows.Write(handle.Get(), y, processed)) return BrimOutcome::Failed;
  }
  return BrimOutcome::Applied;
}

}  // namespace

// `blendMargin` widens only the 8-bit blend range. At 16 bits the weight tables stay empty, so the
// row steps must not index them there.
BrimTables BuildBrimTables(int bits, const BrimSettings& settings, double blendMargin) {
  const bool deep = bits == 16;
  const std::int32_t maxValue = deep ? 65535 : 255;
  BrimTables t;
  t.curve.resize(static_cast<std::size_t>(maxValue) + 1);
  for (std::int32_t i = 0; i <= maxValue; ++i) {
    const double q = i / maxValue;  // whole division: 0 below the top, 1 at it
    // Below the top the exponential is 1, so the curve is 1.5 times the level until it reaches the
    // limit: at 8 bits, 100 gives 150 and 170 already gives 255.
    const double lifted = i + i * std::exp(-q) / 2.0;
    t.curve[i] = static_cast<std::uint16_t>(std::min(lifted, static_cast<double>(maxValue)));
  }
  if (deep) return t;  // the 16-bit steps compute their weights per pixel
  const double blendRange = WidthFraction(settings) * 255.0 * blendMargin;
  const double liftRange = WidthFraction(settings) * 255.0;
  t.shadowWeight.resize(256);
  t.liftWeight.resize(256);
  for (int i = 0; i < 256; ++i) {
    t.shadowWeight[i] = static_cast<float>(FallOff(i, blendRange));
    // Strength 50 applies the curve in full at black; 100 doubles the step, which may overshoot
    // the curve.
    t.liftWeight[i] = static_cast<float>(FallOff(i, liftRange) * settings.strength / 50.0);
  }
  return t;
}

// `minimum` sets the number of pixels. Each sample moves `strengthPercent` of the way to its fully
// stretched value: with a range of 60 to 125 at 8 bits, base is 50, top 135 and gain 3, so 120
// would become 210 and at 10 percent becomes 129.
template <typename T>
void BrimStretchRow(std::span<const T> source, std::span<T> destination,
                    std::span<const std::int32_t> minimum, std::span<const std::int32_t> maximum,
                    int samplesPerPixel, int strengthPercent) {
  const double share = strengthPercent / 100.0;
  for (std::size_t x = 0; x < minimum.size(); ++x) {
    const std::int32_t base = std::max(minimum[x] - kStretchMargin<T>, 0);
    const std::int32_t top = std::min(maximum[x] + kStretchMargin<T>, kMaxSample<T>);
    const std::size_t at = x * samplesPerPixel;
    // A pixel whose range is empty has nothing to stretch towards.
    if (top <= base) {
      std::copy_n(source.data() + at, samplesPerPixel, destination.data() + at);
      continue;
    }
    const double gain = static_cast<double>(kMaxSample<T>) / (top - base);
    for (int s = 0; s < samplesPerPixel; ++s) {
      const double d = source[at + s];
      destination[at + s] = ToSample<T>(d + share * ((d - base) * gain - d));
    }
  }
}

// Lifts towards the curve by a weight that falls with brightness. Colour pixels get one gain,
// found from their luma, on all three samples, so the lift keeps their ratios until clamping. At 8
// bits the weights come from the tables, which must have been built with the same settings.
template <typename T>
void BrimShadowRow(std::span<const T> source, std::span<T> destination, int samplesPerPixel,
                   const BrimTables& tables, const BrimSettings& settings) {
  constexpr bool kDeep = std::is_same_v<T, std::uint16_t>;
  const double liftRange = WidthFraction(settings) * kMaxSample<T>;
  const double liftScale = settings.strength / 50.0;
  const auto lift = [&](float level) {
    return kDeep ? FallOff(level, liftRange) * liftScale
                 : static_cast<double>(tables.liftWeight[static_cast<std::size_t>(level)]);
  };
  // The share of each sample pulled towards grey: saturation 100 gives 0 and keeps the colours, 0
  // gives 1 and leaves only the luma.
  const double keep = 1.0 - settings.saturation / 100.0;
  const std::size_t pixels = source.size() / samplesPerPixel;
  for (std::size_t x = 0; x < pixels; ++x) {
    const std::size_t at = x * samplesPerPixel;
    if (samplesPerPixel == 1) {
      const T v = source[at];
      destination[at] = ToSample<T>(v + (tables.curve[v] - v) * lift(v));
      continue;
    }
    const float c0 = source[at];
    const float c1 = source[at + 1];
    const float c2 = source[at + 2];
    const float y = Luma(c0, c1, c2);
    // Luma below one would make the 8-bit level zero and the gain below divide by it, so such
    // pixels become black.
    if (y < 1.0f) {
      std::fill_n(destination.data() + at, 3, T{0});
      continue;
    }
    const auto level = static_cast<std::size_t>(y);
    // The 16-bit gain divides by the unrounded luma.
    const double gain =
        tables.curve[level] / (kDeep ? static_cast<double>(y) : static_cast<double>(level));
    const double w = lift(kDeep ? y : static_cast<float>(level));
    const double lifted[3] = {c0 + (c0 * gain - c0) * w, c1 + (c1 * gain - c1) * w,
                              c2 + (c2 * gain - c2) * w};
    // Taken after the lift, so that pulling towards grey holds the new brightness, not the old.
    const auto y2 =
        static_cast<std::int32_t>(Luma(static_cast<float>(lifted[0]), static_cast<float>(lifted[1]),
                                       static_cast<float>(lifted[2])));
    for (int s = 0; s < 3; ++s)
      destination[at + s] = ToSample<T>(lifted[s] + keep * (y2 - lifted[s]));
  }
}

// Works in place on `processed`. The weight comes from the unprocessed luma: 1 at black keeps the
// processed sample, 0 from the range onwards restores the original exactly.
template <typename T>
void BrimBlendRow(std::span<const T> unprocessed, std::span<T> processed, int samplesPerPixel,
                  const BrimTables& tables, const BrimSettings& settings) {
  constexpr bool kDeep = std::is_same_v<T, std::uint16_t>;
  const double blendRange = WidthFraction(settings) * 65535.0;
  const std::size_t pixels = unprocessed.size() / samplesPerPixel;
  for (std::size_t x = 0; x < pixels; ++x) {
    const std::size_t at = x * samplesPerPixel;
    const float level = samplesPerPixel == 1
                            ? static_cast<float>(unprocessed[at])
                            : Luma(unprocessed[at], unprocessed[at + 1], unprocessed[at + 2]);
    const double w = kDeep ? FallOff(static_cast<std::int32_t>(level), blendRange)
                           : tables.shadowWeight[static_cast<std::size_t>(level)];
    for (int s = 0; s < samplesPerPixel; ++s) {
      // Signed, as processing may also darken a sample. The weight lies between 0 and 1 and the
      // step is cut towards zero, so the result stays between both samples and needs no clamp: 40
      // and 43 at weight 0.5 give 41.
      const std::int32_t u = unprocessed[at + s];
      processed[at + s] =
          static_cast<T>(u + static_cast<std::int32_t>((processed[at + s] - u) * w));
    }
  }
}

// The templates are defined in this source file, so other files can link only to the sample types
// instantiated here.
template void BrimStretchRow<std::uint8_t>(std::span<const std::uint8_t>, std::span<std::uint8_t>,
                                           std::span<const std::int32_t>,
                                           std::span<const std::int32_t>, int, int);
template void BrimStretchRow<std::uint16_t>(std::span<const std::uint16_t>,
                                            std::span<std::uint16_t>, std::span<const std::int32_t>,
                                            std::span<const std::int32_t>, int, int);
template void BrimShadowRow<std::uint8_t>(std::span<const std::uint8_t>, std::span<std::uint8_t>,
                                          int, const BrimTables&, const BrimSettings&);
template void BrimShadowRow<std::uint16_t>(std::span<const std::uint16_t>, std::span<std::uint16_t>,
                                           int, const BrimTables&, const BrimSettings&);
template void BrimBlendRow<std::uint8_t>(std::span<const std::uint8_t>, std::span<std::uint8_t>,
                                         int, const BrimTables&, const BrimSettings&);
template void BrimBlendRow<std::uint16_t>(std::span<const std::uint16_t>, std::span<std::uint16_t>,
                                          int, const BrimTables&, const BrimSettings&);

BrimOutcome ApplyBrimToFile(const BrimImageFile& file, const BrimSettings& settings,
                            const BrimProgress& progress) {
  // Comes before the plane count, which divides by the width and bit depth.
  if ((file.bits != 8 && file.bits != 16) || file.width <= 0 || file.height <= 0) {
    return BrimOutcome::NotApplicable;
  }
  // Whole division lets a row carry some padding: 3002 bytes for 1000 pixels of 8 bits still count
  // as 3 planes.
  const std::int64_t planes = file.rowBytes * 8 / (std::int64_t{file.bits} * file.width);
  if (planes != 1 && planes != 3) return BrimOutcome::NotApplicable;
  try {
    return file.bits == 16
               ? ApplyToFile<std::uint16_t>(file, static_cast<int>(planes), settings, progress)
               : ApplyToFile<std::uint8_t>(file, static_cast<int>(planes), settings, progress);
  } catch (const std::bad_alloc&) {
    // The row buffers, tables and column spans are all allocated before the first write, so
    // running out of memory for them leaves the file unchanged.
    return BrimOutcome::Failed;
  }
}

// Stretches the whole picture into memory and leaves `picture` itself untouched. The old contents
// go first, and the members are set only once all rows are done, so a failed build leaves the
// cache empty rather than half filled. It needs building again when the picture changes, but not
// when the settings do.
bool BrimPreviewCache::Build(const BrimPixels& picture) {
  Clear();
  try {
    constexpr int kPlanes = 3;
    const std::size_t samples = static_cast<std::size_t>(picture.width) * kPlanes;
    std::vector<std::uint8_t> stretched(samples * picture.height);
    std::vector<std::uint8_t> row(samples);
    const auto readRow = [&](std::int32_t y) {
      // Pixels are four bytes apart and only the first three are used. The signed offset also
      // allows rows stored bottom up, with a negative `rowBytes`.
      const std::uint8_t* in = picture.bits + static_cast<std::ptrdiff_t>(y) * picture.rowBytes;
      for (std::int32_t x = 0; x < picture.width; ++x)
        std::memcpy(&row[x * kPlanes], in + x * 4, kPlanes);
    };
    ContrastGrid grid(picture.width, picture.height, 2, 255);
    for (std::int32_t y = 0; y < picture.height; ++y) {
      readRow(y);
      grid.EnterRow<std::uint8_t>(row, kPlanes, y);
    }
    std::vector<std::int32_t> minimum(static_cast<std::size_t>(picture.width));
    std::vector<std::int32_t> maximum(static_cast<std::size_t>(picture.width));
    const std::vector<CellSpan<4>> columns = ColumnSpans<4>(picture.width, grid.across);
    constexpr int kStretchStrength = 10;
    for (std::int32_t y = 0; y < picture.height; ++y) {
      grid.InterpolateRow<4>(SpanAt<4>(CellPosition(y, grid.down, picture.height), grid.down),
                             columns, minimum, maximum);
      readRow(y);
      BrimStretchRow<std::uint8_t>(row, std::span(stretched).subspan(y * samples, samples), minimum,
                                   maximum, kPlanes, kStretchStrength);
    }
    stretched_ = std::move(stretched);
    width_ = picture.width;
    height_ = picture.height;
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void BrimPreviewCache::Clear() {
  // Clearing alone keeps the capacity; the second call asks for the memory to be given back.
  stretched_.clear();
  stretched_.shrink_to_fit();
  width_ = height_ = 0;
}

// Combines the cached stretched rows with the pixels now in `picture`, and writes the result over
// them. Those pixels must be the unprocessed ones: a second call on the same area would blend
// against its own output. A picture of another size than the one built from is left alone.
void BrimPreviewCache::Apply(const BrimPixels& picture, const BrimSettings& settings,
                             std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom) const {
  if (!Ready() || picture.width != width_ || picture.height != height_) return;
  // `right` and `bottom` are clamped against the already clamped `left` and `top`, so a reversed
  // or outside rectangle becomes empty instead of giving a negative count.
  left = std::clamp(left, 0, width_);
  right = std::clamp(right, left, width_);
  top = std::clamp(top, 0, height_);
  bottom = std::clamp(bottom, top, height_);
  constexpr int kPlanes = 3;
  const BrimTables tables = BuildBrimTables(8, settings, 1.0);
  const std::size_t count = static_cast<std::size_t>(right - left) * kPlanes;
  std::vector<std::uint8_t> processed(count);
  std::vector<std::uint8_t> unprocessed(count);
  for (std::int32_t y = top; y < bottom; ++y) {
    // The cache has three bytes per pixel and no padding: with width 100, row 2 and left 10 start
    // at (200 + 10) * 3 = 630.
    const std::size_t from = (static_cast<std::size_t>(y) * width_ + left) * kPlanes;
    BrimShadowRow<std::uint8_t>(std::span(stretched_).subspan(from, count), processed, kPlanes,
                                tables, settings);
    std::uint8_t* out = picture.bits + static_cast<std::ptrdiff_t>(y) * picture.rowBytes + left * 4;
    for (std::int32_t x = 0; x < right - left; ++x)
      std::memcpy(&unprocessed[x * kPlanes], out + x * 4, kPlanes);
    BrimBlendRow<std::uint8_t>(unprocessed, processed, kPlanes, tables, settings);
    // Copies back three bytes of each four, so the fourth keeps its value.
    for (std::int32_t x = 0; x < right - left; ++x)
      std::memcpy(out + x * 4, &processed[x * kPlanes], kPlanes);
  }
}

}  // namespace vq
