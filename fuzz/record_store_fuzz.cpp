// The tagged record store over a damaged file (the input in the form of StoreFileOfInput):
// everything a caller does with a store is tried on it: listings, reads, string lists,
// adding, replacing, deleting and copying records. After any change the directory must
// still read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "core/resource_file.h"
#include "core/string_list.h"
#include "scratch_file.h"

namespace {

// Collects the type of each entry in use; the set folds repeats into one, so the loop over the
// result visits a type once.
std::set<vq::FourCC> TypesOf(const vq::StoreDirectory& directory) {
  std::set<vq::FourCC> types;
  for (const vq::StoreDirEntry& entry : directory.entries) {
    if (entry.used != 0) types.insert(entry.type);
  }
  return types;
}

void ReadEverything(vq::ResourceFile store, vq::FourCC type) {
  std::vector<vq::RecordSummary> records;
  if (!vq::ListRecords(store, type, &records)) return;
  std::vector<std::uint8_t> buffer;
  // At most 32 records of a type are read, which bounds the work one input can cause however long
  // its listing is.
  for (std::size_t i = 0; i < records.size() && i < 32; ++i) {
    // The buffer takes the size the listing gives, the same number ReadRecord is told below.
    buffer.resize(records[i].dataSize);
    (void)vq::ReadRecord(store, type, records[i].id, buffer.data(), records[i].dataSize);
    char name[vq::kRecordNameFieldBytes];
    (void)vq::GetIndRecordName(store, type, static_cast<std::int32_t>(i + 1), name);
    if (type == vq::kStringListRecordType) {
      const vq::StringListPtr list(vq::ReadStringList(store, records[i].id, name));
      char text[256];
      (void)vq::GetStringListItem(store, records[i].id, 1, text);
    }
  }
  std::int32_t found = 0;
  (void)vq::FindRecordByName(store, type, "Frame", &found);
  (void)vq::UniqueRecordId(store, type);
}

void ChangeStore(vq::ResourceFile store, vq::FourCC type, vq::ResourceFile copy) {
  static const std::uint8_t kData[40] = {1, 2, 3};
  // The id is asked for first so that the first AddRecord adds; the second, under the same id with
  // 7 bytes instead of 40, replaces, and the deletion then takes the record out again.
  const std::int32_t id = vq::UniqueRecordId(store, type);
  if (vq::AddRecord(store, type, id, kData, sizeof kData, "added")) {
    (void)vq::AddRecord(store, type, id, kData, 7, "replaced");
    (void)vq::DeleteRecord(store, type, id);
  }
  (void)vq::DeleteIndRecord(store, type, 1);
  (void)vq::CopyRecordsOfType(store, copy, "STR#");
  auto directory = std::make_unique<vq::StoreDirectory>();
  if (!vq::ReadDirectory(store, directory.get())) std::abort();  // a change broke a readable store
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const vq::UniqueResourceFile store = vq::fuzz::OpenScratchStore(
      "store.prf", vq::fuzz::StoreFileOfInput({data, size}), vq::StoreKind::UserChosen);
  const vq::UniqueResourceFile copy = vq::fuzz::OpenScratchStore("copy.prf");
  auto directory = std::make_unique<vq::StoreDirectory>();
  // ChangeStore aborts when the directory does not read, so a file that was unreadable from the
  // start has to stop here; past this point a failed read can be blamed on a change.
  if (!store || !vq::ReadDirectory(store.Get(), directory.get())) return 0;
  std::set<vq::FourCC> types = TypesOf(*directory);
  // Adding this type tries string lists on each input and keeps the set from being empty, which
  // *types.begin() below relies on.
  types.insert(vq::kStringListRecordType);
  for (const vq::FourCC type : types) ReadEverything(store.Get(), type);
  ChangeStore(store.Get(), *types.begin(), copy.Get());
  return 0;
}
