/*
 * Checks the album file and the byte formats around it: drag records, dragged item ids, album
 * paths, and IPTC captions inside image resource blocks. Small helpers build entries and datasets,
 * and many checks compare whole files or buffers, so a changed layout fails here even where
 * reading back still works. A result is tested with REQUIRE before it is dereferenced, which ends
 * the case instead of reading an empty optional. The write fault is set through free functions, so
 * the case that arms it disarms it again in each round.
 */
#include "lighttable/album_file.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/scratch_folder.h"
#include "core/write_fault.h"
#include "formats/image_resources.h"
#include "lighttable/drag_record.h"
#include "lighttable/light_table_records.h"

using namespace vq;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

LightTableEntry Entry(const std::string& path, std::int32_t left, std::int32_t mark,
                      const std::string& caption) {
  // Value-initialised, because the round-trip test compares whole entries with memcmp and members
  // not set below need defined contents too.
  LightTableEntry entry{};
  entry.thumbRect[0] = left;
  entry.thumbRect[2] = left + 128;
  entry.hasImage = 1;
  REQUIRE(SetTextField(entry.path, path));
  REQUIRE(SetTextField(entry.caption, caption));
  entry.mark = mark;
  entry.quarterTurn = 1;
  return entry;
}

// A file that cannot be opened gives no bytes, the same as an empty file.
Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Builds one IPTC dataset: 0x1C, record, number, a two-byte length with the high byte first, then
// the text. Only the low length byte is written, so the text may have at most 255 bytes.
// Dataset(2, 5, "title") gives 1C 02 05 00 05 and the five letters.
Bytes Dataset(std::uint8_t record, std::uint8_t number, const std::string& text) {
  Bytes d(5 + text.size());
  d[0] = 0x1C;
  d[1] = record;
  d[2] = number;
  d[4] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), d.begin() + 5);
  return d;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

TEST_CASE("a drag record keeps paths and item ids, and a damaged one is refused whole") {
  std::vector<DraggedEntry> entries(3);
  entries[0] = {kDragEntryPath, 0, 0, "C:\\Pictures\\a.jpg", 0};
  entries[1] = {kDragEntryItem, -10, 20, "", 0x1234'0000'0007ULL};
  // The id needs more than 32 bits, so a record that kept only the low half would return 7 and
  // fail below.
  entries[2] = {7, 5, 6, "", 0};
  const auto block = EncodeDragRecord(entries);
  REQUIRE(block);
  // A 12-byte header and 268 bytes for each entry: 12 + 3 * 268 = 816.
  CHECK(block->size() == 12 + 3 * 268);
  const auto read = DecodeDragRecord(*block);
  REQUIRE(read);
  REQUIRE(read->size() == 3);
  CHECK((*read)[0].path == "C:\\Pictures\\a.jpg");
  CHECK((*read)[1].itemId == 0x1234'0000'0007ULL);
  CHECK(((*read)[1].offsetX == -10 && (*read)[1].offsetY == 20));
  CHECK((*read)[2].kind == 7);

  Bytes shortBlock(block->begin(), block->end() - 1);  // the count claims more than is there
  CHECK_FALSE(DecodeDragRecord(shortBlock));
  Bytes negative = *block;
  // Byte 3 is the top byte of a little-endian 32-bit number at the block's start; 0x80 sets its
  // sign bit.
  negative[3] = 0x80;
  CHECK_FALSE(DecodeDragRecord(negative));
  Bytes unterminated = *block;
  // Skips the 12-byte header and the first entry's 12 bytes before its path, then fills all 256
  // path bytes, so no terminator is left inside the field.
  std::memset(unterminated.data() + 12 + 12, 'x', 256);
  CHECK_FALSE(DecodeDragRecord(unterminated));
  // One byte less than the header alone.
  CHECK_FALSE(DecodeDragRecord(Bytes(11)));

  entries[0].path.assign(256, 'p');  // no room for its terminator
  CHECK_FALSE(EncodeDragRecord(entries));
}

TEST_CASE("dragged item ids resolve only during their drag and only for live items") {
  int a = 1;
  int b = 2;
  DragItemRegistry<int> registry;
  CHECK(registry.Add(&a) == 0);  // no drag: nothing is handed out
  registry.Begin();
  const std::uint64_t idA = registry.Add(&a);
  const std::uint64_t idB = registry.Add(&b);
  CHECK(registry.Resolve(idA) == &a);
  CHECK(registry.Resolve(idB) == &b);
  CHECK(registry.Resolve(idB + 1) == nullptr);
  registry.Forget(&b);  // the item went away while dragged
  CHECK(registry.Resolve(idB) == nullptr);
  registry.End();
  CHECK(registry.Resolve(idA) == nullptr);
  registry.Begin();  // a later drag: the earlier ids name nothing
  const std::uint64_t again = registry.Add(&a);
  // The same item was just registered again, so this holds only if its new id differs from idA.
  // Numbering that restarted with each drag would let an old id reach an item.
  CHECK(registry.Resolve(idA) == nullptr);
  CHECK(registry.Resolve(again) == &a);
}

