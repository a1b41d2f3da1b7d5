/*
 * Finds the barcode strip below a straightened target and decodes it to text. The green samples of
 * each column are added up, the sums are split at a midpoint into bar and gap columns, and the
 * runs of bar columns become widths. Gaps only separate the bars; their own widths carry nothing.
 * Each group of five widths then forms a code that is looked up as a letter first and as digits
 * after.
 */
#include "color/it8_barcode.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace vq {
namespace {

constexpr int kBarsPerSymbol = 5;
constexpr int kWideBarsPerSymbol = 2;
constexpr int kMaxSymbols = 7;
constexpr int kMinSymbolsRead = 6;
constexpr int kGreenByte = 1;

// Each code is five bits, the first bar read being the highest and a wide bar a 1. All codes have
// two bits set, and the ten digits use up every such pattern.
struct CodeChar {
  int code;
  char character;
};
constexpr std::array<CodeChar, 4> kLetters = {{{6, 'R'}, {9, 'E'}, {17, 'T'}, {24, 'D'}}};
constexpr std::array<CodeChar, 10> kDigits = {{{3, '7'},
                                               {5, '4'},
                                               {6, '0'},
                                               {9, '2'},
                                               {10, '9'},
                                               {12, '6'},
                                               {17, '1'},
                                               {18, '8'},
                                               {20, '5'},
                                               {24, '3'}}};

template <std::size_t N>
std::optional<char> CharOfCode(const std::array<CodeChar, N>& table, int code) {
  for (const CodeChar& entry : table) {
    if (entry.code == code) return entry.character;
  }
  return std::nullopt;
}

// Bars must come out as the low sums, so light bars are inverted here and the caller needs just
// one threshold rule.
std::vector<std::int64_t> ColumnProfile(const BarcodeImage& image, BarcodeStrip s, bool lightBars,
                                        bool reverse) {
  std::vector<std::int64_t> profile;
  for (int x = s.left; x < s.right; ++x) {
    std::int64_t sum = 0;
    for (int y = s.top; y < s.bottom; ++y) {
      const std::size_t at = static_cast<std::size_t>(y * image.stride) +
                             static_cast<std::size_t>(x * image.bytesPerPixel) + kGreenByte;
      const int green = image.pixels[at];
      sum += lightBars ? 255 - green : green;
    }
    profile.push_back(sum);
  }
  if (reverse) std::reverse(profile.begin(), profile.end());
  return profile;
}

// Widths of the runs of bar columns, in order.
std::vector<int> BarWidths(const std::vector<bool>& isBar) {
  std::vector<int> widths;
  int run = 0;
  for (bool bar : isBar) {
    if (bar) {
      ++run;
    } else if (run > 0) {
      widths.push_back(run);
      run = 0;
    }
  }
  if (run > 0) widths.push_back(run);
  return widths;
}

}  // namespace

// For w = 990 and h = 600 the strip starts 14 and ends 37 rows below the target, and runs from 544
// to 940 columns right of its left edge; turned, it runs from 940 to 544 columns left of the right
// edge.
BarcodeStrip TargetBarcodeStrip(const StraightenedTarget& target, bool* reverse) {
  const int w = target.right - target.left;
  const int h = target.bottom - target.top;
  // Each offset is truncated towards zero before it is added.
  const auto offset = [](double fraction, int extent) {
    return static_cast<int>(fraction * extent);
  };
  BarcodeStrip strip;
  strip.top = target.bottom + offset(0.024, h);
  strip.bottom = target.bottom + offset(0.062, h);
  *reverse = target.turned;
  if (target.turned) {
    strip.left = target.right + offset(-0.95, w);
    strip.right = target.right + offset(-0.55, w);
  } else {
    strip.left = target.left + offset(0.55, w);
    strip.right = target.left + offset(0.95, w);
  }
  return strip;
}

BarcodeResult DecodeTargetBarcode(const BarcodeImage& image, BarcodeStrip strip, bool lightBars,
                                  bool reverse, std::string* text) {
  // A symbol that fails later leaves the characters before it in `text`, so the text counts only
  // when the result is Read.
  text->clear();
  if (image.bytesPerPixel != 3 && image.bytesPerPixel != 4) return BarcodeResult::NotFound;
  if (image.width <= 0 || image.height <= 0 ||
      image.stride < std::ptrdiff_t{image.width} * image.bytesPerPixel ||
      image.pixels.size() <
          static_cast<std::size_t>(image.stride) * static_cast<std::size_t>(image.height)) {
    return BarcodeResult::NotFound;
  }
  strip.left = std::max(strip.left, 0);
  strip.top = std::max(strip.top, 0);
  strip.right = std::min(strip.right, image.width);
  strip.bottom = std::min(strip.bottom, image.height);
  // Past this check the profile has at least one column, which the dereferences of its extremes
  // rely on.
  if (strip.left >= strip.right || strip.top >= strip.bottom) return BarcodeResult::NotFound;

  const std::vector<std::int64_t> profile = ColumnProfile(image, strip, lightBars, reverse);
  const auto [low, high] = std::minmax_element(profile.begin(), profile.end());
  const std::int64_t threshold = *low + (*high - *low) / 2;
  std::vector<bool> isBar(profile.size());
  std::transform(profile.begin(), profile.end(), isBar.begin(),
                 [threshold](std::int64_t v) { return v <= threshold; });
  // A strip of one level holds no bars.
  if (*low == *high) return BarcodeResult::NotFound;

  const std::vector<int> widths = BarWidths(isBar);
  if (widths.empty()) return BarcodeResult::NotFound;
  const auto [narrowest, widest] = std::minmax_element(widths.begin(), widths.end());
  // Widths 3 and 9 give 6, the least width that counts as wide. When all bars are equal each one
  // counts as wide, and the two-wide rule refuses the symbol.
  const int wideFrom = *narrowest + (*widest - *narrowest) / 2;

  int symbols = 0;
  bool error = false;
  std::size_t bar = 0;
  while (symbols < kMaxSymbols) {
    const std::size_t left = widths.size() - bar;
    if (left == 0) break;
    if (left < kBarsPerSymbol) {
      error = true;
      break;
    }
    int code = 0, wide = 0;
    // Narrow, narrow, wide, wide, narrow adds 4 and 2 to give 6: 'R' as the first symbol, '0'
    // later.
    for (int k = kBarsPerSymbol - 1; k >= 0; --k, ++bar) {
      if (widths[bar] >= wideFrom) {
        code += 1 << k;
        ++wide;
      }
    }
    if (wide != kWideBarsPerSymbol) {
      error = true;
      break;
    }
    const std::optional<char> c =
        symbols == 0 ? CharOfCode(kLetters, code) : CharOfCode(kDigits, code);
    // A letter code outside the table adds no character, yet the symbol counts.
    if (c) *text += *c;
    ++symbols;
  }
  return symbols >= kMinSymbolsRead && !error ? BarcodeResult::Read : BarcodeResult::NotFound;
}

}  // namespace vq
