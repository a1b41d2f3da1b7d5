#include "host/preview_drop_rules.h"

#include <doctest/doctest.h>

using namespace vq;

TEST_CASE("the keys choose the drop effect among the allowed ones") {
  constexpr std::uint32_t all = kEffectCopy | kEffectMove | kEffectLink;
  struct Row {
    std::uint32_t keys, allowed, effect;
  };
  const Row rows[] = {
      {0, all, kEffectMove},
      {0, kEffectCopy, kEffectCopy},
      {0, kEffectLink, kEffectNone},
      {kKeyControl, all, kEffectCopy},
      {kKeyControl, kEffectMove, kEffectNone},
      {kKeyShift, all, kEffectMove},
      {kKeyControl | kKeyShift, all, kEffectNone},  // a link is never granted
  };
  for (const Row& row : rows) CHECK(PreviewDropEffect(row.keys, row.allowed) == row.effect);
}

TEST_CASE("a dragged outline stays inside the preview") {
  const OutlineRect client{0, 0, 400, 300};
  const OutlineRect inside{100, 100, 200, 150};
  // Far to the right: the right edge stops at the client's.
  CHECK(ClampDragOffset(inside, client, {500, 0}).dx == 200);
  // Far up and left: the left and top edges stop at the client's.
  const DragOffset upLeft = ClampDragOffset(inside, client, {-500, -500});
  CHECK(upLeft.dx == -100);
  CHECK(upLeft.dy == -100);
  // An outline reaching past the right edge: its left edge stays 10 pixels inside.
  const OutlineRect wide{100, 100, 450, 150};
  CHECK(ClampDragOffset(wide, client, {500, 0}).dx == 290);
  // Reaching past the left edge: its right edge stays 10 pixels inside.
  const OutlineRect left{-50, 100, 100, 150};
  CHECK(ClampDragOffset(left, client, {-500, 0}).dx == -90);
  // A small move is kept as it is.
  const DragOffset small = ClampDragOffset(inside, client, {5, -7});
  CHECK(small.dx == 5);
  CHECK(small.dy == -7);
}
