#pragma once
// Lossless turns and flips of baseline and progressive JPEG data. All markers (EXIF, ICC,
// IPTC, comments) are kept. Partial blocks at the right or bottom edge that cannot move
// losslessly are trimmed, so the picture never gets a garbled border.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace vq {

enum class JpegTransform : int {
  FlipHorizontal = 1,
  FlipVertical = 2,
  RotateClockwise = 5,         // a quarter turn clockwise
  RotateCounterClockwise = 7,  // a quarter turn counter-clockwise
};

// Transforms `data` into `output` (which grows as needed); false for an unknown code or
// data the library cannot read, with `output` then left empty.
[[nodiscard]] bool TransformJpegBuffer(std::span<const std::uint8_t> data,
                                       std::vector<std::uint8_t>& output, int code);

// Transforms the file in place: the result is written aside and renamed over the original,
// whose modification time it takes. On any failure the original stays untouched.
[[nodiscard]] bool TransformJpegFile(const std::filesystem::path& path, int code);

// Sets the EXIF orientation (tag 274 of the main directory) of JPEG data to 1, "as stored",
// where it holds another value; everything else stays byte for byte. False when there was
// nothing to change.
bool ResetExifOrientation(std::span<std::uint8_t> data);
// The same in the file, written aside and renamed, keeping its modification time; false
// when the file could not be read or replaced (it is then untouched).
[[nodiscard]] bool ResetJpegFileExifOrientation(const std::filesystem::path& path);

}  // namespace vq
