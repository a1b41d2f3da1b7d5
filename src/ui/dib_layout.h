#pragma once
// The layout of a packed device-independent bitmap: a 40-byte header, an optional colour
// table, then rows padded to 4 bytes. DibView is a checked view of the pixel rows that the
// pixel operations work on; it needs no platform headers.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace vq {

// The platform's 40-byte bitmap information header, field for field.
struct DibHeader {
  std::uint32_t headerSize;
  std::int32_t width;
  std::int32_t height;  // positive: rows stored bottom-up; negative: top-down
  std::uint16_t planes;
  std::uint16_t bitsPerPixel;
  std::uint32_t compression;
  std::uint32_t imageSize;
  std::int32_t xPixelsPerMetre;
  std::int32_t yPixelsPerMetre;
  std::uint32_t coloursUsed;
  std::uint32_t coloursImportant;
};
static_assert(sizeof(DibHeader) == 40);
static_assert(offsetof(DibHeader, bitsPerPixel) == 14);
static_assert(offsetof(DibHeader, imageSize) == 20);
static_assert(offsetof(DibHeader, coloursUsed) == 32);

inline constexpr std::uint32_t kDibHeaderSize = 40;
inline constexpr std::int32_t kDibPixelsPerMetre = 7874;  // 200 pixels per inch

// Bytes per stored row; nullopt when the size does not fit.
[[nodiscard]] std::optional<std::uint32_t> DibStride(std::int32_t width, int bitsPerPixel);
// The header of a new uncompressed bitmap, and the block size it needs (header plus rows);
// nullopt for a depth other than 8, 24 or 32, a negative size or a size that overflows.
struct DibLayout {
  DibHeader header;
  std::size_t blockSize;
};
[[nodiscard]] std::optional<DibLayout> PlanDib(std::int32_t height, std::int32_t width,
                                               int bitsPerPixel, bool topDown);

// A rectangle over storage rows: right and bottom exclusive. Row 0 is the first stored row.
struct DibRect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

struct DibView {
  std::uint8_t* pixels = nullptr;  // first stored row
  std::int32_t width = 0;
  std::int32_t height = 0;  // number of rows
  std::uint32_t stride = 0;
  int bitsPerPixel = 0;

  [[nodiscard]] std::uint8_t* Row(std::int32_t row) const {
    return pixels + std::size_t{stride} * row;
  }
  [[nodiscard]] int PixelBytes() const { return bitsPerPixel / 8; }
  // True for the 24- and 32-bit forms that the pixel operations act on.
  [[nodiscard]] bool HasColourPixels() const { return bitsPerPixel == 24 || bitsPerPixel == 32; }
  [[nodiscard]] DibRect Bounds() const { return {0, 0, width, height}; }
};

// A view of a packed bitmap in a block of `blockSize` bytes; nullopt when the header, the
// colour table or the rows do not fit the block or the bitmap is compressed.
[[nodiscard]] std::optional<DibView> ViewPackedDib(void* block, std::size_t blockSize);
// A view of rows that the platform keeps elsewhere (a DIB section).
[[nodiscard]] DibView ViewRows(void* pixels, std::int32_t width, std::int32_t height,
                               std::uint32_t stride, int bitsPerPixel);

// Cuts a rectangle to the bitmap: every edge lies in 0..size and left <= right, top <= bottom.
[[nodiscard]] DibRect ClipDibRect(DibRect rect, std::int32_t width, std::int32_t height);
[[nodiscard]] inline DibRect ClipDibRect(DibRect rect, const DibView& view) {
  return ClipDibRect(rect, view.width, view.height);
}
[[nodiscard]] inline bool DibRectEmpty(const DibRect& r) {
  return r.left >= r.right || r.top >= r.bottom;
}

// The part of a row that a region covers, columns left .. right - 1; false when the row
// misses the region. Regions such as polygons provide it; a null function covers every row.
struct RowSpans {
  bool (*spanAt)(const void* context, std::int32_t row, std::int32_t* left,
                 std::int32_t* right) = nullptr;
  const void* context = nullptr;
};

// Calls op(firstPixel, pixelCount, x, y) once for each row of the clipped rectangle that
// the spans cross, narrowed to the rectangle. Bitmaps other than 24 or 32 bits are skipped.
// PixelBytes is 3 or 4, fixed at compile time so the caller's pixel loop stays tight.
template <int PixelBytes, class Op>
void ForEachRun(const DibView& view, DibRect rect, const RowSpans* spans, Op&& op) {
  rect = ClipDibRect(rect, view);
  for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
    std::int32_t left = rect.left;
    std::int32_t right = rect.right;
    if (spans && spans->spanAt) {
      if (!spans->spanAt(spans->context, y, &left, &right)) continue;
      if (left < rect.left) left = rect.left;
      if (right > rect.right) right = rect.right;
      if (left >= right) continue;
    }
    op(view.Row(y) + std::size_t(left) * PixelBytes, right - left, left, y);
  }
}

// Runs `body` with the pixel size as a compile-time constant (3 or 4); false for other depths.
template <class Body>
bool WithPixelBytes(const DibView& view, Body&& body) {
  if (view.bitsPerPixel == 24) {
    body(std::integral_constant<int, 3>{});
    return true;
  }
  if (view.bitsPerPixel == 32) {
    body(std::integral_constant<int, 4>{});
    return true;
  }
  return false;
}

}  // namespace vq
