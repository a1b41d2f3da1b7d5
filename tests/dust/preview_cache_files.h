/*
 * Builds complete cache files on disk, so that a reader can be tested against known bytes.
 * WritePreviewCacheFile writes the header made from the frame, then the padded main rows, then the
 * padded display rows, and replaces a file already at the path. CacheTestFrame gives the settings
 * that go into the header and that a reader must be given again to accept the file.
 */
#pragma once
// Cache files of the dust dialog written for the tests: the header of a frame, blue-green-red
// rows from a pixel function, and a display image of a flat colour.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "formats/raw_image_writer.h"
#include "ui/frame_settings.h"

namespace vq::test {

struct Bgr {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
};

inline void WritePreviewCacheFile(const std::filesystem::path& path, const FrameSettings& frame,
                                  std::uint16_t width, std::uint16_t height,
                                  const std::function<Bgr(int row, int column)>& pixel,
                                  std::uint16_t displayWidth = 0, std::uint16_t displayHeight = 0) {
  RawFileHeader header = RawFileHeaderOf(frame);
  header.displayWidth = displayWidth;
  header.displayHeight = displayHeight;
  const std::size_t rowBytes = PaddedBgrRowBytes(width);
  const auto bytes =
      EncodeRawFileHeader(header, width, height, static_cast<std::uint32_t>(rowBytes));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The padding bytes stay zero, as the loop below writes only the first 3 * width bytes of the
  // buffer.
  std::vector<std::uint8_t> row(rowBytes);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Bgr p = pixel(y, x);
      row[3 * x] = p.blue;
      row[3 * x + 1] = p.green;
      row[3 * x + 2] = p.red;
    }
    out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(rowBytes));
  }
  std::vector<std::uint8_t> display(PaddedBgrRowBytes(displayWidth));
  for (int y = 0; y < displayHeight; ++y) {
    for (int x = 0; x < displayWidth; ++x) {
      // Display pixels are picked from main image coordinates: with 20 rows shown in 5, display
      // row 4 asks for row 16. With the default sizes of 0 the loop does not run, so nothing is
      // divided by zero.
      const Bgr p = pixel(y * height / displayHeight, x * width / displayWidth);
      display[3 * x] = p.blue;
      display[3 * x + 1] = p.green;
      display[3 * x + 2] = p.red;
    }
    out.write(reinterpret_cast<const char*>(display.data()),
              static_cast<std::streamsize>(display.size()));
  }
}

// A frame with settings a cache file can be matched against.
inline FrameSettings CacheTestFrame() {
  // The size of the cached image is not derived from these values; callers pass it separately.
  FrameSettings frame{};
  frame.areaLeft = 0.5;
  frame.areaTop = 0.25;
  frame.areaWidth = 4.0;
  frame.areaHeight = 3.0;
  frame.scaleX = 100.0f;
  frame.scaleY = 100.0f;
  frame.screenRuling = 150;
  frame.outputResolution = 300;
  frame.qFactor = 1.5;
  return frame;
}

}  // namespace vq::test
