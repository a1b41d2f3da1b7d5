/*
 * Encodes a region into bytes and back, then stores such records in a resource file and works on
 * them by type, id and name. The storage tests build their own Store, so they start from an empty
 * file. Later tests read stored masks through the region tool host: a mask drawn as an overlay and
 * a mask fitted to a dust set's image. They install a host whose callback returns the store and
 * put an empty host back at the end. The write-fault and snapshot tests check that a record
 * survives a failed replacement and a deletion.
 */
#include "retouch/region_record.h"

#include <doctest/doctest.h>

#include <cstring>
#include <string>

#include "core/scratch_folder.h"
#include "core/write_fault.h"
#include "retouch/dust_set_mask.h"
#include "retouch/mask_overlay.h"
#include "retouch/region_tool_host.h"

namespace vq {
namespace {

// Members are built in the order declared and destroyed in reverse: the path needs the folder, and
// the store works on the handle that the file member owns. Reordering them would hand the store a
// handle that is not open yet.
struct Store {
  test::ScratchFolder folder;
  UniqueFileHandle file{OpenOrCreateFile(folder.File("regions.prf").c_str())};
  ResourceFile store{file.Get(), StoreKind::Own};
  Store() { REQUIRE(file); }
};

// The boxes share a top but not a bottom, so the banded form cuts the taller one at row 4 and
// holds three rectangles instead of two.
const Region kTwoBoxes = Region::FromRect({1, 2, 5, 6}).United(Region::FromRect({8, 2, 9, 4}));

TEST_CASE("a region record keeps the reference rectangle and the rectangles in region-data form") {
  const std::vector<std::uint8_t> bytes = EncodeRegionRecord(kTwoBoxes, {0, 0, 40, 30});
  // The head takes 48 bytes, 16 for the reference rectangle and 32 for the region header with its
  // box; three rectangles of 16 bytes make 96 in total.
  REQUIRE(bytes.size() == 48 + 3 * 16);
  RegionRecordHead head{};
  std::memcpy(&head, bytes.data(), sizeof head);
  CHECK(head.referenceRight == 40);
  CHECK(head.referenceBottom == 30);
  CHECK(head.headerSize == 32);
  CHECK(head.kind == 1);
  CHECK(head.rectCount == 3);  // rows 2-4 hold two spans, rows 4-6 one
  CHECK(head.rectBytes == 48);
  CHECK((head.boxLeft == 1 && head.boxTop == 2 && head.boxRight == 9 && head.boxBottom == 6));
  const auto decoded = DecodeRegionRecord(bytes);
  REQUIRE(decoded);
  CHECK(decoded->region == kTwoBoxes);
  CHECK(decoded->reference == IntRect{0, 0, 40, 30});

  // Counts the record cannot carry and other region-data kinds are refused.
  std::vector<std::uint8_t> damaged = bytes;
  // Offset 24 is the rectangle count, after four reference fields, the header size and the kind.
  // Four rectangles need 64 bytes, but only 48 follow the head.
  const std::uint32_t tooMany = 4;
  std::memcpy(damaged.data() + 24, &tooMany, 4);
  CHECK_FALSE(DecodeRegionRecord(damaged));
  damaged = bytes;
  damaged[20] = 2;
  CHECK_FALSE(DecodeRegionRecord(damaged));
  // One byte short of the head, so the fields cannot be read at all.
  CHECK_FALSE(DecodeRegionRecord(std::span(bytes.data(), 47)));
}

TEST_CASE("region records are stored, found, loaded and deleted by name") {
  Store s;
  CHECK(FreeRegionRecordId(s.store, kRedEyeRecordType) == 1);
  REQUIRE(StoreRegionRecord(s.store, kTwoBoxes, 1, "Red_Eye.1", {0, 0, 40, 30}, kRedEyeRecordType));
  REQUIRE(StoreRegionRecord(s.store, kTwoBoxes, 3, "Sky", {0, 0, 40, 30}, kMaskRecordType));
  // Ids are counted per type: the mask stored under id 3 does not change the next free red-eye id.
  CHECK(FreeRegionRecordId(s.store, kRedEyeRecordType) == 2);
  CHECK(FindRegionRecordId(s.store, kRedEyeRecordType, "Red_Eye.1") == 1);
  CHECK(FindRegionRecordId(s.store, kMaskRecordType, "Red_Eye.1") == 0);
  // Id 0 means that the name picks the record; further down, id 3 with an empty name picks it by
  // id.
  const auto loaded = LoadRegionRecord(s.store, 0, "Sky", kMaskRecordType);
  REQUIRE(loaded);
  CHECK(loaded->id == 3);
  CHECK(loaded->region == kTwoBoxes);
  CHECK_FALSE(LoadRegionRecord(s.store, 0, "Nothing", kMaskRecordType));

  CHECK(DeleteRegionRecord(s.store, "", kMaskRecordType));  // nothing to do
  CHECK_FALSE(DeleteRegionRecord(s.store, "Nothing", kMaskRecordType));
  CHECK(DeleteRegionRecord(s.store, "Sky", kMaskRecordType));
  CHECK_FALSE(LoadRegionRecord(s.store, 3, "", kMaskRecordType));

  CHECK(RedEyeRegionName(12) == "Red_Eye.12");
  CHECK(
      StoreRegionRecord(s.store, kTwoBoxes, 4, std::string(64, 'n'), {}, kMaskRecordType).Code() ==
      StatusCode::TooLarge);
  // Id 0 is refused because lookups return 0 for a name that is not found.
  CHECK(StoreRegionRecord(s.store, kTwoBoxes, 0, "Zero", {}, kMaskRecordType).Code() ==
        StatusCode::BadData);
}

TEST_CASE("replacing a region record keeps the old one when the write fails") {
  Store s;
  REQUIRE(StoreRegionRecord(s.store, kTwoBoxes, 5, "Sky", {0, 0, 40, 30}, kMaskRecordType));
  const Region bigger = Region::FromRect({0, 0, 30, 30});
  bool reachedEnd = false;
  // Each round lets one more write through before the fault, so the failure moves step by step
  // through the replacement. A failed round must leave the old record whole, since the next one
  // starts from it. The limit of 20 stops a replacement that never completes.
  for (int writesToPass = 0; !reachedEnd; ++writesToPass) {
    CAPTURE(writesToPass);
    REQUIRE(writesToPass < 20);
    ArmWriteFault(writesToPass);
    const Status stored =
        StoreRegionRecord(s.store, bigger, 5, "Sky", {0, 0, 40, 30}, kMaskRecordType);
    // Whether the fault struck is read before disarming, and the fault is off before the record is
    // loaded again.
    reachedEnd = !WriteFaultStruck();
    DisarmWriteFault();
    const auto loaded = LoadRegionRecord(s.store, 0, "Sky", kMaskRecordType);
    REQUIRE(loaded);
    // Old or new, never a mixture or nothing: the loaded region must match what the returned
    // status claims.
    CHECK(loaded->region == (stored ? bigger : kTwoBoxes));
    if (stored) break;
  }
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

TEST_CASE("the mask overlay darkens only what lies outside the stored mask") {
  Store s;
  RegionToolHost host;
  // The callback holds its own copy of the store object, but the file handle behind it belongs to
  // s.
  host.preferencesStore = [store = s.store] { return store; };
  SetRegionToolHost(host);
  // Drawn on a picture twice as wide: the right half of the top half.
  REQUIRE(StoreRegionRecord(s.store, Region::FromRect({8, 0, 16, 4}), 2, "Half", {0, 0, 16, 8},
                            kMaskRecordType));
  constexpr int kSide = 8, kBytes = 3;
  std::vector<std::uint8_t> pixels(kSide * kSide * kBytes, 100);
  pixels[0] = 30;  // darkening stops at black
  // An unknown name reports failure and leaves the picture as it was.
  CHECK_FALSE(DrawMaskRegion("Nothing", {0, 0, kSide, kSide}, false, pixels.data(),
                             {0, 0, kSide, kSide}, kSide * kBytes, kBytes));
  CHECK(pixels[1] == 100);
  REQUIRE(DrawMaskRegion("Half", {0, 0, kSide, kSide}, false, pixels.data(), {0, 0, kSide, kSide},
                         kSide * kBytes, kBytes));
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      CAPTURE(x);
      CAPTURE(y);
      const std::uint8_t* p = pixels.data() + (y * kSide + x) * kBytes;
      // The mask was drawn on 16 x 8 and is scaled to 8 x 8: columns 8-16 become 4-8, rows 0-4
      // stay. Outside it a channel falls by 40, from 100 to 60, and the 30 in the first byte stops
      // at 0.
      const bool inside = x >= 4 && y < 4;
      CHECK(p[1] == (inside ? 100 : 60));
      CHECK(p[2] == (inside ? 100 : 60));
    }
  }
  CHECK(pixels[0] == 0);
  // The host is shared by the whole program, so it is cleared before s and its file go away.
  SetRegionToolHost({});
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

TEST_CASE("a dust set's mask is fitted to the temporary image and turned as it is") {
  Store s;
  REQUIRE(StoreRegionRecord(s.store, Region::FromRect({0, 0, 10, 5}), 3, "Corner", {0, 0, 20, 10},
                            kMaskRecordType));
  RegionToolHost host;
  host.preferencesStore = [store = s.store] { return store; };
  SetRegionToolHost(host);
  const DustMask plain = DustMaskForSet("Corner", 40, 20);
  CHECK(plain.HasMask());
  // PtInMask takes the row first. The mask doubles to columns 0-20 and rows 0-10, so row 5, column
  // 10 is inside; read as x 5, y 10 it would lie just below.
  CHECK(plain.PtInMask(5, 10));
  CHECK_FALSE(plain.PtInMask(15, 30));
  CHECK_FALSE(DustMaskForSet("Gone", 40, 20).HasMask());  // a missing mask: the whole image

  // A quarter turn: the image's columns are the stored rows, counted from the right.
  host.swapsAxes = [] { return true; };
  host.orientRect = [](const IntRect& r, const IntRect& b, bool) {
    // With the stored rectangle {0, 0, 10, 5} in {0, 0, 20, 10}, left is 10 - 5 = 5 and top is 0,
    // giving {5, 0, 10, 10}. Doubled for the 20 x 40 image, that is columns 10-20 and rows 0-20,
    // which the four points below probe.
    const std::int32_t left = b.left + b.bottom - r.bottom;
    const std::int32_t top = b.top + r.left - b.left;
    return IntRect{left, top, left + r.Height(), top + r.Width()};
  };
  SetRegionToolHost(host);
  const DustMask turned = DustMaskForSet("Corner", 20, 40);
  CHECK(turned.PtInMask(5, 15));
  CHECK(turned.PtInMask(19, 10));
  CHECK_FALSE(turned.PtInMask(5, 5));
  CHECK_FALSE(turned.PtInMask(25, 15));
  SetRegionToolHost({});
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

TEST_CASE("a region record deleted while a tool was open comes back when it is cancelled") {
  Store s;
  REQUIRE(StoreRegionRecord(s.store, kTwoBoxes, 1, "Red_Eye.1", {0, 0, 40, 30}, kRedEyeRecordType));
  // The snapshot has to be taken while the record exists, because after the deletion it is the
  // only source for the region.
  const RegionRecordSnapshot kept(s.store, kRedEyeRecordType, "Red_Eye.1");
  CHECK(kept.RestoreIfGone(s.store));  // still there: nothing to do
  CHECK(FindRegionRecordId(s.store, kRedEyeRecordType, "Red_Eye.1") == 1);

  REQUIRE(DeleteRegionRecord(s.store, "Red_Eye.1", kRedEyeRecordType));
  // A new region took the freed id meanwhile: the kept one comes back under another.
  REQUIRE(StoreRegionRecord(s.store, Region::FromRect({0, 0, 2, 2}), 1, "Red_Eye.new",
                            {0, 0, 40, 30}, kRedEyeRecordType));
  REQUIRE(kept.RestoreIfGone(s.store));
  const auto back = LoadRegionRecord(s.store, 0, "Red_Eye.1", kRedEyeRecordType);
  REQUIRE(back);
  CHECK(back->region == kTwoBoxes);
  // Id 1 now belongs to the new region, so the restored record gets the next free one, and the new
  // region keeps its own.
  CHECK(back->id == 2);
  CHECK(LoadRegionRecord(s.store, 0, "Red_Eye.new", kRedEyeRecordType)->id == 1);
  // A snapshot made with an empty name has nothing to bring back and reports success.
  CHECK(RegionRecordSnapshot(s.store, kRedEyeRecordType, "").RestoreIfGone(s.store));
}

}  // namespace
}  // namespace vq
