/*
 * Shared half of the image readers: it caches the header, decodes rows on demand, applies tone
 * tables and draws thumbnails, while format-specific steps such as ParseHeader, BeginRows and
 * DecodeRow do the parsing. The header is read first, a reduced size may be chosen next, and line
 * reading starts last, on its own if need be. Decoded rows are planar: all samples of plane 0,
 * then plane 1 and so on. Samples stay in source depth until DeliverSamples converts them, so
 * changing a tone table does not require decoding again.
 */
#include "formats/image_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/icc_profile.h"
#include "formats/image_resources.h"

namespace vq {
namespace {

constexpr std::uint64_t kMaxSide = 1u << 20;                  // pixels a side
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 31;  // pixels an image

// Scales with rounding to nearest: 65535 gives 255 and 32768 gives 128. The largest product, 65535
// * 255 + 32767, fits in 32 bits.
std::uint16_t To8(std::uint32_t value16) {
  return static_cast<std::uint16_t>((value16 * 255 + 32767) / 65535);
}

}  // namespace

bool ImageSizeIsSane(std::uint64_t width, std::uint64_t height, std::uint64_t planes) {
  // The side limits are tested before the product, which therefore stays within 2^40 and cannot
  // wrap.
  return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
         width * height <= kMaxPixels && planes >= 1 && planes <= kMaxPlanes;
}

std::int32_t ResolutionPerInch(double value, double perInchFactor) {
  const double ppi = value * perInchFactor;
  // The finite test also catches NaN, which would pass both comparisons and make the cast below
  // undefined. A value of 118.11 per centimetre gives 299.9994 and is rounded to 300.
  if (!std::isfinite(ppi) || ppi < 1.0 || ppi > 100000.0) return kDefaultResolution;
  return static_cast<std::int32_t>(ppi + 0.5);
}

// Built once on first use and then shared by every caller, so the 65536 entries exist only once.
ToneTablePtr IdentityToneTable16() {
  static const ToneTablePtr table = [] {
    auto t = std::make_shared<ToneTable>();
    t->valueBits = 16;
    t->entries.resize(65536);
    // The counter is wider than an entry because a 16-bit one would wrap before reaching 65536.
    for (std::uint32_t i = 0; i < 65536; ++i) t->entries[i] = static_cast<std::uint16_t>(i);
    return ToneTablePtr(std::move(t));
  }();
  return table;
}

ImageReader::ImageReader(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

ImageReader::~ImageReader() = default;

Status ImageReader::ReadInfo(ImageInfo& info) {
  // The header is parsed once and its status kept, so a failed parse is reported again without
  // another try. On failure the caller's info stays untouched.
  if (!headerCode_) {
    if (!source_) return kGeneralDataError;
    ImageInfo parsed;
    headerCode_ = ParseHeader(parsed);
    if (headerCode_->IsOk()) {
      info_ = parsed;
      if (sourceBits_ > 8) {
        // Runs after the parse, when the source depth is known, and so replaces tables set earlier
        // on a deep source.
        for (auto& table : tables_) table = IdentityToneTable16();
      }
    }
  }
  if (headerCode_->IsOk()) info = info_;
  return *headerCode_;
}

bool ImageReader::SetToneTable(int plane, ToneTablePtr table) {
  if (plane < 0 || plane >= kMaxPlanes) return false;
  if (table) {
    // A table needs one entry for each possible source value because samples index it unchecked.
    // Its valueBits describes the output and may differ from the source depth. A null table is
    // accepted and removes the plane's table.
    const std::size_t entries = sourceBits_ > 8 ? 65536 : 256;
    if (table->entries.size() != entries || (table->valueBits != 8 && table->valueBits != 16)) {
      return false;
    }
  }
  tables_[plane] = std::move(table);
  return true;
}

ToneTablePtr ImageReader::GetToneTable(int plane) const {
  return plane >= 0 && plane < kMaxPlanes ? tables_[plane] : nullptr;
}

void ImageReader::SetToneGamma(double exponent) {
  // Written as a negated comparison so that NaN also falls back to the neutral tables.
  if (!(exponent > 0.0) || exponent == 1.0) {
    for (auto& table : tables_) table = sourceBits_ > 8 ? IdentityToneTable16() : nullptr;
    return;
  }
  auto table = std::make_shared<ToneTable>();
  const bool deep = sourceBits_ > 8;
  const double max = deep ? 65535.0 : 255.0;
  table->valueBits = deep ? 16 : 8;
  table->entries.resize(deep ? 65536 : 256);
  for (std::size_t i = 0; i < table->entries.size(); ++i) {
    // Both axes are normalised to 0..1 around the power. With 8 bits and exponent 0.5, entry 64
    // becomes 255 * sqrt(64 / 255) + 0.5 = 128.25, stored as 128.
    table->entries[i] =
        static_cast<std::uint16_t>(max * std::pow(static_cast<double>(i) / max, exponent) + 0.5);
  }
  const ToneTablePtr shared = std::move(table);
  for (auto& plane : tables_) plane = shared;
}

bool ImageReader::ReadReduced(std::size_t index) {
  ImageInfo info;
  // Refused once line reading has begun, because the row buffer was sized for the old width.
  if (reading_ || !ReadInfo(info).IsOk()) return false;
  const std::vector<ReducedSize> sizes = ReducedSizes();
  if (index >= sizes.size() || !SelectReduction(index)) return false;
  // Keeps the printed size: 300 pixels per inch at 4000 pixels becomes 75 at 1000. The result is
  // at least 1.
  const auto scaled = [](std::int32_t resolution, std::uint32_t to, std::uint32_t from) {
    return std::max<std::int32_t>(
        1, static_cast<std::int32_t>(std::lround(static_cast<double>(resolution) * to / from)));
  };
  // The old width and height are divisors here, so they must be overwritten only afterwards. Later
  // ReadInfo calls report the reduced size.
  info_.xResolution = scaled(info_.xResolution, sizes[index].width, info_.width);
  info_.yResolution = scaled(info_.yResolution, sizes[index].height, info_.height);
  info_.width = sizes[index].width;
  info_.height = sizes[index].height;
  return true;
}

Status ImageReader::StartLineReading() {
  ImageInfo info;
  if (const Status code = ReadInfo(info); !code.IsOk()) return code;
  if (reading_) return Status::Ok();
  row_.assign(std::size_t{info_.width} * info_.planes, 0);
  rowIndex_.reset();
  if (const Status code = BeginRows(); !code.IsOk()) {
    // EndRows also runs after a failed BeginRows, so an implementation must cope with a
    // half-finished start.
    EndRows();
    return code;
  }
  reading_ = true;
  return Status::Ok();
}

// The header, tables and chosen size survive, so a later ReadLine can start the rows again.
void ImageReader::CloseLines() {
  if (reading_) EndRows();
  reading_ = false;
  row_.clear();
  row_.shrink_to_fit();
  rowIndex_.reset();
}

Status ImageReader::EnsureRow(std::uint32_t row) {
  if (rowIndex_ == row) return Status::Ok();
  // The mark is dropped before decoding because a failed decode may leave row_ partly overwritten.
  // Without this, a retry of the previous row would be served damaged data. Reading the planes of
  // one line in turn decodes it only once.
  rowIndex_.reset();
  const Status code = DecodeRow(row, row_);
  if (code.IsOk()) rowIndex_ = row;
  return code;
}

Status ImageReader::ReadLine(std::uint32_t line, std::uint32_t firstPixel, int plane, void* dest,
                             std::uint32_t& count) {
  if (!reading_) {
    if (const Status code = StartLineReading(); !code.IsOk()) return code;
  }
  // Callers that read colour planes ask grey images for them too: they all get the grey.
  if (info_.planes == 1 && plane >= 0 && plane < 3) plane = 0;
  // Lines count from 1 but pixels and planes from 0. Plane 3 of a grey image is still refused.
  if (line < 1 || line > info_.height || firstPixel >= info_.width || plane < 0 ||
      plane >= info_.planes || dest == nullptr) {
    count = 0;
    return kGeneralDataError;
  }
  // count goes in as the wish and comes out as the samples delivered: at width 100, asking for 20
  // from pixel 90 yields 10.
  count = std::min(count, info_.width - firstPixel);
  if (const Status code = EnsureRow(line - 1); !code.IsOk()) {
    count = 0;
    return code;
  }
  DeliverSamples(
      std::span(row_).subspan(static_cast<std::size_t>(plane) * info_.width + firstPixel, count),
      plane, dest);
  return Status::Ok();
}

bool ImageReader::LoadRows(std::uint32_t first, std::uint32_t count) {
  if (!reading_ && !StartLineReading().IsOk()) return false;
  // Rows count from 0 here, unlike in ReadLine. The limit is tested by subtraction, since first +
  // count could wrap.
  if (count == 0 || first >= info_.height || count > info_.height - first) return false;
  return LoadRowRange(first, count);
}

// Decodes into the caller's buffer and leaves row_ and its index alone. The buffer must hold the
// full width for all planes.
Status ImageReader::DecodeLoaded(std::uint32_t row, std::span<std::uint16_t> planar) const {
  if (!reading_ || row >= info_.height || planar.size() < std::size_t{info_.width} * info_.planes)
    return kGeneralDataError;
  return DecodeLoadedRow(row, planar);
}

// Converts a row the caller already holds, such as one from DecodeLoaded. Unlike ReadLine it
// refuses a range past the right edge instead of shortening it.
bool ImageReader::DeliverPlane(std::span<const std::uint16_t> planar, int plane,
                               std::uint32_t firstPixel, std::uint32_t count, void* dest) const {
  if (info_.planes == 1 && plane >= 0 && plane < 3) plane = 0;
  if (plane < 0 || plane >= info_.planes || firstPixel > info_.width ||
      count > info_.width - firstPixel || dest == nullptr ||
      planar.size() < std::size_t{info_.width} * info_.planes) {
    return false;
  }
  DeliverSamples(planar.subspan(static_cast<std::size_t>(plane) * info_.width + firstPixel, count),
                 plane, dest);
  return true;
}

namespace {

// One loop per case, so that the per-sample work is a load, maybe a table look-up, a store.
template <typename Out, typename Convert>
void DeliverEach(std::span<const std::uint16_t> samples, Out* out, Convert convert) {
  for (std::size_t i = 0; i < samples.size(); ++i) out[i] = static_cast<Out>(convert(samples[i]));
}

}  // namespace

void ImageReader::DeliverSamples(std::span<const std::uint16_t> samples, int plane,
                                 void* dest) const {
  const ToneTable* table = tables_[plane].get();
  // This is the depth of the values after the table, if there is one. It is compared with the
  // delivered depth to choose the conversion.
  const int valueBits = table ? table->valueBits : (sourceBits_ > 8 ? 16 : 8);
  const std::uint16_t* entries = table ? table->entries.data() : nullptr;
  if (deliveredBits_ == 16) {
    auto* out = static_cast<std::uint16_t*>(dest);
    if (entries == nullptr && valueBits == 16) {
      std::memcpy(out, samples.data(), samples.size_bytes());
    } else if (entries == nullptr) {
      // Multiplying by 257 repeats the byte in both halves, so 255 becomes exactly 65535 and 0
      // stays 0.
      DeliverEach(samples, out, [](std::uint32_t v) { return v * 257; });
    } else if (valueBits == 16) {
      DeliverEach(samples, out, [entries](std::uint16_t v) { return entries[v]; });
    } else {
      DeliverEach(samples, out,
                  [entries](std::uint16_t v) { return std::uint32_t{entries[v]} * 257; });
    }
    return;
  }
  auto* out = static_cast<std::uint8_t*>(dest);
  if (entries == nullptr && valueBits == 16) {
    DeliverEach(samples, out, [](std::uint32_t v) { return To8(v); });
  } else if (entries == nullptr) {
    DeliverEach(samples, out, [](std::uint16_t v) { return v; });
  } else if (valueBits == 16) {
    DeliverEach(samples, out, [entries](std::uint16_t v) { return To8(entries[v]); });
  } else {
    DeliverEach(samples, out, [entries](std::uint16_t v) { return entries[v]; });
  }
}

// Ignores the requested size and offers the full image through ReadLine, so tone tables apply. The
// stored function captures this reader, which must outlive it, and it expects 8-bit delivery,
// since it places the planes one width in bytes apart.
bool ImageReader::OpenThumbnailRows(std::uint32_t, std::uint32_t, ThumbnailRows& rows) {
  if (!StartLineReading().IsOk()) return false;
  rows.width = info_.width;
  rows.height = info_.height;
  rows.read = [this](std::uint32_t row, std::span<std::uint8_t> planes) {
    for (int p = 0; p < info_.planes; ++p) {
      std::uint32_t count = info_.width;
      if (!(ReadLine(row + 1, 0, p,
                     planes.data() + std::size_t{info_.width} * static_cast<unsigned>(p), count))
               .IsOk()) {
        return false;
      }
    }
    return true;
  };
  return true;
}

bool ImageReader::DrawThumbnail(std::uint8_t* pixels, int width, int height, int rowStride,
                                const std::function<void(int, int)>& rowsDone) {
  // The stride test also refuses negative strides, so rows go from the top down only.
  if (pixels == nullptr || width <= 0 || height <= 0 || rowStride < width * 4) return false;
  const auto copy = [&](int y, std::span<const std::uint8_t> row) {
    std::copy(row.begin(), row.end(), pixels + static_cast<std::ptrdiff_t>(y) * rowStride);
    return true;
  };
  return DrawThumbnailRows(width, height, copy, rowsDone);
}

bool ImageReader::DrawThumbnailRows(int width, int height, const DrawnRow& drawn,
                                    const std::function<void(int, int)>& rowsDone) {
  ImageInfo info;
  if (width <= 0 || height <= 0 || !drawn) return false;
  if (!ReadInfo(info).IsOk()) return false;
  // Rows are read as bytes below, whatever depth the caller chose. From here on failures travel in
  // ok instead of returning early, so that the saved depth is restored at the end.
  const int savedBits = deliveredBits_;
  deliveredBits_ = 8;
  ThumbnailRows rows;
  bool ok = OpenThumbnailRows(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                              rows) &&
            rows.width > 0 && rows.height > 0;
  const std::size_t planes = info.planes;
  const std::uint64_t w = rows.width, h = rows.height;
  const auto outW = static_cast<std::uint64_t>(width), outH = static_cast<std::uint64_t>(height);
  std::vector<std::uint8_t> line(static_cast<std::size_t>(w) * planes);
  std::vector<std::uint32_t> sums(static_cast<std::size_t>(outW) * planes);
  std::vector<std::uint32_t> counts(static_cast<std::size_t>(outW));
  std::vector<std::uint8_t> drawnRow(static_cast<std::size_t>(outW) * 4);
  std::uint64_t nextRow = 0;
  // Each output pixel averages the source pixels of its box; an enlarged image repeats them.
  for (std::uint64_t y = 0; y < outH && ok; ++y) {
    const std::uint64_t first = y * h / outH;
    // Boxes join without gaps: 10 rows drawn as 4 use rows 0-1, 2-4, 5-6 and 7-9. When enlarging,
    // the box would be empty, so it is widened to one row.
    const std::uint64_t last = std::max((y + 1) * h / outH, first + 1);
    std::fill(sums.begin(), sums.end(), 0u);
    std::fill(counts.begin(), counts.end(), 0u);
    for (std::uint64_t sy = first; sy < last && ok; ++sy) {
      // nextRow - 1 is the row held in line, and 0 means none yet. Enlarging asks for the same row
      // repeatedly, and this reads it once. Requests never go backwards.
      if (sy != nextRow - 1 || nextRow == 0) {
        ok = rows.read(static_cast<std::uint32_t>(sy), line);
        nextRow = sy + 1;
      }
      for (std::uint64_t x = 0; x < outW && ok; ++x) {
        const std::uint64_t fx = x * w / outW;
        const std::uint64_t lx = std::max((x + 1) * w / outW, fx + 1);
        for (std::uint64_t sx = fx; sx < lx; ++sx) {
          for (std::size_t p = 0; p < planes; ++p) sums[x * planes + p] += line[w * p + sx];
          ++counts[x];
        }
      }
    }
    std::uint8_t* out = drawnRow.data();
    for (std::uint64_t x = 0; x < outW && ok; ++x) {
      // Never zero, because each box covers at least one row and one column.
      const std::uint32_t n = counts[x];
      auto mean = [&](std::size_t p) { return (sums[x * planes + p] + n / 2) / n; };
      std::uint32_t r, g, b;
      if (planes == 1) {
        r = g = b = mean(0);
      } else if (info.model == PixelModel::Cmyk) {
        // Samples are ink amounts, with 255 as full ink. Cyan 55 with black 128 gives red 200 *
        // 127 / 255 = 99.
        const std::uint32_t k = 255 - mean(3);
        r = (255 - mean(0)) * k / 255;
        g = (255 - mean(1)) * k / 255;
        b = (255 - mean(2)) * k / 255;
      } else {
        r = mean(0);
        g = mean(1);
        b = mean(2);
      }
      // Four bytes per pixel in the order blue, green, red, zero.
      out[4 * x + 0] = static_cast<std::uint8_t>(b);
      out[4 * x + 1] = static_cast<std::uint8_t>(g);
      out[4 * x + 2] = static_cast<std::uint8_t>(r);
      out[4 * x + 3] = 0;
    }
    // The row buffer is reused for the next row, so a receiver that keeps the pixels must copy
    // them. Returning false stops the drawing, and progress is reported only for accepted rows.
    if (ok) ok = drawn(static_cast<int>(y), drawnRow);
    if (rowsDone && ok) rowsDone(static_cast<int>(y + 1), height);
  }
  deliveredBits_ = savedBits;
  return ok;
}

std::string ImageReader::IccDescription() const { return IccProfileDescription(icc_); }

std::span<const std::uint8_t> ImageReader::IptcBlock() const {
  // An IPTC record among the image resources takes precedence over the block held separately.
  if (auto resource = FindImageResource(resources_, kIptcResource)) return resource->data;
  return iptc_;
}

std::optional<std::vector<std::uint8_t>> ImageReader::ImageResourceData(std::uint16_t id,
                                                                        std::string* name) const {
  // Cleared first, so that a missing resource or a request for the whole block leaves no old name
  // behind.
  if (name) name->clear();
  // Id 0 asks for the complete resource block instead of a single resource.
  if (id == 0) {
    if (resources_.empty()) return std::nullopt;
    return resources_;
  }
  auto resource = FindImageResource(resources_, id);
  if (!resource) return std::nullopt;
  if (name) *name = resource->name;
  return std::vector<std::uint8_t>(resource->data.begin(), resource->data.end());
}

}  // namespace vq
