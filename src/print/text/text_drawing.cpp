/*
 * Measures and draws laid-out text with GDI. GdiTextMeasurer keeps fonts and metrics by style and
 * hands its measuring methods to LayOutText as callbacks; DrawTextLayout then paints the finished
 * lines with the same fonts and advances under a world transform. The transform helpers build and
 * chain the matrices for that. The measurer's resolution has to match the units of the layout, as
 * the fonts are created at that size and the transform does the scaling.
 */
#include "print/text/text_drawing.h"

#include <cmath>
#include <numbers>

namespace vq {

namespace {

// Colour is left out on purpose of the key: it changes neither glyphs nor metrics, so styles that
// differ in colour alone share one font. The separator keeps the face name apart from the size
// that follows.
std::string StyleKey(const TextStyle& style) {
  return style.faceName + '\x1f' + std::to_string(style.sizePt) + (style.bold ? 'b' : '-') +
         (style.italic ? 'i' : '-') + (style.underline ? 'u' : '-');
}

// Restores a context's graphics mode and world transform when it goes.
class SavedTransform {
 public:
  // The advanced mode must come first, since world transforms are available in that mode alone.
  explicit SavedTransform(HDC dc) : dc_(dc), mode_(SetGraphicsMode(dc, GM_ADVANCED)) {
    GetWorldTransform(dc, &transform_);
  }
  ~SavedTransform() {
    SetWorldTransform(dc_, &transform_);
    // GDI refuses to go back to the compatible mode unless the world transform is the identity, so
    // it is reset before the mode is changed.
    if (mode_ != GM_ADVANCED) {
      ModifyWorldTransform(dc_, nullptr, MWT_IDENTITY);
      SetGraphicsMode(dc_, mode_);
    }
  }
  SavedTransform(const SavedTransform&) = delete;
  SavedTransform& operator=(const SavedTransform&) = delete;

