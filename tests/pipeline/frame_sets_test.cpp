/*
 * Runs the operations on stored records against small record stores: saving, matching and
 * importing sets, converting and upgrading older layouts, undo by exchange, and resets. A settings
 * set is one bare frame record, while a frame set is a 16-bit count followed by that many records.
 * Two rules run through the tests: a refused load leaves the caller's data as it was, and an old
 * record goes only when its successor is stored. A simulated write failure checks the second rule.
 * FrameStore supplies the stores, and Sound supplies frames that the sanitiser has already
 * settled.
 */
#include <doctest/doctest.h>

#include <cstring>
#include <vector>

#include "core/write_fault.h"
#include "frame_fixture.h"
#include "pipeline/frame_lifecycle.h"
#include "pipeline/settings_sets.h"

using namespace vq;
using vq::test::BytesOf;
using vq::test::FrameMaker;
using vq::test::FrameStore;

namespace {

// The same 5 by 4 source that the frames are made for, so sanitising does not have to move their
// areas.
const FrameSanitizeContext kSource{5.0, 4.0, {}};

// A new frame still gets its negative pairs from the sanitiser. Doing that here keeps it from
// showing up later as a difference in the byte comparisons.
FrameSettings Sound(const FrameMaker& maker) {
  FrameSettings f = maker.Make();
  SanitizeFrameSettings(&f, kSource);
  return f;
}

}  // namespace

TEST_CASE("a named set brings its corrections but leaves the frame's own name, ids and area") {
  FrameStore s;
  FrameMaker maker;
  FrameSettings set = Sound(maker);
  set.tone[0].contrast = 40;
  // The ids and the area differ from those of the frame below, so a field wrongly taken from the
  // set would be noticed.
  set.iptcRecordId = 777;
  set.pixelCloningRecordId = 555;
  set.areaLeft = 2.0;
  const auto data = SettingsSetData(set);
  // One bare record without a count in front, unlike the data of a frame set.
  CHECK(data.size() == 5536);
  std::int32_t id = 0;
  REQUIRE(SaveNamedRecord(s.store, kSettingsSetType, data, DefaultSetName("Setting_", 128).c_str(),
                          false, &id) == SaveSetResult::Saved);
  CHECK(id == 128);
  // The default name was built from the prefix and 128, so the same name clashes here. Without the
  // replace flag the save is refused and the stored set stays.
  CHECK(SaveNamedRecord(s.store, kSettingsSetType, data, "Setting_128", false) ==
        SaveSetResult::NameTaken);

  FrameSettings frame = Sound(maker);
  std::strcpy(frame.name, "Harbour");
  frame.hasName = 1;
  frame.iptcRecordId = 4;
  frame.pixelCloningRecordId = 130;
  frame.pixelCloningOn = 1;
  frame.areaWidth = 1.5;
  frame.rotationAngle = 0.25f;
  const FrameSettings before = frame;
  // The flag keeps the frame's own geometry: the angle stays at 0.25. That angle is why the frame
  // does not match the set further down.
  REQUIRE(LoadNamedSetting(s.store, id, &frame, true, kSource));
  CHECK(frame.tone[0].contrast == 40);
  CHECK(std::string(frame.name) == "Harbour");
  CHECK(frame.iptcRecordId == 4);
  CHECK(frame.pixelCloningRecordId == 130);
  CHECK(frame.pixelCloningOn == 1);
  CHECK(frame.areaWidth == 1.5);
  CHECK(frame.areaLeft == before.areaLeft);
  CHECK(frame.rotationAngle == 0.25f);
  // The match ignores the area, the name and the per-image ids, not the other geometry.
  CHECK(FindMatchingSettingsSet(s.store, frame) == 0);
  FrameSettings plain = before;
  // Without the flag the set's geometry is taken over as well, so this frame matches, even after
  // its area is changed.
  REQUIRE(LoadNamedSetting(s.store, id, &plain, false, kSource));
  plain.areaWidth = 3.0;
  // The result is a position counted from 1, not a record id: the set has id 128 but is the first
  // of its type. Zero means that no set matches.
  CHECK(FindMatchingSettingsSet(s.store, plain) == 1);
  // One step of contrast is enough to end the match, as corrections have to agree exactly.
  plain.tone[0].contrast = 41;
  CHECK(FindMatchingSettingsSet(s.store, plain) == 0);

  // Replacing a set of the same name stores the new one before the old one goes.
  REQUIRE(SaveNamedRecord(s.store, kSettingsSetType, data, "Setting_128", true, &id) ==
          SaveSetResult::Saved);
  // The old set still held 128 while the new one was being stored, so the new one got 129.
  // Anything that refers to a set by id has to take the new id from here.
  CHECK(id == 129);
  CHECK(CountRecords(s.store, kSettingsSetType) == 1);
  FrameSettings untouched = before;
  std::vector<std::uint8_t> old = data;
  // Byte 0 belongs to the version, so this is a record of version 7. Loading it is refused and
  // must not leave the frame half filled.
  old[0] = 7;
  REQUIRE(AddRecord(s.store, kSettingsSetType, 140, old.data(), 5536, "Old"));
  CHECK_FALSE(LoadNamedSetting(s.store, 140, &untouched, false, kSource));
  CHECK(std::memcmp(&untouched, &before, sizeof before) == 0);
}

