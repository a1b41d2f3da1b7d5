/*
 * Fills the record store of each set from film resources, tracks the current set and remembers
 * scanner and film choices in the preferences. BuildFilmProfileStores comes first: it opens the
 * stores, refills them when needed and switches device mapping on. LoadFilmProfileSetSetting can
 * then choose current_, and SelectFilmProfileStore makes active_ follow it; changing current_
 * alone leaves active_ on the old store. The preferences also serve as the film store whenever a
 * set has no open store of its own.
 */
#include "tone/film_profile_sets.h"

#include <algorithm>
#include <cstring>

#include "core/byte_order.h"
#include "ui/four_cc_text.h"
#include "ui/small_records.h"

namespace vq {
namespace {

constexpr std::size_t kResourceNameBytes = 256;
// One less than the name field, so its last byte is never taken as part of the name.
constexpr std::size_t kMaxResourceNameChars = 255;
constexpr std::int32_t kFirstUserFilmId = kLastBuiltInFilmId + 1;
// Exact sizes of the two settings records. Loading rejects any other size, which keeps a read
// within the local variable it fills.
constexpr std::uint32_t kScannerTypeBytes = 4;
constexpr std::uint32_t kFilmChoiceBytes = 2;

// The cast keeps the sign: bytes FF FF become -1, not 65535.
std::int16_t BigEndian16(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadBe16(p)); }

std::int32_t BigEndian32(const std::uint8_t* p) { return static_cast<std::int32_t>(ReadBe32(p)); }

template <class T>
void StoreNative(std::uint8_t* p, T value) {
  // memcpy allows the write at any byte offset, whatever the alignment of T.
  std::memcpy(p, &value, sizeof value);
}

// Built-in films of a store: the records with ids up to 2500.
int CountBuiltInFilms(ResourceFile store) {
  std::vector<RecordSummary> records;
  // A store that cannot be listed counts as holding none, which makes RowNeedsRebuild ask for a
  // rebuild.
  if (!ListRecords(store, kFilmProfileRecordType, &records)) return 0;
  return static_cast<int>(std::count_if(records.begin(), records.end(), [](const RecordSummary& r) {
    return r.id <= kLastBuiltInFilmId;
  }));
}

// The user's films of the preferences that `destination` does not hold yet, with ids and names.
void CopyAbsentUserFilms(ResourceFile source, ResourceFile destination) {
  std::vector<RecordSummary> records;
  if (!ListRecords(source, kFilmProfileRecordType, &records)) return;
  for (const RecordSummary& record : records) {
    // Built-in films are not copied, since the stores get those from the resources.
    if (record.id < kFirstUserFilmId) continue;
    // Without a buffer this read only tests whether the id exists. A film already in the
    // destination is kept, so repeated rebuilds do not overwrite it.
    if (ReadRecord(destination, kFilmProfileRecordType, record.id, nullptr, UINT32_MAX)) continue;
    std::vector<std::uint8_t> data(record.dataSize);
    if (!ReadRecord(source, kFilmProfileRecordType, record.id, data.data(), record.dataSize))
      continue;
    (void)AddRecord(destination, kFilmProfileRecordType, record.id, data.data(), record.dataSize,
                    record.name);
  }
}

}  // namespace

std::uint32_t FilmSetCode(const std::string& text) {
  std::uint32_t code = 0;
  TextToFourCC(text.c_str(), &code);
  return code;
}

std::string FilmSetText(std::uint32_t code) {
  // Four characters and the terminating zero that the conversion to std::string relies on.
  char text[5];
  FourCCToText(code, text);
  return text;
}

// After the 256-byte name field come a 32-bit zero, a 16-bit curve count and, for each curve, a
// 16-bit point count with 12 bytes per point. Numbers are swapped in place from big-endian to
// machine order. One curve of two points takes 4 + 2 + 2 + 24 = 32 bytes, so the resource has 288.
// Bytes after the last curve are copied unchanged.
std::optional<ConvertedFilm> ConvertFilmResource(std::span<const std::uint8_t> resource) {
  // Also guarantees that the name search and the copy of the blob below start and end inside the
  // resource.
  if (resource.size() <= kResourceNameBytes) return std::nullopt;
  ConvertedFilm film;
  const auto nameEnd = std::find(resource.begin(), resource.begin() + kMaxResourceNameChars, 0);
  film.name.assign(resource.begin(), nameEnd);
  film.blob.assign(resource.begin() + kResourceNameBytes, resource.end());
  std::uint8_t* p = film.blob.data();
  const std::size_t size = film.blob.size();
  if (size < 6 || BigEndian32(p) != 0) return std::nullopt;
  StoreNative<std::int32_t>(p, 0);
  const std::int16_t curves = BigEndian16(p + 4);
  StoreNative(p + 4, curves);
  std::size_t offset = 6;
  for (int c = 0; c < curves; ++c) {
    // `offset` never passes `size`, so this unsigned subtraction cannot wrap.
    if (size - offset < 2) return std::nullopt;
    const std::int16_t points = BigEndian16(p + offset);
    StoreNative(p + offset, points);
    offset += 2;
    // The sign is tested before the cast, which would turn a negative count into a huge one.
    // Dividing the remaining bytes avoids a product that might overflow: with 30 bytes left, 30 /
    // 12 = 2, so two points pass and three fail.
    if (points < 0 || (size - offset) / 12 < static_cast<std::size_t>(points)) return std::nullopt;
    for (int v = 0; v < points * 6; ++v, offset += 2)
      StoreNative(p + offset, BigEndian16(p + offset));
  }
  return film;
}

