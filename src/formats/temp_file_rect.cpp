/*
 * Copies a rectangle out of a plane-sequential file with one positioned read per row and plane,
 * after checking that it fits the row and the buffer.
 */
#include "formats/temp_file_rect.h"

namespace vq {

bool ReadTempFileRect(FileHandle file, std::uint32_t sourceRowBytes, int bitsPerSample, int planes,
                      std::span<std::uint8_t> buffer, const TempFileRect& rect) {
  if (planes < 1 || (bitsPerSample != 8 && bitsPerSample != 16) || rect.right <= rect.left ||
      rect.bottom <= rect.top)
    return false;
  const std::uint32_t sampleBytes = bitsPerSample / 8;
  const std::uint32_t planeBytes = sourceRowBytes / static_cast<std::uint32_t>(planes);
  // The left edge needs no check of its own, being smaller than the right.
  if (std::uint64_t{rect.right} * sampleBytes > planeBytes) return false;
  const std::size_t pieceBytes = std::size_t{rect.right - rect.left} * sampleBytes;
  const std::size_t rowBytes = pieceBytes * static_cast<std::size_t>(planes);
  // Dividing avoids the overflow that a product of row size and height could bring.
  if (buffer.size() / rowBytes < rect.bottom - rect.top) return false;
  std::uint8_t* out = buffer.data();
  for (std::uint32_t y = rect.top; y < rect.bottom; ++y) {
    for (int p = 0; p < planes; ++p) {
      // Row 2, plane 1, left 10 in 300-byte rows of three 8-bit planes: 600 + 100 + 10 = 710.
      const std::uint64_t at = std::uint64_t{y} * sourceRowBytes +
                               std::uint64_t{planeBytes} * static_cast<std::uint32_t>(p) +
                               std::uint64_t{rect.left} * sampleBytes;
      if (!ReadFileAt(file, at, out, static_cast<std::uint32_t>(pieceBytes))) return false;
      out += pieceBytes;
    }
  }
  return true;
}

}  // namespace vq
