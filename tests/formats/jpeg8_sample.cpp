// Writes the test's 8-bit JPEG samples.
#include <cstdio>
#include <jpeglib.h>

#include <stdexcept>

#include "formats/sample_images.h"

namespace vq::test {

void WriteJpeg8(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height, int components,
                bool progressive, std::span<const JpegMarkerBlock> markers) {
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write JPEG");
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = width;
  info.image_height = height;
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  info.density_unit = 1;
  info.X_density = 240;
  info.Y_density = 120;
  // Full-resolution chroma keeps the comparison with the pattern tight.
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  for (const auto& marker : markers) {
    jpeg_write_marker(&info, marker.code, marker.data.data(), static_cast<unsigned>(marker.data.size()));
  }
  std::vector<JSAMPLE> row(std::size_t{width} * static_cast<std::size_t>(components));
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      for (int c = 0; c < components; ++c) {
        row[x * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] =
            static_cast<JSAMPLE>(components == 4 ? 255 - SmoothSample(x, y, c, 255)  // Adobe: inverted ink
                                                 : SmoothSample(x, y, c, 255));
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

}  // namespace vq::test