// With the entries "Alpha" and "Alpha Beta", the name "Alpha Beta 100" returns 2, with "Alpha
// Beta" in `matched` and "100" in `rest`. Without a match, `matched` is emptied and `rest` gets
// the whole name.
int MatchFilmNamePrefix(const std::string& name, const std::vector<std::string>& entries,
                        std::string* matched, std::string* rest) {
  int best = 0;
  std::size_t bestLength = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string& entry = entries[i];
    // Only a longer entry can replace the best one, so the first of two equal entries wins. The
    // name must be longer than the entry, so the blank tested below lies inside it; a name equal
    // to an entry does not match.
    if (entry.empty() || entry.size() <= bestLength || name.size() <= entry.size()) continue;
    if (name.compare(0, entry.size(), entry) == 0 && name[entry.size()] == ' ') {
      best = static_cast<int>(i) + 1;
      bestLength = entry.size();
    }
  }
  if (matched != nullptr) *matched = best > 0 ? entries[static_cast<std::size_t>(best - 1)] : "";
  if (rest != nullptr) *rest = best > 0 ? name.substr(bestLength + 1) : name;
  return best;
}

int MatchFilmNamePrefix(const std::string& name, ResourceFile store, std::int32_t listId,
                        std::string* matched, std::string* rest) {
  std::vector<std::string> entries;
  const StringListPtr list(ReadStringList(store, listId, nullptr));
  // Nodes are copied in list order, so the returned index counts list entries. A missing list
  // gives no entries and the result 0.
  for (const StringList* node = list.get(); node != nullptr; node = node->next) {
    entries.emplace_back(node->text);
  }
  return MatchFilmNamePrefix(name, entries, matched, rest);
}

// A code without a row gives a null store.
ResourceFile FilmProfileSets::StoreOfFilmProfileSet(std::uint32_t code) const {
  return list_.RowStore(list_.FindRowByCode(FilmSetText(code)));
}

void FilmProfileSets::SelectFilmProfileStore() {
  const ResourceFile store = StoreOfFilmProfileSet(current_);
  active_ = store.IsNull() ? preferences_ : store;
}

void FilmProfileSets::LoadFilmProfileSetSetting(const DeviceCodes& device) {
  // An empty mapping (stores not open yet) leaves the current set as it is.
  TextToFourCC(list_.MapDeviceToFilmProfileSet(device).c_str(), &current_);
  std::uint32_t size = 0;
  std::uint32_t stored = 0;
  // A remembered scanner choice overrides the mapped device. Reading into a local first means that
  // a failed read leaves the mapped set in place.
  if (GetRecordSize(preferences_, kFilmSettingsRecordType, kScannerTypeRecordId, &size) &&
      size == kScannerTypeBytes &&
      ReadRecord(preferences_, kFilmSettingsRecordType, kScannerTypeRecordId, &stored, size)) {
    current_ = stored;
  }
}

bool FilmProfileSets::SaveFilmProfileSetSetting() {
  return AddRecord(preferences_, kFilmSettingsRecordType, kScannerTypeRecordId, &current_,
                   kScannerTypeBytes, "Scanner type")
      .IsOk();
}

// The record id is 1000 plus the key of the first row with the code, so "Ng31" with key 17 is
// saved under 1017. Rows that share a code share one choice.
bool FilmProfileSets::SaveFilmChoice(std::int16_t filmId, std::uint32_t setCode) {
  const int row = list_.FindRowByCode(FilmSetText(setCode));
  if (row < 0) return false;
  return AddRecord(preferences_, kFilmSettingsRecordType, kFilmChoiceRecordBase + list_.RowKey(row),
                   &filmId, kFilmChoiceBytes, "Curve id")
      .IsOk();
}

std::optional<std::int16_t> FilmProfileSets::LoadFilmChoice(std::uint32_t setCode) const {
  const int row = list_.FindRowByCode(FilmSetText(setCode));
  if (row < 0) return std::nullopt;
  const std::int32_t id = kFilmChoiceRecordBase + list_.RowKey(row);
  std::uint32_t size = 0;
  std::int16_t filmId = 0;
  if (!GetRecordSize(preferences_, kFilmSettingsRecordType, id, &size) ||
      size != kFilmChoiceBytes ||
      !ReadRecord(preferences_, kFilmSettingsRecordType, id, &filmId, size)) {
    return std::nullopt;
  }
  return filmId;
}

