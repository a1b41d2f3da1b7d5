#include "raw/dng_sample_reader.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "formats/image_reader.h"
#include "formats/jpeg_decoder.h"
#include "raw/deflate_block.h"
#include "raw/dng_predictor.h"
#include "raw/dng_tags.h"
#include "raw/float_samples.h"
#include "raw/lossless_jpeg.h"

namespace vq {
namespace {

constexpr std::uint32_t kMaxBits = 16;
constexpr std::uint64_t kMaxUnits = 1u << 20;
constexpr std::uint64_t kMaxRawSamples = 600'000'000;  // beyond any sensor: refuse, do not allocate
constexpr std::uint32_t kLossySampleBits = 8;
// The most a deflate stream can expand: no deflated unit of a file is larger than this
// many times the file.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// A baseline JPEG block takes at least two bits (its DC and end codes) and stands for up to
// 1,024 samples (8 x 8 of a component sampled at a quarter of the width and height).
constexpr std::uint64_t kLossySamplesPerBit = 512;
// Rows of a unit's range shared out: enough that a range outweighs handing it to a thread.
constexpr std::int32_t kMinRangeRows = 16;
// Units are shared out among the threads when there are at least this many for each;
// fewer units are read one after the other, each with its rows shared out.
constexpr std::size_t kUnitsPerThread = 2;
// Units shared out at once between two reports of progress, for each thread.
constexpr std::size_t kBatchUnitsPerThread = 4;

// The file read by several threads, one at a time.
class SharedSource {
 public:
  explicit SharedSource(ByteSource& source) : source_(source) {}
  [[nodiscard]] std::vector<std::uint8_t> ReadBlock(std::uint64_t offset, std::uint64_t count) {
    const std::lock_guard guard(lock_);
    return source_.ReadBlock(offset, count);
  }
  [[nodiscard]] bool ReadExact(std::uint64_t offset, std::span<std::uint8_t> dest) {
    const std::lock_guard guard(lock_);
    return source_.ReadExact(offset, dest);
  }

 private:
  ByteSource& source_;
  std::mutex lock_;
};

// The first failure of the ranges of one step; a range that threw leaves none (only a lack
// of memory throws).
class RangeFailure {
 public:
  void Set(DngError e) {
    DngError none = DngError::None;
    (void)error_.compare_exchange_strong(none, e);
  }
  [[nodiscard]] DngError Of(bool allDone) const {
    if (allDone) return DngError::None;
    const DngError e = error_.load();
    return e == DngError::None ? DngError::TooLarge : e;
  }

