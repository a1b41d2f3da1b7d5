#include "raw/camera_raw_reader.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>

#include "formats/camera_raw_registration.h"
#include "formats/image_file_types.h"
#include "raw/raw_decode_handshake.h"
#include "raw/raw_orientation.h"

namespace vq {
namespace {

constexpr int kRgbPlanes = 3;
constexpr int kLinearSourceBits = 16;
constexpr double kLinearGamma = 1.0;
constexpr std::string_view kDngExtension = "dng";

// The cache calls that the camera-raw services install at start and remove at finish, as the
// reader factory's registration is; readers made on any thread take a copy under the lock.
std::mutex& CacheLock() {
  static std::mutex lock;
  return lock;
}
CameraRawCacheAccess& CacheAccess() {
  static CameraRawCacheAccess access;
  return access;
}
// The file's name as the cache builder knows it; empty for memory sources and names that
// have no narrow form.
std::string HandshakeName(const std::filesystem::path& path) {
  try {
    return path.string();
  } catch (const std::exception&) {
    return {};
  }
}

CameraRawCacheAccess CurrentCacheAccess() {
  const std::lock_guard guard(CacheLock());
  return CacheAccess();
}

// Pixels `step` apart, from `pixel` on, into the red, green and blue planes of `planar`.
void SplitPlanes(const std::uint16_t* pixel, std::ptrdiff_t step, std::size_t width,
                 std::span<std::uint16_t> planar) {
  std::uint16_t* red = planar.data();
  std::uint16_t* green = red + width;
  std::uint16_t* blue = green + width;
  if (step == 1) {  // upright rows: the common case, in a loop the compiler can widen
    for (std::size_t x = 0; x < width; ++x, pixel += kRgbPlanes) {
      red[x] = pixel[0];
      green[x] = pixel[1];
      blue[x] = pixel[2];
    }
    return;
  }
  for (std::size_t x = 0; x < width; ++x, pixel += step * kRgbPlanes) {
    red[x] = pixel[0];
    green[x] = pixel[1];
    blue[x] = pixel[2];
  }
}

bool ReadsExtension(std::string_view extension) { return SameExtension(extension, kDngExtension); }

std::unique_ptr<ImageReader> MakeReader(std::unique_ptr<ByteSource> source,
                                        const std::filesystem::path& path) {
  return std::make_unique<CameraRawReader>(std::move(source), path);
}

}  // namespace

void SetCameraRawCacheAccess(CameraRawCacheAccess access) {
  const std::lock_guard guard(CacheLock());
  CacheAccess() = std::move(access);
}

Status ReaderStatusOf(DngError error) {
  switch (error) {
    case DngError::None:
      return Status::Ok();
    case DngError::TooLarge:
      return kNotEnoughMemory;
    case DngError::UnsupportedDepth:
      return kUnsupportedBitsPerPixel;
    case DngError::Cancelled:
      return Status(StatusCode::Cancelled);
    case DngError::Unsupported:
      return kUnsupportedCoding;
    case DngError::NotDng:
    case DngError::NoRawImage:
    case DngError::Damaged:
      break;
  }
  return kGeneralDataError;
}

CameraRawReader::CameraRawReader(std::unique_ptr<ByteSource> source, std::filesystem::path path)
    : ImageReader(std::move(source)), path_(std::move(path)) {}

Status CameraRawReader::ParseHeader(ImageInfo& info) {
  lastError_ = ReadDngDescription(Source(), description_);
  if (lastError_ != DngError::None) return ReaderStatusOf(lastError_);
  // Lines are delivered upright: the orientation is the camera's, not a choice of the user.
  const bool swapped = OrientationSwapsAxes(description_.orientation);
  info.width = swapped ? description_.height : description_.width;
  info.height = swapped ? description_.width : description_.height;
  info.planes = kRgbPlanes;
  info.bitsPerSample = kLinearSourceBits;
  info.model = PixelModel::Rgb;
  info.originGamma = kLinearGamma;
  SetSourceBits(kLinearSourceBits);
  // The first directory is an ordinary TIFF one: make, model, orientation, EXIF.
  (void)exif_.ReadTiffStream(
      [this](std::uint64_t offset, std::span<std::uint8_t> dest) {
        return Source().ReadExact(offset, dest);
      },
      Source().Size());
  // The lines come upright, so whoever reads the tag must not turn them again.
  if (exif_.Has(ExifDirectory::Main, kOrientationTag)) {
    const std::uint16_t upright = static_cast<std::uint16_t>(RawOrientation::Normal);
    std::uint8_t bytes[sizeof upright];
    std::memcpy(bytes, &upright, sizeof upright);
    (void)exif_.AddExifTag(ExifDirectory::Main, kOrientationTag, TiffFieldType::Short, 1, bytes);
  }
  return Status::Ok();
}

RawDevelopState CameraRawReader::DevelopState() const {
  return RawDevelopStateOf(description_.make, description_.model, description_.width,
                           description_.height, description_.colour);
}

bool CameraRawReader::LoadFromCache() {
  const CameraRawCacheAccess access = CurrentCacheAccess();
  if (path_.empty() || !access.load) return false;
  RawImage cached;
  if (!access.load(path_, cached) || cached.width != description_.width ||
      cached.height != description_.height)
    return false;
  image_.width = cached.width;
  image_.height = cached.height;
  image_.rgb = std::move(cached.rgb);
  image_.orientation = description_.orientation;
  image_.make = description_.make;
  image_.model = description_.model;
  image_.colour = description_.colour;
  return true;
}

Status CameraRawReader::BeginRows() {
  if (decoded_) return Status::Ok();
  if (!LoadFromCache()) {
    const std::string file = HandshakeName(path_);
    // The light table's cache builder has this very file in hand: its entry is awaited.
    if (!file.empty() && !ReaderBeginsDecode(file)) {
      WaitForBuilder(file);
      if (LoadFromCache()) {
        decoded_ = true;
        return Status::Ok();
      }
      (void)ReaderBeginsDecode(file);  // the builder made none: decoded here after all
    }
    lastError_ = DecodeDng(Source(), image_);
    if (lastError_ != DngError::None) {
      image_ = RawImage{};
      if (!file.empty()) ReaderEndsDecode(file, false);
      return ReaderStatusOf(lastError_);
    }
    const CameraRawCacheAccess access = CurrentCacheAccess();
    const bool stored = !path_.empty() && access.store && access.store(path_, image_);
    if (!file.empty()) ReaderEndsDecode(file, stored);
  }
  decoded_ = true;
  return Status::Ok();
}

Status CameraRawReader::DecodeRow(std::uint32_t row, std::span<std::uint16_t> planar) {
  const bool swapped = OrientationSwapsAxes(image_.orientation);
  const std::size_t width = swapped ? image_.height : image_.width;
  const std::size_t height = swapped ? image_.width : image_.height;
  if (!decoded_ || row >= height || planar.size() < width * kRgbPlanes) return kGeneralDataError;
  const StoredRowWalk walk = UprightRowWalk(image_.orientation, row, image_.width, image_.height);
  SplitPlanes(image_.rgb.data() + walk.first * kRgbPlanes, walk.step, width, planar);
  return Status::Ok();
}

void CameraRawReader::EndRows() {
  // The pixels are large: they go with the lines, the description stays.
  image_ = RawImage{};
  decoded_ = false;
}

bool CameraRawReader::OpenThumbnailRows(std::uint32_t wantWidth, std::uint32_t wantHeight,
                                        ThumbnailRows& rows) {
  // The file's own preview serves when it is large enough; otherwise the raw image is decoded.
  if (preview_.width == 0 && !ReadDngPreview(Source(), description_.preview, preview_)) {
    return ImageReader::OpenThumbnailRows(wantWidth, wantHeight, rows);
  }
  const bool previewSwapped = OrientationSwapsAxes(description_.orientation);
  if ((previewSwapped ? preview_.height : preview_.width) < wantWidth ||
      (previewSwapped ? preview_.width : preview_.height) < wantHeight) {
    return ImageReader::OpenThumbnailRows(wantWidth, wantHeight, rows);
  }
  // The file's preview is stored as the raw image is, and turned like it.
  const RawOrientation orientation = description_.orientation;
  const bool swapped = OrientationSwapsAxes(orientation);
  rows.width = swapped ? preview_.height : preview_.width;
  rows.height = swapped ? preview_.width : preview_.height;
  rows.read = [this, orientation, width = rows.width, height = rows.height](
                  std::uint32_t row, std::span<std::uint8_t> planes) {
    if (row >= height || planes.size() < std::size_t{width} * kRgbPlanes) return false;
    const StoredRowWalk walk = UprightRowWalk(orientation, row, preview_.width, preview_.height);
    const std::uint8_t* first = preview_.rgb.data() + walk.first * kRgbPlanes;
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* pixel = first + static_cast<std::ptrdiff_t>(x) * walk.step * kRgbPlanes;
      for (int p = 0; p < kRgbPlanes; ++p)
        planes[static_cast<std::size_t>(p) * width + x] = pixel[p];
    }
    return true;
  };
  return true;
}

void InstallCameraRawReader() { RegisterCameraRawReader({ReadsExtension, MakeReader}); }

void RemoveCameraRawReader() { RegisterCameraRawReader({}); }

}  // namespace vq
