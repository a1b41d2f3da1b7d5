#pragma once
// The mask a dust-removal set is limited to, asked once per pixel by detection and
// correction. No mask means the whole image. A mask is either a coverage bitmap with its
// origin in image pixels, or a region given as its rectangles (the bands a region is made
// of), tested without a region call per pixel.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vq {

// Half-open rectangle in image pixels.
struct MaskRect {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

class DustMask {
 public:
  DustMask() = default;  // no mask: every pixel is inside
  // A region made of the rectangles (their union); no rectangle is an empty region.
  [[nodiscard]] static DustMask FromRegion(std::vector<MaskRect> rects);
  // A bitmap of `rows` rows of `stride` bytes whose byte (0, 0) is image pixel (originRow,
  // originColumn); non-zero is inside. Pixels beyond the bitmap are outside.
  [[nodiscard]] static DustMask FromBitmap(std::vector<std::uint8_t> bits, int rows, int stride,
                                           int originRow, int originColumn);

  [[nodiscard]] bool HasMask() const { return kind_ != Kind::None; }
  // The box every inside pixel lies in (the bitmap's extent for a bitmap); none without a
  // mask.
  [[nodiscard]] std::optional<MaskRect> Bounds() const;
  // Whether image pixel (row, column) lies inside the mask.
  [[nodiscard]] bool PtInMask(int row, int column) const;
  // Writes 1 (inside) or 0 for the `count` pixels of image row `row` from `column` on.
  void FillRow(int row, int column, int count, std::uint8_t* inside) const;

 private:
  enum class Kind : std::uint8_t { None, Region, Bitmap };
  Kind kind_ = Kind::None;
  std::vector<MaskRect> rects_;
  MaskRect bounds_;
  std::vector<std::uint8_t> bits_;
  int bitRows_ = 0;
  int stride_ = 0;
  int originRow_ = 0;
  int originColumn_ = 0;
};

// Sets to 0 every map entry of rows firstRow .. endRow - 1 and columns firstColumn ..
// endColumn - 1 whose image pixel (row + rowOffset, column + columnOffset) lies outside the
// mask; with `skip` nothing changes. Always true.
bool ClearMapOutsideMask(const DustMask& mask, bool skip, int firstRow, int rowOffset,
                         int columnOffset, int endRow, int firstColumn, int endColumn,
                         std::ptrdiff_t mapStride, std::uint8_t* map);

}  // namespace vq
