/*
 * Checks text and caption drawing by the ink it leaves on a white canvas in memory. Text is first
 * turned into rich text, loaded into the rich-text services and read back as a document of
 * paragraphs and runs; GdiTextMeasurer breaks that into lines, and DrawTextLayout paints them
 * through a transform. The services' own drawing serves as the reference for line breaks and
 * positions. Captions go through CaptionPainter, which first replaces element codes by values from
 * the picture.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/win32_handles.h"
#include "print/text/caption_painter.h"
#include "print/text/plain_rich_text.h"
#include "print/text/rich_text_services.h"
#include "print/text/text_drawing.h"
#include "ui/dib_section.h"

using namespace vq;

namespace {

// A white 32-bit picture to draw into at the screen's resolution.
struct Canvas {
  static constexpr int kSide = 600;
  UniqueCreatedDc dc{CreateCompatibleDC(nullptr)};
  GdiObject<HBITMAP> bitmap;
  // Members are destroyed in reverse order, so declaring the selection last ends it before the
  // bitmap and the context are released.
  UniqueSelection selection;
  std::uint32_t* bits = nullptr;

  Canvas() {
    // In a top-down bitmap row 0 is the top one, so pixel (x, y) is at bits[y * kSide + x].
    const BITMAPINFO info = TopDownBitmapInfo(kSide, kSide);
    void* pixels = nullptr;
    bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    bits = static_cast<std::uint32_t*>(pixels);
    selection = SelectInto(dc.Get(), bitmap.Get());
    std::fill(bits, bits + kSide * kSide, 0xFFFFFFu);
  }
  // Any colour but pure white is ink, softened letter edges included. The top byte is masked off
  // because it is not part of the colour.
  [[nodiscard]] bool Ink(int x, int y) const {
    return (bits[y * kSide + x] & 0xFFFFFF) != 0xFFFFFF;
  }
  // The inked rectangle, and how many bands of inked rows (lines) there are.
  [[nodiscard]] RECT InkBox() const {
    // The box starts inside out so that the first inked pixel sets all four sides. On a blank
    // canvas right stays below left, which callers test for. The edges are inclusive.
    RECT box{kSide, kSide, -1, -1};
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x)
        if (Ink(x, y))
          box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                 std::max<LONG>(box.right, x), std::max<LONG>(box.bottom, y)};
    return box;
  }
  [[nodiscard]] int InkBands() const {
    int bands = 0;
    bool previous = false;
    for (int y = 0; y < kSide; ++y) {
      bool row = false;
      for (int x = 0; x < kSide && !row; ++x) row = Ink(x, y);
      if (row && !previous) ++bands;
      previous = row;
    }
    return bands;
  }
};

// Leaves the face at TextFont's default, which the first test reads back as Arial.
TextFont Font(int size, std::int32_t style = 0, std::int32_t colour = 0) {
  TextFont font;
  font.size = static_cast<std::uint16_t>(size);
  font.style = style;
  font.colour = colour;
  return font;
}

// Long enough to break into at least three lines at the width used below, and plain ASCII, so that
// one byte is one character when offsets are counted.
const char kWords[] =
    "The quick brown fox jumps over the lazy dog while the photographer waits for the light "
    "to turn golden over the hills";

}  // namespace

TEST_CASE("rich text reads into styled runs and paragraphs, and keeps them written back") {
  const auto services = RichTextServices::Create();
  REQUIRE(services);
  // The braces are control characters in rich text and would open a group if they were not
  // escaped. The byte e9 has to come back as the accented letter, and the line break has to start
  // a second paragraph.
  const std::string rich = PlainTextAsRichText(
      "Caf\xe9 {one}\r\nTwo", Font(12, kTextFontBold, RGB(200, 0, 0)), TextAlignment::kRight);
  REQUIRE(services->Load(rich));
  const RichDocument document = services->Document();
  REQUIRE(document.paragraphs.size() == 2);
  CHECK(document.paragraphs[0].align == ParagraphAlign::kRight);
  REQUIRE(document.paragraphs[0].runs.size() == 1);
  CHECK(document.paragraphs[0].runs[0].text == u"Caf\u00e9 {one}");
  // A run holds an index into the document's list of styles, not the style itself.
  const TextStyle& style = document.styles[document.paragraphs[0].runs[0].style];
  CHECK(style.bold);
  CHECK_FALSE(style.italic);
  CHECK(style.sizePt == 12);
  CHECK(style.faceName == "Arial");
  CHECK(style.colour == RGB(200, 0, 0));
  CHECK(document.paragraphs[1].runs[0].text == u"Two");

  const std::string saved = services->Save();
  REQUIRE(services->Load(saved));
  const RichDocument again = services->Document();
  REQUIRE(again.paragraphs.size() == 2);
  CHECK(again.paragraphs[0].runs[0].text == document.paragraphs[0].runs[0].text);
  // The two documents may number their styles differently, so the styles are compared and not
  // their indices.
  CHECK(again.styles[again.paragraphs[0].runs[0].style] == style);
}

TEST_CASE("the page's layout breaks and places lines as the rich-text services draw them") {
  const auto services = RichTextServices::Create();
  REQUIRE(services);
  const int widthTwips = 3 * kLayoutUnitsPerInch;
  for (const TextAlignment alignment : {TextAlignment::kLeft, TextAlignment::kCentre}) {
    const std::string rich = PlainTextAsRichText(kWords, Font(14), alignment);
    REQUIRE(services->Load(rich));
    Canvas theirs, ours;
    // Measured at the canvas's resolution, as the services measure.
    const int dpi = GetDeviceCaps(theirs.dc.Get(), LOGPIXELSX);
    GdiTextMeasurer measurer(dpi);
    // Three inches in device pixels, for example 288 at 96 dpi.
    const int width = MulDiv(widthTwips, dpi, kLayoutUnitsPerInch);
    const TextLayout layout = measurer.LayOut(services->Document(), width);
    CHECK(layout.lines.size() >= 3);

    const RECT bounds{20, 20, 20 + width, 580};
    REQUIRE(services->Draw(theirs.dc.Get(), bounds));
    // The layout is already in pixels, so the scale is 1; the move by 20, 20 matches the corner of
    // the bounds given to the services.
    DrawTextLayout(ours.dc.Get(), layout, ScaleAndMove(1, 20, 20), measurer);
    // The same lines, each starting where the services start it, from the same corner.
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    // Adds up the characters of each line to find where the next one starts. Blanks at a line's
    // end are not part of its fragments, so they are stepped over, or later starts would come out
    // too small.
    for (const LaidLine& line : layout.lines) {
      starts.push_back(at);
      for (const PlacedFragment& fragment : line.fragments) at += fragment.text.size();
      while (at < sizeof kWords - 1 && kWords[at] == ' ') ++at;  // blanks hanging at the end
    }
    CHECK(services->LineStarts() == starts);
    const RECT a = ours.InkBox(), b = theirs.InkBox();
    CHECK(std::abs(a.left - b.left) <= 2);
    CHECK(std::abs(a.top - b.top) <= 2);
    const int height =
        MulDiv(services->NaturalHeightTwips(theirs.dc.Get(), widthTwips), dpi, kLayoutUnitsPerInch);
    // Allows one pixel of rounding for each line, as line heights are rounded to whole pixels.
    CHECK(std::abs(layout.height - height) <= static_cast<int>(layout.lines.size()));
  }
}

TEST_CASE("a turned text is drawn whole: a quarter turn makes its ink tall instead of wide") {
  const auto services = RichTextServices::Create();
  REQUIRE(services);
  REQUIRE(services->Load(PlainTextAsRichText("Turned caption", Font(20), TextAlignment::kLeft)));
  GdiTextMeasurer measurer;
  const TextLayout layout = measurer.LayOut(services->Document(), 0);
  Canvas flat, turned;
  // Turns layout units into pixels at 96 to the inch.
  const double scale = 96.0 / kLayoutUnitsPerInch;
  DrawTextLayout(flat.dc.Get(), layout, ScaleAndMove(scale, 100, 300), measurer);
  // The text is placed first and then turned about its own top left corner; in the other order the
  // scaling would also shift the pivot.
  DrawTextLayout(turned.dc.Get(), layout,
                 Then(ScaleAndMove(scale, 100, 300), TurnAbout(90, 100, 300)), measurer);
  const RECT a = flat.InkBox(), b = turned.InkBox();
  REQUIRE(a.right > a.left);
  // A quarter turn swaps width and height. Letters are drawn afresh at the new angle, so a few
  // pixels of difference are allowed.
  CHECK(std::abs((b.bottom - b.top) - (a.right - a.left)) <= 3);
  CHECK(std::abs((b.right - b.left) - (a.bottom - a.top)) <= 3);
  CHECK(b.right <= 100);  // turned clockwise about its corner, it lies left of it
}

TEST_CASE("a caption shows its elements' values from the picture and its file") {
  struct Exif final : CaptionMetadata {
    std::string ExifText(std::uint16_t) override { return "Nikon {Z}"; }
    std::string IptcText(std::uint32_t) override { return "Harbour"; }
  };
  int loads = 0;
  // Replaces the reading of the picture's file, so beach.jpg need not exist, and counts how often
  // it is asked for.
  CaptionPainter painter([&](const std::string&) {
    ++loads;
    return std::make_unique<Exif>();
  });
  PlacedImageState item;
  item.base.isPicture = 1;
  item.base.path = "C:\\pictures\\beach.jpg";
  item.blocks[0].plainText = "<%fileName> / <%iCapt>";
  // The file name comes from the end of the path and the caption from the IPTC text.
  const std::string shown = painter.ShownRichText(item, 0);
  CHECK(shown.find("beach.jpg / Harbour") != std::string::npos);
  CHECK(loads == 1);

  const auto services = RichTextServices::Create();
  REQUIRE(services);
  // Clears the plain text so that the rich text is what the painter shows.
  item.blocks[0].plainText.clear();
  item.blocks[0].SetRichText(PlainTextAsRichText("<%fileName>", TextFont{}, TextAlignment::kLeft));
  REQUIRE(services->Load(painter.ShownRichText(item, 0)));
  CHECK(services->Document().paragraphs[0].runs[0].text == u"beach.jpg");
  // An item without a picture or text gives an empty string.
  CHECK(painter.ShownRichText(PlacedImageState{}, 0).empty());
}

TEST_CASE("a mirrored text is drawn as the plain one seen in a mirror") {
  const auto services = RichTextServices::Create();
  REQUIRE(services);
  REQUIRE(services->Load(PlainTextAsRichText("Mirror Lp", Font(28), TextAlignment::kLeft)));
  GdiTextMeasurer measurer;
  const TextLayout layout = measurer.LayOut(services->Document(), 0);
  const double scale = 96.0 / kLayoutUnitsPerInch;
  const XFORM place = ScaleAndMove(scale, 200, 200);
  struct Row {
    bool horizontal, vertical;
  };
  for (const Row row : {Row{true, false}, Row{false, true}, Row{true, true}}) {
    CAPTURE(row.horizontal);
    CAPTURE(row.vertical);
    Canvas plain, mirrored;
    DrawTextLayout(plain.dc.Get(), layout, place, measurer);
    DrawTextLayout(mirrored.dc.Get(), layout,
                   Then(place, MirrorAbout(row.horizontal, row.vertical, 300, 300)), measurer);
    const RECT box = plain.InkBox();
    REQUIRE(box.right > box.left);
    // Every inked pixel of the plain text has its mirror image inked, give or take one.
    int missing = 0, inked = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
      for (int x = box.left; x <= box.right; ++x) {
        if (!plain.Ink(x, y)) continue;
        ++inked;
        // Mirroring about 300 sends x to 600 - x. Pixel x spans x to x + 1 and so lands on pixel
        // 599 - x, one beside the computed one, which the search of the neighbours below makes up
        // for.
        const int mx = row.horizontal ? 600 - x : x, my = row.vertical ? 600 - y : y;
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
          for (int dx = -1; dx <= 1 && !found; ++dx) found = mirrored.Ink(mx + dx, my + dy);
        if (!found) ++missing;
      }
    }
    // Keeps a nearly blank canvas from passing, as it would have little to miss.
    CHECK(inked > 100);
    // At most one pixel in fifty may lack its image: 1000 inked pixels allow 20.
    CHECK(missing * 50 <= inked);
  }
}

TEST_CASE("a caption's outline on the screen turns with its picture") {
  CaptionPainter painter;
  PlacedImageState item;
  item.base.isPicture = 1;
  item.blocks[0].plainText = "Caption under the picture";
  item.blocks[0].font = Font(12);
  const RECT itemRect{200, 150, 400, 300};
  CaptionDevice device;
  device.sheet = {0, 0, Canvas::kSide, Canvas::kSide};
  device.pixelsPerMm = 96 / 25.4;
  // Looks for the outline's light grey in the 3 x 3 pixels around a point. The point must lie at
  // least one pixel inside the canvas, since no bounds are checked.
  const auto outlineAt = [](const Canvas& canvas, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if ((canvas.bits[(y + dy) * Canvas::kSide + x + dx] & 0xFFFFFF) == 0xC0C0C0) return true;
    return false;
  };
  // Unturned, the outline's bottom edge runs level below the picture: its middle and ends
  // on one row. Turned by 90 degrees about the picture's centre, that row becomes a column
  // left of the picture.
  Canvas flat, turned;
  painter.Draw(flat.dc.Get(), item, itemRect, device);
  int row = -1;
  // Searches upwards from the bottom, so the first hit is the outline's lowest edge. Starting at
  // kSide - 2 keeps the row below it inside the canvas, and stopping at 300 stays under the
  // picture.
  for (int y = Canvas::kSide - 2; y > 300 && row < 0; --y)
    if (outlineAt(flat, 300, y)) row = y;
  REQUIRE(row > 300);
  item.base.angle = 90;
  painter.Draw(turned.dc.Get(), item, itemRect, device);
  // The point (300, row) turned clockwise by a quarter about (300, 225).
  const int x = 300 - (row - 225);
  // The old place must be empty, or an outline that was not turned would go unnoticed.
  CHECK_FALSE(outlineAt(turned, 300, row));
  CHECK(outlineAt(turned, x, 225));
}