TEST_CASE("frame sets: exact length, at least one frame, no per-image ids") {
  FrameMaker maker;
  FrameList list;
  FrameSettings f = Sound(maker);
  f.iptcRecordId = 9;
  f.pixelCloningRecordId = 200;
  list.AppendFrameCopy(f);
  list.AppendFrameCopy(Sound(maker));
  const auto data = BuildFrameSetData(list);
  // 2 bytes of count and two records: 2 + 2 * 5536 = 11074.
  CHECK(data.size() == 11074);
  FrameList parsed;
  REQUIRE(ParseFrameSetData(data, &parsed, kSource));
  CHECK(parsed.CountFrames() == 2);
  // The ids point to records of one image. Carried along in a set, they would tie its frames to
  // another image's caption and cloning strokes.
  CHECK(parsed.Head().iptcRecordId == 0);
  CHECK(parsed.Head().pixelCloningRecordId == 0);

  // Holds two frames before the failing calls; a refused parse must neither empty nor extend it.
  FrameList kept = list;
  const struct {
    const char* what;
    std::size_t size;
    std::int16_t count;
  } damaged[] = {{"no frames", 2, 0},
                 {"negative count", 2 + 5536, -1},
                 {"count beyond data", data.size(), 3},
                 {"trailing bytes", data.size() + 1, 2},
                 {"header only", 1, 1}};
  for (const auto& d : damaged) {
    CAPTURE(d.what);
    // Cuts the good data to the wanted size; the minimum keeps the copy inside it when a case asks
    // for more, and resize then pads with zeros.
    std::vector<std::uint8_t> bad(data.begin(), data.begin() + std::min(d.size, data.size()));
    bad.resize(d.size, 0);
    // The header-only case has a single byte and no room for a count. For a count of 3 the data
    // would need 2 + 3 * 5536 = 16610 bytes but has 11074.
    if (bad.size() >= 2) std::memcpy(bad.data(), &d.count, 2);
    CHECK_FALSE(ParseFrameSetData(bad, &kept, kSource));
    CHECK(kept.CountFrames() == 2);
  }

  FrameStore prefs;
  FrameStore other;
  const FourCC type = MakeFourCC("FRsA");
  REQUIRE(AddRecord(other.store, type, 128, data.data(), static_cast<std::uint32_t>(data.size()),
                    "Portraits"));
  std::vector<std::uint8_t> wrong = data;
  wrong[2] = 7;  // first frame of another version
  REQUIRE(AddRecord(other.store, type, 129, wrong.data(), static_cast<std::uint32_t>(wrong.size()),
                    "Old"));
  // Takes the ids 128 to 130, so the imported set has to land on 131.
  for (int i = 128; i < 131; ++i) REQUIRE(AddRecord(prefs.store, type, i, data.data(), 11074, "x"));
  // Names are compared without regard to case. The record called Old is not on the list and is not
  // counted.
  CHECK(ImportFrameSets(other.store, prefs.store, type, {"portraits"}) == 1);
  char name[64];
  REQUIRE(GetRecordName(prefs.store, type, 131, name));
  // The new id is appended to the name, which keeps it apart from a set of the same name that is
  // already there.
  CHECK(std::string(name) == "Portraits131");
  CHECK(FindMatchingFrameSet(prefs.store, type, parsed) == 1);

  // From a chosen file: the device store itself and files that are not stores are refused.
  CHECK(ImportFrameSetsFromFile(other.path, other.path, prefs.store, type, {}) == -1);
  // A file of plain text, to show that the content decides and not the file name's ending.
  const std::string text = other.folder.File("notes.prf");
  {
    UniqueFileHandle f(OpenOrCreateFile(text.c_str()));
    REQUIRE(WriteFileAt(f.Get(), 0, "not a store", 11));
  }
  CHECK(ImportFrameSetsFromFile(text, other.path, prefs.store, type, {}) == -1);
  other.file.Reset();  // the user's file is opened on its own
  CHECK(ImportFrameSetsFromFile(other.path, "elsewhere.prf", prefs.store, type, {"Portraits"}) ==
        1);
}

