/*
 * Drives the preview's drop target with data objects built in the test, mostly by calling
 * DragEnter, DragOver and Drop directly in the order OLE uses, and in one case through a
 * registered window and mouse drags. The returned effects and the frame list afterwards tell
 * whether a frame was moved, copied or refused. Points are pixels of the preview item and 100
 * pixels make one unit of a frame's area, so a drag by 50 pixels shifts a frame by 0.5. The cases
 * keep their objects in an inner block, which releases them before OleUninitialize.
 */
#include "host/preview_drop_target.h"

#include <doctest/doctest.h>

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/clipboard_formats.h"
#include "host/com_object.h"
#include "host/data_objects.h"
#include "host/frame_transfer.h"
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
  // The effect goes into each call as what the source allows and comes out as the target's choice.
  // It is filled again before each step, or the next call would take the previous answer for the
  // allowed set.
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  REQUIRE(target->DragEnter(data.Get(), keys, ScreenPoint(h.item, 100, 100), &effect) == S_OK);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  REQUIRE(target->DragOver(keys, ScreenPoint(h.item, 150, 120), &effect) == S_OK);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  REQUIRE(target->Drop(data.Get(), keys, ScreenPoint(h.item, 150, 120), &effect) == S_OK);
  return effect;
}

// Offers `bytes` as a frame record, as any program can, and drops them at (150, 120).
HRESULT DropBytes(test::Harness& h, IDropTarget* target, const std::vector<std::uint8_t>& bytes,
                  DWORD keys) {
  ComPtr<IDataObject> data(CreateDataObject(ScanParametersFormat(), bytes.data(), bytes.size()));
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  REQUIRE(target->DragEnter(data.Get(), keys, ScreenPoint(h.item, 100, 100), &effect) == S_OK);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  REQUIRE(target->DragOver(keys, ScreenPoint(h.item, 150, 120), &effect) == S_OK);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  return target->Drop(data.Get(), keys, ScreenPoint(h.item, 150, 120), &effect);
}

std::vector<std::uint8_t> BytesOf(const FrameSettings& frame) {
  std::vector<std::uint8_t> bytes(sizeof frame);
  std::memcpy(bytes.data(), &frame, sizeof frame);
  return bytes;
}

}  // namespace

TEST_CASE("a frame dropped on the preview moves, or with Ctrl becomes a new frame there") {
  REQUIRE(SUCCEEDED(OleInitialize(nullptr)));
  {
    test::Harness h(0);
    h.frames.Head().version = kFrameSettingsVersion;  // as every frame the application makes
    SetArea(&h.frames.Head(), RectD{1.0, 1.0, 2.0, 1.5});
    ComPtr<IDropTarget> target(CreatePreviewDropTarget(&h.preview));
    REQUIRE(target);

    CHECK(DragAndDrop(h, target.Get(), 0) == DROPEFFECT_MOVE);
    CHECK(h.frames.CountFrames() == 1);
    // The drag goes 50 pixels right and 20 down, so (1.0, 1.0) becomes (1.5, 1.2). The tolerance
    // is relative: 0.02 * (1 + 1.5) allows about 0.05, or 5 pixels.
    const RectD moved = AreaOf(h.frames.Head());
    CHECK(moved.x == doctest::Approx(1.5).epsilon(0.02));
    CHECK(moved.y == doctest::Approx(1.2).epsilon(0.02));
    CHECK(moved.width == doctest::Approx(2.0));  // the size stays

    RearmPreviewDropTarget(target.Get());
    // Set so that the check below can tell a cleared name flag from one that was never set.
    h.frames.Head().hasName = 1;
    CHECK(DragAndDrop(h, target.Get(), MK_CONTROL) == DROPEFFECT_COPY);
    REQUIRE(h.frames.CountFrames() == 2);
    CHECK(h.frames.Head().hasName == 0);
    // The copy becomes the head and the frame it came from is now at place 2: the second drag
    // starts at 1.5 and ends at 2.0.
    CHECK(AreaOf(h.frames.Head()).x == doctest::Approx(2.0).epsilon(0.02));
    CHECK(AreaOf(h.frames.At(2)).x == doctest::Approx(1.5).epsilon(0.02));  // the original stays

    // Data without a frame record is not taken.
    const char text[] = "text";
    ComPtr<IDataObject> other(CreateDataObject(CF_TEXT, text, sizeof text));
    DWORD effect = DROPEFFECT_MOVE;
    CHECK(target->DragEnter(other.Get(), 0, ScreenPoint(h.item, 100, 100), &effect) == S_OK);
    CHECK(effect == DROPEFFECT_NONE);
    effect = DROPEFFECT_MOVE;
    // Drop is called in spite of the refused effect and has to fail by itself, without adding a
    // frame.
    CHECK(target->Drop(other.Get(), 0, ScreenPoint(h.item, 100, 100), &effect) == E_INVALIDARG);
    CHECK(h.frames.CountFrames() == 2);
  }
  OleUninitialize();
}

