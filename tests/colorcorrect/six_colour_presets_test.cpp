/*
 * Exercises the six-colour presets, which share the record file with the twelve-colour ones but
 * use their own types and a shorter record. SectorPresetType numbers the sector types from P1CM
 * for sector 0 to P6CM for sector 5, and whole corrections use kSixColourPresetType. The cases
 * write through the preset functions, read back through them or the raw record calls, and check
 * both the values and what is refused. The matrix holds six components for each of six sectors, 36
 * values in all.
 */
#include "colorcorrect/six_colour_presets.h"

#include <doctest/doctest.h>

#include <string>

#include "core/file_handle.h"
#include "core/scratch_folder.h"

namespace vq {
namespace {

// Opens a new record file in its own folder, so two stores in one test stay apart. The members
// depend on each other in the order declared: path, then handle, then the borrowed handle in
// store.
struct Store {
  test::ScratchFolder folder;
  UniqueFileHandle file;
  ResourceFile store;
  explicit Store(const char* name = "prefs.prf")
      : file(OpenOrCreateFile(folder.File(name).c_str())), store{file.Get(), StoreKind::Own} {
    REQUIRE(file);
  }
};

// Puts the string id into the name, which lets a test see which string a preset was given.
bool LoadName(std::int32_t id, std::string* text) {
  *text = "preset " + std::to_string(id);
  return true;
}

std::uint64_t FileSize(const Store& s) {
  std::uint64_t length = 0;
  return GetFileLength(s.file.Get(), &length) ? length : 0;
}

TEST_CASE("the built-in sector presets are put back at every start, and only when changed") {
  Store s;
  // Six types with 12 presets each.
  CHECK(WriteDefaultSectorPresets(s.store, LoadName) == 72);
  CHECK(CountRecords(s.store, SectorPresetType(0)) == 12);
  CHECK(SectorPresetType(5) == MakeFourCC("P6CM"));
  SixColourMatrix values{};
  // Blue's "skyblue +" (id 32): C +23, M -33, Y -43 in the blue sector only.
  REQUIRE(ReadPresetValues(s.store, MakeFourCC("P3CM"), 32, values));
  CHECK(values[2 * 6 + 3] == 23);
  CHECK(values[2 * 6 + 4] == -33);
  CHECK(values[2 * 6 + 5] == -43);
  CHECK(values[2 * 6 + 0] == 0);
  char name[64] = {};
  // String ids are not record ids: record 50 takes its name from string 20029.
  REQUIRE(GetRecordName(s.store, MakeFourCC("P5CM"), 50, name));
  CHECK(std::string(name) == "preset 20029");

  const std::uint64_t written = FileSize(s);
  // Unchanged records are compared, not rewritten, so a second start reports 0 and the file does
  // not grow.
  CHECK(WriteDefaultSectorPresets(s.store, LoadName) == 0);
  CHECK(FileSize(s) == written);

  // A built-in the user changed, renamed or deleted holds its built-in values again.
  SixColourMatrix changed{};
  changed[4] = 99;
  // The name is the built-in one, so the changed values alone must trigger the restore.
  REQUIRE(WritePresetValues(s.store, MakeFourCC("P1CM"), 3, changed, "preset 20003"));
  REQUIRE(WritePresetValues(s.store, MakeFourCC("P2CM"), 12, values, "mine"));
  REQUIRE(DeleteRecord(s.store, MakeFourCC("P6CM"), 71));
  // One record each for the changed, the renamed and the deleted preset; the other 69 are left
  // alone.
  CHECK(WriteDefaultSectorPresets(s.store, LoadName) == 3);
  REQUIRE(ReadPresetValues(s.store, MakeFourCC("P1CM"), 3, values));
  CHECK(values[0] == -15);
  CHECK(values[4] == -15);

  // A missing name skips its preset.
  Store other("other.prf");
  // The text is filled in for odd ids too, so it is the false result that makes the writer skip
  // them. Half of the 72 remain.
  const StringLoader noOdd = [](std::int32_t id, std::string* text) {
    *text = std::to_string(id);
    return id % 2 == 0;
  };
  CHECK(WriteDefaultSectorPresets(other.store, noOdd) == 36);
}

TEST_CASE("six-colour preset records are 76 bytes and read only at exactly that size") {
  Store s;
  SixColourMatrix matrix{};
  matrix[1 * 6 + 3] = -20;
  REQUIRE(WritePresetValues(s.store, kSixColourPresetType, 128, matrix, "Teal"));
  std::uint32_t size = 0;
  REQUIRE(GetRecordSize(s.store, kSixColourPresetType, 128, &size));
  CHECK(size == sizeof(SectorPresetRecord));
  SectorPresetRecord raw;
  REQUIRE(ReadRecord(s.store, kSixColourPresetType, 128, &raw, sizeof raw));
  CHECK(raw.marker == 1000);

  // A twelve-colour record under the type, or a short one, is refused.
  const ColourPresetRecord twelve;
  // AddRecord stores the bytes as given, which gets records of a wrong size into the file.
  REQUIRE(AddRecord(s.store, kSixColourPresetType, 129, &twelve, sizeof twelve, "Long"));
  REQUIRE(AddRecord(s.store, kSixColourPresetType, 130, &raw, sizeof raw - 2, "Short"));
  SixColourMatrix read{};
  CHECK_FALSE(ReadPresetValues(s.store, kSixColourPresetType, 129, read));
  CHECK_FALSE(ReadPresetValues(s.store, kSixColourPresetType, 130, read));
  // Long and Short cannot be read and are passed over, but they keep their places, so Teal is
  // found at index 2.
  CHECK(FindMatchingPreset(s.store, kSixColourPresetType, {"Long", "Short", "Teal"}, matrix) ==
        std::optional<std::size_t>{2});

  // A sector preset keeps only its sector's six values.
  SixColourMatrix full{};
  full.fill(7);
  // Sector 1 owns entries 6 to 11; the sevens in the other sectors must not reach the record.
  REQUIRE(WriteSectorPresetValues(s.store, SectorPresetType(1), 128, full, 1, "Green_"));
  REQUIRE(ReadPresetValues(s.store, SectorPresetType(1), 128, read));
  for (std::size_t i = 0; i < read.size(); ++i) {
    CAPTURE(i);
    CHECK(read[i] == (i >= 6 && i < 12 ? 7 : 0));
  }
}

TEST_CASE("importing six-colour presets renames shown names and copies the sector presets") {
  Store from("import.prf");
  Store to;
  SixColourMatrix matrix{};
  matrix[0] = 5;
  REQUIRE(WritePresetValues(from.store, kSixColourPresetType, 200, matrix, "Warm"));
  REQUIRE(WritePresetValues(from.store, SectorPresetType(4), 140, matrix, "Magenta_"));
  REQUIRE(WritePresetValues(from.store, MakeFourCC("PaCM"), 140, matrix, "twelve"));
  // SixColourPresets selects the six-colour types, so the PaCM record stays behind. The sector
  // preset is copied without being counted, hence 1, and Warm clashes with warm despite the case.
  CHECK(ImportColourPresetRecords(from.store, to.store, {"warm"}, SixColourPresets()) == 1);
  char name[64] = {};
  REQUIRE(GetRecordName(to.store, kSixColourPresetType, 128, name));
  CHECK(std::string(name) == "Warm128");
  CHECK(CountRecords(to.store, SectorPresetType(4)) == 1);
  CHECK(CountRecords(to.store, MakeFourCC("PaCM")) == 0);
}

}  // namespace
}  // namespace vq
