// The JPEG conversions of the stored thumbnails. The library's error exits jump back into
// the function that owns the codec; nothing with a destructor is made between the jump
// target and the codec's end.
#include <csetjmp>

#include "formats/jpeg_memory.h"
#include "lighttable/thumbnail_cache.h"

namespace vq {
namespace {

// Only written into the header of encoded thumbnails; the decoding below does not look at a
// density.
constexpr int kDotsPerInch = 72;
// A stored thumbnail is small; anything larger is not one of ours.
constexpr JDIMENSION kMaxSide = 8192;

// The first of 1/1, 1/2, 1/4, 1/8 whose image fits the box; then one step back when even that
// leaves the box unfilled in both directions, so the image covers the box and is shrunk.
void ChooseScale(jpeg_decompress_struct& d, int boxWidth, int boxHeight) {
  // With a 1600 by 1200 image and a 300 by 300 box, 1/8 is the first that fits, at 200 by 150.
  // Both sides then fall short of the box, so it steps back to 1/4, 400 by 300.
  d.scale_num = 1;
  for (unsigned denom = 1; denom <= 8; denom *= 2) {
    d.scale_denom = denom;
    jpeg_calc_output_dimensions(&d);
    if (static_cast<int>(d.output_width) <= boxWidth &&
        static_cast<int>(d.output_height) <= boxHeight) {
      break;
    }
  }
  // Strictly smaller on both sides: 200 by 150 in a 200 by 200 box already meets the width and
  // stays. An image still too large at 1/8 stays at 1/8.
  if (static_cast<int>(d.output_width) < boxWidth &&
      static_cast<int>(d.output_height) < boxHeight && d.scale_denom > 1) {
    d.scale_denom /= 2;
    jpeg_calc_output_dimensions(&d);
  }
}

}  // namespace

// The result may be larger or smaller than the box, so the caller still has to fit it. On failure
// `thumbnail` stays empty, since it is filled only after the last check.
bool DecodeThumbnailJpeg(std::span<const std::uint8_t> data, int boxWidth, int boxHeight,
                         ThumbnailPixels& thumbnail) {
  thumbnail = {};
  if (data.empty()) return false;
  std::vector<std::uint8_t> line;
  std::vector<std::uint32_t> pixels;
  jpeg_decompress_struct d{};
  JpegErrorTrap trap;
  // Installed before the codec is created, because creating it can already raise an error. The
  // zeroed struct has no memory manager yet, and destroying it in that state does nothing.
  InstallJpegErrorTrap(trap, *reinterpret_cast<jpeg_common_struct*>(&d));
  if (setjmp(trap.jump) != 0) {
    jpeg_destroy_decompress(&d);
    return false;
  }
  jpeg_create_decompress(&d);
  SetJpegMemorySource(d, data.data(), data.size());
  // Checked before any output is sized: with both sides at most 8192, the pixels take at most 8192
  // x 8192 x 4 bytes, 256 MiB.
  if (jpeg_read_header(&d, TRUE) != JPEG_HEADER_OK || d.image_width > kMaxSide ||
      d.image_height > kMaxSide) {
    jpeg_destroy_decompress(&d);
    return false;
  }
  // Set between reading the header, which fills in the library's defaults, and the start, which
  // fixes them for the run.
  d.out_color_space = JCS_RGB;
  d.dct_method = JDCT_FLOAT;
  ChooseScale(d, boxWidth, boxHeight);
  jpeg_start_decompress(&d);
  const int width = static_cast<int>(d.output_width);
  const int height = static_cast<int>(d.output_height);
  if (d.output_components != 3 || width <= 0 || height <= 0) {
    jpeg_destroy_decompress(&d);
    return false;
  }
  line.resize(static_cast<std::size_t>(width) * 3);
  pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = line.data();
    const std::size_t y = d.output_scanline;
    // A read that gives no row leaves output_scanline short of the height, so the image counts as
    // incomplete below.
    if (jpeg_read_scanlines(&d, &row, 1) != 1) break;
    std::uint32_t* out = pixels.data() + y * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* rgb = line.data() + static_cast<std::size_t>(x) * 3;
      // Red 0x12, green 0x34 and blue 0x56 become 0x00123456; the top byte stays 0.
      out[x] = (std::uint32_t{rgb[0]} << 16) | (std::uint32_t{rgb[1]} << 8) | rgb[2];
    }
  }
  const bool complete = d.output_scanline == d.output_height && !trap.truncated;
  // The library treats finishing with rows outstanding as an error. It then leaves through the
  // jump target above, which also frees the codec and returns false.
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  if (!complete) return false;
  thumbnail.width = width;
  thumbnail.height = height;
  thumbnail.pixels = std::move(pixels);
  return true;
}

bool EncodeThumbnailJpeg(const ThumbnailPixels& thumbnail, std::vector<std::uint8_t>& data) {
  data.clear();
  if (thumbnail.Empty() ||
      thumbnail.pixels.size() <
          static_cast<std::size_t>(thumbnail.width) * static_cast<std::size_t>(thumbnail.height)) {
    return false;
  }
  std::vector<std::uint8_t> line(static_cast<std::size_t>(thumbnail.width) * 3);
  // Capacity only, six bytes a pixel: 60000 for 100 by 100. The size stays 0 until the codec
  // writes.
  data.reserve(thumbnail.pixels.size() * 4 * 3 / 2);
  jpeg_compress_struct c{};
  JpegErrorTrap trap;
  JpegMemoryDestination destination;
  InstallJpegErrorTrap(trap, *reinterpret_cast<jpeg_common_struct*>(&c));
  if (setjmp(trap.jump) != 0) {
    jpeg_destroy_compress(&c);
    // Part of a stream may have been written by now; the caller gets either a whole JPEG or
    // nothing.
    data.clear();
    return false;
  }
  jpeg_create_compress(&c);
  SetJpegMemoryDestination(c, destination, data);
  c.image_width = static_cast<JDIMENSION>(thumbnail.width);
  c.image_height = static_cast<JDIMENSION>(thumbnail.height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // Needs in_color_space to be set already, and resets the density, which is why the density
  // follows it.
  jpeg_set_defaults(&c);
  c.density_unit = 1;
  c.X_density = kDotsPerInch;
  c.Y_density = kDotsPerInch;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    const std::uint32_t* in =
        thumbnail.pixels.data() +
        std::size_t{c.next_scanline} * static_cast<std::size_t>(thumbnail.width);
    for (int x = 0; x < thumbnail.width; ++x) {
      line[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(in[x] >> 16);
      line[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(in[x] >> 8);
      line[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>(in[x]);
    }
    JSAMPROW row = line.data();
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  return true;
}

}  // namespace vq