TEST_CASE(
    "a dropped record that is short or of another version changes nothing; a whole one is "
    "repaired") {
  REQUIRE(SUCCEEDED(OleInitialize(nullptr)));
  {
    test::Harness h(0);
    h.frames.Head().version = kFrameSettingsVersion;  // as every frame the application makes
    SetArea(&h.frames.Head(), RectD{1.0, 1.0, 2.0, 1.5});
    ComPtr<IDropTarget> target(CreatePreviewDropTarget(&h.preview));
    REQUIRE(target);
    const std::vector<std::uint8_t> whole = BytesOf(h.frames.Head());
    FrameSettings otherVersion = h.frames.Head();
    otherVersion.version = 7;
    const struct {
      const char* what;
      std::vector<std::uint8_t> bytes;
    } refused[] = {
        {"a record cut short", std::vector<std::uint8_t>(whole.begin(), whole.end() - 1)},
        {"a record of another version", BytesOf(otherVersion)},
    };
    for (const auto& drop : refused) {
      // Both ways of dropping are tried: without a key a wrongly accepted record would shift the
      // head frame, with Ctrl it would add a second one.
      for (const DWORD keys : {DWORD{0}, DWORD{MK_CONTROL}}) {
        CAPTURE(drop.what);
        CAPTURE(keys);
        RearmPreviewDropTarget(target.Get());
        CHECK(DropBytes(h, target.Get(), drop.bytes, keys) == E_INVALIDARG);
        CHECK(h.frames.CountFrames() == 1);
        CHECK(AreaOf(h.frames.Head()).x == doctest::Approx(1.0));  // not moved either
      }
    }

    // A whole record with a turn that would index past the orientation table.
    FrameSettings hostile = h.frames.Head();
    hostile.quarterTurns = 77;
    std::memset(hostile.name, 'x', sizeof hostile.name);  // unterminated
    RearmPreviewDropTarget(target.Get());
    // With Ctrl the record becomes the new head frame, so the checks below read the values as
    // stored after the repair: a turn from 0 to 3 and a name whose last byte is zero.
    CHECK(DropBytes(h, target.Get(), BytesOf(hostile), MK_CONTROL) == S_OK);
    REQUIRE(h.frames.CountFrames() == 2);
    CHECK(h.frames.Head().quarterTurns >= 0);
    CHECK(h.frames.Head().quarterTurns <= 3);
    CHECK(h.frames.Head().name[sizeof hostile.name - 1] == '\0');
  }
  OleUninitialize();
}

