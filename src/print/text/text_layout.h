#pragma once
// Rich text as styled runs, and its lines laid out for a given width: words measured
// through a callback, broken into lines, aligned left, centred, right or justified. The
// layout works in the units its measurer gives, so drawing it on any device at any scale
// and rotation breaks the lines in the same places.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

struct TextStyle {
  std::string faceName = "Arial";
  double sizePt = 10;
  bool bold = false, italic = false, underline = false;
  std::uint32_t colour = 0;  // 0x00bbggrr

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

enum class ParagraphAlign : std::uint8_t { kLeft, kCentre, kRight, kJustify };

struct TextRun {
  std::u16string text;
  std::size_t style = 0;  // index into the document's styles
};

struct RichParagraph {
  ParagraphAlign align = ParagraphAlign::kLeft;
  std::vector<TextRun> runs;
};

struct RichDocument {
  std::vector<TextStyle> styles;
  std::vector<RichParagraph> paragraphs;

  // The index of `style`, added when new.
  std::size_t StyleIndex(const TextStyle& style);
  // Appends text in `style` to the last paragraph (a first one made when there is none).
  void Append(std::u16string_view text, const TextStyle& style);
};

// The advance of every UTF-16 unit of `text` drawn in `style`, in layout units.
using MeasureText =
    std::function<std::vector<int>(std::u16string_view text, const TextStyle& style)>;

struct FontMetrics {
  int ascent = 0, descent = 0;
};
using MeasureFont = std::function<FontMetrics(const TextStyle& style)>;

// A piece of one run on one line, drawn from (x, the line's baseline).
struct PlacedFragment {
  std::u16string text;
  std::vector<int> advances;  // one per unit; justified space widened here
  std::size_t style = 0;
  int x = 0;
  [[nodiscard]] int Width() const;
};

struct LaidLine {
  std::vector<PlacedFragment> fragments;
  int top = 0, baseline = 0, height = 0;
  int width = 0;  // of the text without trailing blanks, before justifying
};

struct TextLayout {
  std::vector<TextStyle> styles;
  std::vector<LaidLine> lines;
  int width = 0;   // the widest line
  int height = 0;  // all lines
};

// Lays `document` out in lines at most `width` units wide. A word wider than the line is
// cut where it stops fitting; blanks at the end of a line take no room.
[[nodiscard]] TextLayout LayOutText(const RichDocument& document, int width,
                                    const MeasureText& measure, const MeasureFont& font);

}  // namespace vq
