/*
 * Turns the description of a DNG file into a plain record of size, camera names, orientation and
 * white-balance multipliers. The public calls share one routine, which opens the file, reads its
 * description and only then fills the outputs asked for. The multipliers come from the neutral the
 * file records or, failing that, from its scene white. A file that cannot be opened or described
 * leaves the outputs untouched.
 */
#include "raw/raw_file_info.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "formats/byte_source.h"
#include "raw/dng_decoder.h"

namespace vq {
namespace {

// Keeps at most 63 bytes of the text and zeroes the rest, so the name is always terminated.
void CopyName(std::string_view text, char (&out)[kRawCameraNameBytes]) {
  const std::size_t n = std::min(text.size(), kRawCameraNameBytes - 1);
  std::copy_n(text.begin(), n, out);
  std::fill(out + n, out + kRawCameraNameBytes, '\0');
}

// The camera's neutral for a scene white given as a chromaticity, through the first colour
// matrix (XYZ to camera).
std::optional<RawVector3> NeutralOfWhite(const RawColourInfo& colour) {
  if (!colour.asShotWhiteXY || colour.calibrationCount == 0) return std::nullopt;
  const auto [x, y] = *colour.asShotWhiteXY;
  // The white is scaled to Y = 1: x = 0.25, y = 0.5 gives (0.5, 1, 0.5). A y of 0 gives non-finite
  // values, which the check below rejects.
  const double xyz[3] = {x / y, 1.0, (1.0 - x - y) / y};
  const RawMatrix3& m = *colour.calibrations[0].colorMatrix;
  RawVector3 n{};
  for (int r = 0; r < 3; ++r)
    n[r] = m[r * 3] * xyz[0] + m[r * 3 + 1] * xyz[1] + m[r * 3 + 2] * xyz[2];
  // The caller divides by each component, so a zero, negative or non-finite one voids the whole
  // result.
  if (!std::all_of(n.begin(), n.end(), [](double v) { return v > 0 && std::isfinite(v); }))
    return std::nullopt;
  return n;
}

RawFileInfoResult Identify(const std::filesystem::path& path, RawFileInfo* info,
                           RawThumbnail* thumbnail, bool scaled) {
  const std::unique_ptr<ByteSource> source = ByteSource::OpenFile(path);
  if (!source) return RawFileInfoResult::NotIdentified;
  DngDescription d;
  if (ReadDngDescription(*source, d) != DngError::None) return RawFileInfoResult::NotIdentified;
  if (info != nullptr) {
    *info = RawFileInfo{};
    info->width = static_cast<std::int32_t>(d.width);
    info->height = static_cast<std::int32_t>(d.height);
    CopyName(d.make, info->make);
    CopyName(d.model, info->model);
    info->orientation = static_cast<std::int32_t>(d.orientation);
    const std::optional<RawVector3> neutral =
        d.colour.asShotNeutral ? d.colour.asShotNeutral : NeutralOfWhite(d.colour);
    // Without a neutral the multipliers keep their initial 1, 1, 1.
    if (neutral) {
      // White balance multiplies each channel by the inverse of its neutral value.
      const double green = scaled ? 1.0 / (*neutral)[1] : 1.0;
      // A neutral of (0.4, 0.8, 0.5) gives 2.5, 1.25, 2; scaled, these are divided by 1.25 to 2,
      // 1, 1.6.
      for (int c = 0; c < 3; ++c)
        info->whiteBalance[c] = static_cast<float>(1.0 / (*neutral)[c] / green);
    }
  }
  // A preview that fails to read does not change the result: the file still counts as identified.
  if (thumbnail != nullptr) (void)ReadDngPreview(*source, d.preview, *thumbnail);
  return RawFileInfoResult::Identified;
}

}  // namespace

RawFileInfoResult GetRawFileInfo(const std::filesystem::path& path, RawFileInfo* info,
                                 RawThumbnail* thumbnail) {
  return Identify(path, info, thumbnail, false);
}

RawFileInfoResult GetRawFileInfoScaled(const std::filesystem::path& path, RawFileInfo* info,
                                       RawThumbnail* thumbnail) {
  return Identify(path, info, thumbnail, true);
}

bool RawFileImageSize(const std::string& path, bool workerVariant, std::int32_t& width,
                      std::int32_t& height) {
  RawFileInfo info;
  const RawFileInfoResult result = workerVariant
                                       ? GetRawFileInfoScaled(std::filesystem::path(path), &info)
                                       : GetRawFileInfo(std::filesystem::path(path), &info);
  if (result != RawFileInfoResult::Identified) return false;
  width = info.width;
  height = info.height;
  return true;
}

}  // namespace vq