 private:
  HDC dc_;
  int mode_;
  XFORM transform_{};
};

}  // namespace

GdiTextMeasurer::GdiTextMeasurer(int unitsPerInch)
    : unitsPerInch_(unitsPerInch), context_(CreateCompatibleDC(nullptr)) {}

HFONT GdiTextMeasurer::Font(const TextStyle& style) {
  const std::string key = StyleKey(style);
  const auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second.Get();
  LOGFONTW font{};
  // A negative height asks for the character height without internal leading, which is what a
  // point size means. At 1440 units to the inch, 10 pt gives -200.
  font.lfHeight = -static_cast<LONG>(std::lround(style.sizePt * unitsPerInch_ / 72.0));
  font.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
  font.lfItalic = style.italic ? TRUE : FALSE;
  font.lfUnderline = style.underline ? TRUE : FALSE;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = ANTIALIASED_QUALITY;
  // One unit less than the array is offered, so the last one stays zero and ends the name.
  MultiByteToWideChar(CP_UTF8, 0, style.faceName.c_str(), -1, font.lfFaceName, LF_FACESIZE - 1);
  return fonts_.emplace(key, GdiObject<HFONT>(CreateFontIndirectW(&font))).first->second.Get();
}

std::vector<int> GdiTextMeasurer::Advances(std::u16string_view text, const TextStyle& style) {
  std::vector<int> advances(text.size(), 0);
  if (text.empty() || !context_) return advances;
  const UniqueSelection selection = SelectInto(context_.Get(), Font(style));
  std::vector<int> extents(text.size(), 0);
  int fit = 0;
  SIZE size{};
  if (!GetTextExtentExPointW(context_.Get(), reinterpret_cast<LPCWSTR>(text.data()),
                             static_cast<int>(text.size()), 0, &fit, extents.data(), &size))
    return advances;
  // GDI gives running totals from the start of the text; the differences are the single advances.
  // Extents of 100, 180 and 300 give 100, 80 and 120.
  for (std::size_t i = 0; i < text.size(); ++i)
    advances[i] = extents[i] - (i == 0 ? 0 : extents[i - 1]);
  return advances;
}

FontMetrics GdiTextMeasurer::Metrics(const TextStyle& style) {
  const std::string key = StyleKey(style);
  const auto found = metrics_.find(key);
  if (found != metrics_.end()) return found->second;
  FontMetrics metrics{};
  if (context_) {
    const UniqueSelection selection = SelectInto(context_.Get(), Font(style));
    TEXTMETRICW text{};
    if (GetTextMetricsW(context_.Get(), &text)) metrics = {text.tmAscent, text.tmDescent};
  }
  return metrics_.emplace(key, metrics).first->second;
}

TextLayout GdiTextMeasurer::LayOut(const RichDocument& document, int width) {
  return LayOutText(
      document, width,
      [this](std::u16string_view text, const TextStyle& style) { return Advances(text, style); },
      [this](const TextStyle& style) { return Metrics(style); });
}

XFORM ScaleAndMove(double scale, double x, double y) {
  return XFORM{static_cast<FLOAT>(scale), 0, 0, static_cast<FLOAT>(scale), static_cast<FLOAT>(x),
               static_cast<FLOAT>(y)};
}

// The last two fields move the plane so that (x, y) stays where it is. For 90 degrees about (100,
// 50) they are 150 and -50, and the point maps to (-50 + 150, 100 - 50), itself again.
XFORM TurnAbout(double degreesClockwise, double x, double y) {
  // Device y runs down, so a positive angle turns clockwise on the page.
  const double a = degreesClockwise * std::numbers::pi / 180;
  const double c = std::cos(a), s = std::sin(a);
  return XFORM{static_cast<FLOAT>(c),
               static_cast<FLOAT>(s),
               static_cast<FLOAT>(-s),
               static_cast<FLOAT>(c),
               static_cast<FLOAT>(x - c * x + s * y),
               static_cast<FLOAT>(y - s * x - c * y)};
}

// Mirroring left and right about x = 100 gives a shift of 200, so 30 lands on 170 and 100 stays.
// With neither flag set the result is the identity.
XFORM MirrorAbout(bool horizontal, bool vertical, double x, double y) {
  const double sx = horizontal ? -1 : 1, sy = vertical ? -1 : 1;
  return XFORM{
      static_cast<FLOAT>(sx),        0, 0, static_cast<FLOAT>(sy), static_cast<FLOAT>(x - sx * x),
      static_cast<FLOAT>(y - sy * y)};
}

XFORM Then(const XFORM& first, const XFORM& then) {
  XFORM combined{};
  CombineTransform(&combined, &first, &then);
  return combined;
}

void DrawTextLayout(HDC dc, const TextLayout& layout, const XFORM& toDevice,
                    GdiTextMeasurer& fonts) {
  const SavedTransform saved(dc);
  // Multiplying from the left applies toDevice first and the context's own transform after it, so
  // a transform already set by the caller still holds.
  ModifyWorldTransform(dc, &toDevice, MWT_LEFTMULTIPLY);
  const int mode = SetBkMode(dc, TRANSPARENT);
  const UINT align = SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
  const COLORREF colour = GetTextColor(dc);
  for (const LaidLine& line : layout.lines) {
    for (const PlacedFragment& fragment : line.fragments) {
      if (fragment.style >= layout.styles.size()) continue;
      const TextStyle& style = layout.styles[fragment.style];
      const UniqueSelection selection = SelectInto(dc, fonts.Font(style));
      SetTextColor(dc, style.colour);
      // Passing the measured advances keeps GDI from spacing the glyphs by the device's own
      // widths, so the text ends where the layout put it.
      ExtTextOutW(dc, fragment.x, line.baseline, 0, nullptr,
                  reinterpret_cast<LPCWSTR>(fragment.text.data()),
                  static_cast<UINT>(fragment.text.size()), fragment.advances.data());
    }
  }
  SetTextColor(dc, colour);
  SetTextAlign(dc, align);
  SetBkMode(dc, mode);
}

}  // namespace vq
