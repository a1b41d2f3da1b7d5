#pragma once
// Small images made in the tests themselves: a known pattern written as TIFF (through
// libtiff), JPEG (through both library depths) and PSD (by hand), and a scratch folder.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vq::test {

// The pattern's sample of plane p at (x, y), for samples of `bits` bits.
[[nodiscard]] inline std::uint32_t PatternSample(std::uint32_t x, std::uint32_t y, int p,
                                                 int bits) {
  const std::uint32_t max = (1u << bits) - 1;
  return (x * 37u + y * 11u + static_cast<std::uint32_t>(p) * 53u) * (max / 255u + 1u) % (max + 1u);
}

// Smooth pattern for lossy formats, 0..max.
[[nodiscard]] inline std::uint32_t SmoothSample(std::uint32_t x, std::uint32_t y, int p,
                                                std::uint32_t max) {
  return (x * 3u + y * 2u + static_cast<std::uint32_t>(p) * 40u) * max / 400u % (max + 1u);
}

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  [[nodiscard]] std::filesystem::path File(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct TiffLayout {
  std::uint32_t width = 23;
  std::uint32_t height = 17;
  int bits = 8;
  int samples = 3;
  int photometric = 2;    // RGB
  bool separate = false;  // planar configuration 2
  bool tiled = false;     // 16 x 16 tiles
  int compression = 1;    // none
  bool bigEndian = false;
  std::uint32_t rowsPerStrip = 5;
  int extraSamples = 0;  // unassociated alpha samples after the colour ones
  bool transferCurve =
      false;  // a transfer function per colour plane: entry i = 65535 - i * 257 * (plane + 1)
  double originGamma = 0;  // written as the scanner's gamma tag (a double) when not 0
};

// Writes the pattern (PatternSample) with the layout; palette files get the map
// entry i = (i * 4099, i * 257, 65535 - i * 257) truncated to 16 bits.
void WriteTiff(const std::filesystem::path& path, const TiffLayout& layout,
               std::span<const std::uint8_t> iccProfile = {});

struct JpegMarkerBlock {
  int code;  // 0xE0 + n
  std::vector<std::uint8_t> data;
};
// An APP1 segment whose main directory holds only the EXIF orientation, as a short.
[[nodiscard]] JpegMarkerBlock ExifOrientationSegment(std::uint16_t orientation);

// The SmoothSample pattern as JPEG, quality 100.
void WriteJpeg8(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                int components, bool progressive, std::span<const JpegMarkerBlock> markers = {});
void WriteJpeg12(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                 int components);

struct PsdLayout {
  std::uint32_t width = 19;
  std::uint32_t height = 7;
  int channels = 3;
  int depth = 8;
  bool runLength = false;
  std::vector<std::uint8_t> resources;  // the image-resource block
  std::size_t trailingBytes = 0;
};

// The PatternSample pattern as a flattened PSD.
[[nodiscard]] std::vector<std::uint8_t> BuildPsd(const PsdLayout& layout);

// One '8BIM' resource.
[[nodiscard]] std::vector<std::uint8_t> PsdResource(std::uint16_t id,
                                                    std::span<const std::uint8_t> data,
                                                    const std::string& name = {});

// A JPEG APP13 segment whose IPTC block holds only the caption (dataset 2:120).
[[nodiscard]] JpegMarkerBlock IptcCaptionSegment(const std::string& caption);

void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
[[nodiscard]] std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

}  // namespace vq::test