TEST_CASE(
    "the current frame dragged with the mouse moves by drag and drop, and only onto the preview") {
  REQUIRE(SUCCEEDED(OleInitialize(nullptr)));
  {
    test::Harness h(0);
    FrameSettings& head = h.frames.Head();
    head.version = kFrameSettingsVersion;
    const RectD start{1.0, 1.0, 2.0, 1.5};  // (100, 100) to (300, 250) on the item
    SetArea(&head, start);
    SetAreaCopy(&head, start);
    SetUnrotated(&head, start);
    ComPtr<IDropTarget> target(CreatePreviewDropTarget(&h.preview));
    REQUIRE(target);
    // OLE's drag loop finds its target through the window under the pointer, so this case has to
    // register the target; the others call it directly.
    REQUIRE(RegisterDragDrop(h.item, target.Get()) == S_OK);
    int drags = 0;
    h.preview.calls.dragFrame = [&](const FrameSettings& frame, bool copyAllowed) {
      ++drags;
      RearmPreviewDropTarget(target.Get());
      return DragFrame(frame, copyAllowed);
    };

    h.Drag({150, 150}, {250, 200});
    CHECK(drags == 1);
    REQUIRE(h.frames.CountFrames() == 1);
    RectD moved = AreaOf(h.frames.Head());
    // The press lies inside the frame and the pointer goes 100 right and 50 down, which takes
    // (1.0, 1.0) to (2.0, 1.5).
    CHECK(moved.x == doctest::Approx(2.0).epsilon(0.03));
    CHECK(moved.y == doctest::Approx(1.5).epsilon(0.03));
    CHECK(moved.width == doctest::Approx(2.0));

    // Dropped outside the preview, nothing takes it and the frame stays.
    h.Drag({250, 200}, {700, 200});
    // A second drag did start, as (250, 200) lies inside the moved frame's 200..400 x 150..300.
    // The frame stays because the drop found no target, not because the press missed.
    CHECK(drags == 2);
    REQUIRE(h.frames.CountFrames() == 1);
    CHECK(AreaOf(h.frames.Head()).x == doctest::Approx(moved.x));
    // Ends the registration, and with it OLE's reference to the target, while the window still
    // exists.
    RevokeDragDrop(h.item);
  }
  OleUninitialize();
}

TEST_CASE("files dragged onto the preview reach the main window as a files drop") {
  REQUIRE(SUCCEEDED(OleInitialize(nullptr)));
  {
    test::Harness h(0);
    ComPtr<IDropTarget> target(CreatePreviewDropTarget(&h.preview));
    REQUIRE(target);
    const char path[] = "C:\\pictures\\harbour.jpg";
    // A DROPFILES header followed by the path list. `sizeof path` already counts the path's own
    // terminator, and the extra zero byte ends the list. The zeroed header also marks the paths as
    // ANSI.
    std::vector<std::uint8_t> bytes(sizeof(DROPFILES) + sizeof path + 1, 0);
    auto* header = reinterpret_cast<DROPFILES*>(bytes.data());
    header->pFiles = sizeof(DROPFILES);
    std::memcpy(bytes.data() + sizeof(DROPFILES), path, sizeof path);
    ComPtr<IDataObject> files(CreateDataObject(CF_HDROP, bytes.data(), bytes.size()));
    const int framesBefore = h.frames.CountFrames();
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    REQUIRE(target->DragEnter(files.Get(), 0, ScreenPoint(h.item, 100, 100), &effect) == S_OK);
    CHECK(effect == DROPEFFECT_COPY);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    REQUIRE(target->Drop(files.Get(), 0, ScreenPoint(h.item, 150, 120), &effect) == S_OK);
    CHECK(effect == DROPEFFECT_COPY);
    MSG message{};
    REQUIRE(PeekMessageA(&message, h.window, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    const auto drop = reinterpret_cast<HDROP>(message.wParam);
    char received[MAX_PATH] = {};
    // 0xFFFFFFFF asks for the number of files; with an index the call returns the path's length
    // without its terminator, hence `sizeof path - 1`.
    CHECK(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) == 1);
    CHECK(DragQueryFileA(drop, 0, received, sizeof received) == sizeof path - 1);
    CHECK(std::string(received) == path);
    DragFinish(drop);
    CHECK(h.frames.CountFrames() == framesBefore);  // no frame is made of it
  }
  OleUninitialize();
}
