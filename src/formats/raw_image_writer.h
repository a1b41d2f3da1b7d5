#pragma once
// The intermediate files of the processing run: plain rows as the chain delivers them, or
// the cache file with its 96-byte header, blue-green-red rows and a display image after them.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>

#include "formats/image_writer.h"
#include "ui/frame_settings.h"

namespace vq {

// The cache file's header fields, copied bit for bit from the frame's settings.
struct RawFileHeader {
  static constexpr std::uint32_t kSize = 96;
  std::uint16_t displayWidth = 0;
  std::uint16_t displayHeight = 0;
  double area[4] = {};  // the frame's area
  float scalePercent[2] = {};
  std::uint16_t outputResolution = 0;
  std::uint16_t inputResolution = 0;
  double scale = 0.0;
  std::int32_t cameraRaw[5] = {};  // the camera-raw values kept with the file
};

// The header of a cache file made for the frame: its area, scale percentages, resolutions
// and scale, which a reader compares with the frame it is asked for.
[[nodiscard]] RawFileHeader RawFileHeaderOf(const FrameSettings& frame);

// Writes the header as stored: all integers little-endian.
[[nodiscard]] std::array<std::uint8_t, RawFileHeader::kSize> EncodeRawFileHeader(
    const RawFileHeader& header, std::uint32_t width, std::uint32_t height, std::uint32_t rowBytes);

// Bytes of one stored row of 24-bit pixels: three a pixel, padded to 4.
[[nodiscard]] std::size_t PaddedBgrRowBytes(std::uint32_t width);

// Rows exactly as delivered, no header, top row first: a scratch file, which the system may
// keep in its cache until it is deleted.
[[nodiscard]] Status WritePlainRowsFile(const std::filesystem::path& target,
                                        const OutputImage& image, ImageRowSource& source);

// The cache file: 8-bit grey or RGB rows from `source` become blue-green-red rows; the
// display image (`displayRgb`, displayWidth x displayHeight RGB pixels) follows them.
[[nodiscard]] Status WriteRawCacheFile(const std::filesystem::path& target,
                                       const OutputImage& image, ImageRowSource& source,
                                       const RawFileHeader& header,
                                       std::span<const std::uint8_t> displayRgb);

// The display image of a cache file: the image reduced by the smallest whole factor that
// leaves at most `pixels` pixels; factor 0 (no display image) for 0 pixels.
struct CacheDisplaySize {
  std::uint32_t factor = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
};
[[nodiscard]] CacheDisplaySize CacheDisplaySizeFor(std::uint32_t width, std::uint32_t height,
                                                   std::uint64_t pixels);

// The cache file with a display image of at most `displayPixels` pixels, each the mean of
// the block of rows and columns it stands for, made while the rows pass.
[[nodiscard]] Status WriteRawCacheFileWithDisplay(const std::filesystem::path& target,
                                                  const OutputImage& image, ImageRowSource& source,
                                                  RawFileHeader header,
                                                  std::uint64_t displayPixels);

}  // namespace vq
