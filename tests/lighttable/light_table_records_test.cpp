/*
 * Checks how stored light table records are read back when their bytes may be short, long,
 * unterminated or out of range. Decoding refuses a wrong size outright, clamps numbers to their
 * ranges and turns an unusable text into an empty one. The decoded layout is then matched against
 * presets, where negative results stand for built-in or custom layouts and others are indexes into
 * the stored list. The last test makes writes fail one after another to show that a replaced
 * record is either wholly old or wholly new.
 */
#include "lighttable/light_table_records.h"

#include <doctest/doctest.h>

#include <cstring>
#include <set>
#include <vector>

#include "core/scratch_folder.h"
#include "core/write_fault.h"

using namespace vq;

namespace {

// Copies the record's memory as it stands, which is the form the decoder takes.
std::vector<std::uint8_t> BytesOf(const LayoutRecord& record) {
  std::vector<std::uint8_t> bytes(sizeof record);
  std::memcpy(bytes.data(), &record, sizeof record);
  return bytes;
}

}  // namespace

TEST_CASE("a layout record is taken only at its stored size, and restores clamped values") {
  LayoutRecord record{};
  record.fullScreenSize = 7;
  record.infoKind = 2;
  std::vector<std::uint8_t> bytes = BytesOf(record);
  REQUIRE(DecodeLayoutRecord(bytes));
  bytes.push_back(0);
  CHECK_FALSE(DecodeLayoutRecord(bytes));
  // Cutting the span shows that a mere prefix of a valid record is refused too, not padded.
  CHECK_FALSE(DecodeLayoutRecord(std::span(bytes).first(399)));

  struct Row {
    std::int32_t stored;
    FullScreenSize size;
    std::int32_t info;
  };
  // One number is fed to two clamps with different ranges. 9 becomes FullSize and info kind 8,
  // while 6 is also cut to FullSize but stays 6 as an info kind, whose range is 5 to 8.
  for (const Row row : {Row{0, FullScreenSize::Small, 5}, Row{7, FullScreenSize::FullSize, 7},
                        Row{2, FullScreenSize::FitToScreen, 5}, Row{9, FullScreenSize::FullSize, 8},
                        Row{6, FullScreenSize::FullSize, 6}}) {
    CAPTURE(row.stored);
    CHECK(ClampedFullScreenSize(row.stored) == row.size);
    CHECK(ClampedInfoKind(row.stored) == row.info);
  }
}

TEST_CASE("stored texts are used only whole and names never steer a path") {
  LayoutRecord record{};
  std::memset(record.folder, 'x', sizeof record.folder);
  CHECK(StoredFolder(record).empty());  // no terminator: refused, not cut
  CHECK(SetTextField(record.folder, "C:\\Pictures\\Trip"));
  CHECK(StoredFolder(record) == "C:\\Pictures\\Trip");
  // A text that does not fit empties the field instead of keeping the former path or a cut one.
  CHECK_FALSE(SetTextField(record.folder, std::string(256, 'a')));
  CHECK(StoredFolder(record).empty());

  for (const char* name : {"..", ".", "a\\b", "a/b", "C:x", "", "tab\there"}) {
    CAPTURE(name);
    CHECK_FALSE(IsSafeLeafName(name));
    // Setting the field accepts these names; the refusal comes on reading, so a name that reached
    // the record some other way is caught as well.
    REQUIRE(SetTextField(record.albumName, name));
    CHECK(StoredAlbumName(record).empty());
  }
  REQUIRE(SetTextField(record.albumName, "Summer 2026"));
  CHECK(StoredAlbumName(record) == "Summer 2026");
}

TEST_CASE("the saved selection keeps safe names in order, slot by slot") {
  const std::vector<std::string> names = {"b.jpg", "..\\evil.jpg", std::string(256, 'n'), "a.tif"};
  std::vector<std::uint8_t> bytes = EncodeSelection(names);
  // The name with a path and the overlong one take no slot at all, so four names make two slots.
  CHECK(bytes.size() == 2 * kSelectionSlotBytes);
  CHECK(DecodeSelection(bytes) == std::vector<std::string>{"b.jpg", "a.tif"});

  // A slot without its terminator and a partial slot at the end are dropped.
  std::vector<std::uint8_t> tail(kSelectionSlotBytes, 'z');
  // A whole slot goes in front, so the later names stay aligned on slot boundaries and the bad
  // slot costs only itself.
  bytes.insert(bytes.begin(), tail.begin(), tail.end());
  bytes.resize(bytes.size() + 10, 'q');
  CHECK(DecodeSelection(bytes) == std::vector<std::string>{"b.jpg", "a.tif"});
  CHECK(EncodeSelection({}).empty());
}

TEST_CASE("the undo action is read only from a record of its exact size") {
  std::vector<std::uint8_t> bytes(kUndoActionBytes, 0);
  bytes[0] = 11;
  CHECK(UndoActionOf(bytes) == 11);
  bytes.pop_back();
  // A record one byte short is not read in part: the result is the default 1, not the 11 still in
  // its first byte.
  CHECK(UndoActionOf(bytes) == 1);
}

