#pragma once
// Image file writers. A writer pulls the picture from a band source, top row first, and
// writes it aside, renaming over the target only when the whole file is written.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "core/status.h"
#include "formats/resource_ids.h"

namespace vq {

class ExifMetadata;

enum class OutputColour : std::uint8_t { Grey, Rgb, Cmyk, Lab };

// Lab samples: L from 0 (black) to the largest sample (100); a and b offset by half the range,
// 8-bit ones in steps of 1, 16-bit ones in steps of 127/32767.
inline constexpr double kLab16UnitsPerStep = 32767.0 / 127.0;
inline constexpr double kLab16Offset = 127.0;

// The failures of a write, each with the message the save-to-file run shows; a stopped write
// is Status(StatusCode::Cancelled), as a stopped reader's.
// The file could not be created, written or renamed (disk full, no access), or what the
// writing needed could not be had.
inline constexpr Status kWriteFailed{StatusCode::WriteFailed, IDS_SAVE_WRITE_FAILED};
// This writer cannot store that layout.
inline constexpr Status kLayoutUnwritable{StatusCode::Unsupported, IDS_SAVE_LAYOUT_UNWRITABLE};
// The band source reported an error: the source image could not be read.
inline constexpr Status kRowSourceFailed{StatusCode::ReadFailed, IDS_SAVE_SOURCE_UNREADABLE};
// There is no source image to write from.
inline constexpr Status kNoSourceImage{StatusCode::NotFound, IDS_SAVE_NO_SOURCE};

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
  [[nodiscard]] virtual Status ReadBand(std::uint32_t firstRow, std::uint32_t rowCount,
                                        std::span<std::uint8_t> rows, std::uint32_t& delivered) = 0;
  [[nodiscard]] virtual bool Cancelled() const { return false; }
};

// Pulls the whole picture from `source` band by band and hands each row to `sink`.
// Stops at the first failure of either side.
template <typename RowSink>
[[nodiscard]] Status PullRows(const OutputImage& image, ImageRowSource& source, RowSink&& sink,
                              std::uint32_t bandRows = 64) {
  const std::size_t rowBytes = image.RowBytes();
  std::vector<std::uint8_t> band(rowBytes * bandRows);
  for (std::uint32_t row = 0; row < image.height;) {
    if (source.Cancelled()) return Status(StatusCode::Cancelled);
    const std::uint32_t ask = std::min<std::uint32_t>(bandRows, image.height - row);
    std::uint32_t got = 0;
    const Status code = source.ReadBand(row, ask, std::span(band).first(rowBytes * ask), got);
    if (!code.IsOk()) return code;
    if (got == 0 || got > ask) return kRowSourceFailed;
    for (std::uint32_t i = 0; i < got; ++i) {
      const Status written =
          sink(std::span<const std::uint8_t>(band).subspan(rowBytes * i, rowBytes));
      if (!written.IsOk()) return written;
    }
    row += got;
  }
  return source.Cancelled() ? Status(StatusCode::Cancelled) : Status::Ok();
}

// A source over rows already in memory (tests, small pictures, pages).
class MemoryRowSource final : public ImageRowSource {
 public:
  MemoryRowSource(std::span<const std::uint8_t> pixels, std::size_t rowBytes)
      : pixels_(pixels), rowBytes_(rowBytes) {}
  [[nodiscard]] Status ReadBand(std::uint32_t firstRow, std::uint32_t rowCount,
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
  [[nodiscard]] virtual Status Write(const std::filesystem::path& target, const OutputImage& image,
                                     ImageRowSource& source) = 0;
};

enum class TiffCompression : std::uint8_t { None, Lzw, Deflate };

[[nodiscard]] std::unique_ptr<ImageWriter> MakeTiffWriter(
    TiffCompression compression = TiffCompression::None);
// An uncompressed TIFF of an 8-bit pixel buffer (1 grey, 3 RGB or 4 CMYK channels a pixel,
// rows `rowBytes` apart), with the EXIF and GPS directories of `exif` when given.
[[nodiscard]] Status WriteRawTiffFile(std::span<const std::uint8_t> pixels,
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
