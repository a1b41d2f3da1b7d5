#pragma once
// Reading a rectangle back from a work file of plane-sequential rows (each row holds the
// first plane's samples, then the second's, and so on; no header, top row first).
#include <cstdint>
#include <span>

#include "core/file_handle.h"

namespace vq {

struct TempFileRect {
  std::uint32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

// Fills `buffer` with the rectangle's rows one after another, each holding its planes one
// after another. False when the rectangle is empty or reversed, lies outside a row of
// `sourceRowBytes`, the buffer is too small, or the file cannot be read.
[[nodiscard]] bool ReadTempFileRect(FileHandle file, std::uint32_t sourceRowBytes,
                                    int bitsPerSample, int planes, std::span<std::uint8_t> buffer,
                                    const TempFileRect& rect);

}  // namespace vq