TEST_CASE("an album file keeps its entries, and no entries make an empty file") {
  test::ScratchFolder folder;
  const std::string path = folder.File("info.alb");
  const std::vector<LightTableEntry> entries = {Entry("C:\\A\\one.jpg", 0, 3, "First"),
                                                Entry("C:\\A\\two.jpg", 140, 0, ""),
                                                Entry("C:\\A\\three.tif", 280, 1, "Third")};
  REQUIRE(WriteLightTableFile(path, entries).IsOk());
  // Three entries of 820 bytes make the 2460 that follow the directory and the name field.
  CHECK(fs::file_size(path) == kStoreDirectoryBytes + kRecordNameFieldBytes + 2460);
  const auto read = ReadLightTableFile(path);
  REQUIRE(read);
  REQUIRE(read->size() == 3);
  CHECK(std::memcmp(read->data(), entries.data(), 3 * sizeof(LightTableEntry)) == 0);
  CHECK(TerminatedText((*read)[0].caption) == "First");

  REQUIRE(WriteLightTableFile(path, {}).IsOk());
  CHECK(fs::file_size(path) == 0);
  // A file of zero bytes is a valid album without entries, while the missing and the damaged file
  // below are failures. Callers can tell the two apart.
  const auto empty = ReadLightTableFile(path);
  REQUIRE(empty);
  CHECK(empty->empty());
  CHECK(fs::file_size(path) == 0);  // reading writes nothing

  CHECK_FALSE(ReadLightTableFile(folder.File("missing.alb")));
  std::ofstream(folder.File("short.alb"), std::ios::binary) << "not a store";
  CHECK_FALSE(ReadLightTableFile(folder.File("short.alb")));
  // One byte more than a single 820-byte entry, so not a whole number of entries.
  CHECK_FALSE(DecodeLightTableEntries(Bytes(821)));
}

// Each round lets one more write step pass before the fault strikes, in a fresh folder that holds
// the old album. The loop ends with the first round in which the write finishes unstruck, so every
// step before that has been made to fail once.
TEST_CASE("an album file struck at any write keeps its old content whole") {
  const std::vector<LightTableEntry> before = {Entry("C:\\A\\old.jpg", 0, 0, "old")};
  const std::vector<LightTableEntry> after = {Entry("C:\\A\\new.jpg", 0, 3, "new"),
                                              Entry("C:\\A\\more.jpg", 140, 0, "")};
  test::ScratchFolder reference;
  REQUIRE(WriteLightTableFile(reference.File("info.alb"), after).IsOk());
  // The expected new content comes from an undisturbed write, which relies on equal entries giving
  // equal bytes.
  const Bytes newBytes = FileBytes(reference.File("info.alb"));
  bool reachedEnd = false;
  for (int stepsToPass = 0; !reachedEnd; ++stepsToPass) {
    CAPTURE(stepsToPass);
    // Ends the test if the fault keeps striking, where the loop would otherwise run on for ever.
    REQUIRE(stepsToPass < 200);
    test::ScratchFolder folder;
    const std::string path = folder.File("info.alb");
    REQUIRE(WriteLightTableFile(path, before).IsOk());
    const Bytes oldBytes = FileBytes(path);
    // Armed only after the old album is written and read, so the counted steps belong to the
    // second write.
    ArmWriteFault(stepsToPass);
    const bool written = WriteLightTableFile(path, after).IsOk();
    reachedEnd = !WriteFaultStruck();
    DisarmWriteFault();
    CHECK(written == reachedEnd);
    CHECK(FileBytes(path) == (written ? newBytes : oldBytes));
    // The album is the only thing in the folder, so neither a finished nor a failed write leaves a
    // temporary file behind.
    CHECK(std::distance(fs::directory_iterator(folder.Folder()), fs::directory_iterator()) == 1);
  }
}

TEST_CASE("album names reach the albums folder only as plain folder names") {
  std::string path;
  // A dot within a name is allowed; only the whole names "." and ".." are refused below.
  CHECK(AlbumFilePathIn("C:\\Albums\\", "2020.05", &path));
  CHECK(path == "C:\\Albums\\2020.05\\info.alb");
  for (const char* name : {"..", ".", "a\\b", "a/b", "D:x", ""}) {
    CAPTURE(name);
    CHECK_FALSE(AlbumFilePathIn("C:\\Albums\\", name, &path));
  }
}

