/*
 * Sorts film names into make, type and remaining text by comparing their beginnings with the name
 * lists, and copies film records from one store to another. ListFilms and ReadFilmNameLists supply
 * the data, and the functions that fill the make, type and film lists work only on those results
 * without touching a store. SplitFilmChoice goes the other way, from a film name to its make and
 * type. Makes and types are tied by index alone, so the two vectors must stay in step.
 */
#include "tone/film_choices.h"

#include <algorithm>

#include "core/string_list.h"
#include "tone/film_profile.h"
#include "tone/film_profile_sets.h"

namespace vq {
namespace {

// The comparison is exact, including upper and lower case.
bool Begins(const std::string& name, const std::string& prefix) {
  return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// "<make> <type> ", how the names of a type's films begin.
std::string FilmNamePrefix(const std::string& make, const std::string& type) {
  // The closing blank makes the match end at a whole word: type "Pan" does not take a film whose
  // type is "Panther".
  std::string prefix = make;
  prefix += ' ';
  prefix += type;
  prefix += ' ';
  return prefix;
}

bool BeginsWithAnyMake(const std::string& name, const FilmNameLists& lists) {
  return std::any_of(lists.makes.begin(), lists.makes.end(), [&](const std::string& make) {
    // A blank make would leave a prefix of one space, so it is passed over.
    return !make.empty() && Begins(name, make + ' ');
  });
}

// The pointer leads into the given lists and is good only while they live unchanged. Null means
// that the make is not listed or has no entry at its index; for a make listed twice the first
// entry counts.
const std::vector<std::string>* TypesOf(const FilmNameLists& lists, const std::string& make) {
  const auto it = std::find(lists.makes.begin(), lists.makes.end(), make);
  if (it == lists.makes.end()) return nullptr;
  const auto index = static_cast<std::size_t>(it - lists.makes.begin());
  return index < lists.types.size() ? &lists.types[index] : nullptr;
}

bool BeginsWithAnyType(const std::string& name, const std::string& make,
                       const std::vector<std::string>* types) {
  // Without a type list no type can match, so the films of that make all count as "<Other>".
  if (types == nullptr) return false;
  return std::any_of(types->begin(), types->end(), [&](const std::string& type) {
    return !type.empty() && Begins(name, make + ' ' + type + ' ');
  });
}

// Whether the film belongs to the choice, and the text it is shown with.
bool MatchesChoice(const std::string& name, const FilmNameLists& lists, const std::string& make,
                   const std::string& type, std::string* shown) {
  // An empty make and "<Other>" mean the same here, and the type is then ignored. The text is set
  // even when the answer is false, so callers may use it only after true.
  if (make.empty() || make == kOtherFilmItem) {
    *shown = name;
    return !BeginsWithAnyMake(name, lists);
  }
  const std::vector<std::string>* types = TypesOf(lists, make);
  if (type.empty() || type == kOtherFilmItem) {
    if (!Begins(name, make + ' ') || BeginsWithAnyType(name, make, types)) return false;
    *shown = name.substr(make.size() + 1);
    return true;
  }
  const std::string prefix = FilmNamePrefix(make, type);
  if (!Begins(name, prefix)) return false;
  // "T-Max" must not take the films of "T-Max P3200" when both are listed.
  if (types != nullptr) {
    for (const std::string& longer : *types) {
      // The size test keeps a type from being ruled out by itself or by a second entry with the
      // same text.
      if (longer.size() > type.size() && Begins(longer, type) &&
          Begins(name, FilmNamePrefix(make, longer))) {
        return false;
      }
    }
  }
  *shown = name.substr(prefix.size());
  return true;
}

std::vector<std::string> ListTexts(ResourceFile store, std::int32_t id) {
  std::vector<std::string> texts;
  // The texts are copied into strings before the list goes out of scope; a null list gives an
  // empty vector.
  const StringListPtr list(ReadStringList(store, id, nullptr));
  for (const StringList* node = list.get(); node != nullptr; node = node->next) {
    texts.emplace_back(node->text);
  }
  return texts;
}

}  // namespace

std::vector<FilmEntry> ListFilms(ResourceFile store) {
  std::vector<RecordSummary> records;
  std::vector<FilmEntry> films;
  if (!ListRecords(store, kFilmProfileRecordType, &records)) return films;
  for (const RecordSummary& r : records) films.push_back({r.id, r.name});
  return films;
}

FilmNameLists ReadFilmNameLists(ResourceFile preferences) {
  FilmNameLists lists;
  lists.makes = ListTexts(preferences, kFirstFilmNameList);
  for (std::size_t m = 0; m < lists.makes.size(); ++m) {
    // The first list holds the makes and the following ones their types, so make 0 uses list 2271
    // and make 8 list 2279. Later makes get an empty vector, which keeps both vectors the same
    // length. Blank makes keep their place too, since dropping one here would shift the types of
    // those after it.
    const auto id = static_cast<std::int32_t>(kFirstFilmNameList + 1 + m);
    lists.types.push_back(id < kFirstFilmNameList + kFilmNameListCount
                              ? ListTexts(preferences, id)
                              : std::vector<std::string>{});
  }
  return lists;
}

std::vector<std::string> MakesWithFilms(const std::vector<FilmEntry>& films,
                                        const FilmNameLists& lists) {
  std::vector<std::string> makes;
  for (const std::string& make : lists.makes) {
    if (make.empty()) continue;
    if (std::any_of(films.begin(), films.end(),
                    [&](const FilmEntry& f) { return Begins(f.name, make + ' '); })) {
      makes.push_back(make);
    }
  }
  return makes;
}

std::vector<std::string> TypesOfMake(const std::vector<FilmEntry>& films,
                                     const FilmNameLists& lists, const std::string& make) {
  std::vector<std::string> found;
  const std::vector<std::string>* types =
      make.empty() || make == kOtherFilmItem ? nullptr : TypesOf(lists, make);
  bool unlisted = false;
  if (types != nullptr) {
    for (const std::string& type : *types) {
      if (type.empty()) continue;
      if (std::any_of(films.begin(), films.end(), [&](const FilmEntry& f) {
            return Begins(f.name, FilmNamePrefix(make, type));
          })) {
        found.push_back(type);
      }
    }
    // One film of the make that fits no listed type is enough to add "<Other>".
    unlisted = std::any_of(films.begin(), films.end(), [&](const FilmEntry& f) {
      return Begins(f.name, make + ' ') && !BeginsWithAnyType(f.name, make, types);
    });
  }
  // The result is never empty: an unknown or empty make gives "<Other>" alone.
  if (unlisted || found.empty()) found.emplace_back(kOtherFilmItem);
  return found;
}

std::vector<FilmListItem> FilmsOfChoice(const std::vector<FilmEntry>& films,
                                        const FilmNameLists& lists, const std::string& make,
                                        const std::string& type) {
  std::vector<FilmListItem> builtIn;
  std::vector<FilmListItem> own;
  for (const FilmEntry& film : films) {
    std::string shown;
    if (!MatchesChoice(film.name, lists, make, type, &shown)) continue;
    (film.id > kLastBuiltInFilmId ? own : builtIn).push_back({film.id, shown, false});
  }
  // Texts are compared character by character, not as numbers, so "1000" comes before "200". The
  // stable sort leaves equal texts in store order.
  const auto byText = [](const FilmListItem& a, const FilmListItem& b) { return a.text < b.text; };
  std::stable_sort(builtIn.begin(), builtIn.end(), byText);
  std::stable_sort(own.begin(), own.end(), byText);
  if (!own.empty()) {
    // The separator has id 0 and no text, so callers must test the flag before using an item as a
    // film. It is added even when there are no built-in films above it.
    builtIn.push_back({0, "", true});
    builtIn.insert(builtIn.end(), own.begin(), own.end());
  }
  return builtIn;
}

void SplitFilmChoice(const std::string& name, const FilmNameLists& lists, std::string* make,
                     std::string* type) {
  std::string rest;
  // The first match leaves the name without its make in rest, and the second looks for the type
  // there. A result of 0 is taken as no match.
  const int m = MatchFilmNamePrefix(name, lists.makes, make, &rest);
  if (m == 0) {
    make->clear();
    *type = kOtherFilmItem;
    return;
  }
  const std::vector<std::string>* types = TypesOf(lists, *make);
  if (types == nullptr || MatchFilmNamePrefix(rest, *types, type, nullptr) == 0) {
    *type = kOtherFilmItem;
  }
}

int ImportFilmRecords(ResourceFile source, FourCC type, ResourceFile store) {
  std::vector<RecordSummary> records;
  // A source that cannot be listed also gives 0, the same as one from which nothing was copied.
  if (!ListRecords(source, type, &records)) return 0;
  int copied = 0;
  for (const RecordSummary& r : records) {
    // The read without a buffer serves only to test whether the id exists. Ids up to
    // kLastBuiltInFilmId skip this test and go on to AddRecord.
    if (r.id > kLastBuiltInFilmId &&
        ReadRecord(store, kFilmProfileRecordType, r.id, nullptr, ~0u)) {
      continue;  // the user's own film of that id stays
    }
    std::vector<std::uint8_t> data(r.dataSize);
    // A record that fails to read, parse or be added is left out of the count, and the loop goes
    // on with the next.
    if (!ReadRecord(source, type, r.id, data.data(), r.dataSize)) continue;
    // A damaged record is not carried into the store the chain reads.
    if (!ParseFilmProfile(data)) continue;
    if (AddRecord(store, kFilmProfileRecordType, r.id, data.data(), r.dataSize, r.name).IsOk()) {
      ++copied;
    }
  }
  return copied;
}

}  // namespace vq
