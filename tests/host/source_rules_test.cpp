// The rules by which a list entry becomes an original type and a requested orientation
// becomes the view's orientation.
#include <doctest/doctest.h>

#include "host/original_type.h"
#include "host/requested_orientation.h"

namespace vq {

TEST_CASE("entries of the originals list give reflective, transparency or a holder frame") {
  CHECK(OriginalTypeAt(0, true) == OriginalType{false, false, 0});  // nothing chosen
  CHECK(OriginalTypeAt(1, true) == OriginalType{false, false, 0});
  CHECK(OriginalTypeAt(2, false) == OriginalType{true, false, 0});
  CHECK(OriginalTypeAt(3, true) == OriginalType{true, true, 0});
  CHECK(OriginalTypeAt(5, false) == OriginalType{false, true, 2});
}

TEST_CASE("a requested turn, flip and mirror give the view's orientation") {
  struct Case {
    RequestedOrientation request;
    ViewOrientation view;
  };
  const Case cases[] = {
      {{true, false, true}, {false, true, 3}},   // a mirrored view turns the other way
      {{false, true, true}, {false, false, 2}},  // flipped and mirrored is a half turn
      {{true, false, false}, {false, false, 1}}, {{true, true, true}, {false, false, 3}},
      {{false, true, false}, {true, false, 0}},
  };
  for (const Case& c : cases) {
    const ViewOrientation view = OrientationFor(c.request);
    CAPTURE(c.request.turn);
    CAPTURE(c.request.flip);
    CAPTURE(c.request.mirror);
    CHECK(view.flip == c.view.flip);
    CHECK(view.mirror == c.view.mirror);
    CHECK(view.quarterTurns == c.view.quarterTurns);
  }
}

}  // namespace vq