TEST_CASE("the presets tab marks a stored preset first, else the last built-in that fits") {
  LayoutMatchState state;  // both grids, no preview, built-in sizes
  CHECK(MatchPreset(state, {}) == -3);

  state.previewMode = PreviewMode::InAlbum;
  CHECK(MatchPreset(state, {}) == -4);
  state.previewMode = PreviewMode::InOverview;
  CHECK(MatchPreset(state, {}) == -5);
  state.previewMode = PreviewMode::Off;
  state.albumVisible = false;
  CHECK(MatchPreset(state, {}) == -1);
  state.albumVisible = true;
  state.overviewVisible = false;
  CHECK(MatchPreset(state, {}) == -2);

  // A size that differs from the built-in one rules out every built-in preset, even though the
  // visible panes still fit -2.
  state.overviewSize = 4;
  CHECK(MatchPreset(state, {}) == -kCustomLayout);
  LayoutMatchState other = state;
  other.splitterPosition = 0.25F;
  const std::vector<LayoutMatchState> stored = {other, state, state};
  // Slots 1 and 2 are equal, and the lower index wins.
  CHECK(MatchPreset(state, stored) == 1);
  // Slot 0 holds 0.25, a near miss that a comparison with tolerance would accept.
  state.splitterPosition = 0.2500001F;  // exact equality only
  CHECK(MatchPreset(state, stored) == -kCustomLayout);

  LayoutRecord record{};
  record.previewMode = 3;
  record.overviewVisible = 1;
  // Values out of range are clamped before matching: 99 becomes 8, and the size 0 becomes 1.
  record.infoKind = 99;
  record.fullScreenSize = 0;
  const LayoutMatchState read = MatchStateOf(record);
  CHECK(read.previewMode == PreviewMode::InAlbum);
  CHECK(read.infoKind == 8);
  CHECK(read.fullScreenSize == 1);
  CHECK_FALSE(read.albumVisible);
}

TEST_CASE("a new preset takes the smallest untitled number that is free") {
  std::set<std::string> taken = {"Untitled-1", "Untitled-2", "Untitled-4"};
  const auto isTaken = [&](const std::string& name) { return taken.count(name) != 0; };
  CHECK(UntitledName("Untitled-", isTaken) == "Untitled-3");
  for (int n = 1; n <= 99; ++n) taken.insert("Untitled-" + std::to_string(n));
  // The search stops at 99 and returns that name even when it is taken, so the result alone does
  // not prove a name is free.
  CHECK(UntitledName("Untitled-", isTaken) == "Untitled-99");
}

TEST_CASE("a layout that cannot be written leaves the stored one in place") {
  test::ScratchFolder folder;
  UniqueFileHandle file{OpenOrCreateFile(folder.File("prefs.prf").c_str())};
  REQUIRE(file);
  const ResourceFile store{file.Get(), StoreKind::Own};
  LayoutRecord old{};
  old.width = 1024;
  REQUIRE(SetTextField(old.folder, "C:\\Old"));
  REQUIRE(WriteLayoutRecord(store, kLayoutRecordType, kLightTableRecordId, old, ""));

  LayoutRecord fresh = old;
  fresh.width = 1600;
  REQUIRE(SetTextField(fresh.folder, "C:\\New"));
  bool reachedEnd = false;
  // Each round lets one more write through before the fault, until a round finishes without
  // meeting it. The limit of 20 keeps a fault that always strikes from looping forever.
  for (int writesToPass = 0; !reachedEnd; ++writesToPass) {
    CAPTURE(writesToPass);
    REQUIRE(writesToPass < 20);
    // The old layout is put back before the fault is armed, so each round starts from the same
    // state.
    REQUIRE(WriteLayoutRecord(store, kLayoutRecordType, kLightTableRecordId, old, ""));
    ArmWriteFault(writesToPass);
    const bool written = static_cast<bool>(
        WriteLayoutRecord(store, kLayoutRecordType, kLightTableRecordId, fresh, ""));
    // Whether the fault struck is asked before it is disarmed.
    reachedEnd = !WriteFaultStruck();
    DisarmWriteFault();
    const std::optional<LayoutRecord> read =
        ReadLayoutRecord(store, kLayoutRecordType, kLightTableRecordId);
    REQUIRE(read);
    // The reported result and the stored content must agree; width and folder together would
    // reveal a mix of both layouts.
    CHECK(read->width == (written ? 1600 : 1024));
    CHECK(StoredFolder(*read) == (written ? "C:\\New" : "C:\\Old"));
  }

  // A record of another size is no layout.
  const std::uint8_t shortRecord[10] = {};
  // Id 129 exists with only 10 bytes and 130 was never added; both read as no layout.
  REQUIRE(AddRecord(store, kLayoutRecordType, 129, shortRecord, sizeof shortRecord, ""));
  CHECK_FALSE(ReadLayoutRecord(store, kLayoutRecordType, 129));
  CHECK_FALSE(ReadLayoutRecord(store, kLayoutRecordType, 130));
}
