/*
 * Classifies files purely by the extension in their name; no file is opened. FileExtension cuts
 * the extension out, and the other checks look it up in fixed lists after dropping one leading dot
 * and ignoring case. The views returned for an extension point into the caller's string.
 */
#include "formats/image_file_types.h"

#include <algorithm>
#include <array>

#include "core/plain_text.h"

namespace vq {
namespace {

constexpr std::array<std::string_view, 28> kCameraRaw = {
    "crw", "mrw", "mef", "arw", "nef", "nrw", "raf", "orf", "dcr",  "x3f",
    "rw2", "rwz", "rwl", "raw", "srf", "sr2", "cs1", "cs4", "cs16", "mos",
    "hdr", "pef", "cr2", "dng", "erf", "k25", "kdc", "dc2"};
constexpr std::array<std::string_view, 4> kTiff = {"tif", "tiff", "dt", "_dt"};
constexpr std::array<std::string_view, 3> kJpeg = {"jpg", "jpe", "jpeg"};
constexpr std::array<std::string_view, 3> kOther = {"psd", "iri", "pcd"};

std::string_view WithoutDot(std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  return extension;
}

template <std::size_t N>
bool InList(const std::array<std::string_view, N>& list, std::string_view extension) {
  const std::string_view bare = WithoutDot(extension);
  return std::any_of(list.begin(), list.end(),
                     [bare](std::string_view e) { return EqualIgnoringCase(e, bare); });
}

}  // namespace

bool SameExtension(std::string_view a, std::string_view b) {
  return EqualIgnoringCase(WithoutDot(a), WithoutDot(b));
}

std::string_view FileExtension(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  const std::size_t dot = fileName.rfind('.');
  // A dot before the last separator belongs to a folder: "a.b/c" has no extension, while "a/b.tif"
  // gives ".tif". Both slash kinds count as separators.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return fileName.substr(dot);
}

bool IsCameraRawExtension(std::string_view extension) { return InList(kCameraRaw, extension); }

bool IsImageReaderExtension(std::string_view extension) {
  return InList(kTiff, extension) || InList(kJpeg, extension) || InList(kOther, extension);
}

bool IsSupportedImageFile(std::string_view fileName) {
  const std::string_view extension = FileExtension(fileName);
  // A name ending in a bare dot gives ".", which is not empty but matches no list entry.
  return !extension.empty() &&
         (IsImageReaderExtension(extension) || IsCameraRawExtension(extension));
}

// Unknown and missing extensions also end in CameraRawOrOther, so this result does not show that a
// file is readable; IsSupportedImageFile answers that.
ImageFileType GetImageFileType(std::string_view fileName) {
  const std::string_view extension = FileExtension(fileName);
  if (InList(kJpeg, extension)) return ImageFileType::Jpeg;
  if (InList(kTiff, extension)) return ImageFileType::Tiff;
  return ImageFileType::CameraRawOrOther;
}

// The span refers to a constant array with static lifetime, so callers may keep it.
std::span<const std::string_view> CameraRawExtensions() { return kCameraRaw; }

}  // namespace vq
