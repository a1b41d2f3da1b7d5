#pragma once
// The image reader of DNG camera raw files: it delivers the decoded linear camera RGB in
// 16 bits (gamma 1.0) for development further down the chain, with the file's colour
// description beside it. Opening reads only the directories; the raw data is decoded, or
// taken from the camera-raw cache, when lines are first read.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "formats/image_reader.h"
#include "raw/dng_decoder.h"
#include "raw/dng_preview.h"
#include "raw/raw_develop_state.h"
#include "raw/raw_image.h"

namespace vq {

// Where decoded images are kept between openings of a file. Unset members: every opening
// decodes, and nothing is kept.
struct CameraRawCacheAccess {
  // The pixels, size and orientation of the source's entry; false when it has none.
  std::function<bool(const std::filesystem::path& source, RawImage& image)> load;
  // Keeps the decoded image of the source; false when it was not kept (only a lost chance).
  std::function<bool(const std::filesystem::path& source, const RawImage& image)> store;
};
void SetCameraRawCacheAccess(CameraRawCacheAccess access);

class CameraRawReader final : public ImageReader {
 public:
  // `path` is the file's, for the cache; empty for memory sources.
  CameraRawReader(std::unique_ptr<ByteSource> source, std::filesystem::path path);

  [[nodiscard]] ImageFormat Format() const override { return ImageFormat::CameraRaw; }
  [[nodiscard]] bool IsCameraRaw() const override { return true; }

  // Valid after a successful ReadInfo: size, camera, orientation and colour description.
  [[nodiscard]] const DngDescription& Description() const { return description_; }
  // The summary handed to the development engine; valid after a successful ReadInfo.
  [[nodiscard]] RawDevelopState DevelopState() const;

 protected:
  [[nodiscard]] Status ParseHeader(ImageInfo& info) override;
  [[nodiscard]] Status BeginRows() override;
  [[nodiscard]] Status DecodeRow(std::uint32_t row, std::span<std::uint16_t> planar) override;
  void EndRows() override;
  [[nodiscard]] bool OpenThumbnailRows(std::uint32_t wantWidth, std::uint32_t wantHeight,
                                       ThumbnailRows& rows) override;

 private:
  [[nodiscard]] bool LoadFromCache();
  std::filesystem::path path_;
  DngDescription description_;
  RawImage image_;
  bool decoded_ = false;
  DngError lastError_ = DngError::None;
  RawThumbnail preview_;
};

// The reader code that tells the user about a decoding failure.
[[nodiscard]] Status ReaderStatusOf(DngError error);

// Makes the reader factory open DNG files with this reader (at every start), and
// withdraws it again.
void InstallCameraRawReader();
void RemoveCameraRawReader();

}  // namespace vq
