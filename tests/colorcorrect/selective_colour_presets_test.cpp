/*
 * Exercises twelve-colour presets kept as records in a file: writing the built-ins, reading,
 * matching, applying to one sector and importing, along with menu commands and the reset of the
 * dialog state. The file cases work on new files opened by Store. A matrix is flat with six
 * components per sector, so 4 * 6 + 1 is the green of sector 4. Presets for one sector have a
 * record type of their own, such as PeCM for sector 4, while whole corrections share
 * kTwelveColourPresetType.
 */
#include "colorcorrect/selective_colour_presets.h"

#include <doctest/doctest.h>

#include <filesystem>
#include <string>

#include "core/file_handle.h"
#include "core/scratch_folder.h"

namespace vq {
namespace {

// The member order matters: folder must exist before file is opened in it, and store borrows the
// handle that file owns. Destruction runs the other way, so the handle goes before the folder.
struct Store {
  test::ScratchFolder folder;
  UniqueFileHandle file;
  ResourceFile store;
  explicit Store(const char* name = "prefs.prf")
      : file(OpenOrCreateFile(folder.File(name).c_str())), store{file.Get(), StoreKind::Own} {
    REQUIRE(file);
  }
};

// Makes each name from its string id, so the tests need no string resources and can tell which id
// was asked for.
bool LoadName(std::int32_t id, std::string* text) {
  *text = "preset " + std::to_string(id);
  return true;
}

TEST_CASE("the built-in colour presets fill only types without records") {
  Store s;
  CHECK(WriteDefaultColourPresets(s.store, LoadName) == 38);
  CHECK(WriteDefaultColourPresets(s.store, LoadName) == 0);
  CHECK(CountRecords(s.store, ColourPresetType(4)) == 7);
  ColourPresetRecord record;
  REQUIRE(ReadColourPreset(s.store, MakeFourCC("PeCM"), 15, &record));
  CHECK(record.marker == 1000);
  CHECK(record.matrix[4 * 6 + 1] == 25);   // green
  CHECK(record.matrix[4 * 6 + 4] == -35);  // magenta
  CHECK(record.matrix[4 * 6 + 5] == 15);   // yellow
  CHECK(record.matrix[0] == 0);

  // Emptying one type brings back just its 7 presets. PaCM still has its 8 records, so it is
  // neither refilled nor doubled.
  for (std::int32_t id = 14; id <= 20; ++id) REQUIRE(DeleteRecord(s.store, MakeFourCC("PeCM"), id));
  CHECK(WriteDefaultColourPresets(s.store, LoadName) == 7);
  CHECK(CountRecords(s.store, MakeFourCC("PeCM")) == 7);
  CHECK(CountRecords(s.store, MakeFourCC("PaCM")) == 8);
}

TEST_CASE("a preset record is read only when it has exactly its size") {
  Store s;
  const char shortData[100] = {};
  REQUIRE(AddRecord(s.store, kTwelveColourPresetType, 128, shortData, sizeof shortData, "Short"));
  ColourPresetRecord record;
  // A mark that shows whether a refused read writes into the caller's record; it must survive both
  // failures.
  record.matrix[0] = 77;
  CHECK_FALSE(ReadColourPreset(s.store, kTwelveColourPresetType, 128, &record));
  CHECK_FALSE(ReadNamedColourPreset(s.store, kTwelveColourPresetType, "Short", &record));
  CHECK(record.matrix[0] == 77);
  CHECK_FALSE(ReadColourPreset(s.store, kTwelveColourPresetType, 129, &record));
}

TEST_CASE("whole corrections match by their values; a colour preset touches one sector") {
  Store s;
  TwelveColourMatrix matrix{};
  matrix[3 * 6 + 2] = 12;
  matrix[7 * 6 + 5] = -8;
  const ColourPresetRecord whole = MakeTwelveColourPreset(matrix);
  REQUIRE(AddRecord(s.store, kTwelveColourPresetType, 128, &whole, sizeof whole, "Warm"));
  TwelveColourMatrix other{};
  const ColourPresetRecord zero = MakeTwelveColourPreset(other);
  REQUIRE(AddRecord(s.store, kTwelveColourPresetType, 129, &zero, sizeof zero, "Flat"));
  // The result is a position in the list of names, not a record id: Warm is record 128 but stands
  // at index 1. A name without a record is passed over and still counts as a position.
  CHECK(FindMatchingPreset(s.store, {"Flat", "Warm"}, matrix) == std::optional<std::size_t>{1});
  CHECK(FindMatchingPreset(s.store, {"Missing", "Flat"}, other) == std::optional<std::size_t>{1});
  matrix[0] = 1;
  CHECK_FALSE(FindMatchingPreset(s.store, {"Flat", "Warm"}, matrix).has_value());

  // Keeps entries 18 to 23 and zeroes the rest, so the -8 in sector 7 is gone.
  const ColourPresetRecord sector3 = MakeColourPreset(matrix, 3);
  CHECK(sector3.matrix[0] == 0);
  CHECK(sector3.matrix[7 * 6 + 5] == 0);
  TwelveColourMatrix target{};
  target.fill(5);
  ApplyColourPreset(sector3, 3, &target);
  for (int i = 0; i < kTwelveSectorEntries; ++i) {
    // Applying overwrites all six entries of sector 3, zeros included: entry 20 becomes 12, its
    // five neighbours drop from 5 to 0, and other sectors keep their 5.
    CHECK(target[static_cast<std::size_t>(i)] == (i == 3 * 6 + 2 ? 12 : i / 6 == 3 ? 0 : 5));
  }
  // Only sector 3 is compared, so the fives elsewhere in target do not spoil the match.
  CHECK(PresetMatchesSector(sector3, 3, target));
  CHECK_FALSE(PresetMatchesSector(sector3, 3, TwelveColourMatrix{}));
}

TEST_CASE("menu commands and proposed names") {
  // A command is 10000 + 1000 x sector + item: 10000 + 11000 + 999 = 21999 for saving in the last
  // sector. Numbers outside 10000 to 21999 belong to no preset menu.
  CHECK(MakeColourPresetCommand(11, kColourPresetSave) == 21999);
  const auto command = DecodeColourPresetCommand(13998);
  REQUIRE(command.has_value());
  CHECK(command->sector == 3);
  CHECK(command->item == kColourPresetDelete);
  CHECK_FALSE(DecodeColourPresetCommand(22000).has_value());
  CHECK_FALSE(DecodeColourPresetCommand(9999).has_value());
  CHECK(ProposedPresetName("Correction_", 130) == "Correction_130");
  CHECK(ProposedPresetName("", 130) == "_130");
}

TEST_CASE("imported presets get fresh ids and a name already shown gets its id appended") {
  Store from("import.prf");
  Store to;
  TwelveColourMatrix matrix{};
  matrix[5] = 9;
  const ColourPresetRecord record = MakeTwelveColourPreset(matrix);
  REQUIRE(AddRecord(from.store, kTwelveColourPresetType, 300, &record, sizeof record, "Skin"));
  REQUIRE(AddRecord(from.store, kTwelveColourPresetType, 301, &record, sizeof record, "Sea"));
  REQUIRE(AddRecord(from.store, MakeFourCC("PbCM"), 5, &record, sizeof record, "Orange"));
  // The names shown are compared without regard to case, so Skin clashes with skin and gets its
  // new id 128 appended, not its old 300. The result counts the two whole corrections; the PbCM
  // record is copied but not counted.
  CHECK(ImportColourPresetRecords(from.store, to.store, {"skin"}) == 2);
  char name[64] = {};
  REQUIRE(GetRecordName(to.store, kTwelveColourPresetType, 128, name));
  CHECK(std::string(name) == "Skin128");
  REQUIRE(GetRecordName(to.store, kTwelveColourPresetType, 129, name));
  CHECK(std::string(name) == "Sea");
  CHECK(CountRecords(to.store, MakeFourCC("PbCM")) == 1);
}

TEST_CASE("the selective colour state resets to its defaults") {
  SelectiveColourState state;
  state.selectedSector = 7;
  state.sectorSelection.fill(1);
  state.wheelFullScale = 200;
  state.linkComponents = true;
  InitSelectiveColourState(&state);
  CHECK(state.selectedSector == 0);
  // The selection flags must agree with selectedSector, so sector 0 is flagged and the old flags
  // are cleared.
  CHECK(state.sectorSelection[0] == 1);
  CHECK(state.sectorSelection[1] == 0);
  CHECK(state.wheelFullScale == 50);
  CHECK_FALSE(state.linkComponents);
}

}  // namespace
}  // namespace vq
