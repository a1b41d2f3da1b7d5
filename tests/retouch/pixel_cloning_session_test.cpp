// Painting with the pixel-cloning tool on the display image: what it paints is what the
// stored strokes paint again, Undo takes strokes back, and dabs are spaced by the brush.
#include <doctest/doctest.h>

#include <vector>

#include "retouch/pixel_cloning_session.h"

using namespace vq;

namespace {

struct Display {
  std::int32_t width = 120, height = 80;
  std::vector<std::uint8_t> bytes;
  Display() : bytes(static_cast<std::size_t>(width) * height * 4) {
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < width; ++x)
        for (int c = 0; c < 4; ++c)
          bytes[(std::size_t(y) * width + x) * 4 + c] =
              static_cast<std::uint8_t>(x * 3 + y * 5 + c * 60);
  }
  ClonePixels Pixels() { return {bytes.data(), width, height, std::ptrdiff_t{width} * 4}; }
};

// A frame of 1.3 x 0.9 inches whose rectangle starts left of the display and passes its
// bottom: a frame seen in part.
CloneFrameGeometry Frame() { return {{-20, 10, 110, 100}, 1.3, 0.9}; }

CloneBrush Brush(std::uint16_t size, int shape = 2) {
  CloneBrush b;
  b.width = b.height = size;
  b.shape = static_cast<std::uint8_t>(shape);
  return b;
}

}  // namespace

TEST_CASE("the painted strokes come out the same when the stored strokes are painted again") {
  Display shown;
  const Display original;
  PixelCloningSession session(shown.Pixels(), Frame(), {});
  session.SetBrush(Brush(12));
  session.SetPendingSource(15, 30);
  session.Press(60, 40);
  for (std::int32_t x = 62; x <= 100; x += 7) session.Move(x, 40 + (x - 60) / 3);
  session.Release();
  session.Press(80, 72);  // the same offset, passing the display's bottom
  session.Move(100, 76);
  session.Release();
  REQUIRE(session.Strokes().strokes.size() == 2);
  CHECK(shown.bytes != original.bytes);

  Display again;
  REQUIRE(PaintCloneStrokesOnDisplay(session.Strokes(), again.Pixels(), Frame()));
  CHECK(again.bytes == shown.bytes);

  // The brush is kept in work units: 12 pixels of a 130-pixel, 1.3-inch frame.
  CHECK(session.Strokes().strokes[0].brush.width == 144);
}

TEST_CASE("Undo takes the last stroke back and paints the others again") {
  Display shown;
  const Display original;
  PixelCloningSession session(shown.Pixels(), Frame(), {});
  session.SetBrush(Brush(10, 9));
  session.SetPendingSource(20, 20);
  session.Press(50, 30);
  session.Release();
  const std::vector<std::uint8_t> afterFirst = shown.bytes;
  session.Press(80, 50);
  session.Move(95, 55);
  session.Release();
  REQUIRE(session.Strokes().strokes.size() == 2);
  session.Undo();
  CHECK(session.Strokes().strokes.size() == 1);
  CHECK(shown.bytes == afterFirst);
  session.Undo();
  CHECK(session.Strokes().strokes.empty());
  CHECK(shown.bytes == original.bytes);
  session.Undo();  // nothing left to take back
  CHECK(session.Strokes().strokes.empty());
  CHECK(shown.bytes == original.bytes);
}

TEST_CASE("strokes stored before the session are painted at its start and can be undone") {
  Display first;
  PixelCloningSession painter(first.Pixels(), Frame(), {});
  painter.SetBrush(Brush(10, 9));
  painter.SetPendingSource(20, 20);
  painter.Press(50, 30);
  painter.Release();
  Display second;
  const Display original;
  PixelCloningSession session(second.Pixels(), Frame(), painter.Strokes());
  CHECK(second.bytes == first.bytes);
  session.Undo();
  CHECK(second.bytes == original.bytes);
  session.RestoreStart();
  CHECK(second.bytes == original.bytes);
}

TEST_CASE("dabs follow the brush: without a source nothing changes, narrow brushes step by one") {
  Display shown;
  const Display original;
  PixelCloningSession session(shown.Pixels(), Frame(), {});
  session.SetBrush(Brush(4, 9));
  session.Press(40, 40);  // no source yet: the brush clones its own pixels
  session.Move(50, 40);
  session.Release();
  CHECK(shown.bytes == original.bytes);
  REQUIRE(session.Strokes().strokes.size() == 1);
  // One dab at the press, then one a pixel for the ten pixels walked.
  CHECK(session.Strokes().strokes[0].points.size() == 11);
  // A short move (within a fifth of a larger brush) paints nothing new.
  session.SetBrush(Brush(30, 9));
  session.Press(40, 40);
  session.Move(45, 44);
  session.Release();
  CHECK(session.Strokes().strokes[1].points.size() == 1);
  // A press while a stroke is still held (its release was never seen) keeps that stroke.
  session.Press(60, 40);
  session.Press(70, 40);
  session.Release();
  CHECK(session.Strokes().strokes.size() == 4);
  // A dab wholly outside the frame's visible part is not recorded.
  session.Press(115 + 40, 40);
  session.Release();
  CHECK(session.Strokes().strokes.size() == 4);
}

