#pragma once
// What the film palette's make, type and film lists hold: the films of the active store
// split by the film-name lists into make, type and speed; and the import of films from a
// chosen preferences file.
#include <cstdint>
#include <string>
#include <vector>

#include "core/resource_file.h"

namespace vq {

inline constexpr char kOtherFilmItem[] = "<Other>";

struct FilmEntry {
  std::int32_t id = 0;
  std::string name;
};

// The film-name lists: the makes, and per make (same index) its types; a make without a
// type list has an empty one.
struct FilmNameLists {
  std::vector<std::string> makes;
  std::vector<std::vector<std::string>> types;
};

// One item of the film list: the record id and the name without the chosen prefix. The
// user's films follow the built-in ones after a separator.
struct FilmListItem {
  std::int32_t id = 0;
  std::string text;
  bool separator = false;
};

// The films of the store, in store order.
[[nodiscard]] std::vector<FilmEntry> ListFilms(ResourceFile store);
// The lists 2270..2279 of the preferences store.
[[nodiscard]] FilmNameLists ReadFilmNameLists(ResourceFile preferences);

// The makes of which some film is named (make and blank begin its name), in list order.
[[nodiscard]] std::vector<std::string> MakesWithFilms(const std::vector<FilmEntry>& films,
                                                      const FilmNameLists& lists);
// The listed types of the make that name films, in list order, then "<Other>" when a film
// of the make matches no listed type or when no type was found.
[[nodiscard]] std::vector<std::string> TypesOfMake(const std::vector<FilmEntry>& films,
                                                   const FilmNameLists& lists,
                                                   const std::string& make);
// The films of a make and type ("<Other>" for those of no listed type; an empty make for
// the films of no listed make): built-in films sorted, then the user's sorted.
[[nodiscard]] std::vector<FilmListItem> FilmsOfChoice(const std::vector<FilmEntry>& films,
                                                      const FilmNameLists& lists,
                                                      const std::string& make,
                                                      const std::string& type);
// The make and type a film name falls under, as the lists show them ("<Other>" for a film
// of a make whose type is not listed; an empty make for a film of no listed make).
void SplitFilmChoice(const std::string& name, const FilmNameLists& lists, std::string* make,
                     std::string* type);

// Copies the records of `type` from a chosen file into a store as films with the same ids
// and names. Records that are no well-formed film are skipped, and so are the user's films
// (ids from 2501) the store holds already. Returns the number copied.
int ImportFilmRecords(ResourceFile source, FourCC type, ResourceFile store);

}  // namespace vq