TEST_CASE("old frame records and sets are converted; old ones go only after the new are stored") {
  FrameStore device;
  FrameMaker maker;
  std::vector<std::uint8_t> old(kOldFrameRecordSize, 0);
  const double width = 2.5;
  // Fields of the old layout are written at their byte offsets: the area's width at 896, the
  // whole-number scale at 4468 and the horizontal flip at 4456. The checks on the new frame show
  // where they end up.
  std::memcpy(old.data() + 896, &width, 8);
  old[952 + 32] = 12;  // master shadow
  const std::int16_t scale = 150;
  std::memcpy(old.data() + 4468, &scale, 2);
  old[4456] = 1;
  REQUIRE(
      AddRecord(device.store, MakeFourCC("EFRM"), 128, old.data(), kOldFrameRecordSize, "Frame"));
  // Only 100 bytes long, so it cannot be a whole old record.
  REQUIRE(AddRecord(device.store, MakeFourCC("EFRT"), 128, old.data(), 100, "Broken"));
  CHECK(ConvertOldFrameRecords(device.store, maker.options.get()) == 1);
  CHECK(CountRecords(device.store, MakeFourCC("EFRM")) == 0);
  CHECK(CountRecords(device.store, MakeFourCC("EFRT")) == 1);  // kept: it could not be converted
  FrameSettings f{};
  // The converted record has a new type as well as a new id: EFRM 128 becomes EFrA 16000.
  REQUIRE(ReadRecord(device.store, MakeFourCC("EFrA"), 16000, &f, sizeof f));
  CHECK(f.version == 8);
  CHECK(f.areaWidth == 2.5);
  CHECK(f.tone[0].shadow == 12);
  CHECK(f.tone[0].curveVersion == 1);
  CHECK(f.flipHorizontal == 1);
  // The scale moves into 16.16 fixed point: 150 * 65536 = 9830400.
  CHECK(f.hardwareScaleFixedX == 150 << 16);

  FrameStore prefs;
  std::vector<std::uint8_t> set(2 + 3 * kOldFrameRecordSize, 0);
  const std::int16_t three = 3;
  std::memcpy(set.data(), &three, 2);
  REQUIRE(AddRecord(prefs.store, MakeFourCC("FRSA"), 128, set.data(),
                    static_cast<std::uint32_t>(set.size()), "Trio"));
  // Makes the first write fail. The conversion then reports nothing done, and the check below
  // finds the old set still in place.
  ArmWriteFault(0);
  CHECK(ConvertOldFrameSets(prefs.store, maker.options.get()) == 0);
  DisarmWriteFault();
  CHECK(CountRecords(prefs.store, MakeFourCC("FRSA")) == 1);
  CHECK(ConvertOldFrameSets(prefs.store, maker.options.get()) == 1);
  std::uint32_t size = 0;
  REQUIRE(GetIndRecordSize(prefs.store, MakeFourCC("FRsA"), 1, &size));
  // The count and three records in the current size: 2 + 3 * 5536 = 16610 bytes.
  CHECK(size == 2 + 3 * 5536);
}

