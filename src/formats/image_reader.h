#pragma once
// The image reader family: one reader per open image, opened cheaply (the header is read
// on the first information call), rows delivered one plane of one line per call as 8- or
// 16-bit samples in machine order whatever the file's depth. Readers share no mutable state,
// so several may run on several threads at once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/byte_source.h"
#include "formats/exif_metadata.h"
#include "formats/image_info.h"
#include "formats/reader_status.h"

namespace vq {

// The format a reader reads.
enum class ImageFormat : std::uint8_t { Tiff, Jpeg, Psd, PhotoCd, CameraRaw };

// A gradation applied as rows are delivered: entries indexed by the source sample (256 for
// sources of up to 8 bits, 65,536 for deeper ones), values of `valueBits` bits (8 or 16).
struct ToneTable {
  int valueBits = 8;
  std::vector<std::uint16_t> entries;
};
using ToneTablePtr = std::shared_ptr<const ToneTable>;

inline constexpr int kMaxPlanes = 4;

// A size at which a reader can decode its image reduced.
struct ReducedSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const ReducedSize&, const ReducedSize&) = default;
};

class ImageReader {
 public:
  explicit ImageReader(std::unique_ptr<ByteSource> source);
  virtual ~ImageReader();
  ImageReader(const ImageReader&) = delete;
  ImageReader& operator=(const ImageReader&) = delete;

  [[nodiscard]] virtual ImageFormat Format() const = 0;
  [[nodiscard]] bool IsOpen() const { return source_ != nullptr; }
  [[nodiscard]] virtual bool IsCameraRaw() const { return false; }
  // True for a JPEG that can be turned and mirrored without re-encoding.
  [[nodiscard]] virtual bool CanTransformLosslessly() const { return false; }

  // Reads the header on the first call; later calls give the same answer.
  [[nodiscard]] Status ReadInfo(ImageInfo& info);
  [[nodiscard]] bool HasMoreThan8Bits() const { return sourceBits_ > 8; }

  void SetDeliveredBits(int bits) { deliveredBits_ = bits > 8 ? 16 : 8; }

  // Null removes the plane's table. False when the table does not fit the source's depth
  // (call after ReadInfo). Sources deeper than 8 bits start with 16-bit identity tables.
  [[nodiscard]] bool SetToneTable(int plane, ToneTablePtr table);
  [[nodiscard]] ToneTablePtr GetToneTable(int plane) const;
  // Replaces every plane's table by the power curve value^exponent over the sample range;
  // 1 (or anything not positive) restores the defaults. Call after ReadInfo.
  void SetToneGamma(double exponent);

  // Sizes at which the image can be decoded reduced at little cost (a JPEG scaled in its
  // transform), smallest first; empty when it cannot. After ReadInfo.
  [[nodiscard]] virtual std::vector<ReducedSize> ReducedSizes() const { return {}; }
  // Lines come at reduced size `index` of ReducedSizes from now on, and the information gives
  // that size (and the resolution that keeps the image's extent). False once line reading
  // has started or for a size not offered.
  [[nodiscard]] bool ReadReduced(std::size_t index);

  [[nodiscard]] Status StartLineReading();
  // One plane of `line` (1-based) from column `firstPixel`; `count` is the number of samples
  // asked and is lowered to those that exist. `dest` takes 8- or 16-bit samples as set.
  // Planes 1 and 2 of a grey image give its grey.
  [[nodiscard]] Status ReadLine(std::uint32_t line, std::uint32_t firstPixel, int plane, void* dest,
                                std::uint32_t& count);
  // Ends line reading; the information and metadata stay.
  void CloseLines();

  // Rows `first` to `first + count - 1` (0-based) decoded ahead, so that DecodeLoaded and
  // DeliverPlane may then give any of them on several threads at once, until the next call or
  // CloseLines. False where the reader cannot: its lines are then read one by one.
  [[nodiscard]] bool LoadRows(std::uint32_t first, std::uint32_t count);
  // A loaded row as planes x width samples into `planar`, the caller's own.
  [[nodiscard]] Status DecodeLoaded(std::uint32_t row, std::span<std::uint16_t> planar) const;
  // One plane of a decoded row, from column `firstPixel`, as ReadLine delivers it; false for
  // a plane or columns the image does not have.
  [[nodiscard]] bool DeliverPlane(std::span<const std::uint16_t> planar, int plane,
                                  std::uint32_t firstPixel, std::uint32_t count, void* dest) const;

