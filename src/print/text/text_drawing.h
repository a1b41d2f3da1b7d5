#pragma once
// The page's text layout over GDI: words measured in twips with the fonts of their style,
// lines drawn with ExtTextOutW and the measured advances, without clipping, placed, scaled
// and turned through the context's world transform (the same on screen, printer and
// metafile).
#include <windows.h>

#include <map>
#include <string>

#include "core/win32_handles.h"
#include "print/text/text_layout.h"

namespace vq {

inline constexpr int kLayoutUnitsPerInch = 1440;  // twips

// Fonts of text styles at a resolution (the layout's unless asked otherwise), and the
// measurements taken with them.
class GdiTextMeasurer {
 public:
  explicit GdiTextMeasurer(int unitsPerInch = kLayoutUnitsPerInch);
  [[nodiscard]] std::vector<int> Advances(std::u16string_view text, const TextStyle& style);
  [[nodiscard]] FontMetrics Metrics(const TextStyle& style);
  [[nodiscard]] TextLayout LayOut(const RichDocument& document, int width);
  // The style's font, created once.
  [[nodiscard]] HFONT Font(const TextStyle& style);

 private:
  int unitsPerInch_;
  UniqueCreatedDc context_;
  std::map<std::string, GdiObject<HFONT>> fonts_;
  std::map<std::string, FontMetrics> metrics_;
};

// Transforms of the plane, applied `first` then `then`.
[[nodiscard]] XFORM ScaleAndMove(double scale, double x, double y);
[[nodiscard]] XFORM TurnAbout(double degreesClockwise, double x, double y);
// Mirrors left and right (`horizontal`), top and bottom (`vertical`) about a point.
[[nodiscard]] XFORM MirrorAbout(bool horizontal, bool vertical, double x, double y);
[[nodiscard]] XFORM Then(const XFORM& first, const XFORM& then);

// Draws `layout` (twips from its top-left corner) into `dc` through `toDevice`; the
// context's transform and mode are put back afterwards.
void DrawTextLayout(HDC dc, const TextLayout& layout, const XFORM& toDevice,
                    GdiTextMeasurer& fonts);

}  // namespace vq
