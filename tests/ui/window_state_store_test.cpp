// Stored window positions and sizes: placing windows, clamping onto the screen, the main
// window's size per kind of original, zoom records and the screen check.
#include <doctest/doctest.h>

#include <windows.h>

#include <vector>

#include "ui/run_objects_fixture.h"
#include "ui/test_store.h"
#include "ui/window_state_store.h"

using namespace vq;

namespace {

const FourCC kPositions = MakeFourCC("DPOS");
const FourCC kSizes = MakeFourCC("DSiz");

RECT WindowRectOf(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  return r;
}

}  // namespace

TEST_CASE("positions are stored, read back over the built-in ones and brought onto the screen") {
  test::RunObjectsFixture run;
  test::TestStore s;
  LoadDialogPositions(run.Positions(), s.store, false);
  CHECK(run.Positions().slots[0] == PositionSlot{282, 10});
  CHECK(run.Positions().slots[47] == PositionSlot{371, 10});

  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  SetSavedPosition(3, 123, 45);
  SetSavedPosition(4, -500, 20);
  SetSavedPosition(5, work.right + 5000, 30);
  SetSavedPosition(47, 10, 10);
  SetSavedPosition(100, 1, 1);  // ignored
  CHECK(SaveDialogPositions(run.Positions(), s.store));
  CHECK(SaveDialogPositions(run.Positions(), s.store));
  CHECK(CountRecords(s.store, kPositions) == 1);

  SetSavedPosition(3, 0, 0);
  LoadDialogPositions(run.Positions(), s.store, true);
  const DialogPositionTable& t = run.Positions();
  CHECK(t.slots[3] == PositionSlot{123, 45});
  CHECK(t.slots[4].x == work.left + 10);
  CHECK(t.slots[5].x == 10);
  CHECK(t.slots[47] == PositionSlot{371, 10});
}

TEST_CASE(
    "a short position record fills the first slots, a long one is read up to the table's size") {
  test::RunObjectsFixture run;
  test::TestStore s;
  const PositionSlot two[2] = {{200, 210}, {220, 230}};
  REQUIRE(AddRecord(s.store, kPositions, kDialogPositionsRecordId, two, sizeof two,
                    "Dialog Positions"));
  LoadDialogPositions(run.Positions(), s.store, false);
  CHECK(run.Positions().slots[1] == PositionSlot{220, 230});
  CHECK(run.Positions().slots[2] == PositionSlot{10, 10});
  CHECK(run.Positions().slots[0] == PositionSlot{200, 210});

  std::vector<PositionSlot> many(120, PositionSlot{300, 310});
  REQUIRE(AddRecord(s.store, kPositions, kDialogPositionsRecordId, many.data(),
                    static_cast<std::uint32_t>(many.size() * sizeof(PositionSlot)),
                    "Dialog Positions"));
  LoadDialogPositions(run.Positions(), s.store, false);
  CHECK(run.Positions().slots[99] == PositionSlot{300, 310});
}

TEST_CASE("windows move to their slot, or to the desktop's centre for slot 99") {
  HWND w = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                           nullptr);
  // Without the application's table a window stays where it is.
  SetSavedPosition(8, 300, 200);
  MoveToSavedPosition(w, 8);
  CHECK(WindowRectOf(w).left == 0);
  test::RunObjectsFixture run;
  SetSavedPosition(8, 300, 200);
  CHECK(run.Positions().slots[8] == PositionSlot{300, 200});
  MoveToSavedPosition(w, 8);
  CHECK(WindowRectOf(w).left == 300);
  CHECK(WindowRectOf(w).top == 200);
  CHECK(WindowRectOf(w).right == 500);  // size kept
  MoveToSavedPosition(w, 120);          // no such slot
  CHECK(WindowRectOf(w).left == 300);
  MoveToSavedPosition(w, kCentreSlot);
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  CHECK(WindowRectOf(w).left == desktop.left + (desktop.right - desktop.left) / 2 - 100);
  DestroyWindow(w);
}