TEST_CASE("a caption is read cut to 255 characters and merged in dataset order") {
  // Written by hand because Dataset fills only the low length byte: 0x01 0x2C is 256 + 44 = 300.
  const Bytes long300 = [] {
    Bytes d = {0x1C, 2, 120, 0x01, 0x2C};  // 300 bytes
    d.resize(5 + 300, 'c');
    return d;
  }();
  const auto caption = IptcCaption(Concat({Dataset(2, 5, "title"), long300}));
  REQUIRE(caption);
  CHECK(*caption == std::string(255, 'c'));
  CHECK_FALSE(IptcCaption(Dataset(2, 5, "title")));

  const Bytes title = Dataset(2, 5, "title");
  const Bytes city = Dataset(2, 90, "Bern");
  const Bytes source = Dataset(2, 115, "me");
  const Bytes envelope = Dataset(1, 90, "x");
  const Bytes added = CaptionDataset("A caption");
  struct Row {
    Bytes iptc;
    Bytes merged;
  };
  // The new dataset goes before the first one that sorts after it, by record and then by number:
  // 1:90 stays ahead of 2:120 although 2:200 moves behind. An existing 2:120 is replaced where it
  // stands, even with a lower number following it. Bytes at the end that are no dataset stay last.
  const Row rows[] = {
      {{}, added},
      {Concat({title, city}), Concat({title, city, added})},      // appended
      {Concat({title, source}), Concat({title, source, added})},  // 115 < 120
      {Concat({envelope, Dataset(2, 200, "z")}), Concat({envelope, added, Dataset(2, 200, "z")})},
      {Concat({title, Dataset(2, 120, "old"), city}), Concat({title, added, city})},  // replaced
      {Concat({title, Bytes{0, 0}}), Concat({title, added, Bytes{0, 0}})},  // tail kept behind
  };
  for (const Row& row : rows) {
    const auto merged = MergeIptcDataset(row.iptc, added);
    REQUIRE(merged);
    CHECK(*merged == row.merged);
  }
  // The length says 9 but a single byte follows.
  CHECK_FALSE(MergeIptcDataset(title, Bytes{0x1C, 2, 120, 0, 9, 'a'}));  // not a whole dataset
}

TEST_CASE("the IPTC resource of a resource block is merged into, added or replaced") {
  // One resource of 18 bytes: signature, id, the counted name "abc", a four-byte size of 3, the
  // data and a pad byte. The odd size matters: a walk that missed the padding would look for the
  // next resource one byte too early.
  const Bytes other = {'8', 'B', 'I', 'M', 0x03, 0xED, 3, 'a', 'b', 'c', 0, 0, 0, 3, 1, 2, 3, 0};
  const Bytes caption = CaptionDataset("hello");

  const auto added = PutIptcIntoResourceBlock(other, caption);
  REQUIRE(added);
  CHECK(*added == Concat({other, IptcImageResource(caption)}));
  const auto found = FindImageResource(*added, kIptcResource);
  REQUIRE(found);
  CHECK(IptcCaption(found->data) == "hello");

  // The block already holds a caption, so the new one takes its place instead of adding a second
  // resource.
  const auto merged = PutIptcIntoResourceBlock(*added, CaptionDataset("bye"));
  REQUIRE(merged);
  CHECK(*merged == Concat({other, IptcImageResource(CaptionDataset("bye"))}));

  const Bytes title = Dataset(2, 5, "t");
  // Replacing does not merge: the old caption is gone, and the resource keeps its place at the
  // front.
  const auto replaced = ReplaceIptcResource(Concat({IptcImageResource(caption), other}), title);
  REQUIRE(replaced);
  CHECK(*replaced == Concat({IptcImageResource(title), other}));
  // Empty data removes the resource altogether.
  const auto dropped = ReplaceIptcResource(Concat({other, IptcImageResource(caption)}), {});
  REQUIRE(dropped);
  CHECK(*dropped == other);

  CHECK_FALSE(ReplaceIptcResource(other, title));  // no IPTC resource to replace
  Bytes damaged = other;
  // Byte 13 is the low byte of the size, which now claims 64 bytes where 4 remain.
  damaged[13] = 0x40;  // a size past the end
  CHECK_FALSE(PutIptcIntoResourceBlock(damaged, caption));
  CHECK_FALSE(ReplaceIptcResource(damaged, title));
}
