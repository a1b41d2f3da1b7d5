#include "tone/pattern_brushes.h"

#include <array>

#include "core/win32_handles.h"
#include "tone/ants_patterns.h"

namespace vq {
namespace {

constexpr COLORREF kUnusedBrushColour = RGB(0, 0xFF, 0);  // pattern brushes ignore it

// The brushes are the module's: made when a frame outline is first drawn (GDI is not called
// under the loader's lock at attach) and destroyed at detach. Each brush is given back before
// the bitmap it paints with (members go in reverse order).
struct PatternBrushes {
  std::array<GdiObject<HBITMAP>, kAntsPatternCount> bitmaps;
  std::array<GdiObject<HBRUSH>, kAntsPatternCount> brushes;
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
    const auto index = static_cast<std::size_t>(k);
    b.bitmaps[index].Reset(CreateBitmap(8, 8, 1, 1, words.data()));
    LOGBRUSH brush{BS_PATTERN, kUnusedBrushColour,
                   reinterpret_cast<ULONG_PTR>(b.bitmaps[index].Get())};
    if (b.bitmaps[index]) b.brushes[index].Reset(CreateBrushIndirect(&brush));
  }
  b.created = true;
}

void DestroyPatternBrushes() {
  PatternBrushes& b = Brushes();
  if (!b.created) return;
  for (auto& brush : b.brushes) brush.Reset();
  for (auto& bitmap : b.bitmaps) bitmap.Reset();
  b.created = false;
}

HBRUSH AntsBrush(int k) {
  if (k < 0 || k >= kAntsPatternCount) return nullptr;
  return Brushes().brushes[static_cast<std::size_t>(k)].Get();
}

}  // namespace vq