TEST_CASE("the main window's size belongs to one kind of original and must fit its proportions") {
  test::TestStore s;
  HWND main = CreateWindowExA(0, "Static", "", WS_POPUP, 50, 50, 700, 500, nullptr, nullptr,
                              nullptr, nullptr);
  CreateWindowExA(0, "Static", "", WS_CHILD, 10, 10, 600, 400, main,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMainPreviewItem)), nullptr,
                  nullptr);
  OriginalSituation wide;
  wide.wideSource = true;
  CHECK(SaveMainWindowSize(s.store, main, wide, false));
  MainWindowSize size;
  const SourceArea landscape{3000, 2000};
  CHECK(LoadMainWindowSize(s.store, main, wide, landscape, false, &size));
  CHECK(size.width == 600);
  CHECK(size.rightMargin == 90);
  CHECK(size.bottomMargin == 90);

  const SourceArea square{3000, 3000};  // 400 / 1 is far from 600
  CHECK_FALSE(LoadMainWindowSize(s.store, main, wide, square, false, &size));
  CHECK(size.rightMargin == 16);  // the defaults
  CHECK(size.bottomMargin == 24);
  OriginalSituation portrait;
  CHECK_FALSE(LoadMainWindowSize(s.store, main, portrait, landscape, false, &size));

  // Screen checks: the first counts as shrunk and drops the size; a repeat changes nothing.
  CHECK(StoreScreenGeometry(s.store, wide, false));
  CHECK(ReadRecord(s.store, kSizes, DialogSizeRecordId(wide, false), nullptr, 16));
  CHECK(StoreScreenGeometry(s.store, wide, true));
  CHECK(ReadRecord(s.store, kSizes, DialogSizeRecordId(wide, false), nullptr, 16));
  const ScreenGeometryRecord larger{0, 0, 10000, 10000};  // the screen was larger before
  REQUIRE(
      AddRecord(s.store, MakeFourCC("GEOM"), kScreenGeometryRecordId, &larger, sizeof larger, "x"));
  CHECK(SaveMainWindowSize(s.store, main, portrait, false));
  CHECK(StoreScreenGeometry(s.store, wide, true));
  CHECK_FALSE(ReadRecord(s.store, kSizes, DialogSizeRecordId(wide, false), nullptr, 16));
  CHECK(ReadRecord(s.store, kSizes, DialogSizeRecordId(portrait, false), nullptr,
                   16));  // another source's
  CHECK(CountRecords(s.store, MakeFourCC("GEOM")) == 1);
  DestroyWindow(main);
}

TEST_CASE("zoom records and the relative zoom size") {
  test::TestStore s;
  CHECK(LoadRelativeZoomSize(s.store) == 1.0f);
  SaveRelativeZoomSize(s.store, false, 800, 600);  // nothing without a zoom record
  CHECK(LoadRelativeZoomSize(s.store) == 1.0f);
  const double area[4] = {1, 2, 3, 4};
  CHECK(SaveZoomInfo(s.store, false, area, 400, 300));
  double back[4] = {};
  std::int32_t width = 0;
  CHECK(LoadZoomInfo(s.store, false, back, &width, nullptr));
  CHECK(back[3] == 4.0);
  CHECK(width == 400);
  CHECK_FALSE(LoadZoomInfo(s.store, true, back, nullptr, nullptr));
  SaveRelativeZoomSize(s.store, false, 800, 600);
  CHECK(LoadRelativeZoomSize(s.store) == doctest::Approx(2.0));
  DeleteZoomInfo(s.store, false);
  CHECK_FALSE(LoadZoomInfo(s.store, false, nullptr, nullptr, nullptr));

  PreviewBox box;
  box.box[0] = 5;
  CHECK(SavePreviewBox(s.store, OriginalSituation{}, box));
  PreviewBox loaded;
  CHECK(LoadPreviewBox(s.store, OriginalSituation{}, &loaded));
  CHECK(loaded.set);  // set after a load whatever was stored
  CHECK(loaded.box[0] == 5.0);
}
