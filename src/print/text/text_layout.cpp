/*
 * Breaks styled paragraphs into lines and places their pieces. LayOutText flattens a paragraph
 * into units, one per UTF-16 code unit with its style and advance, takes lines off the front with
 * LineEnd, aligns them, and regroups neighbouring units of one style into fragments. Measuring
 * comes from the two callbacks, so nothing here depends on a device. RichDocument's own methods
 * build the input and keep its style indices valid.
 */
#include "print/text/text_layout.h"

#include <algorithm>
#include <numeric>

namespace vq {

namespace {

struct Unit {
  char16_t c;
  std::size_t style;
  int advance;
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::vector<Unit> Units(const RichParagraph& paragraph, const std::vector<TextStyle>& styles,
                        const MeasureText& measure) {
  std::vector<Unit> units;
  for (const TextRun& run : paragraph.runs) {
    // Runs without text or with a style outside the table are left out. If the measurer returns
    // too few advances, the remaining units count as zero wide.
    if (run.text.empty() || run.style >= styles.size()) continue;
    const std::vector<int> advances = measure(run.text, styles[run.style]);
    for (std::size_t i = 0; i < run.text.size(); ++i)
      units.push_back({run.text[i], run.style, i < advances.size() ? advances[i] : 0});
  }
  return units;
}

// The end of the line that starts at `start`: after the last blank that fits, else where
// the units stop fitting (one unit at least). Blanks at the end hang over the edge.
std::size_t LineEnd(const std::vector<Unit>& units, std::size_t start, int width) {
  int used = 0;
  std::size_t lastBreak = start;
  for (std::size_t i = start; i < units.size(); ++i) {
    if (IsBlank(units[i].c)) {
      // Blanks add to the width but are not tested against it, so they may pass the edge; the next
      // visible unit then starts the new line.
      used += units[i].advance;
      lastBreak = i + 1;
      continue;
    }
    // With 20 units a character and a width of 100, "aaa bb" breaks after the blank: the second b
    // would reach 120, and lastBreak is 4. A width of 0 or less turns wrapping off.
    if (width > 0 && used + units[i].advance > width) {
      if (lastBreak > start) return lastBreak;
      // A single unit wider than the line is still taken, otherwise the caller's loop would not
      // move on.
      return std::max(i, start + 1);
    }
    used += units[i].advance;
  }
  return units.size();
}

// Widens the blanks inside [start, end) so that the line fills `extra` more units.
void Justify(std::vector<int>& advances, const std::vector<Unit>& units, std::size_t start,
             std::size_t end, int extra) {
  std::vector<std::size_t> blanks;
  for (std::size_t i = start; i < end; ++i)
    if (IsBlank(units[i].c)) blanks.push_back(i - start);
  if (blanks.empty() || extra <= 0) return;
  const int count = static_cast<int>(blanks.size());
  // Sharing by differences of running totals loses nothing to rounding: 10 units over three blanks
  // become 3, 3 and 4.
  for (int k = 0; k < count; ++k)
    advances[blanks[static_cast<std::size_t>(k)]] += extra * (k + 1) / count - extra * k / count;
}

}  // namespace

// Styles are added at the end and not reordered, so indices already held by runs stay right.
std::size_t RichDocument::StyleIndex(const TextStyle& style) {
  const auto found = std::find(styles.begin(), styles.end(), style);
  if (found != styles.end()) return static_cast<std::size_t>(found - styles.begin());
  styles.push_back(style);
  return styles.size() - 1;
}

void RichDocument::Append(std::u16string_view text, const TextStyle& style) {
  if (paragraphs.empty()) paragraphs.emplace_back();
  const std::size_t index = StyleIndex(style);
  std::vector<TextRun>& runs = paragraphs.back().runs;
  if (!runs.empty() && runs.back().style == index) {
    runs.back().text.append(text);
  } else {
    runs.push_back({std::u16string(text), index});
  }
}

int PlacedFragment::Width() const { return std::accumulate(advances.begin(), advances.end(), 0); }

TextLayout LayOutText(const RichDocument& document, int width, const MeasureText& measure,
                      const MeasureFont& font) {
  TextLayout layout;
  layout.styles = document.styles;
  // Ensures that index 0 exists, which an empty paragraph needs for its height when no text has
  // come before it.
  if (layout.styles.empty()) layout.styles.emplace_back();
  int top = 0;
  std::size_t lastStyle = 0;
  for (const RichParagraph& paragraph : document.paragraphs) {
    const std::vector<Unit> units = Units(paragraph, layout.styles, measure);
    std::size_t start = 0;
    // The body runs at least once, so an empty paragraph still gets a line, with the height of the
    // style last laid out.
    do {
      const std::size_t end = LineEnd(units, start, width);
      std::size_t visible = end;
      while (visible > start && IsBlank(units[visible - 1].c)) --visible;
      LaidLine line;
      line.top = top;
      FontMetrics metrics{};
      bool any = false;
      // Trailing blanks count towards the line's height, though not towards its width or
      // fragments.
      for (std::size_t i = start; i < end; ++i) {
        const FontMetrics m = font(layout.styles[units[i].style]);
        metrics.ascent = std::max(metrics.ascent, m.ascent);
        metrics.descent = std::max(metrics.descent, m.descent);
        lastStyle = units[i].style;
        any = true;
      }
      if (!any) metrics = font(layout.styles[lastStyle]);  // an empty paragraph
      std::vector<int> advances;
      for (std::size_t i = start; i < visible; ++i) advances.push_back(units[i].advance);
      line.width = std::accumulate(advances.begin(), advances.end(), 0);
      int x = 0;
      // For a width of 1000 and a line of 600 the room is 400: centred text starts at 200,
      // right-aligned text at 400. Without a width there is no room, and lines start at 0.
      const int room = width > 0 ? width - line.width : 0;
      switch (paragraph.align) {
        case ParagraphAlign::kLeft:
          break;
        case ParagraphAlign::kCentre:
          x = std::max(0, room / 2);
          break;
        case ParagraphAlign::kRight:
          x = std::max(0, room);
          break;
        case ParagraphAlign::kJustify:
          // The last line of a paragraph is not stretched. Only the advances change; line.width
          // was taken before.
          if (end < units.size()) Justify(advances, units, start, visible, room);
          break;
      }
      for (std::size_t i = start; i < visible;) {
        PlacedFragment fragment;
        fragment.style = units[i].style;
        fragment.x = x;
        for (; i < visible && units[i].style == fragment.style; ++i) {
          fragment.text.push_back(units[i].c);
          // The advances begin at the line's start while the units begin at the paragraph's, hence
          // the offset.
          fragment.advances.push_back(advances[i - start]);
        }
        x += fragment.Width();
        line.fragments.push_back(std::move(fragment));
      }
      line.baseline = top + metrics.ascent;
      line.height = metrics.ascent + metrics.descent;
      top += line.height;
      layout.width = std::max(layout.width, line.width);
      layout.lines.push_back(std::move(line));
      start = end;
    } while (start < units.size());
  }
  layout.height = top;
  return layout;
}

}  // namespace vq