TEST_CASE("old frame sets move out of the device store only once their copy is stored") {
  FrameStore device;
  FrameStore prefs;
  const std::uint8_t data[40] = {7};
  // The numbered frame-set types count up the code's first byte.
  const FourCC numbered = MakeFourCC("FRSO") + 2;
  for (const FourCC type : {MakeFourCC("FRSA"), numbered, MakeFourCC("GRAD")}) {
    REQUIRE(AddRecord(device.store, type, 128, data, sizeof data, "Old"));
  }
  // Occupies id 128 in the target store, so the moved record has to find another id instead of
  // replacing this one.
  REQUIRE(AddRecord(prefs.store, numbered, 128, data, sizeof data, "Mine"));
  // Differs from FRSO in its last letter, not its first, so it is no numbered set and has to stay
  // where it is.
  REQUIRE(AddRecord(device.store, MakeFourCC("FRSP"), 128, data, sizeof data, "Other"));

  ArmWriteFault(0);
  // The fault hits only the first write, so one of three moves fails and the other two go on.
  CHECK(MoveOldFrameSetRecords(device.store, prefs.store) == 2);
  DisarmWriteFault();
  CHECK(CountRecords(device.store, MakeFourCC("FRSA")) == 1);  // its copy failed: kept
  // The next run picks up just the record that was left behind.
  CHECK(MoveOldFrameSetRecords(device.store, prefs.store) == 1);
  for (const FourCC type : {MakeFourCC("FRSA"), numbered, MakeFourCC("GRAD")}) {
    CHECK(CountRecords(device.store, type) == 0);
  }
  CHECK(CountRecords(prefs.store, MakeFourCC("FRSA")) == 1);
  CHECK(CountRecords(prefs.store, numbered) == 2);  // the one there stays, the copy is added
  CHECK(CountRecords(device.store, MakeFourCC("FRSP")) == 1);
  CHECK(CountRecords(prefs.store, MakeFourCC("FRSP")) == 0);
  std::uint8_t moved[sizeof data] = {};
  std::uint32_t size = 0;
  REQUIRE(GetRecordSize(prefs.store, MakeFourCC("GRAD"), 128, &size));
  CHECK(size == sizeof data);
  REQUIRE(ReadRecord(prefs.store, MakeFourCC("GRAD"), 128, moved, sizeof moved));
  CHECK(std::memcmp(moved, data, sizeof data) == 0);

  // A further run finds nothing to move and so adds no duplicates.
  CHECK(MoveOldFrameSetRecords(device.store, prefs.store) == 0);
  CHECK(CountRecords(prefs.store, numbered) == 2);
}

