#pragma once
// Image file writers. A writer pulls the picture from a band source, top row first, and
// writes it aside, renaming over the target only when the whole file is written.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

namespace vq {

class ExifMetadata;

enum class OutputColour : std::uint8_t { Grey, Rgb, Cmyk, Lab };

// Lab samples: L from 0 (black) to the largest sample (100); a and b offset by half the range,
// 8-bit ones in steps of 1, 16-bit ones in steps of 127/32767.
inline constexpr double kLab16UnitsPerStep = 32767.0 / 127.0;
inline constexpr double kLab16Offset = 127.0;

// Results of a write; Cancelled matches the readers' cancel code.
enum class WriteCode : std::int32_t {
  Ok = 0,
  Cancelled = -128,
  Failed = 1,        // could not create, write or rename the file (disk full, no access)
  Unsupported = 2,   // this writer cannot store that layout
  SourceFailed = 3,  // the band source reported an error
};

struct OutputImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  OutputColour colour = OutputColour::Rgb;
  // 8 or 16 (16-bit samples in machine order); 1 for grey line art, packed, 1 meaning black
  int bitsPerSample = 8;
  double xResolution = 300.0;  // pixels per inch
  double yResolution = 300.0;
  std::vector<std::uint8_t> icc;       // ICC profile, empty when none
  const ExifMetadata* exif = nullptr;  // tags to carry (EXIF and GPS directories), or none
  std::vector<std::uint8_t> iptc;      // IPTC datasets (0x1C ...), empty when none

  [[nodiscard]] int Channels() const;
  [[nodiscard]] std::size_t RowBytes() const;  // interleaved pixels, one row
};

// Where a writer's rows come from: the processing run's final image (the same band path
// that feeds the host) or pixels in memory. Rows are whole pixels, channels interleaved in
// the file's order (grey; R, G, B; C, M, Y, K as ink; L, a, b); a source may deliver fewer rows
// than asked, but at least one.
class ImageRowSource {
 public:
  virtual ~ImageRowSource() = default;
  // Fills `rows` (room for `rowCount` rows) from row `firstRow` on and sets `delivered`.
  [[nodiscard]] virtual WriteCode ReadBand(std::uint32_t firstRow, std::uint32_t rowCount,
                                           std::span<std::uint8_t> rows,
                                           std::uint32_t& delivered) = 0;
  [[nodiscard]] virtual bool Cancelled() const { return false; }
};

// Pulls the whole picture from `source` band by band and hands each row to `sink`.
// Stops at the first failure of either side.
template <typename RowSink>
[[nodiscard]] WriteCode PullRows(const OutputImage& image, ImageRowSource& source, RowSink&& sink,
                                 std::uint32_t bandRows = 64) {
  const std::size_t rowBytes = image.RowBytes();
  std::vector<std::uint8_t> band(rowBytes * bandRows);
  for (std::uint32_t row = 0; row < image.height;) {
    if (source.Cancelled()) return WriteCode::Cancelled;
    const std::uint32_t ask = std::min<std::uint32_t>(bandRows, image.height - row);
    std::uint32_t got = 0;
    const WriteCode code = source.ReadBand(row, ask, std::span(band).first(rowBytes * ask), got);
    if (code != WriteCode::Ok) return code;
    if (got == 0 || got > ask) return WriteCode::SourceFailed;
    for (std::uint32_t i = 0; i < got; ++i) {
      const WriteCode written =
          sink(std::span<const std::uint8_t>(band).subspan(rowBytes * i, rowBytes));
      if (written != WriteCode::Ok) return written;
    }
    row += got;
  }
  return source.Cancelled() ? WriteCode::Cancelled : WriteCode::Ok;
}

// A source over rows already in memory (tests, small pictures, pages).
class MemoryRowSource final : public ImageRowSource {
 public:
  MemoryRowSource(std::span<const std::uint8_t> pixels, std::size_t rowBytes)
      : pixels_(pixels), rowBytes_(rowBytes) {}
  [[nodiscard]] WriteCode ReadBand(std::uint32_t firstRow, std::uint32_t rowCount,
                                   std::span<std::uint8_t> rows, std::uint32_t& delivered) override;

 private:
  std::span<const std::uint8_t> pixels_;
  std::size_t rowBytes_;
};

struct JpegWriteOptions {
  int quality = 85;        // 1..100
  bool baseline = true;    // keep quantisation tables within 8 bits
  bool optimised = false;  // optimal Huffman tables
  bool progressive = false;
};

class ImageWriter {
 public:
  virtual ~ImageWriter() = default;
  [[nodiscard]] virtual WriteCode Write(const std::filesystem::path& target,
                                        const OutputImage& image, ImageRowSource& source) = 0;
};

enum class TiffCompression : std::uint8_t { None, Lzw, Deflate };

[[nodiscard]] std::unique_ptr<ImageWriter> MakeTiffWriter(
    TiffCompression compression = TiffCompression::None);
// An uncompressed TIFF of an 8-bit pixel buffer (1 grey, 3 RGB or 4 CMYK channels a pixel,
// rows `rowBytes` apart), with the EXIF and GPS directories of `exif` when given.
[[nodiscard]] WriteCode WriteRawTiffFile(std::span<const std::uint8_t> pixels,
                                         const std::filesystem::path& target, std::uint32_t width,
                                         std::uint32_t height, int channels, std::size_t rowBytes,
                                         double resolution, const ExifMetadata* exif);
[[nodiscard]] std::unique_ptr<ImageWriter> MakeJpegWriter(const JpegWriteOptions& options);
[[nodiscard]] std::unique_ptr<ImageWriter> MakeEpsWriter();
// Single-file colour separations of 8-bit CMYK pictures.
[[nodiscard]] std::unique_ptr<ImageWriter> MakeDcsWriter();
// The same as a composite file and four plate files beside it, named by the composite with
// ".C", ".M", ".Y" and ".K" in place of its extension.
[[nodiscard]] std::unique_ptr<ImageWriter> MakeDcsPlateFilesWriter();

}  // namespace vq