 private:
  std::atomic<DngError> error_{DngError::None};
};

// One strip or tile: where it lies in the image and where its data lies in the file.
struct DataUnit {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;  // stored width (a tile's full width, even at the image edge)
  std::uint32_t height =
      0;  // rows of the unit's size (a tile's full height, even at the image edge)
  std::uint32_t storedRows =
      0;  // rows its data holds: a tile's full height, a strip's rows in the image
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

DngError ListUnits(const TiffDirectory& d, const DngSampleLayout& layout,
                   std::vector<DataUnit>& units) {
  using namespace dng_tag;
  const bool tiled = d.Has(kTileOffsets);
  const auto offsets = d.Unsigneds(tiled ? kTileOffsets : kStripOffsets);
  const auto lengths = d.Unsigneds(tiled ? kTileByteCounts : kStripByteCounts);
  if (offsets.empty() || offsets.size() != lengths.size()) return DngError::Damaged;
  std::uint32_t unitWidth = layout.width;
  std::uint32_t unitHeight = d.Unsigned(kRowsPerStrip).value_or(layout.height);
  if (tiled) {
    unitWidth = d.Unsigned(kTileWidth).value_or(0);
    unitHeight = d.Unsigned(kTileLength).value_or(0);
  }
  if (unitWidth == 0 || unitHeight == 0) return DngError::Damaged;
  if (!tiled) unitHeight = std::min(unitHeight, layout.height);  // tiles keep their full size
  if (unitWidth > layout.width * 2ull + 64 || unitHeight > layout.height * 2ull + 64)
    return DngError::Damaged;
  const std::uint64_t across = (std::uint64_t{layout.width} + unitWidth - 1) / unitWidth;
  const std::uint64_t down = (std::uint64_t{layout.height} + unitHeight - 1) / unitHeight;
  if (across * down > kMaxUnits || offsets.size() < across * down) return DngError::Damaged;
  units.clear();
  for (std::uint64_t row = 0; row < down; ++row) {
    for (std::uint64_t column = 0; column < across; ++column) {
      const std::size_t i = static_cast<std::size_t>(row * across + column);
      const auto y = static_cast<std::uint32_t>(row * unitHeight);
      const std::uint32_t storedRows = tiled ? unitHeight : std::min(unitHeight, layout.height - y);
      units.push_back({static_cast<std::uint32_t>(column * unitWidth), y, unitWidth, unitHeight,
                       storedRows, offsets[i], lengths[i]});
    }
  }
  return DngError::None;
}

// The rows of a unit that lie inside the image.
std::uint32_t VisibleRows(const DataUnit& unit, const DngSampleLayout& layout) {
  return std::min(unit.height, layout.height - unit.y);
}

// Copies stored rows of a unit (`rowSamples` samples each) into the image, cut at its edges.
template <typename Sample>
void PlaceRows(const std::vector<Sample>& unitSamples, std::uint32_t rowSamples,
               const DataUnit& unit, const DngSampleLayout& layout, SampleBuffer<Sample>& samples) {
  const std::uint32_t spp = layout.samplesPerPixel;
  const std::uint32_t rows = VisibleRows(unit, layout);
  const std::uint32_t columns = std::min(unit.width, layout.width - unit.x);
  for (std::uint32_t r = 0; r < rows; ++r) {
    const std::size_t from = std::size_t{r} * rowSamples;
    if (from + std::size_t{columns} * spp > unitSamples.size()) return;
    const std::size_t to = ((std::size_t{unit.y} + r) * layout.width + unit.x) * spp;
    std::copy_n(unitSamples.begin() + static_cast<std::ptrdiff_t>(from), std::size_t{columns} * spp,
                samples.begin() + static_cast<std::ptrdiff_t>(to));
  }
}

void DecodeIntegerRow(const std::uint8_t* row, std::uint32_t rowSamples, std::uint32_t bits,
                      bool bigEndian, std::uint16_t* out) {
  if (bits == 8) {
    std::copy_n(row, rowSamples, out);
  } else if (bits == 16) {
    for (std::uint32_t i = 0; i < rowSamples; ++i) {
      const std::uint8_t a = row[2 * i], b = row[2 * i + 1];
      out[i] = static_cast<std::uint16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    }
  } else {
    std::uint64_t bit = 0;
    for (std::uint32_t i = 0; i < rowSamples; ++i) {
      std::uint32_t value = 0;
      for (std::uint32_t k = 0; k < bits; ++k, ++bit)
        value = value << 1 | ((row[bit >> 3] >> (7 - (bit & 7))) & 1u);
      out[i] = static_cast<std::uint16_t>(value);
    }
  }
}

// Decodes stored rows of `rowBytes` bytes into the image: the predictor undone, the
// samples cut at the image's right edge.
class ByteRowDecoder {
 public:
  ByteRowDecoder(bool bigEndian, const DataUnit& unit, const DngSampleLayout& layout,
                 DngStoredSamples& samples)
      : bigEndian_(bigEndian),
        unit_(unit),
        layout_(layout),
        samples_(samples),
        rowSamples_(unit.width * layout.samplesPerPixel),
        columnSamples_(std::min(unit.width, layout.width - unit.x) * layout.samplesPerPixel),
        rowBytes_((std::uint64_t{rowSamples_} * layout.bitsPerSample + 7) / 8),
        stride_(PredictorDistance(layout.predictor) * layout.samplesPerPixel) {}

  [[nodiscard]] std::uint64_t RowBytes() const { return rowBytes_; }