std::optional<std::vector<std::uint8_t>> FilmProfileSets::ReadFilmProfileRecord(
    std::int16_t id, std::uint32_t setCode, const ResourceFile* store) const {
  // The fallback depends on a null store, not on a missing film: a film absent from an open store
  // is not sought in the preferences. A non-null `store` pointer to a null store leads straight to
  // the preferences, past the set's own store.
  ResourceFile from = store != nullptr ? *store : StoreOfFilmProfileSet(setCode);
  if (from.IsNull()) from = preferences_;
  std::uint32_t size = 0;
  if (!GetRecordSize(from, kFilmProfileRecordType, id, &size)) return std::nullopt;
  std::vector<std::uint8_t> data(size);
  if (!ReadRecord(from, kFilmProfileRecordType, id, data.data(), size)) return std::nullopt;
  return data;
}

// Leaves an existing store open as a side effect, and device mapping depends on that.
bool FilmProfileSets::RowNeedsRebuild(int row, int resourceCount) {
  if (!list_.OpenRowStore(row, false)) return true;
  const ResourceFile store = list_.RowStore(row);
  // A store that failed to open or to read may still hold the user's films: it is left alone.
  StoreDirectory directory;
  if (!ReadDirectory(store, &directory)) return false;
  if (CountRecords(store, kFilmProfileRecordType) == 0) {
    // Only a store that opened and holds no film is remade.
    list_.DeleteRowStore(row);
    return true;
  }
  // A store with 40 built-in films for 42 resources needs a refill.
  return CountBuiltInFilms(store) < resourceCount;
}

// Replaces the built-in films only; records with ids from 2501 survive, because the deletion stops
// at 2500. A resource that is missing or cannot be converted is skipped and the rest still go in.
void FilmProfileSets::FillRowStore(int row, FilmResourceSource& resources) {
  std::string type;
  if (!list_.RowCodes(row, nullptr, &type) || !list_.OpenRowStore(row, true)) return;
  const ResourceFile store = list_.RowStore(row);
  (void)DeleteRecordsInRange(store, kFilmProfileRecordType, 0, kLastBuiltInFilmId);
  for (const std::int32_t id : resources.ResourceIds(type)) {
    const auto data = resources.Resource(type, id);
    if (!data) continue;
    auto film = ConvertFilmResource(*data);
    if (!film) continue;
    // A module string replaces the name embedded in the resource: film 12 looks for string 60012.
    if (auto translated = resources.String(kFilmNameStringBase + id)) film->name = *translated;
    (void)AddRecord(store, kFilmProfileRecordType, id, film->blob.data(),
                    static_cast<std::uint32_t>(film->blob.size()), film->name.c_str());
  }
}

void FilmProfileSets::RebuildStores(FilmResourceSource& resources) {
  const int others = list_.FindRowByCode(kOtherFilmsSet);
  // User films from the preferences go to the "NgFz" store. The refill below does not touch them,
  // as their ids lie above the built-in range.
  if (list_.OpenRowStore(others, true)) CopyAbsentUserFilms(preferences_, list_.RowStore(others));
  for (int row = 0; row < list_.RowCount(); ++row) {
    std::string type;
    if (list_.RowCodes(row, nullptr, &type) && !resources.ResourceIds(type).empty()) {
      FillRowStore(row, resources);
    }
  }
  // Stores may have been deleted and recreated since active_ was set, so it has to be fetched
  // again.
  SelectFilmProfileStore();
}

void FilmProfileSets::BuildFilmProfileStores(FilmResourceSource& resources) {
  const std::int32_t version = ReadVersionNumber(preferences_);
  bool rebuild = false;
  if (version < kFilmStoresVersion) {
    (void)DeleteRecordsInRange(preferences_, kFilmProfileRecordType, 0, kLastBuiltInFilmId);
    rebuild = true;
  }
  for (int row = 0; row < list_.RowCount(); ++row) {
    std::string type;
    if (!list_.RowCodes(row, nullptr, &type)) continue;
    const int count = static_cast<int>(resources.ResourceIds(type).size());
    // The loop goes on after the first hit because this call also opens the store of each row that
    // has resources. One row in need causes all of them to be refilled.
    if (count > 0 && RowNeedsRebuild(row, count)) rebuild = true;
  }
  if (rebuild) RebuildStores(resources);
  // Comes after the stores are opened, since mapping accepts only sets with an open store.
  list_.EnableDeviceMapping();
  const StringListPtr makes(ReadStringList(preferences_, kFirstFilmNameList, nullptr));
  // The first list stands for all ten, ids 2270 to 2279: they are copied again when it is missing
  // or the preferences have an older version.
  if (version >= kFilmStoresVersion && makes != nullptr) return;
  for (int i = 0; i < kFilmNameListCount; ++i) {
    (void)resources.StoreStringList(preferences_, kFirstFilmNameList + i);
  }
}

}  // namespace vq
