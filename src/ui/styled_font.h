#pragma once
// Selection of a font built from a text-style record into a device context.
#include <windows.h>

#include <cstdint>

#include "core/win32_handles.h"

namespace vq {

inline constexpr std::uint32_t kFontStyleItalic = 0x20000;
inline constexpr std::uint32_t kFontStyleBold = 0x40000;

struct FontStyle {
  std::int16_t enabled = 0;  // the style applies from 1 on
  std::int16_t pointSize = 0;
  std::uint32_t styleFlags = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  char faceName[32] = {};
  std::int16_t pixelHeight = 0;  // used as the height when not 0
  std::int16_t angle = 0;        // degrees
};

// A font made from the context's current one (the stock system font when it has none),
// changed by the style when it is enabled, and selected into the context while the object
// lives; then the font that was current is selected back and the made one deleted.
class StyledFontSelection {
 public:
  StyledFontSelection(HDC dc, const FontStyle& style);
  [[nodiscard]] HFONT Font() const { return font_.Get(); }
  [[nodiscard]] explicit operator bool() const { return static_cast<bool>(font_); }

 private:
  GdiObject<HFONT> font_;      // deleted last,
  UniqueSelection selection_;  // after it is selected out
};

}  // namespace vq