  // Rows first..first+count-1 of the unit, whose bytes start at `bytes`; `integers` and
  // `reals` are room for one row of samples. The bytes of floating-point rows are changed.
  void Decode(std::uint8_t* bytes, std::uint32_t first, std::uint32_t count,
              std::vector<std::uint16_t>& integers, std::vector<float>& reals) const {
    for (std::uint32_t r = first; r < first + count; ++r, bytes += rowBytes_) {
      const std::size_t to =
          ((std::size_t{unit_.y} + r) * layout_.width + unit_.x) * layout_.samplesPerPixel;
      if (layout_.IsFloat()) {
        DecodeFloatRow(bytes, reals);
        std::copy_n(reals.begin(), columnSamples_, samples_.reals.begin() + to);
      } else {
        // Whole rows go straight to their place; rows of tiles past the edge are cut.
        const bool whole = columnSamples_ == rowSamples_;
        if (!whole) integers.resize(rowSamples_);
        std::uint16_t* out = whole ? samples_.integers.data() + to : integers.data();
        DecodeIntegerRow(bytes, rowSamples_, layout_.bitsPerSample, bigEndian_, out);
        if (stride_ != 0)
          UndoHorizontalDifference(std::span(out, rowSamples_), stride_, layout_.bitsPerSample);
        if (!whole) std::copy_n(integers.begin(), columnSamples_, samples_.integers.begin() + to);
      }
    }
  }

 private:
  void DecodeFloatRow(std::uint8_t* bytes, std::vector<float>& reals) const {
    const std::uint32_t bytesPerSample = layout_.bitsPerSample / 8;
    // The floating-point predictor leaves every sample's bytes most significant first.
    const bool rowsBigEndian = stride_ != 0 || bigEndian_;
    const std::span<std::uint8_t> row(bytes, static_cast<std::size_t>(rowBytes_));
    if (stride_ != 0) UndoFloatingPointDifference(row, bytesPerSample, stride_);
    reals.resize(rowSamples_);
    for (std::uint32_t i = 0; i < rowSamples_; ++i)
      reals[i] = FloatFromBytes(row.data() + std::size_t{i} * bytesPerSample, layout_.bitsPerSample,
                                rowsBigEndian);
  }