TEST_CASE("stored frames of older versions are upgraded in place") {
  FrameStore device;
  FrameMaker maker;
  FrameSettings seven = Sound(maker);
  seven.version = 7;
  // Cleared so that the 20 found after the upgrade can only come from the upgrade itself.
  seven.usmOversharpen = 0;
  REQUIRE(AddRecord(device.store, MakeFourCC("EFrD"), 16000, &seven, sizeof seven, "Frame"));
  FrameSettings two = seven;
  two.version = 2;
  REQUIRE(AddRecord(device.store, MakeFourCC("EFrD"), 16001, &two, sizeof two, "Frame"));
  // Only the version 7 record is counted. The one marked version 2 is passed over and keeps its
  // version.
  CHECK(UpgradeAllFrameRecords(device.store, {}) == 1);
  FrameSettings f{};
  REQUIRE(ReadRecord(device.store, MakeFourCC("EFrD"), 16000, &f, sizeof f));
  CHECK(f.version == 8);
  CHECK(f.usmOversharpen == 20);
  REQUIRE(ReadRecord(device.store, MakeFourCC("EFrD"), 16001, &f, sizeof f));
  CHECK(f.version == 2);

  FrameSettings one = Sound(maker);
  one.version = 1;
  one.legacyScaleX = 80;
  one.deviceScaleX = 90;
  // A version 1 record is shorter: only the first 1608 bytes are handed over.
  std::vector<std::uint8_t> stored(BytesOf(one), BytesOf(one) + 1608);
  std::size_t consumed = 0;
  REQUIRE(UpgradeFrameRecord(stored, {}, &f, &consumed) == UpgradeResult::Upgraded);
  // Tells the caller how many bytes the old record took up.
  CHECK(consumed == 1608);
  CHECK(f.version == 8);
  // The two old scales go to different places: 80 becomes the frame's scale, and the device's 90
  // becomes 90 * 65536 in fixed point.
  CHECK(f.scaleX == 80.0f);
  CHECK(f.hardwareScaleFixedX == 90 << 16);
  CHECK(f.lockPixelDimension == 1);
  CHECK(UpgradeFrameRecord(std::span(stored).first(1000), {}, &f, &consumed) ==
        UpgradeResult::Refused);
}

TEST_CASE("snapshots: save then swap twice restores the first save") {
  FrameMaker maker;
  FrameSettings current = Sound(maker);
  ToneEditState edit;
  edit.channelMask = 14;
  edit.edited.contrast = 5;
  edit.pointLocks[3] = 1;
  FrameSnapshot saved;
  SaveFrameSettingsWithPoints(current, edit, &saved);
  const FrameSettings original = current;
  current.tone[1].shadow = 30;
  edit.edited.contrast = 9;
  edit.channelMask = 2;
  edit.pointLocks[3] = 0;
  // An exchange, not a copy: the snapshot now holds the later edit, which is what lets the next
  // call act as redo.
  SwapFrameSettingsWithPoints(&current, &edit, &saved);
  CHECK(std::memcmp(&current, &original, sizeof current) == 0);
  CHECK(edit.edited.contrast == 5);
  CHECK(edit.channelMask == 14);
  CHECK(edit.pointLocks[3] == 1);
  SwapFrameSettingsWithPoints(&current, &edit, &saved);  // redo
  CHECK(current.tone[1].shadow == 30);
  CHECK(edit.channelMask == 2);
  SwapFrameSettingsWithPoints(&current, &edit, &saved);
  CHECK(std::memcmp(&current, &original, sizeof current) == 0);
}

TEST_CASE("mask undo exchanges the mask records and the undo file's rows") {
  FrameStore prefs;
  FrameMaker maker;
  const std::uint8_t first[3] = {1, 2, 3};
  REQUIRE(AddRecord(prefs.store, kMaskRecordType, 130, first, 3, "Sky"));
  FrameSettings current = Sound(maker);
  std::strcpy(current.maskName, "Sky");
  ToneEditState edit;
  FrameSnapshot saved;
  SaveSettingsUndo(prefs.store, current, edit, &saved);
  const std::uint8_t second[2] = {9, 9};
  // Puts a two-byte mask under the same id, so the sizes alone tell which mask is where after the
  // swap.
  REQUIRE(AddRecord(prefs.store, kMaskRecordType, 130, second, 2, "Sky"));
  SwapMaskUndo(prefs.store, &current, &edit, &saved);
  std::uint8_t back[3] = {};
  REQUIRE(ReadRecord(prefs.store, kMaskRecordType, 130, back, 3));
  CHECK(back[2] == 3);
  std::uint32_t size = 0;
  // The undo record uses the same id under its own type and now holds the newer mask, ready for
  // redo.
  REQUIRE(GetRecordSize(prefs.store, kMaskUndoRecordType, 130, &size));
  CHECK(size == 2);

  // Rows are padded to four bytes. 10 pixels of 1 bit need 2 bytes, padded to 4, times 3 rows is
  // 12; at 24 bits they need 30, padded to 32, which gives 96.
  CHECK(MaskBitsSize(10, 3, 1) == 12);
  CHECK(MaskBitsSize(10, 3, 24) == 96);
  const std::string path = prefs.folder.File("undo");
  std::vector<std::uint8_t> bits(12, 0x0F);
  REQUIRE(WriteMaskUndoBits(path, bits));
  std::vector<std::uint8_t> now(12, 0xF0);
  REQUIRE(SwapMaskUndoBits(path, now));
  CHECK(now[0] == 0x0F);
  std::vector<std::uint8_t> other(8, 0);
  // The file holds 12 bytes, so a buffer of 8 is refused and left as it was.
  CHECK_FALSE(SwapMaskUndoBits(path, other));
  CHECK(other[0] == 0);
}

