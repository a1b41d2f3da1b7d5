#include "formats/raw_image_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <vector>

#include "formats/output_file.h"

namespace vq {
namespace {

template <typename T>
void PutLittle(std::span<std::uint8_t> out, std::size_t at, T value) {
  using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t,
                                  std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>>;
  const auto bits = std::bit_cast<Bits>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i)
    out[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void ToBgrRow(std::span<const std::uint8_t> pixels, int channels, std::uint32_t width,
              std::span<std::uint8_t> out) {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  for (std::size_t x = 0; x < width; ++x) {
    const std::uint8_t* p = pixels.data() + x * static_cast<std::size_t>(channels);
    out[3 * x] = channels >= 3 ? p[2] : p[0];
    out[3 * x + 1] = channels >= 3 ? p[1] : p[0];
    out[3 * x + 2] = p[0];
  }
}

}  // namespace

RawFileHeader RawFileHeaderOf(const FrameSettings& frame) {
  RawFileHeader header;
  header.area[0] = frame.areaLeft;
  header.area[1] = frame.areaTop;
  header.area[2] = frame.areaWidth;
  header.area[3] = frame.areaHeight;
  header.scalePercent[0] = frame.scaleX;
  header.scalePercent[1] = frame.scaleY;
  header.outputResolution = static_cast<std::uint16_t>(frame.screenRuling);
  header.inputResolution = static_cast<std::uint16_t>(frame.outputResolution);
  header.scale = frame.qFactor;
  return header;
}

std::size_t PaddedBgrRowBytes(std::uint32_t width) {
  return (std::size_t{width} * 3 + 3) & ~std::size_t{3};
}

std::array<std::uint8_t, RawFileHeader::kSize> EncodeRawFileHeader(const RawFileHeader& header,
                                                                   std::uint32_t width,
                                                                   std::uint32_t height,
                                                                   std::uint32_t rowBytes) {
  std::array<std::uint8_t, RawFileHeader::kSize> out{};
  PutLittle(out, 0, RawFileHeader::kSize);
  PutLittle(out, 4, static_cast<std::uint16_t>(width));
  PutLittle(out, 6, static_cast<std::uint16_t>(height));
  PutLittle(out, 8, rowBytes);
  PutLittle(out, 12, header.displayWidth);
  PutLittle(out, 14, header.displayHeight);
  for (std::size_t i = 0; i < 4; ++i) PutLittle(out, 16 + 8 * i, header.area[i]);
  PutLittle(out, 48, header.scalePercent[0]);
  PutLittle(out, 52, header.scalePercent[1]);
  PutLittle(out, 56, header.outputResolution);
  PutLittle(out, 58, header.inputResolution);
  PutLittle(out, 64, header.scale);
  for (std::size_t i = 0; i < 5; ++i) PutLittle(out, 72 + 4 * i, header.cameraRaw[i]);
  return out;
}

Status WritePlainRowsFile(const std::filesystem::path& target, const OutputImage& image,
                          ImageRowSource& source) {
  if (image.width == 0 || image.height == 0) return kLayoutUnwritable;
  OutputFile file(target);
  if (!file.Ok()) return kWriteFailed;
  Status code = PullRows(image, source, [&](std::span<const std::uint8_t> row) {
    return file.Write(row) ? Status::Ok() : kWriteFailed;
  });
  if (code.IsOk() && !file.Commit()) code = kWriteFailed;
  return code;
}

Status WriteRawCacheFile(const std::filesystem::path& target, const OutputImage& image,
                         ImageRowSource& source, const RawFileHeader& header,
                         std::span<const std::uint8_t> displayRgb) {
  // The header keeps sizes in 16 bits.
  if (image.width == 0 || image.height == 0 || image.width > 0xFFFF || image.height > 0xFFFF ||
      image.bitsPerSample != 8 || image.colour == OutputColour::Cmyk)
    return kLayoutUnwritable;
  if (displayRgb.size() != std::size_t{header.displayWidth} * header.displayHeight * 3)
    return kLayoutUnwritable;
  const std::size_t rowBytes = PaddedBgrRowBytes(image.width);
  OutputFile file(target);
  if (!file.Ok()) return kWriteFailed;
  if (!file.Write(EncodeRawFileHeader(header, image.width, image.height,
                                      static_cast<std::uint32_t>(rowBytes))))
    return kWriteFailed;
  std::vector<std::uint8_t> bgr(rowBytes);
  Status code = PullRows(image, source, [&](std::span<const std::uint8_t> row) {
    ToBgrRow(row, image.Channels(), image.width, bgr);
    return file.Write(bgr) ? Status::Ok() : kWriteFailed;
  });
  if (code.IsOk() && header.displayWidth > 0) {
    std::vector<std::uint8_t> displayRow(PaddedBgrRowBytes(header.displayWidth));
    const std::size_t displayBytes = std::size_t{header.displayWidth} * 3;
    for (std::size_t y = 0; y < header.displayHeight && code.IsOk(); ++y) {
      ToBgrRow(displayRgb.subspan(y * displayBytes, displayBytes), 3, header.displayWidth,
               displayRow);
      if (!file.Write(displayRow)) code = kWriteFailed;
    }
  }
  if (code.IsOk() && !file.Commit()) code = kWriteFailed;
  return code;
}

}  // namespace vq
