#include <doctest/doctest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/write_fault.h"
#include "frame_fixture.h"
#include "pipeline/frame_geometry.h"
#include "pipeline/frame_list.h"

using namespace vq;
using vq::test::FrameMaker;
using vq::test::FrameStore;

namespace {

const FourCC kType = MakeFourCC("EFrA");

FrameValidationContext Validation() {
  FrameValidationContext c;
  c.sourceWidth = 5.0;
  c.sourceHeight = 4.0;
  c.saveToFile = true;
  return c;
}

FrameSettings Frame(const FrameMaker& maker, double left, const char* name) {
  FrameSettings f = maker.Make();
  f.areaLeft = left;
  f.areaWidth = 1.0;
  f.unrotatedRect[0] = left;
  f.unrotatedRect[2] = 1.0;
  f.negativePairs[0][1] = 1.0f;
  std::strncpy(f.name, name, sizeof f.name - 1);
  f.hasName = 1;
  return f;
}

FrameList ListOf(const FrameMaker& maker, int count) {
  FrameList list;
  const char* names[] = {"one", "two", "three", "four"};
  for (int i = 0; i < count; ++i) list.AppendFrameCopy(Frame(maker, 0.5 * i, names[i]));
  return list;
}

}  // namespace

TEST_CASE("the frame list is stored as whole records from 16000 and loads back unchanged") {
  FrameStore s;
  FrameMaker maker;
  FrameList list = ListOf(maker, 3);
  REQUIRE(StoreFrameList(s.store, kType, list));
  std::vector<RecordSummary> stored;
  REQUIRE(ListRecords(s.store, kType, &stored));
  REQUIRE(stored.size() == 3);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    CHECK(stored[i].id == 16000 + static_cast<int>(i));
    CHECK(stored[i].dataSize == 5536);
    CHECK(std::string(stored[i].name) == "Frame");
  }
  FrameList loaded;
  CHECK(LoadFrameList(s.store, kType, maker.Make(), "ignored", Validation(), &loaded));
  REQUIRE(loaded.CountFrames() == 3);
  for (int i = 1; i <= 3; ++i)
    CHECK(std::memcmp(&loaded.At(i), &list.At(i), sizeof(FrameSettings)) == 0);

  // A shorter list leaves no stale records behind.
  list.DeleteCurrentFrame();
  list.DeleteCurrentFrame();
  REQUIRE(StoreFrameList(s.store, kType, list));
  CHECK(CountRecords(s.store, kType) == 1);
}

TEST_CASE(
    "records of another version or length are dropped; an empty store gives one named frame") {
  FrameStore s;
  FrameMaker maker;
  FrameList list = ListOf(maker, 3);
  list.At(2).version = 7;
  REQUIRE(StoreFrameList(s.store, kType, list));
  FrameList loaded;
  REQUIRE(LoadFrameList(s.store, kType, maker.Make(), "", Validation(), &loaded));
  CHECK(loaded.CountFrames() == 2);
  CHECK(std::string(loaded.At(2).name) == "three");

  const std::vector<std::uint8_t> shortRecord(5000, 0);
  REQUIRE(AddRecord(s.store, kType, 16000, shortRecord.data(), 5000, "Frame"));
  REQUIRE(AddRecord(s.store, kType, 16002, shortRecord.data(), 5000, "Frame"));
  REQUIRE(LoadFrameList(s.store, kType, maker.Make(), "", Validation(), &loaded));
  CHECK(loaded.CountFrames() == 1);  // only the scan settings are left
  CHECK(loaded.Head().hasName == 0);

  FrameStore empty;
  CHECK_FALSE(LoadFrameList(empty.store, kType, maker.Make(), "C:\\Pictures\\Harbour.tif",
                            Validation(), &loaded));
  REQUIRE(loaded.CountFrames() == 1);
  CHECK(std::string(loaded.Head().name) == "C:\\Pictures\\Harbour");
  CHECK(loaded.Head().hasName == 1);
}