  bool bigEndian_;
  const DataUnit& unit_;
  const DngSampleLayout& layout_;
  DngStoredSamples& samples_;
  std::uint32_t rowSamples_;
  std::uint32_t columnSamples_;
  std::uint64_t rowBytes_;
  std::uint32_t stride_;
};

// A plain or deflated unit: its rows read, the predictor undone, the samples placed, with
// ranges of rows shared out. Plain rows are read by each range for itself.
DngError ReadByteUnit(SharedSource& source, bool bigEndian, const DataUnit& unit,
                      const DngSampleLayout& layout, RowWorkers& workers,
                      DngStoredSamples& samples) {
  const ByteRowDecoder decoder(bigEndian, unit, layout, samples);
  const std::uint64_t rowBytes = decoder.RowBytes();
  const std::uint32_t rows = VisibleRows(unit, layout);
  const std::uint64_t needed = rowBytes * rows;
  std::vector<std::uint8_t> inflated;
  if (layout.compression == DngCompression::None) {
    if (unit.length < needed) return DngError::Damaged;
  } else {
    const std::vector<std::uint8_t> stream = source.ReadBlock(unit.offset, unit.length);
    if (stream.empty()) return DngError::Damaged;
    const std::uint64_t whole = rowBytes * std::max(unit.storedRows, rows);
    if (!InflateBlock(stream, needed, whole, inflated)) return DngError::Damaged;
  }
  RangeFailure failure;
  const bool done =
      ForEachRowRange(&workers, static_cast<std::int32_t>(rows), kMinRangeRows,
                      [&](std::int32_t first, std::int32_t count) {
                        std::vector<std::uint8_t> read;
                        std::uint8_t* bytes = nullptr;
                        if (inflated.empty()) {
                          read.resize(static_cast<std::size_t>(rowBytes * count));
                          if (!source.ReadExact(unit.offset + rowBytes * first, read)) {
                            failure.Set(DngError::Damaged);
                            return false;
                          }
                          bytes = read.data();
                        } else {
                          bytes = inflated.data() + rowBytes * first;
                        }
                        std::vector<std::uint16_t> integers;
                        std::vector<float> reals;
                        decoder.Decode(bytes, static_cast<std::uint32_t>(first),
                                       static_cast<std::uint32_t>(count), integers, reals);
                        return true;
                      });
  return failure.Of(done);
}

// A baseline JPEG image of 8-bit samples, as large as the unit or cut at the image's edge.
DngError ReadLossyUnit(SharedSource& source, const DataUnit& unit, const DngSampleLayout& layout,
                       SampleBuffer<std::uint16_t>& samples) {
  const std::vector<std::uint8_t> bytes = source.ReadBlock(unit.offset, unit.length);
  if (bytes.empty()) return DngError::Damaged;
  const std::unique_ptr<ByteSource> memory = ByteSource::FromMemory(bytes);
  const std::unique_ptr<JpegDecoder> decoder = MakeJpegDecoder8(*memory);
  if (!decoder) return DngError::TooLarge;
  JpegHeader header;
  std::vector<JpegMarker> markers;
  if (!decoder->ReadHeader(header, markers).IsOk()) return DngError::Damaged;
  const std::uint32_t rows = VisibleRows(unit, layout);
  const std::uint32_t columns = std::min(unit.width, layout.width - unit.x);
  if (header.precision != static_cast<int>(kLossySampleBits) ||
      header.components != static_cast<int>(layout.samplesPerPixel) || header.width < columns ||
      header.width > unit.width || header.height < rows ||
      header.height > std::max(unit.storedRows, rows))
    return DngError::Damaged;
  if (!decoder->Start().IsOk()) return DngError::Damaged;
  const std::uint32_t rowSamples = header.width * layout.samplesPerPixel;
  std::vector<std::uint16_t> unitSamples(std::size_t{rowSamples} * rows);
  for (std::uint32_t r = 0; r < rows; ++r) {
    if (!decoder->ReadRow(std::span(unitSamples).subspan(std::size_t{r} * rowSamples, rowSamples))
             .IsOk())
      return DngError::Damaged;
  }
  if (decoder->Truncated()) return DngError::Damaged;
  PlaceRows(unitSamples, rowSamples, unit, layout, samples);
  return DngError::None;
}

DngError ReadJpegUnit(SharedSource& source, const DataUnit& unit, const DngSampleLayout& layout,
                      SampleBuffer<std::uint16_t>& samples) {
  const std::vector<std::uint8_t> bytes = source.ReadBlock(unit.offset, unit.length);
  if (bytes.empty()) return DngError::Damaged;
  const std::uint32_t rowSamples = unit.width * layout.samplesPerPixel;
  const std::uint64_t unitSamples = std::uint64_t{rowSamples} * unit.height;
  LosslessJpegImage jpeg;
  switch (DecodeLosslessJpeg(bytes, unitSamples, jpeg)) {
    case LosslessJpegError::None:
      break;
    case LosslessJpegError::NotLossless:
    case LosslessJpegError::Unsupported:
      return DngError::Unsupported;
    case LosslessJpegError::Damaged:
    case LosslessJpegError::TooLarge:
      return DngError::Damaged;
  }
  // The stream's lines may pair up differently with the unit's rows (two components of half
  // the width, say); the samples run in the same order either way.
  if (jpeg.samples.size() < std::uint64_t{rowSamples} * VisibleRows(unit, layout))
    return DngError::Damaged;
  PlaceRows(jpeg.samples, rowSamples, unit, layout, samples);
  return DngError::None;
}

// The predictor of deflated data, which must suit the samples it differences.
DngError ReadPredictor(const TiffDirectory& d, DngSampleLayout& layout) {
  layout.predictor = DngPredictor::None;
  if (layout.compression != DngCompression::Deflate)
    return DngError::None;  // other codings predict themselves
  const auto predictor = static_cast<DngPredictor>(
      d.Unsigned(dng_tag::kPredictor).value_or(static_cast<std::uint32_t>(DngPredictor::None)));
  if (predictor == DngPredictor::None) return DngError::None;
  const bool known = PredictorDistance(predictor) != 0;
  const bool suits = layout.IsFloat()
                         ? IsFloatingPointPredictor(predictor)
                         : !IsFloatingPointPredictor(predictor) &&
                               (layout.bitsPerSample == 8 || layout.bitsPerSample == 16);
  if (!known || !suits) return DngError::Unsupported;
  layout.predictor = predictor;
  return DngError::None;
}

// The codings each kind of sample may come in.
DngError CheckCoding(DngSampleLayout& layout, std::uint32_t compression) {
  switch (static_cast<DngCompression>(compression)) {
    case DngCompression::None:
    case DngCompression::Deflate:
      break;
    case DngCompression::Jpeg:
      if (layout.IsFloat()) return DngError::Unsupported;
      break;
    case DngCompression::LossyJpeg:
      if (layout.IsFloat() || layout.bitsPerSample != kLossySampleBits)
        return DngError::Unsupported;
      break;
    default:
      return DngError::Unsupported;
  }
  layout.compression = static_cast<DngCompression>(compression);
  return DngError::None;
}

}  // namespace

DngError ReadSampleLayout(const TiffDirectory& d, DngSampleLayout& layout) {
  using namespace dng_tag;
  layout.width = d.Unsigned(kImageWidth).value_or(0);
  layout.height = d.Unsigned(kImageLength).value_or(0);
  layout.samplesPerPixel = d.Unsigned(kSamplesPerPixel).value_or(1);
  layout.bitsPerSample = d.Unsigned(kBitsPerSample).value_or(1);
  for (const std::uint32_t bits : d.Unsigneds(kBitsPerSample)) {
    if (bits != layout.bitsPerSample) return DngError::UnsupportedDepth;
  }
  if (!ImageSizeIsSane(layout.width, layout.height, 1))
    return layout.width == 0 || layout.height == 0 ? DngError::Damaged : DngError::TooLarge;
  if (layout.samplesPerPixel < 1 || layout.samplesPerPixel > 4) return DngError::Unsupported;
  const std::uint32_t format =
      d.Unsigned(kSampleFormat).value_or(static_cast<std::uint32_t>(DngSampleFormat::Unsigned));
  if (format != static_cast<std::uint32_t>(DngSampleFormat::Unsigned) &&
      format != static_cast<std::uint32_t>(DngSampleFormat::Float))
    return DngError::UnsupportedDepth;
  layout.sampleFormat = static_cast<DngSampleFormat>(format);
  const bool depthRead = layout.IsFloat()
                             ? IsFloatSampleWidth(layout.bitsPerSample)
                             : layout.bitsPerSample >= 1 && layout.bitsPerSample <= kMaxBits;
  if (!depthRead) return DngError::UnsupportedDepth;
  if (layout.samplesPerPixel > 1 &&
      d.Unsigned(kPlanarConfiguration).value_or(static_cast<std::uint32_t>(DngPlanar::Chunky)) !=
          static_cast<std::uint32_t>(DngPlanar::Chunky))
    return DngError::Unsupported;
  const std::uint32_t compression =
      d.Unsigned(kCompression).value_or(static_cast<std::uint32_t>(DngCompression::None));
  if (const DngError e = CheckCoding(layout, compression); e != DngError::None) return e;
  if (const DngError e = ReadPredictor(d, layout); e != DngError::None) return e;
  if (std::uint64_t{layout.width} * layout.height * layout.samplesPerPixel > kMaxRawSamples)
    return DngError::TooLarge;
  return DngError::None;
}

DngError ReadStoredSamples(ByteSource& source, bool bigEndian, const TiffDirectory& directory,
                           const DngSampleLayout& layout, const DngProgress& progress,
                           RowWorkers& workers, DngStoredSamples& samples) {
  std::vector<DataUnit> units;
  if (const DngError e = ListUnits(directory, layout, units); e != DngError::None) return e;
  // However well a coding compresses, the file must be able to hold the announced samples:
  // a file too short for its size is refused before anything is allocated for it.
  const std::uint64_t count = std::uint64_t{layout.width} * layout.height * layout.samplesPerPixel;
  const std::uint64_t fileBits = source.Size() * 8;
  bool fits = false;
  switch (layout.compression) {
    case DngCompression::None:
      fits = count * layout.bitsPerSample <= fileBits;
      break;
    case DngCompression::Jpeg:
      fits = count <= fileBits;
      break;  // at least one bit per sample
    case DngCompression::Deflate:
      fits = count * layout.bitsPerSample <= fileBits * kMaxDeflateRatio;
      break;
    case DngCompression::LossyJpeg:
      fits = count <= fileBits * kLossySamplesPerBit;
      break;
  }
  if (!fits) return DngError::Damaged;
  // Strips and tiles do not overlap: together they fit in the file. Units that all point at
  // one large block would otherwise be read again and again.
  std::uint64_t unitBytes = 0;
  for (const DataUnit& unit : units) unitBytes += unit.length;
  if (unitBytes > source.Size()) return DngError::Damaged;
  // Set to zero by the threads that go on to fill them, which take the first touch of
  // their pages.
  samples = DngStoredSamples{};
  const auto clear = [&](auto& buffer) {
    buffer.resize(static_cast<std::size_t>(count));
    const std::size_t rowSamples = std::size_t{layout.width} * layout.samplesPerPixel;
    return ForEachRowRange(&workers, static_cast<std::int32_t>(layout.height), kMinRangeRows,
                           [&](std::int32_t first, std::int32_t rows) {
                             std::fill_n(
                                 buffer.begin() + static_cast<std::ptrdiff_t>(first * rowSamples),
                                 rows * rowSamples, 0);
                             return true;
                           });
  };
  if (!(layout.IsFloat() ? clear(samples.reals) : clear(samples.integers)))
    return DngError::TooLarge;
  SharedSource shared(source);
  const auto readUnit = [&](const DataUnit& unit) {
    switch (layout.compression) {
      case DngCompression::None:
      case DngCompression::Deflate:
        return ReadByteUnit(shared, bigEndian, unit, layout, workers, samples);
      case DngCompression::Jpeg:
        return ReadJpegUnit(shared, unit, layout, samples.integers);
      case DngCompression::LossyJpeg:
        return ReadLossyUnit(shared, unit, layout, samples.integers);
    }
    return DngError::Unsupported;
  };
  const auto reportProgress = [&](std::size_t unitsDone) {
    return !progress ||
           progress(static_cast<double>(unitsDone) / static_cast<double>(units.size()));
  };
  const std::size_t threads = workers.Helpers() + std::size_t{1};
  if (units.size() < threads * kUnitsPerThread) {
    for (std::size_t i = 0; i < units.size(); ++i) {
      if (const DngError e = readUnit(units[i]); e != DngError::None) return e;
      if (!reportProgress(i + 1)) return DngError::Cancelled;
    }
    return DngError::None;
  }
  // Units do not overlap in the image: each range writes its own units' samples. The
  // error is the first unit's that fails, as when they are read in order.
  const std::size_t batch = threads * kBatchUnitsPerThread;
  std::vector<DngError> errors(batch);
  for (std::size_t start = 0; start < units.size(); start += batch) {
    const std::size_t count = std::min(batch, units.size() - start);
    std::fill(errors.begin(), errors.end(), DngError::None);
    const bool done = ForEachRowRange(&workers, static_cast<std::int32_t>(count), 1,
                                      [&](std::int32_t first, std::int32_t n) {
                                        for (auto i = static_cast<std::size_t>(first);
                                             i < static_cast<std::size_t>(first + n); ++i)
                                          errors[i] = readUnit(units[start + i]);
                                        return true;
                                      });
    for (std::size_t i = 0; i < count; ++i)
      if (errors[i] != DngError::None) return errors[i];
    if (!done) return DngError::TooLarge;  // only a lack of memory throws
    if (!reportProgress(start + count)) return DngError::Cancelled;
  }
  return DngError::None;
}

}  // namespace vq
