/*
 * Tests the record store, a single file with a directory of 1,000 entries of 20 bytes followed by
 * records that each begin with a 64-byte name field. ExpectedStore builds the bytes a file should
 * hold independently of the store code, and StoreFixture supplies an open store in a scratch
 * folder. The first cases compare whole files after adding, replacing and deleting; later ones
 * query records, make single writes fail, damage the directory and feed random bytes. A
 * ResourceFile carries a handle and a kind, and the kind decides whether a short or damaged file
 * may be rewritten by a mere read.
 */
#include "core/resource_file.h"

#include <doctest/doctest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/scratch_folder.h"
#include "core/write_fault.h"

using namespace vq;
using Bytes = std::vector<unsigned char>;

namespace {

// Test data that shows shifts and mix-ups: neighbouring bytes differ by 7 modulo 256, and another
// seed changes the start. Pattern(3, 1) is 31, 38, 45.
Bytes Pattern(std::size_t size, unsigned seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(seed * 31 + i * 7);
  return bytes;
}

Bytes FileBytes(FileHandle file) {
  std::uint64_t length = 0;
  REQUIRE(GetFileLength(file, &length));
  Bytes bytes(static_cast<std::size_t>(length));
  REQUIRE(ReadFileAt(file, 0, bytes.data(), bytes.size()));
  return bytes;
}

// Writes the low byte first, whatever the machine's own order: 20000 is 0x4E20 and becomes 20 4E
// 00 00. The four bytes must already exist.
void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// The bytes a store must hold, built from the format's description.
struct ExpectedStore {
  Bytes bytes;

