#include "tone/pattern_brushes.h"

#include <array>

#include "tone/ants_patterns.h"

namespace vq {
namespace {

constexpr COLORREF kUnusedBrushColour = RGB(0, 0xFF, 0);  // pattern brushes ignore it

struct PatternBrushes {
  std::array<HBITMAP, kAntsPatternCount> bitmaps{};
  std::array<HBRUSH, kAntsPatternCount> brushes{};
  bool created = false;
};

PatternBrushes& Brushes() {
  static PatternBrushes brushes;
  return brushes;
}

}  // namespace

void CreatePatternBrushes() {
  PatternBrushes& b = Brushes();
  if (b.created) return;
  for (int k = 0; k < kAntsPatternCount; ++k) {
    // Monochrome bitmap rows are 16-bit words.
    std::array<WORD, 8> words{};
    const auto rows = AntsPatternRows(k);
    for (std::size_t i = 0; i < rows.size(); ++i) words[i] = rows[i];
    b.bitmaps[static_cast<std::size_t>(k)] = CreateBitmap(8, 8, 1, 1, words.data());
    LOGBRUSH brush{BS_PATTERN, kUnusedBrushColour,
                   reinterpret_cast<ULONG_PTR>(b.bitmaps[static_cast<std::size_t>(k)])};
    if (b.bitmaps[static_cast<std::size_t>(k)])
      b.brushes[static_cast<std::size_t>(k)] = CreateBrushIndirect(&brush);
  }
  b.created = true;
}

void DestroyPatternBrushes() {
  PatternBrushes& b = Brushes();
  if (!b.created) return;
  for (HBRUSH& brush : b.brushes) {
    if (brush) DeleteObject(brush);
    brush = nullptr;
  }
  for (HBITMAP& bitmap : b.bitmaps) {
    if (bitmap) DeleteObject(bitmap);
    bitmap = nullptr;
  }
  b.created = false;
}

HBRUSH AntsBrush(int k) {
  if (k < 0 || k >= kAntsPatternCount) return nullptr;
  return Brushes().brushes[static_cast<std::size_t>(k)];
}

}  // namespace vq
