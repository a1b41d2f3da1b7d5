/*
 * Stores a preview record, damages copies of it one field at a time and checks that loading
 * refuses them, then checks the filter classes and the clamp of a frame to a scan area. Records go
 * through a FrameStore, and a load refused for a damaged field must leave the caller's record as
 * it was.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <cstring>

#include "frame_fixture.h"
#include "pipeline/preview_params.h"

using namespace vq;
using vq::test::FrameMaker;
using vq::test::FrameStore;

namespace {

PreviewParamRecord Record(const FrameMaker& maker) {
  PreviewParamRecord r;
  // Zeroes the padding along with the fields; done any later it would wipe the values set below.
  std::memset(&r, 0, sizeof r);
  r.defaults = maker.Make(true);
  r.areaLeft = 10;
  r.areaTop = 20;
  r.areaRight = 610;
  r.areaBottom = 420;
  r.scaleFactor = 2;
  r.extentWidth = 5.0;
  r.extentHeight = 4.0;
  return r;
}

}  // namespace

TEST_CASE("the preview record: stored alone, read back whole, damaged ones refused") {
  FrameStore s;
  FrameMaker maker;
  const FrameSanitizeContext context{5.0, 4.0, {}};
  // An older record under another id goes once the new one is in.
  const char old[8] = {};
  REQUIRE(AddRecord(s.store, kPreviewParamType, 129, old, sizeof old, kPreviewParamName));
  const PreviewParamRecord stored = Record(maker);
  REQUIRE(StorePreviewParamRecord(s.store, stored));
  CHECK(CountRecords(s.store, kPreviewParamType) == 1);
  PreviewParamRecord loaded;
  REQUIRE(LoadPreviewParams(s.store, &loaded, context));
  CHECK(loaded.areaRight == 610);
  CHECK(loaded.scaleFactor == 2);
  CHECK(loaded.extentHeight == 4.0);
  CHECK(loaded.defaults.version == kFrameSettingsVersion);

  struct Damage {
    const char* name;
    void (*apply)(PreviewParamRecord*);
  };
  const Damage damages[] = {
      {"old frame version", [](PreviewParamRecord* r) { r->defaults.version = 7; }},
      {"no scale factor", [](PreviewParamRecord* r) { r->scaleFactor = 0; }},
      {"NaN extent", [](PreviewParamRecord* r) { r->extentWidth = std::nan(""); }},
      {"empty extent", [](PreviewParamRecord* r) { r->extentHeight = 0.0; }},
  };
  for (const Damage& d : damages) {
    CAPTURE(d.name);
    // Starts from the good record each time, so one defect at a time is tested. Storing accepts
    // the damaged record; it is loading that refuses it.
    PreviewParamRecord bad = stored;
    d.apply(&bad);
    REQUIRE(StorePreviewParamRecord(s.store, bad));
    PreviewParamRecord untouched = loaded;
    CHECK_FALSE(LoadPreviewParams(s.store, &untouched, context));
    CHECK(std::memcmp(&untouched, &loaded, sizeof loaded) == 0);
  }
  // A short record is no record.
  REQUIRE(AddRecord(s.store, kPreviewParamType, kPreviewParamId, &stored, sizeof stored - 40,
                    kPreviewParamName));
  CHECK_FALSE(LoadPreviewParams(s.store, &loaded, context));
}

TEST_CASE("filter classes and fitting into a scan area") {
  struct Case {
    std::int8_t type;
    std::uint8_t mode;
    int expected;
  };
  for (const Case c : {Case{0, 1, 1}, Case{2, 1, 1}, Case{13, 2, 1}, Case{-3, 1, 1}, Case{7, 0, 3},
                       Case{8, 1, 3}, Case{1, 1, 2}, Case{5, 2, 3}, Case{12, 0, 1}}) {
    // Cast because an int8_t would be printed as a character.
    CAPTURE(static_cast<int>(c.type));
    FrameSettings f{};
    f.filterType = static_cast<FilterType>(c.type);
    f.usmMatrixSize = static_cast<UsmMatrixSize>(c.mode);
    CHECK(FrameModeClass(f) == c.expected);
  }
  FrameSettings f{};
  f.areaLeft = 0.1;
  f.areaWidth = 9.0;
  f.areaTop = 0.2;
  f.areaHeight = 2.0;
  f.rotationAngle = 0.5f;
  ClampFrameToScanArea(&f, {}, {8.0, 6.0});
  CHECK(f.areaWidth == 9.0);  // no margins: nothing to fit
  // Just the horizontal axis is fitted: left rises from 0.1 to 0.5 and width falls from 9.0 to
  // 7.0, while the last margin value, 0.0, keeps the height at 2.0. The angle is reset all the
  // same.
  ClampFrameToScanArea(&f, {true, 0.5, 0.5, 7.0, 0.0}, {8.0, 6.0});
  CHECK(f.areaLeft == 0.5);
  CHECK(f.areaWidth == 7.0);
  CHECK(f.areaHeight == 2.0);  // the margins leave no height: that axis stays
  CHECK(f.rotationAngle == 0.0f);
  // areaCopy repeats the area, so its entry 2 has to follow the new width.
  CHECK(f.areaCopy[2] == 7.0);
}
