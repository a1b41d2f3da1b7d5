/*
 * Checks the line breaking, alignment and stacking of LayOutText with invented metrics, so that
 * each expected position can be worked out by hand. Plain builds a document of one style, Lay runs
 * the layout with Measure and Font, and LineText joins a line's fragments so that its text can be
 * compared.
 */
#include "print/text/text_layout.h"

#include <doctest/doctest.h>

#include <string>

using namespace vq;

namespace {

// Every unit 10 wide (20 in bold), lines 12 high (9 above the baseline).
std::vector<int> Measure(std::u16string_view text, const TextStyle& style) {
  return std::vector<int>(text.size(), style.bold ? 20 : 10);
}
FontMetrics Font(const TextStyle&) { return {9, 3}; }

TextLayout Lay(const RichDocument& document, int width) {
  return LayOutText(document, width, Measure, Font);
}

RichDocument Plain(std::u16string_view text, ParagraphAlign align = ParagraphAlign::kLeft) {
  RichDocument document;
  document.Append(text, TextStyle{});
  // The text goes in first, because back() needs the paragraph that Append fills.
  document.paragraphs.back().align = align;
  return document;
}

std::u16string LineText(const LaidLine& line) {
  std::u16string text;
  for (const PlacedFragment& f : line.fragments) text += f.text;
  return text;
}

}  // namespace

TEST_CASE("lines break after the last blank that fits, and a long word where it stops fitting") {
  struct Case {
    std::u16string text;
    int width;
    std::vector<std::u16string> lines;
  };
  // At width 75, "aaa bbb" takes 70 and the next word would end at 110, so it moves down whole.
  // Width 0 means no wrapping at all.
  const Case cases[] = {
      {u"aaa bbb ccc", 75, {u"aaa bbb", u"ccc"}},
      {u"aaa bbb", 40, {u"aaa", u"bbb"}},  // the blank hangs over the edge
      {u"abcdefgh", 30, {u"abc", u"def", u"gh"}},
      {u"ab", 5, {u"a", u"b"}},  // one unit at least per line
      {u"aaa bbb", 0, {u"aaa bbb"}},
  };
  for (const Case& c : cases) {
    const TextLayout layout = Lay(Plain(c.text), c.width);
    REQUIRE(layout.lines.size() == c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i) CHECK(LineText(layout.lines[i]) == c.lines[i]);
  }
}

TEST_CASE("alignment places each line inside the width; justified lines fill it but the last") {
  const TextLayout centred = Lay(Plain(u"aa bb", ParagraphAlign::kCentre), 100);
  // "aa bb" is 50 wide, which leaves 50 spare: half of it goes before a centred line, all of it
  // before a right-aligned one.
  CHECK(centred.lines[0].fragments[0].x == 25);
  const TextLayout right = Lay(Plain(u"aa bb", ParagraphAlign::kRight), 100);
  CHECK(right.lines[0].fragments[0].x == 50);

  // "aa b c" measures 60 and is stretched by 5 to reach 65, yet the layout's own width stays at
  // the unstretched 60.
  const TextLayout justified = Lay(Plain(u"aa b c dd", ParagraphAlign::kJustify), 65);
  REQUIRE(justified.lines.size() == 2);
  CHECK(LineText(justified.lines[0]) == u"aa b c");
  CHECK(justified.lines[0].fragments[0].Width() == 65);
  CHECK(justified.lines[1].fragments[0].Width() == 20);  // the last line stays as it is
  CHECK(justified.width == 60);
}

TEST_CASE("runs of several styles share lines; each style keeps its fragment and the lines stack") {
  RichDocument document;
  TextStyle bold;
  bold.bold = true;
  document.Append(u"ab ", TextStyle{});
  document.Append(u"CD", bold);
  // Append adds to the last paragraph, so "e" lands in the third one.
  document.paragraphs.resize(3);  // an empty paragraph keeps its line
  document.Append(u"e", TextStyle{});
  const TextLayout layout = Lay(document, 200);
  REQUIRE(layout.lines.size() == 3);
  REQUIRE(layout.lines[0].fragments.size() == 2);
  CHECK(layout.lines[0].fragments[1].x == 30);
  CHECK(layout.styles[layout.lines[0].fragments[1].style].bold);
  CHECK(layout.lines[1].fragments.empty());
  // Two lines of 12 lie above, the empty one included, and the baseline is 9 further down.
  CHECK(layout.lines[2].top == 24);
  CHECK(layout.lines[2].baseline == 33);
  CHECK(layout.height == 36);
  CHECK(layout.width == 70);
}
