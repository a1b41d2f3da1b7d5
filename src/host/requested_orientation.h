#pragma once
// The orientation an opened image is asked to take (the light table passes its own view of
// the file): from no orientation, flip and mirror are toggled as asked and a turn adds a
// quarter turn, which a mirrored view makes three.
#include <cstdint>

#include "lighttable/thumbnail_orientation.h"

namespace vq {

struct RequestedOrientation {
  bool turn = false;
  bool flip = false;    // upside down
  bool mirror = false;  // left to right
  [[nodiscard]] bool Any() const { return turn || flip || mirror; }
};

struct ViewOrientation {
  bool flip = false;
  bool mirror = false;
  std::int16_t quarterTurns = 0;  // clockwise, 0..3
};

[[nodiscard]] constexpr ViewOrientation OrientationFor(const RequestedOrientation& request) {
  constexpr int kQuarters = 4;
  ViewOrientation view{request.flip, request.mirror, 0};
  int turns = 0;
  if (request.turn) turns += (view.flip != view.mirror ? 2 : 0) + 1;
  // Flipped and mirrored at once is the same picture turned half way.
  if (view.flip && view.mirror) {
    view.flip = view.mirror = false;
    turns += 2;
  }
  view.quarterTurns = static_cast<std::int16_t>(turns % kQuarters);
  return view;
}

// The orientation an image's EXIF orientation value (1 to 8) asks for, so that it is shown
// upright; other values ask for none.
[[nodiscard]] inline RequestedOrientation OrientationOfExif(int value) {
  const OrientationFlags flags = OrientationToFlags(value);
  return {flags.turn, flags.mirrorVertical, flags.mirrorHorizontal};
}

}  // namespace vq
