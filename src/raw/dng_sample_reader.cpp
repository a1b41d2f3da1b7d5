#include "raw/dng_sample_reader.h"

#include <algorithm>

#include "formats/image_reader.h"
#include "raw/dng_tags.h"
#include "raw/lossless_jpeg.h"

namespace vq {
namespace {

constexpr std::uint32_t kMaxBits = 16;
constexpr std::uint64_t kMaxUnits = 1u << 20;
constexpr std::uint64_t kMaxRawSamples = 600'000'000;  // beyond any sensor: refuse, do not allocate

// One strip or tile: where it lies in the image and where its data lies in the file.
struct DataUnit {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;   // stored width (a tile's full width, even at the image edge)
  std::uint32_t height = 0;  // stored rows
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

DngError ListUnits(const TiffDirectory& d, const DngSampleLayout& layout, std::vector<DataUnit>& units) {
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
  if (unitWidth > layout.width * 2ull + 64 || unitHeight > layout.height * 2ull + 64) return DngError::Damaged;
  const std::uint64_t across = (std::uint64_t{layout.width} + unitWidth - 1) / unitWidth;
  const std::uint64_t down = (std::uint64_t{layout.height} + unitHeight - 1) / unitHeight;
  if (across * down > kMaxUnits || offsets.size() < across * down) return DngError::Damaged;
  units.clear();
  for (std::uint64_t row = 0; row < down; ++row) {
    for (std::uint64_t column = 0; column < across; ++column) {
      const std::size_t i = static_cast<std::size_t>(row * across + column);
      units.push_back({static_cast<std::uint32_t>(column * unitWidth), static_cast<std::uint32_t>(row * unitHeight),
                       unitWidth, unitHeight, offsets[i], lengths[i]});
    }
  }
  return DngError::None;
}

// Copies stored rows of a unit (`rowSamples` samples each) into the image, cut at its edges.
void PlaceRows(const std::vector<std::uint16_t>& unitSamples, std::uint32_t rowSamples, const DataUnit& unit,
               const DngSampleLayout& layout, std::vector<std::uint16_t>& samples) {
  const std::uint32_t spp = layout.samplesPerPixel;
  const std::uint32_t rows = std::min(unit.height, layout.height - unit.y);
  const std::uint32_t columns = std::min(unit.width, layout.width - unit.x);
  for (std::uint32_t r = 0; r < rows; ++r) {
    const std::size_t from = std::size_t{r} * rowSamples;
    if (from + std::size_t{columns} * spp > unitSamples.size()) return;
    const std::size_t to = ((std::size_t{unit.y} + r) * layout.width + unit.x) * spp;
    std::copy_n(unitSamples.begin() + static_cast<std::ptrdiff_t>(from), std::size_t{columns} * spp,
                samples.begin() + static_cast<std::ptrdiff_t>(to));
  }
}

DngError ReadUncompressedUnit(ByteSource& source, bool bigEndian, const DataUnit& unit,
                              const DngSampleLayout& layout, std::vector<std::uint16_t>& samples) {
  const std::uint32_t rowSamples = unit.width * layout.samplesPerPixel;
  const std::uint64_t rowBytes = (std::uint64_t{rowSamples} * layout.bitsPerSample + 7) / 8;
  const std::uint32_t rows = std::min(unit.height, layout.height - unit.y);
  const std::uint64_t needed = rowBytes * rows;
  if (unit.length < needed) return DngError::Damaged;
  const std::vector<std::uint8_t> bytes = source.ReadBlock(unit.offset, needed);
  if (bytes.size() != needed) return DngError::Damaged;
  std::vector<std::uint16_t> unitSamples(std::size_t{rowSamples} * rows);
  for (std::uint32_t r = 0; r < rows; ++r) {
    const std::uint8_t* row = bytes.data() + r * rowBytes;
    std::uint16_t* out = unitSamples.data() + std::size_t{r} * rowSamples;
    if (layout.bitsPerSample == 8) {
      std::copy_n(row, rowSamples, out);
    } else if (layout.bitsPerSample == 16) {
      for (std::uint32_t i = 0; i < rowSamples; ++i) {
        const std::uint8_t a = row[2 * i], b = row[2 * i + 1];
        out[i] = static_cast<std::uint16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
      }
    } else {
      std::uint64_t bit = 0;
      for (std::uint32_t i = 0; i < rowSamples; ++i) {
        std::uint32_t value = 0;
        for (std::uint32_t k = 0; k < layout.bitsPerSample; ++k, ++bit) {
          value = value << 1 | ((row[bit >> 3] >> (7 - (bit & 7))) & 1u);
        }
        out[i] = static_cast<std::uint16_t>(value);
      }
    }
  }
  PlaceRows(unitSamples, rowSamples, unit, layout, samples);
  return DngError::None;
}

DngError ReadJpegUnit(ByteSource& source, const DataUnit& unit, const DngSampleLayout& layout,
                      std::vector<std::uint16_t>& samples) {
  const std::vector<std::uint8_t> bytes = source.ReadBlock(unit.offset, unit.length);
  if (bytes.empty()) return DngError::Damaged;
  const std::uint32_t rowSamples = unit.width * layout.samplesPerPixel;
  const std::uint64_t unitSamples = std::uint64_t{rowSamples} * unit.height;
  LosslessJpegImage jpeg;
  switch (DecodeLosslessJpeg(bytes, unitSamples, jpeg)) {
    case LosslessJpegError::None: break;
    case LosslessJpegError::NotLossless:
    case LosslessJpegError::Unsupported: return DngError::Unsupported;
    case LosslessJpegError::Damaged:
    case LosslessJpegError::TooLarge: return DngError::Damaged;
  }
  // The stream's lines may pair up differently with the unit's rows (two components of half
  // the width, say); the samples run in the same order either way.
  const std::uint32_t rows = std::min(unit.height, layout.height - unit.y);
  if (jpeg.samples.size() < std::uint64_t{rowSamples} * rows) return DngError::Damaged;
  PlaceRows(jpeg.samples, rowSamples, unit, layout, samples);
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
  if (!ImageSizeIsSane(layout.width, layout.height, 1)) return layout.width == 0 || layout.height == 0 ? DngError::Damaged : DngError::TooLarge;
  if (layout.samplesPerPixel < 1 || layout.samplesPerPixel > 4) return DngError::Unsupported;
  if (layout.bitsPerSample < 1 || layout.bitsPerSample > kMaxBits) return DngError::UnsupportedDepth;
  if (d.Unsigned(kSampleFormat).value_or(static_cast<std::uint32_t>(DngSampleFormat::Unsigned)) !=
      static_cast<std::uint32_t>(DngSampleFormat::Unsigned))
    return DngError::UnsupportedDepth;
  if (layout.samplesPerPixel > 1 &&
      d.Unsigned(kPlanarConfiguration).value_or(static_cast<std::uint32_t>(DngPlanar::Chunky)) !=
          static_cast<std::uint32_t>(DngPlanar::Chunky))
    return DngError::Unsupported;
  const std::uint32_t compression = d.Unsigned(kCompression).value_or(static_cast<std::uint32_t>(DngCompression::None));
  if (compression != static_cast<std::uint32_t>(DngCompression::None) &&
      compression != static_cast<std::uint32_t>(DngCompression::Jpeg))
    return DngError::Unsupported;
  layout.compression = static_cast<DngCompression>(compression);
  if (std::uint64_t{layout.width} * layout.height * layout.samplesPerPixel > kMaxRawSamples) return DngError::TooLarge;
  return DngError::None;
}

DngError ReadStoredSamples(ByteSource& source, bool bigEndian, const TiffDirectory& directory,
                           const DngSampleLayout& layout, const DngProgress& progress,
                           std::vector<std::uint16_t>& samples) {
  std::vector<DataUnit> units;
  if (const DngError e = ListUnits(directory, layout, units); e != DngError::None) return e;
  // Every sample takes at least one bit of the file, coded or not: a file too short for its
  // announced size is refused before anything is allocated for it.
  const std::uint64_t count = std::uint64_t{layout.width} * layout.height * layout.samplesPerPixel;
  const std::uint64_t minBits = layout.compression == DngCompression::None ? layout.bitsPerSample : 1;
  if (count * minBits > source.Size() * 8) return DngError::Damaged;
  // Strips and tiles do not overlap: together they fit in the file. Units that all point at
  // one large block would otherwise be read again and again.
  std::uint64_t unitBytes = 0;
  for (const DataUnit& unit : units) unitBytes += unit.length;
  if (unitBytes > source.Size()) return DngError::Damaged;
  samples.assign(static_cast<std::size_t>(count), 0);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const DngError e = layout.compression == DngCompression::None
                           ? ReadUncompressedUnit(source, bigEndian, units[i], layout, samples)
                           : ReadJpegUnit(source, units[i], layout, samples);
    if (e != DngError::None) return e;
    if (progress && !progress(static_cast<double>(i + 1) / static_cast<double>(units.size()))) return DngError::Cancelled;
  }
  return DngError::None;
}

}  // namespace vq