TEST_CASE("a failed store of the list keeps every stored frame whole") {
  FrameMaker maker;
  for (int writesToPass = 0;; ++writesToPass) {
    CAPTURE(writesToPass);
    FrameStore s;
    const FrameList old = ListOf(maker, 2);
    REQUIRE(StoreFrameList(s.store, kType, old));
    FrameList next = ListOf(maker, 3);
    for (FrameSettings& f : next) f.usmIntensity = 99;
    ArmWriteFault(writesToPass);
    const bool stored = StoreFrameList(s.store, kType, next);
    const bool struck = WriteFaultStruck();
    DisarmWriteFault();
    std::vector<RecordSummary> records;
    REQUIRE(ListRecords(s.store, kType, &records));
    for (const RecordSummary& r : records) CHECK(r.dataSize == 5536);
    FrameList loaded;
    REQUIRE(LoadFrameList(s.store, kType, maker.Make(), "", Validation(), &loaded));
    if (stored) {
      CHECK(loaded.CountFrames() == 3);  // success is reported only for the whole new list
      CHECK(loaded.At(3).usmIntensity == 99);
    } else {
      CHECK(loaded.CountFrames() >= 2);  // nothing of the old list was given up
    }
    if (!struck) {
      CHECK(stored);
      break;
    }
  }
}

TEST_CASE("list operations keep the current frame at the head") {
  FrameMaker maker;
  FrameList list = ListOf(maker, 3);
  list.BringFrameToHead(5);
  CHECK(std::string(list.Head().name) == "three");
  list.BringFrameToHead(0, &list.At(3));
  CHECK(std::string(list.Head().name) == "two");
  FrameSettings stranger = maker.Make();
  list.BringFrameToHead(0, &stranger);
  CHECK(std::string(list.Head().name) == "two");
  FrameSettings copy{};
  CHECK(list.CopyFrameByIndex(2, &copy) == 2);
  CHECK(std::string(copy.name) == "three");
  CHECK(list.CopyFrameByIndex(7, &copy) == 3);
  const FrameList reversed = list.CopyFrameListReversed();
  CHECK(std::string(reversed.Head().name) == "one");
  list.At(3) = list.At(1);
  CHECK(list.IsFrameNameTaken(3, "two"));
  CHECK_FALSE(list.IsFrameNameTaken(1, "two"));
  list.ClearDuplicateFrameNames();
  CHECK(list.At(1).hasName == 1);
  CHECK(list.At(3).hasName == 0);
  list.Head().rotationAngle = 1.0f;
  list.ResetCurrentFrameArea(5.0, 4.0);
  CHECK(list.Head().areaWidth == 5.0);
  CHECK(list.Head().rotationAngle == 0.0f);
  CHECK(list.Head().areaCopy[3] == 4.0);
}

TEST_CASE("bringing a frame to the head moves no frame: pointers still find their frames") {
  FrameMaker maker;
  FrameList list = ListOf(maker, 4);
  std::vector<const FrameSettings*> before;
  for (const FrameSettings& frame : list) before.push_back(&frame);
  list.BringFrameToHead(3);
  list.BringFrameToHead(0, before[3]);
  CHECK(&list.Head() == before[3]);
  CHECK(&list.At(2) == before[2]);
  CHECK(&list.At(3) == before[0]);
  CHECK(&list.At(4) == before[1]);
  CHECK(std::string(before[1]->name) == "two");
  CHECK(std::string(before[2]->name) == "three");
}

