/*
 * Reads a Photo CD picture at one of three fixed sizes as 8-bit RGB. ParseHeader must succeed
 * first, since it sets the size and offset that DecodeRow computes with. DecodeRow reads the bytes
 * of a whole row pair on each call and relies on nothing from the call before, so rows can be
 * decoded in any order.
 */
#include "formats/photo_cd_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vq {
namespace {

constexpr std::uint64_t kSignatureOffset = 0x800;
constexpr char kSignature[] = "PCD_IPI";

struct Layout {
  std::uint32_t width;
  std::uint32_t height;
  std::uint64_t offset;
};

// Indexed by PhotoCdResolution, whose values must follow this order.
constexpr Layout kLayouts[] = {
    {192, 128, 0x2000},   // Base/16
    {384, 256, 0xB800},   // Base/4
    {768, 512, 0x30000},  // Base
};

std::uint16_t Clamp8(double v) {
  // Adding 0.5 makes the cast round, and clamping first keeps negative values out of the unsigned
  // cast: 135.84 gives 136, -3 gives 0.
  return static_cast<std::uint16_t>(std::clamp(v + 0.5, 0.0, 255.0));
}

}  // namespace

PhotoCdReader::PhotoCdReader(std::unique_ptr<ByteSource> source, PhotoCdResolution resolution)
    : ImageReader(std::move(source)), resolution_(resolution) {}

PhotoCdReader::~PhotoCdReader() = default;

Status PhotoCdReader::ParseHeader(ImageInfo& info) {
  char signature[sizeof kSignature - 1];
  if (!Source().ReadExact(kSignatureOffset, std::span(reinterpret_cast<std::uint8_t*>(signature),
                                                      sizeof signature)) ||
      std::memcmp(signature, kSignature, sizeof signature) != 0) {
    return kGeneralDataError;
  }
  const Layout& layout = kLayouts[static_cast<int>(resolution_)];
  width_ = layout.width;
  height_ = layout.height;
  offset_ = layout.offset;
  // A luma byte per pixel and two quarter-size chroma planes make 3/2 bytes a pixel: 768 x 512
  // needs 589,824 bytes from the offset on.
  if (offset_ + std::uint64_t{width_} * height_ * 3 / 2 > Source().Size()) return kGeneralDataError;
  info.width = width_;
  info.height = height_;
  info.planes = 3;
  info.model = PixelModel::Rgb;
  info.bitsPerSample = 8;
  SetSourceBits(8);
  return Status::Ok();
}

// Photo YCC to RGB: luma and the two chroma differences are scaled from their stored
// ranges, and the chroma of each 2 x 2 block serves its four pixels.
Status PhotoCdReader::DecodeRow(std::uint32_t row, std::span<std::uint16_t> planar) {
  // A pair holds two luma rows, then a half-width row of each chroma: at width 768 it takes 2304
  // bytes, with c1 at 1536 and c2 at 1920. Row 5 is the second luma row of pair 2.
  const std::uint64_t pairBytes = std::uint64_t{width_} * 3;
  pair_.resize(static_cast<std::size_t>(pairBytes));
  if (!Source().ReadExact(offset_ + (row / 2) * pairBytes, pair_)) return kGeneralDataError;
  const std::uint8_t* luma = pair_.data() + (row % 2) * width_;
  const std::uint8_t* c1 = pair_.data() + 2 * std::size_t{width_};
  const std::uint8_t* c2 = c1 + width_ / 2;
  std::uint16_t* red = planar.data();
  std::uint16_t* green = red + width_;
  std::uint16_t* blue = green + width_;
  for (std::uint32_t x = 0; x < width_; ++x) {
    // Chroma bytes of 156 and 137 add no colour: luma 100 then gives 136 in all three planes.
    const double y = 1.3584 * luma[x];
    const double cb = 2.2179 * (c1[x / 2] - 156.0);
    const double cr = 1.8215 * (c2[x / 2] - 137.0);
    red[x] = Clamp8(y + cr);
    green[x] = Clamp8(y - 0.194 * cb - 0.509 * cr);
    blue[x] = Clamp8(y + cb);
  }
  return Status::Ok();
}

}  // namespace vq
