/*
 * Builds the table of film-profile sets, derives the sorted scanner menu from it and picks a set
 * for a device. The constructor copies kRows into rows_ and then builds the menu, so a row added
 * later appears in the menu only after another BuildScannerMenuList. Rows are only appended, which
 * keeps an index valid for the life of the object. Device mapping goes from make and model to
 * candidate codes, from a code to its first row, and accepts that row only while its store is
 * open, so stores have to be opened before mapping is of use.
 */
#include "tone/film_profile_list.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace vq {
namespace {

struct RowSpec {
  // Unique in the table, since AddRow refuses a repeated key. Saved film choices are filed under a
  // record id computed from it, so changing a key loses track of the choice saved for that row.
  std::int32_t key;
  FilmRowGroup group;
  const char* code;
  const char* resourceType;
  const char* scannerName;
  std::int32_t nameId;
  const char* menuText;
};

// The order matters because codes repeat: "NgFc" stands at keys 2 and 1005, "Ng55" at 24 and 1004,
// "Ng56" at 25, 1006 and 1007. A lookup by code reaches the first of them. Scanner names must
// differ, as each one names a store file.
constexpr RowSpec kRows[] = {
    {0, FilmRowGroup::Scanners, "NgFa", "", "Epson", 2000, "Epson Scanner"},
    {1, FilmRowGroup::Scanners, "NgFb", "", "Kodak", 2031, "Kodak Scanner"},
    {2, FilmRowGroup::Scanners, "NgFc", "", "Microtek", 2017, "Microtek Scanner"},
    {3, FilmRowGroup::Scanners, "NgFd", "", "Minolta", 2036, "Minolta Scanner"},
    {4, FilmRowGroup::Scanners, "NgFe", "", "Nikon", 2003, "Nikon Scanner"},
    {5, FilmRowGroup::Scanners, "NgFf", "", "Plustek", 2035, "Plustek Scanner"},
    {6, FilmRowGroup::Scanners, "NgFg", "", "Umax", 2006, "Umax Scanner"},
    {7, FilmRowGroup::Scanners, "NgFh", "", "Leaf", 232, "LeafScan"},
    {8, FilmRowGroup::Scanners, "NgFi", "", "HP", 2019, "HP Scanner"},
    {9, FilmRowGroup::Scanners, "Ng20", "", "Microtek i800", 2254, "Microtek i800"},
    {10, FilmRowGroup::Scanners, "NgFj", "", "LinoHellPro", 245, "LinoHellPro Scanner"},
    {11, FilmRowGroup::Scanners, "Ng04", "", "Canon 8400F", 2260, "Canon 8400F"},
    {12, FilmRowGroup::Scanners, "Ng05", "", "Canon 8600F", 2258, "Canon 8600F"},
    {13, FilmRowGroup::Scanners, "Ng06", "", "Canon 8800F", 2266, "Canon 8800F"},
    {14, FilmRowGroup::Scanners, "Ng07", "", "Canon 4400F", 2280, "Canon 4400F"},
    {15, FilmRowGroup::Scanners, "Ng10", "", "HP 4890", 2255, "HP 4890"},
    {16, FilmRowGroup::Scanners, "Ng30", "", "Epson F3200", 2256, "Epson F3200"},
    {17, FilmRowGroup::Scanners, "Ng31", "", "Epson V700", 2264, "Epson V700"},
    {18, FilmRowGroup::Scanners, "Ng32", "", "Epson V500", 2268, "Epson V500/V600"},
    {19, FilmRowGroup::Scanners, "Ng41", "", "Chromagraph", 2263, "Chromagraph"},
    {20, FilmRowGroup::Scanners, "Ng40", "", "NexScan", 2257, "NexScan"},
    {21, FilmRowGroup::Scanners, "Ng45", "", "Tango", 2259, "Tango / PrimeScan"},
    {22, FilmRowGroup::Scanners, "Ng51", "", "Nikon LS 5000", 2267, "Nikon LS5000/LS50"},
    {23, FilmRowGroup::Scanners, "Ng50", "", "Nikon LS 9000", 2261, "Nikon LS9000"},
    {24, FilmRowGroup::Scanners, "Ng55", "", "Quato is5000", 2262, "Quato is5000"},
    {25, FilmRowGroup::Scanners, "Ng56", "", "Plustek 7600i", 2269, "Plustek 7600i/7400"},
    {1000, FilmRowGroup::Scanners, "NgFv", "NgFc", "Agfa", 2009, "Agfa Scanner"},
    {1001, FilmRowGroup::Scanners, "NgFw", "NgFg", "LinoHell", 2007, "Linotype Scanner"},
    {1002, FilmRowGroup::Scanners, "NgFx", "NgFb", "Pie", 2028, "Pie Scanner"},
    {1003, FilmRowGroup::Scanners, "NgFy", "NgFc", "Polaroid", 2026, "Polaroid Scanner"},
    {1004, FilmRowGroup::Scanners, "Ng55", "Ng55", "Plustek FilmScanner", 2265,
     "Plustek Filmscanner"},
    {1005, FilmRowGroup::Scanners, "NgFc", "NgFc", "Microtek M1F1", 2038, "Microtek M1/F1 Scanner"},
    {1006, FilmRowGroup::Scanners, "Ng56", "Ng56", "Quato is5000 LED", 2281, "Quato is5000 LED"},
    {1007, FilmRowGroup::Scanners, "Ng56", "Ng56", "Uniscan FS7200 ICE", 2282,
     "Uniscan FS7200 ICE"},
    {9000, FilmRowGroup::Others, "NgFz", "", "Others", 2253, "Other source"},
};

// Device families by make code, each with model-specific candidates before the family's own.
struct ModelRule {
  std::initializer_list<std::int32_t> models;  // empty: any model
  // Set codes in order of preference, the most specific first.
  std::initializer_list<const char*> candidates;
};
struct MakeRule {
  std::initializer_list<std::int32_t> makes;
  std::initializer_list<ModelRule> models;
};

// The first rule holding the make decides, and within it the first matching model rule, so a rule
// with an empty model list has to come last. Makes 59 and 70 have no such rule, and their unlisted
// models get no candidates.
const MakeRule kMakeRules[] = {
    {{2}, {{{}, {"NgFv"}}}},
    {{8, 9, 10, 11, 40, 67, 82},
     {{{501, 600}, {"Ng32", "NgFa"}},
      {{700}, {"Ng31", "NgFa"}},
      {{3210}, {"Ng30", "NgFa"}},
      {{}, {"NgFa"}}}},
    {{14}, {{{}, {"NgFi"}}}},
    {{18, 19}, {{{}, {"NgFw"}}}},
    {{21, 22, 85}, {{{}, {"NgFc"}}}},
    {{25, 26}, {{{50, 5000}, {"Ng51", "NgFe"}}, {{9000}, {"Ng50", "NgFe"}}, {{}, {"NgFe"}}}},
    {{29, 42, 45}, {{{}, {"NgFx"}}}},
    {{31}, {{{}, {"NgFy"}}}},
    {{35, 36, 37, 38, 43, 46, 65}, {{{}, {"NgFg"}}}},
    {{59}, {{{3009}, {"Ng20"}}, {{3010}, {"NgFc"}}}},
    {{61, 87},
     {{{7200, 7201, 7202, 7300, 7501, 7502}, {"Ng55", "NgFf"}},
      {{7400, 7503, 7600}, {"Ng56", "Ng55", "NgFf"}},
      {{}, {"NgFf"}}}},
    {{64, 71, 72, 78}, {{{}, {"NgFd"}}}},
    {{70},
     {{{4004}, {"Ng04"}}, {{4005}, {"Ng05"}}, {{4006, 4008, 4009}, {"Ng06"}}, {{4007}, {"Ng07"}}}},
    {{73}, {{{5005}, {"Ng10", "NgFi"}}, {{}, {"NgFi"}}}},
    {{77}, {{{}, {"NgFh"}}}},
    {{79},
     {{{1003}, {"Ng41", "NgFj"}},
      {{1004}, {"Ng40", "NgFj"}},
      {{1005, 1006}, {"Ng45", "NgFj"}},
      {{}, {"NgFj"}}}},
};

bool Contains(std::initializer_list<std::int32_t> values, std::int32_t v) {
  return std::find(values.begin(), values.end(), v) != values.end();
}

// Make 25 with model 5000 yields "Ng51", "NgFe"; make 25 with model 1 falls through to the empty
// model list and yields "NgFe" alone.
std::vector<const char*> Candidates(const DeviceCodes& device) {
  for (const MakeRule& rule : kMakeRules) {
    if (!Contains(rule.makes, device.make)) continue;
    for (const ModelRule& model : rule.models) {
      if (model.models.size() == 0 || Contains(model.models, device.model)) {
        return {model.candidates.begin(), model.candidates.end()};
      }
    }
    // A known make with an unlisted model ends the search here; later make rules are not tried.
    return {};
  }
  return {};
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be, hence the casts.
    return std::tolower(static_cast<unsigned char>(x)) <
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Keeps the derived sort keys small: group 255 gives at most 2 * 255 + 1 = 511, which fits 16
// bits. Rows of groups outside 1 to 255 stay in the table but get no menu entry.
constexpr int kMaxMenuGroup = 255;

}  // namespace

FilmProfileList::FilmProfileList(FolderSource storeFolder) : storeFolder_(std::move(storeFolder)) {
  FillRows();
  (void)BuildScannerMenuList();
}

FilmProfileList::~FilmProfileList() { (void)CloseAllRowStores(); }

// Calling this again adds nothing, because the keys are already taken.
void FilmProfileList::FillRows() {
  for (const RowSpec& spec : kRows) {
    (void)AddRow({static_cast<std::int32_t>(spec.group),
                  spec.key,
                  spec.code,
                  spec.resourceType,
                  spec.scannerName,
                  {},
                  spec.nameId,
                  spec.menuText});
  }
}

// Refuses a row whose key exists and leaves the table unchanged; repeated codes are accepted.
bool FilmProfileList::AddRow(FilmProfileRow row) {
  const bool taken = std::any_of(rows_.begin(), rows_.end(),
                                 [&](const FilmProfileRow& r) { return r.key == row.key; });
  if (taken) return false;
  rows_.push_back(std::move(row));
  return true;
}

// Items of group g get sort key 2g and the separator after them 2g + 1. With groups 1 and 9 the
// keys are 2 for the scanners, 3 for the separator and 18 for the last item, so sorting cannot
// move an item across a separator.
bool FilmProfileList::BuildScannerMenuList() {
  menu_.clear();
  std::vector<std::int32_t> groups;
  for (const FilmProfileRow& row : rows_) {
    if (row.group >= 1 && row.group <= kMaxMenuGroup &&
        std::find(groups.begin(), groups.end(), row.group) == groups.end()) {
      groups.push_back(row.group);
    }
  }
  std::sort(groups.begin(), groups.end());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (const FilmProfileRow& row : rows_) {
      if (row.group != groups[g]) continue;
      menu_.push_back({static_cast<std::int16_t>(2 * row.group), row.code,
                       static_cast<std::int16_t>(row.nameId), row.menuText});
    }
    // The last group gets no separator, so the menu does not end in one.
    if (g + 1 < groups.size()) {
      menu_.push_back({static_cast<std::int16_t>(2 * groups[g] + 1), kMenuSeparatorSet, 0, ""});
    }
  }
  // Orders each group by text, ignoring case; equal texts keep table order. A menu position is
  // therefore not a row index.
  std::stable_sort(menu_.begin(), menu_.end(),
                   [](const ScannerMenuEntry& a, const ScannerMenuEntry& b) {
                     if (a.sortKey != b.sortKey) return a.sortKey < b.sortKey;
                     return LessIgnoringCase(a.text, b.text);
                   });
  return true;
}

