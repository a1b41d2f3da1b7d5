/*
 * Exercises saving, matching, replacing and reading dust presets, and collecting mask ids, against
 * a real preference file. Each case opens its own file in a scratch folder; the store handle is
 * borrowed from the owning file object, which therefore has to live to the end of the case.
 * Records go in through the preset functions or straight through AddRecord, which is how malformed
 * ones get into the store.
 */
#include "dust/descratch_presets.h"
#include "dust/used_dust_masks.h"

#include <cstring>
#include <vector>
#include <doctest/doctest.h>

#include "core/file_handle.h"
#include "core/scratch_folder.h"
#include "core/write_fault.h"

namespace vq {
namespace {

// The user's answer to the replace question is the bool the context points at.
bool Reply(void* replace, const std::string&) { return *static_cast<bool*>(replace); }

TEST_CASE("dust presets: save, match, decline and replace only once the new one is stored") {
  test::ScratchFolder folder;
  UniqueResourceFile file(OpenOrCreateFile(folder.File("prefs.prf").c_str()), StoreKind::Own);
  REQUIRE(file);
  const ResourceFile store = file.Get();
  const FourCC type = DustPresetType(false);
  CHECK(DustPresetType(true) == MakeFourCC("iWPX"));
  CHECK(NextDustPresetId(store, type) == 129);
  CHECK(ProposedDustPresetName("Correction_", 129) == "Correction_129");
  CHECK(ProposedDustPresetName("", 130) == "_130");

  DescratchParams fine = DefaultDescratchParams(2, false);
  fine.detection = 80;
  // Reply reads this through the pointer when the question is put, so changing the variable
  // changes later answers. The next two saves use new names and must succeed although it says no.
  bool answer = false;
  REQUIRE(SaveDustPreset(store, type, fine, "Fine", Reply, &answer) == DustPresetSaveResult::Saved);
  DescratchParams coarse = fine;
  coarse.defectSize = 9;
  REQUIRE(SaveDustPreset(store, type, coarse, "Coarse", Reply, &answer) ==
          DustPresetSaveResult::Saved);
  const std::vector<std::string> names = {"Missing", "Fine", "Coarse"};
  // The result is an index into names, not a record id. Missing has no record and is passed over,
  // which still leaves Coarse at 2.
  CHECK(FindMatchingDustPreset(store, type, names, coarse, false) == std::optional<std::size_t>(2));
  DescratchParams named = fine;
  std::strcpy(named.maskName, "Sky");  // mask names do not count
  CHECK(FindMatchingDustPreset(store, type, names, named, false) == std::optional<std::size_t>(1));
  DescratchParams other = fine;
  other.detection = 3;
  CHECK_FALSE(FindMatchingDustPreset(store, type, names, other, false).has_value());

  // No: the store is unchanged.
  CHECK(SaveDustPreset(store, type, other, "Fine", Reply, &answer) ==
        DustPresetSaveResult::Declined);
  CHECK(CountRecords(store, type) == 2);
  DescratchParams read{};
  REQUIRE(ReadDustPreset(store, type, "Fine", &read));
  CHECK(read.detection == 80);

  // Yes, with the disk failing at any step: a preset of that name is always left.
  answer = true;
  // Each pass moves the fault and stores its own detection, 40 to 51. A pass in which the fault
  // does not strike has to save; when it strikes, the result is left open and only a readable Fine
  // is demanded.
  for (int step = 0; step < 12; ++step) {
    CAPTURE(step);
    DescratchParams next = other;
    next.detection = 40 + step;
    ArmWriteFault(step);
    const DustPresetSaveResult result = SaveDustPreset(store, type, next, "Fine", Reply, &answer);
    const bool struck = WriteFaultStruck();
    DisarmWriteFault();
    if (!struck) CHECK(result == DustPresetSaveResult::Saved);
    REQUIRE(ReadDustPreset(store, type, "Fine", &read));
  }

  CHECK(SaveDustPreset(store, type, other, "Fine", Reply, &answer) == DustPresetSaveResult::Saved);
  std::vector<RecordSummary> records;
  REQUIRE(ListRecords(store, type, &records));
  bool newest = false;
  // Interrupted replacements may leave more than one record named Fine, so all are searched. The
  // loop stored 40 and up and the first preset 80, so a 3 comes from the last save.
  for (const RecordSummary& r : records) {
    DescratchParams stored{};
    if (std::string(r.name) == "Fine" && ReadRecord(store, type, r.id, &stored, sizeof stored)) {
      newest = newest || stored.detection == 3;
    }
  }
  CHECK(newest);
}

TEST_CASE("a preset read from the store is exactly one set and comes out in range") {
  test::ScratchFolder folder;
  UniqueResourceFile file(OpenOrCreateFile(folder.File("prefs.prf").c_str()), StoreKind::Own);
  REQUIRE(file);
  const ResourceFile store = file.Get();
  const FourCC type = kSoftwareDustPresetType;
  DescratchParams wild = DefaultDescratchParams(1, false);
  wild.scratchLength = -70;
  // Leaves the name without a terminator, so reading has to put one in at index 63.
  std::memset(wild.maskName, 'm', sizeof wild.maskName);
  REQUIRE(AddRecord(store, type, 128, &wild, sizeof wild, "Wild"));
  const char shortRecord[40] = {};
  REQUIRE(AddRecord(store, type, 129, shortRecord, sizeof shortRecord, "Short"));
  DescratchParams read{};
  REQUIRE(ReadDustPreset(store, type, "Wild", &read));
  CHECK(read.scratchLength == 5);
  CHECK(read.maskName[63] == '\0');
  CHECK_FALSE(ReadDustPreset(store, type, "Short", &read));
}

TEST_CASE("the masks a frame's dust sets name are collected by their ids") {
  test::ScratchFolder folder;
  UniqueResourceFile file(OpenOrCreateFile(folder.File("prefs.prf").c_str()), StoreKind::Own);
  REQUIRE(file);
  const ResourceFile store = file.Get();
  const FourCC mask = MakeFourCC("MASK");
  const std::uint8_t region[16] = {};
  REQUIRE(AddRecord(store, mask, 5, region, sizeof region, "Sky").IsOk());
  REQUIRE(AddRecord(store, mask, 9, region, sizeof region, "Tree").IsOk());
  REQUIRE(AddRecord(store, MakeFourCC("MSKU"), 7, region, sizeof region, "Ground").IsOk());
  DescratchWorkingSets sets;
  sets.count = 3;
  const char* names[] = {"Tree", "", "Ground"};  // the last is no mask, only its undo copy
  for (int n = 1; n <= 3; ++n) {
    sets.Set(n) = DefaultDescratchParams(n, false);
    std::strcpy(sets.Set(n).maskName, names[n - 1]);
  }
  std::strcpy(sets.Set(4).maskName, "Sky");  // beyond the count
  FrameSettings frame{};
  WriteDescratchSetsToFrame(sets, &frame);
  CHECK(CollectDustMaskIds(frame, store) == std::vector<std::int32_t>{9});
  sets.count = 4;
  // Set 4 never received the defaults, so used is set by hand. The frame holds what was last
  // written to it, hence the second write; the ids come out in set order, 9 before 5.
  sets.Set(4).used = 1;
  WriteDescratchSetsToFrame(sets, &frame);
  CHECK(CollectDustMaskIds(frame, store) == std::vector<std::int32_t>{9, 5});
}

}  // namespace
}  // namespace vq