TEST_CASE("resets: the whole list to one default frame, or the current frame's corrections") {
  FrameStore device;
  FrameStore prefs;
  FrameMaker maker;
  FrameResetContext context;
  context.preferences = prefs.store;
  context.device = device.store;
  context.init = maker.context;
  context.familyHost = true;
  FrameSettings scan = Sound(maker);
  FrameList list;
  for (int i = 0; i < 3; ++i) {
    FrameSettings f = Sound(maker);
    f.tone[0].contrast = static_cast<std::int16_t>(10 + i);
    list.AppendFrameCopy(f);
  }
  list.Head().pixelCloningRecordId = 130;
  list.Head().pixelCloningOn = 1;
  const std::uint8_t strokes[4] = {};
  REQUIRE(AddRecord(device.store, kCloneRecordType, 130, strokes, 4, "strokes"));
  ToneEditState edit;
  edit.channelMask = 1;
  FrameSnapshot saved;
  // In a grey frame the reset touches the master tone block only, so the 33 set on channel 1 has
  // to survive.
  list.Head().colorMode = FrameColorMode::Grey;
  list.Head().tone[1].contrast = 33;
  edit.edited.contrast = 50;
  FrameResetOutcome outcome = ResetCurrentFrame(false, false, &list, &scan, &edit, &saved, context);
  CHECK(outcome.cloningStrokesRemoved);
  CHECK(CountRecords(device.store, kCloneRecordType) == 0);
  CHECK(list.Head().pixelCloningRecordId == 0);
  CHECK(list.Head().pixelCloningOn == 0);
  // The snapshot is taken before the reset, so it still holds the edited contrast of 50 for undo.
  CHECK(saved.previousEditedToneBlock.contrast == 50);
  CHECK(list.Head().tone[0].contrast == 0);  // the reset block, master only
  CHECK(list.Head().tone[1].contrast == 33);
  CHECK(edit.channelMask == 1);
  CHECK(list.CountFrames() == 3);

  // With the first flag set, the three frames are replaced by one default frame.
  outcome = ResetCurrentFrame(true, false, &list, &scan, &edit, &saved, context);
  CHECK(list.CountFrames() == 1);
  CHECK(outcome.saveToFile);
  CHECK(list.Head().tone[0].contrast == 0);
  // 14 sets bits 1 to 3, the colour channels; the grey frame before kept 1, which is bit 0 alone.
  CHECK(edit.channelMask == 14);

  // A default settings set of the options is used, over the whole source.
  FrameSettings set = Sound(maker);
  set.usmIntensity = 77;
  REQUIRE(AddRecord(prefs.store, kSettingsSetType, 128, &set, sizeof set, "Default"));
  context.defaultSettingsSetId = 128;
  FrameSettings record = Sound(maker);
  // A small, turned area. The reset widens it to the full 5 by 4 source but leaves the angle
  // alone.
  record.areaLeft = 1.0;
  record.areaWidth = 1.0;
  record.rotationAngle = 0.5f;
  ResetFrameSettingsWholeSource(&record, context);
  CHECK(record.usmIntensity == 77);
  CHECK(record.areaLeft == 0.0);
  CHECK(record.areaWidth == 5.0);
  CHECK(record.rotationAngle == 0.5f);
}