// Closes the store before removing its file, so the row does not keep a handle to a deleted file.
// The row itself stays and can be opened again with `create`.
void FilmProfileList::DeleteRowStore(int index) {
  if (!ValidIndex(index)) return;
  (void)CloseRowStore(index);
  std::string path;
  if (RowStoreFileName(index, path)) std::remove(path.c_str());
}

bool FilmProfileList::OpenRowStore(int index, bool create) {
  if (!ValidIndex(index)) return false;
  FilmProfileRow& row = rows_[static_cast<std::size_t>(index)];
  // A store that is already open counts as success, whatever `create` says.
  if (!row.store.IsNull()) return true;
  std::string path;
  if (!RowStoreFileName(index, path)) return false;
  const FileHandle file = create ? OpenOrCreateFile(path.c_str()) : OpenExistingFile(path.c_str());
  if (file.IsNull()) return false;
  row.store = {file, StoreKind::Own};
  return true;
}

bool FilmProfileList::CloseRowStore(int index) {
  if (!ValidIndex(index)) return false;
  FilmProfileRow& row = rows_[static_cast<std::size_t>(index)];
  CloseFileHandle(row.store.file);
  // OpenRowStore takes a non-null store for an open one, so without this reset the row could not
  // be reopened.
  row.store = {};
  return true;
}

