/*
 * Turns a flattened PSD file into rows of 16-bit planar samples. ParseHeader checks the fixed
 * header, walks the three length-prefixed sections to reach the merged image, and records where
 * its rows lie: one base offset for raw data, or a table of offsets and sizes for run-length data.
 * DecodeRow uses that state and fetches each row by absolute offset, so rows may be asked for in
 * any order once the header has been parsed.
 */
#include "formats/psd_reader.h"

#include <cstring>

#include "formats/image_resources.h"

namespace vq {
namespace {

constexpr std::uint8_t kSignature[] = {'8', 'B', 'P', 'S'};
constexpr std::size_t kHeaderBytes = 26;
constexpr std::uint16_t kVersion = 1;
constexpr std::uint16_t kMaxChannels = 56;
constexpr std::uint16_t kRawData = 0;
constexpr std::uint16_t kRunLengthData = 1;
constexpr std::uint16_t kExifResource = 0x0422;

// The underlying type is fixed, so any 16-bit mode from a file can be cast to it; unnamed values
// end in the refusing default of ParseHeader's switch.
enum class PsdMode : std::uint16_t {
  Bitmap = 0,
  Grey = 1,
  Indexed = 2,
  Rgb = 3,
  Cmyk = 4,
  Multichannel = 7,
  Duotone = 8,
  Lab = 9
};

std::uint32_t Big(const std::uint8_t* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

}  // namespace

// A count byte n of 0 or more copies the next n + 1 bytes, a negative one repeats the next byte 1
// - n times, and -128 does nothing. FE AA 02 80 00 2A gives AA AA AA 80 00 2A. Packed bytes left
// once `out` is full are ignored.
bool UnpackBitsRow(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out) {
  std::size_t in = 0, at = 0;
  while (at < out.size()) {
    if (in >= packed.size()) return false;
    const auto n = static_cast<std::int8_t>(packed[in++]);
    if (n >= 0) {
      const std::size_t count = static_cast<std::size_t>(n) + 1;
      // Both limits are tested before the copy; `in` and `at` never pass their ends, so the
      // subtractions cannot wrap.
      if (count > packed.size() - in || count > out.size() - at) return false;
      std::memcpy(out.data() + at, packed.data() + in, count);
      in += count;
      at += count;
    } else if (n != -128) {
      const std::size_t count = static_cast<std::size_t>(1 - n);
      if (in >= packed.size() || count > out.size() - at) return false;
      std::memset(out.data() + at, packed[in++], count);
      at += count;
    }
  }
  return true;
}

PsdReader::PsdReader(std::unique_ptr<ByteSource> source) : ImageReader(std::move(source)) {}

PsdReader::~PsdReader() = default;

Status PsdReader::ParseHeader(ImageInfo& info) {
  ByteSource& source = Source();
  std::uint8_t header[kHeaderBytes];
  if (!source.ReadExact(0, header) || std::memcmp(header, kSignature, sizeof kSignature) != 0 ||
      Big(header + 4, 2) != kVersion) {
    return kGeneralDataError;
  }
  const std::uint32_t channels = Big(header + 12, 2);
  height_ = Big(header + 14, 4);
  width_ = Big(header + 18, 4);
  depth_ = static_cast<int>(Big(header + 22, 2));
  const auto mode = static_cast<PsdMode>(Big(header + 24, 2));
  if (channels < 1 || channels > kMaxChannels) return kGeneralDataError;
  if (depth_ != 8 && depth_ != 16) return kUnsupportedBitsPerPixel;
  // Duotone and multichannel files are read as grey from their first channel alone.
  switch (mode) {
    case PsdMode::Grey:
    case PsdMode::Duotone:
    case PsdMode::Multichannel:
      planes_ = 1;
      break;
    case PsdMode::Rgb:
      planes_ = 3;
      break;
    default:
      return kGeneralDataError;
  }
  // Holds the planes read to the channels stored; the row table and the offsets below rely on it.
  if (static_cast<std::uint32_t>(planes_) > channels) return kGeneralDataError;
  if (!ImageSizeIsSane(width_, height_, static_cast<std::uint64_t>(planes_)))
    return kNotEnoughMemory;

  // Colour-mode data, image resources and layers, each behind its 32-bit length.
  std::uint64_t at = kHeaderBytes;
  std::uint64_t sectionStart[3] = {};
  std::uint64_t sectionLength[3] = {};
  for (int section = 0; section < 3; ++section) {
    std::uint8_t length[4];
    if (!source.ReadExact(at, length)) return kGeneralDataError;
    sectionStart[section] = at + 4;
    sectionLength[section] = Big(length, 4);
    at += 4 + sectionLength[section];
    // Testing after every section keeps `at` within the file, so the size subtractions below
    // cannot wrap.
    if (at > source.Size()) return kGeneralDataError;
  }
  resources_ = source.ReadBlock(sectionStart[1], sectionLength[1]);

  std::uint8_t compression[2];
  if (!source.ReadExact(at, compression)) return kGeneralDataError;
  at += 2;
  const std::uint32_t kind = Big(compression, 2);
  const std::uint64_t rowBytes = std::uint64_t{width_} * static_cast<std::uint64_t>(depth_ / 8);
  if (kind == kRawData) {
    if (rowBytes * height_ * channels > source.Size() - at) return kGeneralDataError;
    dataStart_ = at;
  } else if (kind == kRunLengthData) {
    // Row sizes of every channel come first; only those of the planes read are kept.
    const std::uint64_t tableBytes = std::uint64_t{channels} * height_ * 2;
    if (tableBytes > source.Size() - at) return kGeneralDataError;
    const std::uint64_t planeRows = std::uint64_t{height_} * static_cast<std::uint64_t>(planes_);
    std::vector<std::uint8_t> sizes = source.ReadBlock(at, planeRows * 2);
    if (sizes.size() != planeRows * 2) return kGeneralDataError;
    rowSizes_.resize(static_cast<std::size_t>(planeRows));
    rowOffsets_.resize(static_cast<std::size_t>(planeRows));
    // The data starts behind the table of all channels: with 4 channels of 100 rows the table is
    // 800 bytes, though an RGB read loads just the first 600.
    std::uint64_t offset = at + tableBytes;
    for (std::size_t i = 0; i < rowSizes_.size(); ++i) {
      rowSizes_[i] = static_cast<std::uint16_t>(Big(sizes.data() + 2 * i, 2));
      rowOffsets_[i] = offset;
      offset += rowSizes_[i];
    }
    if (offset > source.Size()) return kGeneralDataError;
    runLength_ = true;
  } else {
    return kGeneralDataError;
  }

  info.width = width_;
  info.height = height_;
  info.planes = static_cast<std::uint16_t>(planes_);
  info.model = planes_ == 1 ? PixelModel::Grey : PixelModel::Rgb;
  info.bitsPerSample = static_cast<std::uint16_t>(depth_);
  SetSourceBits(depth_);
  // The values are 16.16 fixed point: 0x012C0000 is 19660800, which divided by 65536 gives 300.
  if (auto resolution = FindImageResource(resources_, kResolutionInfoResource);
      resolution && resolution->data.size() >= 16) {
    // Fixed-point pixels per inch, whatever unit the user chose for display.
    info.xResolution = ResolutionPerInch(Big(resolution->data.data(), 4) / 65536.0, 1.0);
    info.yResolution = ResolutionPerInch(Big(resolution->data.data() + 8, 4) / 65536.0, 1.0);
  }
  if (auto profile = FindImageResource(resources_, kIccProfileResource)) {
    icc_.assign(profile->data.begin(), profile->data.end());
  }
  // The result is dropped, so unreadable EXIF does not refuse the picture.
  if (auto exif = FindImageResource(resources_, kExifResource))
    (void)exif_.ReadTiffBlock(exif->data);
  return Status::Ok();
}

Status PsdReader::DecodeRow(std::uint32_t row, std::span<std::uint16_t> planar) {
  ByteSource& source = Source();
  const std::size_t rowBytes = std::size_t{width_} * static_cast<std::size_t>(depth_ / 8);
  unpacked_.resize(rowBytes);
  for (int p = 0; p < planes_; ++p) {
    if (runLength_) {
      // Rows are numbered plane by plane: in a picture 100 rows high, row 5 of plane 1 is entry
      // 105.
      const std::size_t index = std::size_t{static_cast<unsigned>(p)} * height_ + row;
      packed_.resize(rowSizes_[index]);
      if (!source.ReadExact(rowOffsets_[index], packed_) || !UnpackBitsRow(packed_, unpacked_)) {
        return kGeneralDataError;
      }
    } else {
      const std::uint64_t offset =
          dataStart_ + (std::uint64_t{static_cast<unsigned>(p)} * height_ + row) * rowBytes;
      if (!source.ReadExact(offset, unpacked_)) return kGeneralDataError;
    }
    std::uint16_t* out = planar.data() + std::size_t{static_cast<unsigned>(p)} * width_;
    // 8-bit samples keep their 0 to 255 range in the 16-bit output; no scaling happens here.
    if (depth_ == 8) {
      for (std::size_t x = 0; x < width_; ++x) out[x] = unpacked_[x];
    } else {
      // Stored high byte first: 0x12 0x34 becomes 0x1234.
      for (std::size_t x = 0; x < width_; ++x)
        out[x] = static_cast<std::uint16_t>(unpacked_[2 * x] << 8 | unpacked_[2 * x + 1]);
    }
  }
  return Status::Ok();
}

}  // namespace vq