  ExpectedStore() {
    for (int slot = 0; slot < kStoreDirectoryEntryCount; ++slot) {
      Bytes entry(20, 0);
      std::memcpy(&entry[4], "????", 4);
      bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
  }
  // Fills a slot: used flag at byte 0, type at 4, id at 8, offset at 12, size at 16. The offset is
  // counted from the start of the file, and the size includes the 64-byte name field.
  void Entry(int slot, const char* type, std::int32_t id, std::uint32_t offset,
             std::uint32_t size) {
    const std::size_t at = static_cast<std::size_t>(slot) * 20;
    bytes[at] = 1;
    std::memcpy(&bytes[at + 4], type, 4);
    PutU32(bytes, at + 8, static_cast<std::uint32_t>(id));
    PutU32(bytes, at + 12, offset);
    PutU32(bytes, at + 16, size);
  }
  // Appends at the end, so calls must follow the order of the records in the file, which may
  // differ from the order of the slots. The name must not exceed 63 characters if a NUL is to
  // follow it.
  void Record(const std::string& name, const Bytes& data) {
    Bytes field(64, 0);
    std::memcpy(field.data(), name.data(), name.size());
    bytes.insert(bytes.end(), field.begin(), field.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
  }
};

// The member order matters: file is opened from path, and store borrows its handle. Destruction
// runs backwards, so the file is closed before the folder object goes.
struct StoreFixture {
  test::ScratchFolder folder;
  std::string path = folder.File("store.prf");
  UniqueFileHandle file{OpenOrCreateFile(path.c_str())};
  ResourceFile store{file.Get(), StoreKind::Own};

  StoreFixture() { REQUIRE(file); }
  void Add(const char* type, std::int32_t id, const Bytes& data, const char* name) {
    REQUIRE(AddRecord(store, MakeFourCC(type), id, data.data(),
                      static_cast<std::uint32_t>(data.size()), name));
  }
  [[nodiscard]] Bytes Contents() const { return FileBytes(file.Get()); }
};

}  // namespace

TEST_CASE("a store written by us has the specified bytes") {
  StoreFixture f;
  const FourCC strType = MakeFourCC("STR#");

  // A new, empty file becomes a store of 1,000 free entries at the first query.
  CHECK(CountRecords(f.store, strType) == 0);
  // 128 is the first id given out for a type without records; otherwise the highest id plus one is
  // used, as the 129 below shows.
  CHECK(UniqueRecordId(f.store, strType) == 128);
  ExpectedStore expected;
  CHECK(f.Contents() == expected.bytes);

  f.Add("STR#", 128, Pattern(10, 1), "n");
  // The first record begins right after the directory, at 1,000 x 20 = 20000, and takes 64 + 10 =
  // 74 bytes.
  expected.Entry(0, "STR#", 128, 20000, 74);
  expected.Record("n", Pattern(10, 1));
  CHECK(f.Contents().size() == 20074);
  CHECK(f.Contents() == expected.bytes);

  // Replacing removes the old record and appends the new one in its place.
  f.Add("STR#", 128, Pattern(20, 2), "n");
  ExpectedStore replaced;
  replaced.Entry(0, "STR#", 128, 20000, 84);
  replaced.Record("n", Pattern(20, 2));
  CHECK(f.Contents() == replaced.bytes);
  CHECK(UniqueRecordId(f.store, strType) == 129);
}

TEST_CASE("deleting moves the tail down and cutting the last record shortens the file") {
  StoreFixture f;
  f.Add("Abcd", 1, Pattern(30, 1), "one");
  f.Add("Abcd", 2, Pattern(600000, 2), "two");  // more than one move buffer
  f.Add("Wxyz", 3, Pattern(5, 3), "three");

  // The first record takes 64 + 30 = 94 bytes, so the others move down by 94: \"two\" from 20094
  // to 20000 and \"three\" from 620158 to 620064. The entries keep their slots; slot 0 just
  // becomes free.
  REQUIRE(DeleteRecord(f.store, MakeFourCC("Abcd"), 1));
  ExpectedStore expected;
  expected.Entry(1, "Abcd", 2, 20000, 600064);
  expected.Entry(2, "Wxyz", 3, 620064, 69);
  expected.Record("two", Pattern(600000, 2));
  expected.Record("three", Pattern(5, 3));
  CHECK(f.Contents() == expected.bytes);

  // Nothing follows this record, so no bytes move; the file ends at 620064 afterwards.
  REQUIRE(DeleteRecord(f.store, MakeFourCC("Wxyz"), 3));
  ExpectedStore cut;
  cut.Entry(1, "Abcd", 2, 20000, 600064);
  cut.Record("two", Pattern(600000, 2));
  CHECK(f.Contents() == cut.bytes);
  CHECK(DeleteRecord(f.store, MakeFourCC("Wxyz"), 3).Code() == StatusCode::NotFound);
}

TEST_CASE("a record replaced again and again in gaps never moves the records behind it") {
  StoreFixture f;
  const FourCC snapshot = MakeFourCC("Snap");
  const FourCC other = MakeFourCC("Othr");
  f.Add("Othr", 1, Pattern(100, 1), "before");
  // Each call replaces record 1 of type Snap, with permission to put the new bytes into a gap left
  // by an earlier copy.
  const auto replace = [&](std::size_t size, unsigned seed) {
    const Bytes data = Pattern(size, seed);
    REQUIRE(AddRecord(f.store, snapshot, 1, data.data(), static_cast<std::uint32_t>(data.size()),
                      "snapshot", RecordPlacement::ReuseGaps));
  };
  replace(300000, 2);
  f.Add("Othr", 2, Pattern(50, 3), "after");
  std::uint32_t afterOffset = 0;
  std::uint32_t size = 0;
  REQUIRE(GetRecordInfo(f.store, other, 2, &afterOffset, &size));

  std::uint64_t longest = 0;
  for (unsigned round = 0; round < 12; ++round) {
    // Snapshots of gestures that move items keep their size.
    const std::size_t bytes = 300000;
    replace(bytes, 10 + round);
    Bytes back(bytes);
    REQUIRE(ReadRecord(f.store, snapshot, 1, back.data(), static_cast<std::uint32_t>(bytes)));
    CHECK(back == Pattern(bytes, 10 + round));
    std::uint32_t offset = 0;
    REQUIRE(GetRecordInfo(f.store, other, 2, &offset, &size));
    // If a replacement closed the gap by moving the tail, as packed placement does, this offset
    // would change.
    CHECK(offset == afterOffset);
    longest = std::max<std::uint64_t>(longest, f.Contents().size());
  }
  // Space for the two small records and two snapshots, the old one and its replacement: 20000 +
  // 164 + 114 + 600128 = 620406 bytes. Twelve copies appended without reuse would add about 3.6
  // MB.
  CHECK(longest <= kStoreDirectoryBytes + 164 + 114 + 2 * 300064);
  Bytes first(100);
  REQUIRE(ReadRecord(f.store, other, 1, first.data(), 100));
  CHECK(first == Pattern(100, 1));
}

TEST_CASE("names are cut to 63 characters and a reused slot comes first in index order") {
  StoreFixture f;
  const std::string longName(70, 'q');
  f.Add("Type", 10, Pattern(4, 1), longName.c_str());
  f.Add("Type", 11, Pattern(4, 2), "second");
  ExpectedStore both;
  both.Entry(0, "Type", 10, 20000, 68);
  both.Entry(1, "Type", 11, 20068, 68);
  // The name field has 64 bytes and the last one is kept for the NUL, so 63 of the 70 characters
  // remain.
  both.Record(std::string(63, 'q'), Pattern(4, 1));
  both.Record("second", Pattern(4, 2));
  CHECK(f.Contents() == both.bytes);
  char name[64];
  REQUIRE(GetRecordName(f.store, MakeFourCC("Type"), 10, name));
  CHECK(std::string(name) == std::string(63, 'q'));

  REQUIRE(DeleteRecord(f.store, MakeFourCC("Type"), 10));
  // The new record takes the free slot 0, but its bytes go to the end at 20068, since \"second\"
  // has moved down to 20000. Slot order and file order now differ.
  f.Add("Type", 12, Pattern(4, 3), "third");
  ExpectedStore expected;
  expected.Entry(0, "Type", 12, 20068, 68);
  expected.Entry(1, "Type", 11, 20000, 68);
  expected.Record("second", Pattern(4, 2));
  expected.Record("third", Pattern(4, 3));
  CHECK(f.Contents() == expected.bytes);
  std::int32_t id = 0;
  // Indexes count from 1 in slot order within the type, so index 1 is the newer record 12; 0 and 3
  // are refused below.
  REQUIRE(GetIndRecordId(f.store, MakeFourCC("Type"), 1, &id));
  CHECK(id == 12);
  REQUIRE(GetIndRecordName(f.store, MakeFourCC("Type"), 2, name));
  CHECK(std::string(name) == "second");
  CHECK_FALSE(GetIndRecordId(f.store, MakeFourCC("Type"), 3, &id));
  CHECK_FALSE(GetIndRecordId(f.store, MakeFourCC("Type"), 0, &id));
}

TEST_CASE("a string list record holds a 16-bit count and NUL-terminated texts") {
  StoreFixture f;
  // The inner call runs first and starts the list from null, so \"a\" comes before \"bc\". The
  // outer pointer owns the whole list, and WriteStringList just reads it.
  StringListPtr list(AppendStringListNode(AppendStringListNode(nullptr, "a"), "bc"));
  REQUIRE(WriteStringList(f.store, 300, list.get(), "letters"));
  ExpectedStore expected;
  // The data takes 2 bytes for the count, 2 for \"a\" and 3 for \"bc\", each with its NUL; with
  // the name field that is 64 + 7 = 71.
  expected.Entry(0, "STR#", 300, 20000, 71);
  expected.Record("letters", {0x02, 0x00, 'a', 0x00, 'b', 'c', 0x00});
  CHECK(f.Contents() == expected.bytes);

  char name[64];
  StringListPtr back(ReadStringList(f.store, 300, name));
  CHECK(std::string(name) == "letters");
  char text[256];
  CHECK(GetStringListEntry(2, text, back.get()));
  CHECK(std::string(text) == "bc");
  CHECK(GetStringListItem(f.store, 300, 1, text));
  CHECK(std::string(text) == "a");
  CHECK_FALSE(GetStringListItem(f.store, 300, 3, text));
  // A missing item clears the caller's buffer, so the \"a\" of the previous call cannot be taken
  // for the answer.
  CHECK(text[0] == '\0');
  CHECK(ReadStringList(f.store, 301, name) == nullptr);
  CHECK(name[0] == '\0');

  // Merging (b, c) into (a, bc) keeps the destination's name.
  StringListPtr other(AppendStringListNode(AppendStringListNode(nullptr, "bc"), "z"));
  REQUIRE(WriteStringList(f.store, 400, other.get(), "other"));
  REQUIRE(MergeStringLists(f.store, 400, f.store, 300));
  StringListPtr merged(ReadStringList(f.store, 300, name));
  CHECK(std::string(name) == "letters");
  std::string joined;
  for (const StringList* node = merged.get(); node != nullptr; node = node->next) {
    joined += std::string(node->text) + ",";
  }
  // \"bc\" is in both lists and appears once; \"z\" is placed before it, not at the end.
  CHECK(joined == "a,z,bc,");
}

TEST_CASE("record queries") {
  // The set-up runs again for each SUBCASE, so each one starts with these four records and may
  // change them freely.
  StoreFixture f;
  const FourCC type = MakeFourCC("Qry1");
  f.Add("Qry1", 200, Pattern(8, 1), "Preset one");
  f.Add("Qry1", 201, Pattern(8, 2), "Preset two");
  f.Add("Qry1", 150, {}, "Other");
  f.Add("Else", 999, Pattern(3, 3), "Preset one");

  SUBCASE("reading checks the capacity before it reads") {
    // 0xEE marks the buffer: a refused read must not fill even the 7 bytes that would fit.
    Bytes buffer(7, 0xEE);
    CHECK_FALSE(ReadRecord(f.store, type, 200, buffer.data(), 7));
    CHECK(buffer == Bytes(7, 0xEE));
    // With a null buffer the call just tells whether the record exists and fits the capacity.
    CHECK(ReadRecord(f.store, type, 200, nullptr, 8));
    buffer.resize(8);
    CHECK(ReadRecord(f.store, type, 200, buffer.data(), 8));
    CHECK(buffer == Pattern(8, 1));
    CHECK(ReadRecord(f.store, type, 150, nullptr, 0));
    CHECK_FALSE(ReadRecord(f.store, type, 151, nullptr, 100));
    std::uint32_t offset = 0, size = 0;
    CHECK(GetRecordInfo(f.store, type, 201, &offset, &size));
    // The offset is that of the whole block, 20000 + 64 + 8 = 20072, where the name field begins,
    // while the size counts the data alone.
    CHECK(offset == 20072);
    CHECK(size == 8);
    CHECK(GetIndRecordSize(f.store, type, 3, &size));
    CHECK(size == 0);
  }
  SUBCASE("ids") {
    CHECK(UniqueRecordId(f.store, type) == 202);
    CHECK(UniqueRecordIdFrom(f.store, type, 500) == 501);
    CHECK(UniqueRecordId(f.store, MakeFourCC("None")) == 128);
    // An id at the top of the range has no successor; a free id is handed out instead.
    f.Add("Qry1", 0x7FFFFFFF, {}, "top");
    // Records 200 and 201 are taken and the highest id cannot be increased, so the search goes
    // upwards from 199 and stops at 202.
    CHECK(UniqueRecordIdFrom(f.store, type, 199) == 202);
    struct Case {
      std::int32_t from, to;
      bool found;
      std::int32_t id;
    };
    for (const Case& c :
         {Case{200, 203, true, 202}, Case{200, 202, false, 0}, Case{200, 200, false, 0},
          Case{150, 300, true, 151}, Case{1, 2, true, 1}}) {
      std::int32_t id = 0;
      CHECK(FindFreeRecordId(f.store, type, &id, c.from, c.to) == c.found);
      if (c.found) CHECK(id == c.id);
    }
  }
  SUBCASE("names and prefixes") {
    std::int32_t id = 0;
    CHECK(FindRecordByName(f.store, type, "Preset two", &id));
    CHECK(id == 201);
    CHECK_FALSE(FindRecordByName(f.store, type, "preset two", &id));
    CHECK(FindRecordByPrefix(f.store, type, "Preset", &id, nullptr));
    CHECK(id == 200);
    // The skip list holds prefixes, not whole names: \"Preset o\" rules out \"Preset one\", so the
    // search goes on to record 201.
    StringListPtr skip(AppendStringListNode(nullptr, "Preset o"));
    CHECK(FindRecordByPrefix(f.store, type, "Preset", &id, skip.get()));
    CHECK(id == 201);
    CHECK_FALSE(FindRecordByPrefix(f.store, type, "Preset one and", &id, nullptr));
  }
  SUBCASE("listing") {
    std::vector<RecordSummary> records;
    REQUIRE(ListRecords(f.store, type, &records));
    REQUIRE(records.size() == 3);
    CHECK(records[1].id == 201);
    CHECK(records[1].dataSize == 8);
    CHECK(std::string(records[2].name) == "Other");
    // A type without records is a success with an empty list; the three summaries from the first
    // call must be gone.
    CHECK(ListRecords(f.store, MakeFourCC("None"), &records));
    CHECK(records.empty());
  }
  SUBCASE("range deletion with open sides") {
    // A bound of 0 leaves that side open: 200 and above go and 150 stays, then the next call
    // removes what is left of the type. Other types are untouched.
    CHECK(DeleteRecordsInRange(f.store, type, 200, 0));
    CHECK(CountRecords(f.store, type) == 1);
    CHECK(DeleteRecordsInRange(f.store, type, 0, 0));
    CHECK(CountRecords(f.store, type) == 0);
    CHECK(CountRecords(f.store, MakeFourCC("Else")) == 1);
    CHECK_FALSE(DeleteIndRecord(f.store, type, 1));
  }
  SUBCASE("copies between stores") {
    test::ScratchFolder other;
    UniqueFileHandle otherFile(OpenOrCreateFile(other.File("b.prf").c_str()));
    const ResourceFile target{otherFile.Get(), StoreKind::Own};
    REQUIRE(AddRecord(target, type, 201, "x", 1, "old"));
    // These copies get new ids. The target already has 201, so the three arrive as 202 to 204, and
    // the next unique id is 205.
    CHECK(CopyRecordsOfType(f.store, target, "Qry1") == 3);
    CHECK(CountRecords(target, type) == 4);
    CHECK(UniqueRecordId(target, type) == 205);
    // The range copy keeps the ids instead, so it replaces the target's own 201; both bounds are
    // included here.
    CopyRecordsInRange(f.store, target, "Qry1", 201, 201);
    Bytes data(8);
    CHECK(ReadRecord(target, type, 201, data.data(), 8));
    CHECK(data == Pattern(8, 2));
    char name[64];
    CHECK(GetRecordName(target, type, 201, name));
    CHECK(std::string(name) == "Preset two");
  }
}

TEST_CASE("a full directory refuses new records but still replaces") {
  StoreFixture f;
  const FourCC type = MakeFourCC("Full");
  for (std::int32_t id = 0; id < kStoreDirectoryEntryCount; ++id) f.Add("Full", id, {}, "");
  CHECK(AddRecord(f.store, type, 5000, nullptr, 0, "").Code() == StatusCode::Full);
  // A replacement reuses the record's own entry, so it needs no free slot and works even now.
  CHECK(AddRecord(f.store, type, 17, "abc", 3, "again"));
  CHECK(CountRecords(f.store, type) == kStoreDirectoryEntryCount);
  std::int32_t id = 0;
  CHECK_FALSE(FindFreeRecordId(f.store, type, &id, 0, kStoreDirectoryEntryCount));
}

TEST_CASE("with any one write failing a change keeps every other record and the old or new value") {
  struct Record {
    std::string name;
    Bytes data;
    bool operator==(const Record&) const = default;
  };
  using Key = std::pair<std::string, std::int32_t>;
  using Model = std::map<Key, Record>;
  const Model initial = {
      {{"AAAA", 128}, {"first", Pattern(100, 1)}},  {{"TRGT", 128}, {"target", Pattern(300, 2)}},
      {{"BBBB", 200}, {"big", Pattern(600000, 3)}}, {{"CCCC", 5}, {"empty", {}}},
      {{"DDDD", 7}, {"last", Pattern(50, 4)}},
  };
  struct Change {
    const char* what;
    Key key;
    bool remove;
    Record value;
  };
  const Change changes[] = {
      {"add", {"NEWW", 1}, false, {"new", Pattern(40, 5)}},
      {"replace smaller", {"TRGT", 128}, false, {"target", Pattern(10, 6)}},
      {"replace larger", {"TRGT", 128}, false, {"renamed", Pattern(1000, 7)}},
      {"replace last", {"DDDD", 7}, false, {"last", Pattern(90, 8)}},
      {"replace big", {"BBBB", 200}, false, {"big", Pattern(20, 9)}},
      {"delete middle", {"TRGT", 128}, true, {}},
      {"delete big", {"BBBB", 200}, true, {}},
      {"delete before last", {"CCCC", 5}, true, {}},
      {"delete last", {"DDDD", 7}, true, {}},
  };

  std::vector<std::pair<Change, RecordPlacement>> runs;
  for (const Change& change : changes) {
    for (const RecordPlacement placement : {RecordPlacement::Packed, RecordPlacement::ReuseGaps})
      runs.emplace_back(change, placement);
  }
  for (const auto& [change, placement] : runs) {
    const std::string what = change.what;
    CAPTURE(what);
    CAPTURE(static_cast<int>(placement));
    Model changed = initial;
    if (change.remove) {
      changed.erase(change.key);
    } else {
      changed[change.key] = change.value;
    }
    bool reachedEnd = false;
    // Each round lets one more write pass before the fault, on a new store, until a round ends
    // without the fault striking. A change with five writes is thus run six times, once for each
    // failing write and once complete.
    for (int writesToPass = 0; !reachedEnd; ++writesToPass) {
      CAPTURE(writesToPass);
      // Ends the test if the fault keeps striking, since the loop has no other limit.
      REQUIRE(writesToPass < 50);
      StoreFixture f;
      // The map iterates in key order, so the records are added as AAAA, BBBB, CCCC, DDDD, TRGT,
      // not as they are listed above.
      for (const auto& [key, record] : initial)
        f.Add(key.first.c_str(), key.second, record.data, record.name.c_str());
      const FourCC type = MakeFourCC(change.key.first.c_str());

      ArmWriteFault(writesToPass);
      const Status result =
          change.remove ? DeleteRecord(f.store, type, change.key.second)
                        : AddRecord(f.store, type, change.key.second, change.value.data.data(),
                                    static_cast<std::uint32_t>(change.value.data.size()),
                                    change.value.name.c_str(), placement);
      reachedEnd = !WriteFaultStruck();
      // The fault must be off before the store is used again, as the record added at the end of
      // the round has to be written.
      DisarmWriteFault();
      // Success is accepted even when the fault struck, but then the new state must be in place,
      // which the check after the read demands.
      CHECK((result || result.Code() == StatusCode::WriteFailed));

      // Read the store back as it stands.
      StoreDirectory directory;
      REQUIRE(ReadDirectory(f.store, &directory));
      Model found;
      for (const StoreDirEntry& entry : directory.entries) {
        if (entry.used == 0) continue;
        // Takes the type apart from the low byte up: for \"TRGT\" the lowest 8 bits hold the first
        // T. The trailing 0 makes it a C string for the key.
        const char code[5] = {static_cast<char>(entry.type), static_cast<char>(entry.type >> 8),
                              static_cast<char>(entry.type >> 16),
                              static_cast<char>(entry.type >> 24), 0};
        Record record;
        char name[64];
        std::uint32_t size = 0;
        REQUIRE(GetRecordName(f.store, entry.type, entry.id, name));
        REQUIRE(GetRecordSize(f.store, entry.type, entry.id, &size));
        record.name = name;
        record.data.resize(size);
        REQUIRE(ReadRecord(f.store, entry.type, entry.id, record.data.data(), size));
        // A replacement that stops halfway could leave the old and the new entry both in use;
        // emplace would then refuse the second one.
        CHECK(found.emplace(Key{code, entry.id}, record).second);  // no duplicates
      }
      if (reachedEnd || result) {
        CHECK(found == changed);
      } else {
        // A reported failure may leave the store before or after the change, but nothing in
        // between: no lost neighbour and no half-written value.
        CHECK((found == changed || found == initial));
      }
      if (reachedEnd) {
        // With no failure a packed file holds the records exactly; one that reuses gaps
        // holds at most as many unreferenced bytes as records.
        std::uint64_t total = 0;
        for (const auto& [key, record] : changed) total += 64 + record.data.size();
        const std::uint64_t length = f.Contents().size();
        if (placement == RecordPlacement::Packed) {
          CHECK(length == kStoreDirectoryBytes + total);
        } else {
          CHECK(length <= kStoreDirectoryBytes + 2 * total);
        }
      }
      // The store stays usable after a failure.
      CHECK(AddRecord(f.store, MakeFourCC("Aftr"), 1, "ok", 2, "after"));
      CHECK(ReadRecord(f.store, MakeFourCC("Aftr"), 1, nullptr, 2));
    }
  }
}

namespace {

// The entries a store's reads dropped, as the notice told them.
std::vector<std::pair<FourCC, std::int32_t>> droppedEntries;
// Entries are only appended, so a test clears droppedEntries before the reads it wants to observe.
void NoteDroppedEntry(FourCC type, std::int32_t id) { droppedEntries.emplace_back(type, id); }

}  // namespace

TEST_CASE("a damaged directory entry is dropped and the rest of the store stays usable") {
  // A valid store of two records; the second one's entry is damaged.
  Bytes valid;
  {
    StoreFixture f;
    f.Add("Good", 1, Pattern(40, 1), "one");
    f.Add("Good", 2, Pattern(40, 2), "two");
    // Each record takes 104 bytes: the first lies at 20000, the second at 20104, and the file ends
    // at 20208. The damages below are chosen around these numbers.
    valid = f.Contents();
  }
  struct Damage {
    const char* what;
    std::size_t entryField;  // byte offset in the directory, or 0 to cut the file
    std::uint32_t value;
  };
  // Entry 1 starts at byte 20, so its offset is at 32 and its size at 36. Size 105 ends at 20209,
  // one byte too far. Offset 0xFFFFFFF0 plus 104 wraps to 88 in 32 bits, so a sum that narrow
  // would look as if it lay inside the file.
  const Damage damages[] = {
      {"offset inside the directory", 20 + 12, 19999},
      {"offset past the end", 20 + 12, 20200},
      {"size below a name field", 20 + 16, 63},
      {"size past the end", 20 + 16, 105},
      {"offset and size wrap around", 20 + 12, 0xFFFFFFF0u},
      {"file cut inside the last record", 0, static_cast<std::uint32_t>(valid.size() - 1)},
  };
  SetDroppedEntryNotice(NoteDroppedEntry);
  const FourCC type = MakeFourCC("Good");
  for (const Damage& damage : damages) {
    for (const StoreKind kind : {StoreKind::Own, StoreKind::UserChosen}) {
      const std::string what = damage.what;
      CAPTURE(what);
      CAPTURE(static_cast<int>(kind));
      droppedEntries.clear();
      test::ScratchFolder folder;
      const std::string path = folder.File("damaged.prf");
      Bytes bytes = valid;
      if (damage.entryField == 0) {
        bytes.resize(damage.value);
      } else {
        PutU32(bytes, damage.entryField, damage.value);
      }
      test::WriteWholeFile(path, bytes);
      UniqueFileHandle file(OpenExistingFile(path.c_str()));
      REQUIRE(file);
      const ResourceFile store{file.Get(), kind};
      Bytes data(40);
      CHECK(CountRecords(store, type) == 1);
      REQUIRE(ReadRecord(store, type, 1, data.data(), 40));
      CHECK(data == Pattern(40, 1));
      CHECK_FALSE(ReadRecord(store, type, 2, data.data(), 40));
      REQUIRE_FALSE(droppedEntries.empty());
      // Looks at the first notice alone, because a store that is not repaired on disk can report
      // the same entry again at later reads.
      CHECK(droppedEntries.front() == std::pair{type, std::int32_t{2}});
      if (kind == StoreKind::UserChosen) {
        // Reading a file the user chose never writes it.
        CHECK(FileBytes(file.Get()) == bytes);
      } else {
        // The system's own store keeps the repair: the next reads are told of nothing.
        droppedEntries.clear();
        CHECK(CountRecords(store, type) == 1);
        CHECK(droppedEntries.empty());
      }
      // Changing the store must work for both kinds: record 3 is added beside the good one, and
      // after record 1 is deleted it must still read back, with a count of 1.
      REQUIRE(AddRecord(store, type, 3, Pattern(40, 3).data(), 40, "three"));
      REQUIRE(DeleteRecord(store, type, 1));
      REQUIRE(ReadRecord(store, type, 3, data.data(), 40));
      CHECK(data == Pattern(40, 3));
      CHECK(CountRecords(store, type) == 1);
    }
  }
  // The notice stays installed beyond this test, so it is removed for the cases that follow.
  SetDroppedEntryNotice(nullptr);
}

TEST_CASE("removing a record that a damaged store's other entries share keeps them readable") {
  // Three records; a fourth entry made to name the bytes of the first, or of the first and
  // part of the second. Removing or replacing the first must not move bytes the fourth reads.
  struct Sharing {
    const char* what;
    std::uint32_t offsetShift;  // from the first record's offset
    std::uint32_t size;
  };
  // The first record covers 20000 to 20104. The second case names 20030 to 20130, which is the
  // last 74 bytes of that block and the first 26 of the next.
  for (const Sharing& sharing :
       {Sharing{"the same block", 0, 104}, Sharing{"overlapping blocks", 30, 100}}) {
    for (const bool replace : {false, true}) {
      const std::string what = sharing.what;
      CAPTURE(what);
      CAPTURE(replace);
      StoreFixture f;
      f.Add("Good", 1, Pattern(40, 1), "one");
      f.Add("Good", 2, Pattern(40, 2), "two");
      f.Add("Good", 3, Pattern(40, 3), "three");
      Bytes bytes = f.Contents();
      constexpr std::size_t kFourth = 3 * 20;
      std::memcpy(bytes.data() + kFourth, bytes.data(), 20);  // a copy of the first entry
      PutU32(bytes, kFourth + 8, 4);
      PutU32(bytes, kFourth + 12, kStoreDirectoryBytes + sharing.offsetShift);
      PutU32(bytes, kFourth + 16, sharing.size);
      // Only the first 80 bytes, the four entries, are written back; the records stay as they are.
      REQUIRE(WriteFileAt(f.file.Get(), 0, bytes.data(), kFourth + 20));
      const FourCC type = MakeFourCC("Good");
      Bytes shared(sharing.size - kRecordNameFieldBytes);
      REQUIRE(
          ReadRecord(f.store, type, 4, shared.data(), static_cast<std::uint32_t>(shared.size())));

      // Packed removal would normally move the tail down over the first block. Here the fourth
      // entry still reads those bytes, so they have to stay where they are.
      CHECK((replace ? AddRecord(f.store, type, 1, "new", 3, "one")
                     : DeleteRecord(f.store, type, 1)));
      StoreDirectory directory;
      REQUIRE(ReadDirectory(f.store, &directory));
      Bytes data(40);
      for (std::int32_t id : {2, 3}) {
        REQUIRE(ReadRecord(f.store, type, id, data.data(), 40));
        CHECK(data == Pattern(40, static_cast<std::uint8_t>(id)));
      }
      Bytes now(shared.size());
      REQUIRE(ReadRecord(f.store, type, 4, now.data(), static_cast<std::uint32_t>(now.size())));
      // Compared with what entry 4 read before the change, since in the overlapping case its data
      // is a mixture of two records and matches no single Pattern.
      CHECK(now == shared);
    }
  }
}

TEST_CASE("short files become stores only when they are the system's own") {
  struct Case {
    StoreKind kind;
    std::size_t length;
    bool becomesStore;
  };
  for (const Case& c :
       {Case{StoreKind::Own, 0, true}, Case{StoreKind::Own, 19999, true},
        Case{StoreKind::UserChosen, 0, true}, Case{StoreKind::UserChosen, 100, false},
        Case{StoreKind::UserChosen, 19999, false}}) {
    CAPTURE(c.length);
    CAPTURE(static_cast<int>(c.kind));
    test::ScratchFolder folder;
    const std::string path = folder.File("short.prf");
    test::WriteWholeFile(path, Pattern(c.length, 9));
    UniqueFileHandle file(OpenExistingFile(path.c_str()));
    REQUIRE(file);
    const ResourceFile store{file.Get(), c.kind};
    const Status added = AddRecord(store, MakeFourCC("Shrt"), 1, "abc", 3, "");
    CHECK(added.Code() == (c.becomesStore ? StatusCode::Ok : StatusCode::BadData));
    const Bytes after = FileBytes(file.Get());
    if (c.becomesStore) {
      CHECK(after.size() == 20000 + 64 + 3);
    } else {
      CHECK(after == Pattern(c.length, 9));
    }
  }
}

TEST_CASE("damaged names and string lists are read within their bounds") {
  StoreFixture f;
  f.Add("Name", 1, Pattern(4, 1), "");
  std::uint32_t offset = 0;
  REQUIRE(GetRecordInfo(f.store, MakeFourCC("Name"), 1, &offset, nullptr));
  const std::string unterminated(64, 'n');
  // The block starts with the name field, so this overwrites all 64 bytes of it and leaves no NUL;
  // the reader must stop at 63 characters and add its own.
  REQUIRE(WriteStoreBytes(f.store, offset, unterminated.data(), 64));
  char name[64];
  CHECK(GetRecordName(f.store, MakeFourCC("Name"), 1, name));
  CHECK(std::string(name) == std::string(63, 'n'));

  struct Case {
    const char* what;
    Bytes data;
    std::vector<std::string> items;
  };
  // 303 bytes: the count 1, then 300 letters and a NUL. The text is cut to 255 characters, which
  // fill a 256-byte buffer together with the NUL.
  Bytes longData(2 + 300 + 1, 'w');  // one item of 300 characters
  longData[0] = 1;
  longData[1] = 0;
  longData.back() = 0;
  // The count is an upper limit and the end of the data is the other: 5 with two items present
  // gives two. 0xFF 0xFF is -1 as a signed 16-bit number and gives none.
  const Case cases[] = {
      {"count above the items", {5, 0, 'a', 0, 'b', 0}, {"a", "b"}},
      {"negative count", {0xFF, 0xFF, 'a', 0}, {}},
      {"zero count", {0, 0, 'a', 0}, {}},
      {"last item without its NUL", {2, 0, 'a', 0, 'b', 'c'}, {"a", "bc"}},
      {"count alone", {3, 0}, {}},
      {"shorter than a count", {1}, {}},
      {"item over 255 characters", longData, {std::string(255, 'w')}},
  };
  for (const Case& c : cases) {
    const std::string what = c.what;
    CAPTURE(what);
    // Id 128 is used for each case, so each AddRecord replaces the list of the case before.
    REQUIRE(AddRecord(f.store, kStringListRecordType, 128, c.data.data(),
                      static_cast<std::uint32_t>(c.data.size()), "list"));
    StringListPtr list(ReadStringList(f.store, 128, nullptr));
    std::vector<std::string> items;
    for (const StringList* node = list.get(); node != nullptr; node = node->next) {
      items.emplace_back(node->text);
    }
    CHECK(items == c.items);
  }
}

TEST_CASE("random damage gives failures, never a crash") {
  // The fixed seed repeats the same sequence of damage on each run with the same standard library,
  // so a failing round can be reproduced.
  std::mt19937 random(20240611);
  auto pick = [&](std::uint32_t low, std::uint32_t high) {
    return std::uniform_int_distribution<std::uint32_t>(low, high)(random);
  };
  const FourCC types[] = {MakeFourCC("STR#"), MakeFourCC("Rand")};
  for (int round = 0; round < 150; ++round) {
    test::ScratchFolder folder;
    const std::string path = folder.File("random.prf");
    Bytes bytes(20000 + pick(0, 3000));
    for (auto& b : bytes) b = static_cast<unsigned char>(pick(0, 255));
    for (int slot = 0; slot < kStoreDirectoryEntryCount; ++slot) {
      const std::size_t at = static_cast<std::size_t>(slot) * 20;
      // One slot in 41 is in use, about 24 of the 1,000. With two types and eight ids there are
      // just 16 different keys, so duplicates are common.
      bytes[at] = pick(0, 40) == 0 ? 1 : 0;
      PutU32(bytes, at + 4, types[pick(0, 1)]);
      PutU32(bytes, at + 8, pick(125, 132));
      // A quarter of the offsets may be any 32-bit value; the others lie around the end of the
      // directory and of the file, where the bounds checks have to decide. Sizes are mixed
      // likewise and include some below the 64-byte name field.
      PutU32(bytes, at + 12, pick(0, 3) == 0 ? pick(0, 0xFFFFFFFFu) : pick(19900, 23000));
      PutU32(bytes, at + 16, pick(0, 3) == 0 ? pick(0, 0xFFFFFFFFu) : pick(0, 600));
    }
    test::WriteWholeFile(path, bytes);
    UniqueFileHandle file(OpenExistingFile(path.c_str()));
    REQUIRE(file);
    const ResourceFile store{file.Get(), StoreKind::UserChosen};
    for (const FourCC type : types) {
      char name[64];
      char text[256];
      // Larger than the usual sizes of up to 600, so many reads get past the capacity check and
      // reach the file. The results are ignored, since success and failure are both acceptable
      // here.
      Bytes data(700);
      std::int32_t id = 0;
      std::uint32_t size = 0;
      (void)CountRecords(store, type);
      (void)FindFreeRecordId(store, type, &id, 120, 140);
      (void)FindRecordByPrefix(store, type, "", &id, nullptr);
      for (std::int32_t key = 125; key <= 132; ++key) {
        (void)GetRecordName(store, type, key, name);
        (void)GetRecordSize(store, type, key, &size);
        (void)ReadRecord(store, type, key, data.data(), 700);
        StringListPtr list(ReadStringList(store, key, name));
        (void)GetStringListItem(store, key, 2, text);
      }
      (void)DeleteRecord(store, type, 128);
      (void)AddRecord(store, type, 129, data.data(), 10, "replacement");
    }
  }
}

TEST_CASE("store files are not shared and open in the folder of a path") {
  test::ScratchFolder folder;
  const std::string path = folder.File("shared.prf");
  // Only the folder of the second path is used: placeholder.txt does not exist, and shared.prf is
  // created beside where it would be.
  UniqueFileHandle first(OpenFileInFolder("shared.prf", folder.File("placeholder.txt").c_str()));
  REQUIRE(first);
  // While the first handle is open, both ways of opening return a null handle; after Reset the
  // same path opens again.
  CHECK(OpenOrCreateFile(path.c_str()).IsNull());
  CHECK(OpenExistingFile(path.c_str()).IsNull());
  first.Reset();
  UniqueFileHandle second(OpenExistingFile(path.c_str()));
  CHECK(second);
  CHECK(OpenExistingFile(folder.File("missing.prf").c_str()).IsNull());
  CHECK(OpenFileInFolder("", folder.Folder().c_str()).IsNull());

  {
    // Unlike a plain ResourceFile, this one owns its handle and closes it at the end of the block.
    // As store files are not shared, opening the file again below proves it.
    UniqueResourceFile owned(OpenOrCreateFile(folder.File("owned.prf").c_str()), StoreKind::Own);
    REQUIRE(owned);
    CHECK(AddRecord(owned.Get(), MakeFourCC("Ownd"), 1, "x", 1, ""));
  }
  UniqueFileHandle reopened(OpenExistingFile(folder.File("owned.prf").c_str()));
  CHECK(reopened);  // the owner closed it

  const ResourceFile none{};
  CHECK(CountRecords(none, MakeFourCC("Null")) == 0);
  CHECK(AddRecord(none, MakeFourCC("Null"), 1, nullptr, 0, "").Code() == StatusCode::NotFound);
  // Without a file there are no ids to compare, so the starting value comes back as it is, 40 and
  // not 41.
  CHECK(UniqueRecordIdFrom(none, MakeFourCC("Null"), 40) == 40);
}
