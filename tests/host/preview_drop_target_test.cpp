#include "host/preview_drop_target.h"

#include <doctest/doctest.h>

#include "host/com_object.h"
#include "host/data_objects.h"
#include "pipeline/preview_harness.h"

using namespace vq;

namespace {

POINTL ScreenPoint(HWND item, int x, int y) {
  POINT p{x, y};
  ClientToScreen(item, &p);
  return POINTL{p.x, p.y};
}

// Drags the head frame's record from (100, 100) to (150, 120) of the item and drops it.
DWORD DragAndDrop(test::Harness& h, IDropTarget* target, DWORD keys) {
  ComPtr<IDataObject> data(CreateFrameDataObject(h.frames.Head()));
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  REQUIRE(target->DragEnter(data.Get(), keys, ScreenPoint(h.item, 100, 100), &effect) == S_OK);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  REQUIRE(target->DragOver(keys, ScreenPoint(h.item, 150, 120), &effect) == S_OK);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  REQUIRE(target->Drop(data.Get(), keys, ScreenPoint(h.item, 150, 120), &effect) == S_OK);
  return effect;
}

}  // namespace

TEST_CASE("a frame dropped on the preview moves, or with Ctrl becomes a new frame there") {
  REQUIRE(SUCCEEDED(OleInitialize(nullptr)));
  {
    test::Harness h(0);
    SetArea(&h.frames.Head(), RectD{1.0, 1.0, 2.0, 1.5});
    ComPtr<IDropTarget> target(CreatePreviewDropTarget(&h.preview));
    REQUIRE(target);

    CHECK(DragAndDrop(h, target.Get(), 0) == DROPEFFECT_MOVE);
    CHECK(h.frames.CountFrames() == 1);
    const RectD moved = AreaOf(h.frames.Head());
    CHECK(moved.x == doctest::Approx(1.5).epsilon(0.02));
    CHECK(moved.y == doctest::Approx(1.2).epsilon(0.02));
    CHECK(moved.width == doctest::Approx(2.0));  // the size stays

    RearmPreviewDropTarget(target.Get());
    h.frames.Head().hasName = 1;
    CHECK(DragAndDrop(h, target.Get(), MK_CONTROL) == DROPEFFECT_COPY);
    REQUIRE(h.frames.CountFrames() == 2);
    CHECK(h.frames.Head().hasName == 0);
    CHECK(AreaOf(h.frames.Head()).x == doctest::Approx(2.0).epsilon(0.02));
    CHECK(AreaOf(h.frames.At(2)).x == doctest::Approx(1.5).epsilon(0.02));  // the original stays

    // Data without a frame record is not taken.
    const char text[] = "text";
    ComPtr<IDataObject> other(CreateDataObject(CF_TEXT, text, sizeof text));
    DWORD effect = DROPEFFECT_MOVE;
    CHECK(target->DragEnter(other.Get(), 0, ScreenPoint(h.item, 100, 100), &effect) == S_OK);
    CHECK(effect == DROPEFFECT_NONE);
    effect = DROPEFFECT_MOVE;
    CHECK(target->Drop(other.Get(), 0, ScreenPoint(h.item, 100, 100), &effect) == E_INVALIDARG);
    CHECK(h.frames.CountFrames() == 2);
  }
  OleUninitialize();
}