  // Draws the image into a top-down 32-bit BGRA bitmap of any size (reduced by averaging,
  // enlarged by repeating), unrotated. The tone tables apply. `rowsDone`, when given, hears
  // (rows drawn, rows) after each row.
  [[nodiscard]] bool DrawThumbnail(std::uint8_t* pixels, int width, int height, int rowStride,
                                   const std::function<void(int, int)>& rowsDone = {});
  // The same, each drawn row (top first, `width` BGRA pixels) handed to `row`, which may
  // stop the drawing by returning false.
  using DrawnRow = std::function<bool(int y, std::span<const std::uint8_t> pixels)>;
  [[nodiscard]] bool DrawThumbnailRows(int width, int height, const DrawnRow& row,
                                       const std::function<void(int, int)>& rowsDone = {});

  // Metadata, valid after a successful ReadInfo.
  [[nodiscard]] std::span<const std::uint8_t> IccProfile() const { return icc_; }
  [[nodiscard]] std::string IccDescription() const;
  [[nodiscard]] const ExifMetadata& Exif() const { return exif_; }
  // The small JPEG picture the file embeds for a quick look; empty when it has none.
  [[nodiscard]] std::span<const std::uint8_t> EmbeddedThumbnail() const {
    return embeddedThumbnail_;
  }
  [[nodiscard]] std::span<const std::uint8_t> IptcBlock() const;
  // The image resource with the id (0: the whole resource block) as a copy, with its name.
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> ImageResourceData(
      std::uint16_t id, std::string* name = nullptr) const;
  // The stored transfer function (entries of 16 bits, one curve per plane or one for all).
  [[nodiscard]] std::span<const std::uint16_t> TransferCurve() const { return transferCurve_; }

 protected:
  // Fills the information, the source depth and the metadata members.
  [[nodiscard]] virtual Status ParseHeader(ImageInfo& info) = 0;
  [[nodiscard]] virtual Status BeginRows() { return Status::Ok(); }
  // Rows are decoded at reduced size `index` of ReducedSizes from the next BeginRows on.
  [[nodiscard]] virtual bool SelectReduction(std::size_t /*index*/) { return false; }
  // Row `row` (0-based) as planes x width samples, plane after plane, each scaled to the
  // source class: 0..255 when the source has up to 8 bits, else 0..65535.
  [[nodiscard]] virtual Status DecodeRow(std::uint32_t row, std::span<std::uint16_t> planar) = 0;
  virtual void EndRows() {}
  // The readers that decode rows ahead for several threads (see LoadRows).
  [[nodiscard]] virtual bool LoadRowRange(std::uint32_t /*first*/, std::uint32_t /*count*/) {
    return false;
  }
  [[nodiscard]] virtual Status DecodeLoadedRow(std::uint32_t /*row*/,
                                               std::span<std::uint16_t> /*planar*/) const {
    return kGeneralDataError;
  }

  // Rows for a thumbnail: 8-bit planes of `width` samples each, top row first. The default
  // reads the image's own lines; a reader may offer a reduced image of at least the size asked.
  struct ThumbnailRows {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::function<bool(std::uint32_t row, std::span<std::uint8_t> planes)> read;
  };
  [[nodiscard]] virtual bool OpenThumbnailRows(std::uint32_t wantWidth, std::uint32_t wantHeight,
                                               ThumbnailRows& rows);
  // The tone table of the plane applied to decoded samples, as lines are delivered.
  void DeliverSamples(std::span<const std::uint16_t> samples, int plane, void* dest) const;

  [[nodiscard]] ByteSource& Source() { return *source_; }
  void SetSourceBits(int bits) { sourceBits_ = bits; }

  std::vector<std::uint8_t> icc_;
  ExifMetadata exif_;
  std::vector<std::uint8_t> iptc_;       // used when no resource block holds it
  std::vector<std::uint8_t> resources_;  // Photoshop image-resource block
  std::vector<std::uint8_t> embeddedThumbnail_;
  std::vector<std::uint16_t> transferCurve_;

 private:
  [[nodiscard]] Status EnsureRow(std::uint32_t row);

  std::unique_ptr<ByteSource> source_;
  ImageInfo info_;
  std::optional<Status> headerCode_;
  int sourceBits_ = 8;
  int deliveredBits_ = 8;
  ToneTablePtr tables_[kMaxPlanes];
  bool reading_ = false;
  std::vector<std::uint16_t> row_;
  std::optional<std::uint32_t> rowIndex_;
};

// 16-bit identity table shared by all readers (immutable).
[[nodiscard]] ToneTablePtr IdentityToneTable16();

// Guard for sizes read from files: false for an empty image, more than four planes, or
// dimensions beyond what any reader would allocate for (about a million pixels a side,
// two thousand million pixels in all).
[[nodiscard]] bool ImageSizeIsSane(std::uint64_t width, std::uint64_t height, std::uint64_t planes);

}  // namespace vq