TEST_CASE("validation brings frames into line with the source and device") {
  FrameMaker maker;
  FrameSettings f = maker.Make();
  f.areaLeft = 3.0;
  f.areaWidth = 4.0;
  f.areaHeight = 1.0;
  f.tone[0].inputPoints[2] = -3;
  f.tone[1].outputMaximum = 300;
  f.multiExposure = 2;
  f.hdrMultiExposure = HdrMultiExposure{3};  // a stored value no mode names
  f.rawFilterFirstStage = 4;
  f.invert = 1;
  f.highDynamicRange = 1;
  f.infraredWithHdr = 1;
  f.filmProfile = 12;
  FrameValidationContext c = Validation();
  c.sourceWidth = c.sourceHeight = 5.0;
  c.device.hdrMultiExposureTool = true;
  c.device.negativesSupported = true;
  c.saveToFile = false;
  c.filmMakerName = "Fuji";
  c.filmProfileKnown = [](std::int16_t, const std::uint8_t(&)[4]) { return false; };
  ValidateFrame(&f, c);
  CHECK(f.areaLeft == 1.0);
  CHECK(f.tone[0].inputPoints[2] == 255);
  CHECK(f.tone[1].outputMaximum == 255);
  CHECK(f.multiExposure == 0);
  CHECK(f.hdrMultiExposure == HdrMultiExposure::One);
  CHECK(f.rawFilterFirstStage == 0);
  CHECK(f.invert == 0);
  CHECK(f.highDynamicRange == 0);
  CHECK(f.infraredWithHdr == 0);
  CHECK(f.filmProfile == 0);
  CHECK(f.filmProfileParameter == 0.5f);
  CHECK(std::memcmp(f.filmMakerCode, "ijuF", 4) == 0);
}

TEST_CASE("frame geometry: clamping, handles, anchors, turned bounds and angles") {
  FrameArea area{3, 0, 4, 1};
  CHECK(ClampAreaToSource(&area, 5, 5));
  CHECK(area == FrameArea{1, 0, 4, 1});
  CHECK_FALSE(ClampAreaToSource(&area, 5, 5));

  const IntRect rect{10, 10, 110, 60};
  const struct {
    PixelPoint point;
    FrameHandle handle;
  } hits[] = {{{12, 9}, FrameHandle::TopLeft},       {{60, 12}, FrameHandle::Top},
              {{113, 35}, FrameHandle::Right},       {{60, 35}, FrameHandle::None},
              {{108, 58}, FrameHandle::BottomRight}, {{8, 35}, FrameHandle::Left},
              {{30, 10}, FrameHandle::Top}};
  for (const auto& h : hits) {
    CAPTURE(h.point.x);
    CAPTURE(h.point.y);
    CHECK(HitTestFrameHandle(rect, h.point) == h.handle);
  }
  CHECK(HitTestFrameHandle(rect, {30, 10}, {true, true, true}) == FrameHandle::TopLeft);

  ResizeAnchor anchor{{-1, -1}, {-1, -1}, ResizeMode::Both};
  ResizeAnchors(FrameHandle::Right, rect, &anchor);
  CHECK(anchor.anchor.x == 10);
  CHECK(anchor.moving.x == 110);
  CHECK(anchor.anchor.y == -1);
  CHECK(anchor.mode == ResizeMode::OnlyX);
  ResizeAnchors(FrameHandle::TopLeft, rect, &anchor);
  CHECK(anchor.anchor == PixelPoint{110, 60});
  CHECK(anchor.moving == PixelPoint{10, 10});

  const FrameArea turned = RotatedRectBounds({0, 0, 4, 2}, 1.5707963267948966);
  CHECK(turned.x == doctest::Approx(1.0));
  CHECK(turned.y == doctest::Approx(-1.0));
  CHECK(turned.width == doctest::Approx(2.0));
  CHECK(turned.height == doctest::Approx(4.0));
  const IntRect bounds = RotatedIntRectBounds({0, 0, 40, 20}, 1.5707963267948966);
  CHECK(bounds.left >= 9);
  CHECK(bounds.left <= 10);
  CHECK(bounds.bottom >= 29);
  CHECK(RotatedIntRectBounds({0, 0, 40, 20}, 0.0) == IntRect{0, 0, 40, 20});

  const IntRect square{0, 0, 100, 100};
  CHECK(AngleOfPointAboutCentre(80, 50, square) == 0.0);
  CHECK(AngleOfPointAboutCentre(50, 20, square) == 1.57079632675);
  CHECK(AngleOfPointAboutCentre(20, 50, square) == doctest::Approx(3.14159));
  CHECK(AngleOfPointAboutCentre(50, 80, square) == doctest::Approx(4.71238898025).epsilon(1e-12));
}