bool FilmProfileList::CloseAllRowStores() {
  bool all = true;
  // The call stands before `&& all` so that short-circuiting cannot skip the remaining rows after
  // one failure.
  for (int i = 0; i < RowCount(); ++i) all = CloseRowStore(i) && all;
  return all;
}

// Joins folder and scanner name without adding a separator or an extension. The row with key 17
// gives the folder followed by "Epson V700". `path` may already be changed when the result is
// false.
bool FilmProfileList::RowStoreFileName(int index, std::string& path) const {
  if (!ValidIndex(index) || !storeFolder_ || !storeFolder_(path)) return false;
  path += rows_[static_cast<std::size_t>(index)].scannerName;
  return true;
}

// Either output may be null when it is not wanted. Key 1000 gives code "NgFv" with resource type
// "NgFc", while key 0 gives "NgFa" for both.
bool FilmProfileList::RowCodes(int index, std::string* code, std::string* resourceType) const {
  if (!ValidIndex(index)) return false;
  const FilmProfileRow& row = rows_[static_cast<std::size_t>(index)];
  if (code != nullptr) *code = row.code;
  if (resourceType != nullptr)
    *resourceType = row.resourceType.empty() ? row.code : row.resourceType;
  return true;
}

// Accepts the -1 of FindRowByCode and answers with a null store, so the two calls can be chained
// without a check.
ResourceFile FilmProfileList::RowStore(int index) const {
  return ValidIndex(index) ? rows_[static_cast<std::size_t>(index)].store : ResourceFile{};
}