TEST_CASE("auto color measures the colour difference; auto texture looks near the source") {
  std::vector<std::uint8_t> bytes(40 * 40 * 4, 100);
  for (std::size_t i = 0; i < bytes.size(); i += 4) bytes[i + 2] = 140;  // red 40 above
  const CloneImageView<const std::uint8_t> image{bytes.data(), 0, 0, 4, 1, 160, 3};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) bytes[(y * 40 + x) * 4 + 2] = 100;
  const auto offsets = MeasureAutoColorOffsets(image, {0, 0, 40, 40}, {0, 0, 20, 20}, 10, 10);
  CHECK(offsets[0] == 0);   // blue plane first in the display: index 0 is plane 0
  CHECK(offsets[2] == 40);  // red: destination 140, source 100
  // A brush of 255 pixels or more is not searched.
  const CloneDabPlace kept = FindAutoTextureSource(image, {0, 0, 40, 40}, {3, 4, 20, 20}, 255, 10);
  CHECK(kept.sourceX == 3);
  const CloneDabPlace found = FindAutoTextureSource(image, {0, 0, 40, 40}, {3, 4, 20, 20}, 10, 10);
  // The top-left patch differs from the destination's surroundings: a uniform place wins.
  CHECK((found.sourceX >= 10 || found.sourceY >= 10));
}

TEST_CASE("a re-rendered display starts the session anew with the strokes painted on it") {
  Display shown;
  PixelCloningSession session(shown.Pixels(), Frame(), {});
  session.SetBrush(Brush(10, 9));
  session.SetPendingSource(20, 20);
  session.Press(50, 30);
  session.Release();
  // Rendered again with other colours, without the strokes; another frame's pixels (outside
  // this frame's rectangle, above row 10) are the renderer's.
  Display rendered;
  for (auto& b : rendered.bytes) b = static_cast<std::uint8_t>(255 - b);
  const Display plain = rendered;
  session.Rebase(rendered.Pixels(), Frame());
  Display expected = plain;
  REQUIRE(PaintCloneStrokesOnDisplay(session.Strokes(), expected.Pixels(), Frame()));
  CHECK(rendered.bytes == expected.bytes);
  CHECK(rendered.bytes != plain.bytes);
  rendered.bytes[5] ^= 0xFF;  // row 0 belongs to no stroke of this frame
  session.Undo();
  CHECK(session.Strokes().strokes.empty());
  CHECK(rendered.bytes[5] == static_cast<std::uint8_t>(plain.bytes[5] ^ 0xFF));
  rendered.bytes[5] = plain.bytes[5];
  CHECK(rendered.bytes == plain.bytes);
}

TEST_CASE("sources past the part shown come from the work file, within the frame") {
  // The frame passes the display's left side; the picture at twice the display's scale
  // holds a flat 77 (blue), 88, 99 there.
  const CloneFrameGeometry frame = Frame();
  std::vector<std::uint8_t> file(static_cast<std::size_t>(400) * 3 * 260);
  for (std::size_t i = 0; i < file.size(); ++i)
    file[i] = static_cast<std::uint8_t>(77 + 11 * (i % 3));
  const CloneWorkPixels work{file.data(), 400, 260, 400 * 3, -40, 0, 200, 130};
  const auto paint = [&](Display& display, const CloneWorkPixels* pixels) {
    PixelCloningSession session(display.Pixels(), frame, {});
    session.SetWorkPixels(pixels);
    session.SetBrush(Brush(10, 9));
    session.SetPendingSource(0, 40);  // half left of the display, inside the frame
    session.Press(40, 40);
    session.Release();
    return session.Strokes();
  };
  Display cut, refilled;
  const Display original;
  (void)paint(cut, nullptr);
  const CloneStrokeList strokes = paint(refilled, &work);
  const auto at = [](const Display& d, int x, int y, int c) {
    return d.bytes[(std::size_t(y) * d.width + x) * 4 + c];
  };
  // Without the file only the columns whose source is shown are painted; with it all are,
  // from the file at the left and the display beyond.
  CHECK(at(cut, 35, 40, 0) == at(original, 35, 40, 0));
  CHECK(at(refilled, 35, 40, 0) == 77);
  CHECK(at(refilled, 35, 40, 2) == 99);
  CHECK(at(refilled, 44, 40, 1) == at(original, 4, 40, 1));
  CHECK(at(cut, 44, 40, 1) == at(refilled, 44, 40, 1));
  // A source beyond the frame's own left side is cut, as on the output.
  Display far;
  PixelCloningSession session(far.Pixels(), frame, {});
  session.SetWorkPixels(&work);
  session.SetBrush(Brush(10, 9));
  session.SetPendingSource(-18, 40);  // the first three columns' sources pass the frame
  session.Press(40, 40);
  CHECK(at(far, 37, 40, 0) == at(original, 37, 40, 0));
  CHECK(at(far, 38, 40, 0) == 77);
  CHECK(!strokes.strokes.empty());
}
