#pragma once
// The film-profile stores: one record store per set of the film-profile list, filled from
// the module's film resources and keeping the user's own films (ids from 2501); the current
// set and its store; the remembered scanner and film choices.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "tone/film_profile_list.h"

namespace vq {

inline constexpr FourCC kFilmProfileRecordType = MakeFourCC("NgFm");
// Written with its first character as the most significant byte, so the file reads "0FgN".
inline constexpr FourCC kFilmSettingsRecordType = 0x4E674630;  // "NgF0"
inline constexpr std::int32_t kScannerTypeRecordId = 128;
inline constexpr std::int32_t kFilmChoiceRecordBase = 1000;
inline constexpr std::int32_t kLastBuiltInFilmId = 2500;
inline constexpr std::int32_t kFirstFilmNameList = 2270;
inline constexpr int kFilmNameListCount = 10;
inline constexpr std::int32_t kFilmStoresVersion = 66105;
inline constexpr std::int32_t kFilmNameStringBase = 60000;

// A film-profile set code: four characters, the first in the most significant byte.
[[nodiscard]] std::uint32_t FilmSetCode(const std::string& text);
[[nodiscard]] std::string FilmSetText(std::uint32_t code);

// The module's film resources: one resource type per set, integer names 1..2000.
class FilmResourceSource {
 public:
  virtual ~FilmResourceSource() = default;
  // The names of the type for which a resource can be found.
  [[nodiscard]] virtual std::vector<std::int32_t> ResourceIds(const std::string& type) = 0;
  [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> Resource(const std::string& type,
                                                                          std::int32_t id) = 0;
  // The string of the given id, when the module has one.
  [[nodiscard]] virtual std::optional<std::string> String(std::int32_t id) = 0;
  // Copies string resource `id` into the store as a string list of the same id.
  virtual bool StoreStringList(ResourceFile store, std::int32_t id) = 0;
};

// A film resource turned into an 'NgFm' record: its name and the blob in machine order.
struct ConvertedFilm {
  std::string name;
  std::vector<std::uint8_t> blob;
};
// nullopt for a resource of 256 bytes or less, a head other than 0 or point counts that
// reach past its end.
[[nodiscard]] std::optional<ConvertedFilm> ConvertFilmResource(
    std::span<const std::uint8_t> resource);

// The 1-based index of the longest entry of `entries` that, followed by a blank, begins
// `name`; 0 when none. `matched` gets the entry, `rest` what follows entry and blank.
[[nodiscard]] int MatchFilmNamePrefix(const std::string& name,
                                      const std::vector<std::string>& entries, std::string* matched,
                                      std::string* rest);
// The same with the entries of string list `listId` of the store.
[[nodiscard]] int MatchFilmNamePrefix(const std::string& name, ResourceFile store,
                                      std::int32_t listId, std::string* matched, std::string* rest);

class FilmProfileSets {
 public:
  FilmProfileSets(FilmProfileList& list, ResourceFile preferences)
      : list_(list), preferences_(preferences) {}

  void BuildFilmProfileStores(FilmResourceSource& resources);
  [[nodiscard]] ResourceFile StoreOfFilmProfileSet(std::uint32_t code) const;
  void SelectFilmProfileStore();
  void SetCurrentFilmProfileSet(std::uint32_t code) { current_ = code; }
  [[nodiscard]] std::uint32_t CurrentFilmProfileSet() const { return current_; }
  [[nodiscard]] ResourceFile ActiveFilmProfileStore() const { return active_; }
  void LoadFilmProfileSetSetting(const DeviceCodes& device);
  bool SaveFilmProfileSetSetting();
  // False for a set without a row of the list.
  bool SaveFilmChoice(std::int16_t filmId, std::uint32_t setCode);
  [[nodiscard]] std::optional<std::int16_t> LoadFilmChoice(std::uint32_t setCode) const;
  // The data of 'NgFm' record `id`: from `store`, else the set's store, else the preferences.
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadFilmProfileRecord(
      std::int16_t id, std::uint32_t setCode, const ResourceFile* store) const;
  [[nodiscard]] FilmProfileList& List() const { return list_; }
  [[nodiscard]] ResourceFile Preferences() const { return preferences_; }

 private:
  [[nodiscard]] bool RowNeedsRebuild(int row, int resourceCount);
  void RebuildStores(FilmResourceSource& resources);
  void FillRowStore(int row, FilmResourceSource& resources);

  FilmProfileList& list_;
  ResourceFile preferences_;
  std::uint32_t current_ = FilmSetCode(kOtherFilmsSet);
  ResourceFile active_{};
};

}  // namespace vq