// The 0 for a bad index is also the key of a real row, so callers must check the index first.
std::int32_t FilmProfileList::RowKey(int index) const {
  return ValidIndex(index) ? rows_[static_cast<std::size_t>(index)].key : 0;
}

bool FilmProfileList::RowNameId(int index, std::int32_t* nameId) const {
  if (!ValidIndex(index)) return false;
  *nameId = rows_[static_cast<std::size_t>(index)].nameId;
  return true;
}

int FilmProfileList::FindRowByCode(const std::string& code) const {
  for (int i = 0; i < RowCount(); ++i) {
    if (rows_[static_cast<std::size_t>(i)].code == code) return i;
  }
  return -1;
}

std::string FilmProfileList::MapDeviceToFilmProfileSet(const DeviceCodes& device) const {
  // The override wins even while mapping is off; without one, the result is then the empty string.
  if (!deviceMapping_ || !setOverride_.empty()) return setOverride_;
  if (device.make == 0 || device.model == 0) return kOtherFilmsSet;
  for (const char* candidate : Candidates(device)) {
    const int row = FindRowByCode(candidate);
    // Make 10 with model 700 tries "Ng31", then "NgFa", and takes the first whose store is open.
    // For a repeated code only the first row's store counts.
    if (row >= 0 && !RowStore(row).IsNull()) return candidate;
  }
  return kOtherFilmsSet;
}

// Searches in menu order, not table order: "NgFc" finds the "Microtek M1/F1 Scanner" item, which
// sorts before "Microtek Scanner".
int ScannerMenuIndexOfSet(const std::vector<ScannerMenuEntry>& menu, const std::string& code) {
  for (std::size_t i = 0; i < menu.size(); ++i) {
    if (menu[i].code == code) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string SetOfScannerMenuItem(const std::vector<ScannerMenuEntry>& menu,
                                 const std::string& itemText) {
  // Separators have an empty text, so without this test an empty item text would match one and
  // return "----".
  if (itemText.empty()) return kOtherFilmsSet;
  for (const ScannerMenuEntry& entry : menu) {
    if (entry.text == itemText) return entry.code;
  }
  return kOtherFilmsSet;
}

}  // namespace vq
