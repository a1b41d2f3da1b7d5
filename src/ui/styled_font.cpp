/*
 * Describes the context's current font, overlays the style on that description, then creates the
 * resulting font and selects it. A style that is not enabled thus yields a font made from the
 * unchanged description.
 */
#include "ui/styled_font.h"

#include <cstring>

namespace vq {

StyledFontSelection::StyledFontSelection(HDC dc, const FontStyle& style) {
  HFONT current = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
  if (!current) current = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  // Without a font to start from, both members stay empty and the object tests false.
  if (!current) return;
  LOGFONTA description{};
  GetObjectA(current, sizeof description, &description);
  if (style.enabled >= 1) {
    // A negative height asks GDI for a character height rather than a cell height: 12 points at 96
    // pixels per inch give -16.
    description.lfHeight = style.pixelHeight != 0
                               ? style.pixelHeight
                               : -MulDiv(style.pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
    description.lfWidth = 0;
    // GDI counts tenths of a degree, so 90 becomes 900.
    description.lfEscapement = style.angle * 10;
    description.lfOrientation = style.angle * 10;
    description.lfWeight = (style.styleFlags & kFontStyleBold) ? FW_BOLD : FW_DONTCARE;
    description.lfItalic = (style.styleFlags & kFontStyleItalic) ? TRUE : FALSE;
    description.lfUnderline = style.underline;
    description.lfStrikeOut = style.strikeOut;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_DEFAULT_PRECIS;
    description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    description.lfQuality = ANTIALIASED_QUALITY;
    description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    static_assert(sizeof description.lfFaceName == sizeof style.faceName);
    std::memcpy(description.lfFaceName, style.faceName, sizeof description.lfFaceName);
    // A face name that fills all 32 bytes has no terminator of its own.
    description.lfFaceName[LF_FACESIZE - 1] = '\0';
  }
  font_.Reset(CreateFontIndirectA(&description));
  selection_ = SelectInto(dc, font_.Get());
}

}  // namespace vq
