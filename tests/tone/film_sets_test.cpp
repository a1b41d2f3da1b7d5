/*
 * Drives the film profile list, the per-set stores, the settings records and the film curves
 * against real record files in a scratch folder, with resources faked in memory. Films start as
 * big-endian resource bytes, are converted to blobs and filed as records. The stores are built
 * from the resources first; then a current set is chosen, and the curves read its films and bend
 * tone tables in place. Preferences, list and sets share one fixture, so a test that rebuilds
 * closes the row stores in between. The last cases cover name splitting and damaged resources.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>

#include "core/scratch_folder.h"
#include "tone/film_curves.h"
#include "tone/film_profile_list.h"
#include "tone/film_profile_sets.h"
#include "ui/small_records.h"

namespace vq {
namespace {

// Writes the high byte first: 8256 is 0x2040 and goes out as 32, 64.
void PutBig16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
}

// A film resource: name field, big-endian head, curve count and curves of equal channels.
std::vector<std::uint8_t> FilmResource(const char* name,
                                       std::vector<std::vector<std::pair<int, int>>> curves) {
  // The zero fill pads the name to a fixed 256 bytes and also terminates it, so a name must stay
  // shorter than the field.
  std::vector<std::uint8_t> out(256, 0);
  std::memcpy(out.data(), name, std::strlen(name));
  // Two zero words fill bytes 256 to 259 and the curve count follows at 260.
  PutBig16(out, 0);
  PutBig16(out, 0);
  PutBig16(out, static_cast<int>(curves.size()));
  for (const auto& curve : curves) {
    PutBig16(out, static_cast<int>(curve.size()));
    // Each point is repeated for three channels at four bytes a time, so a three-point curve takes
    // 2 + 3 * 12 = 38 bytes.
    for (auto [x, y] : curve)
      for (int c = 0; c < 3; ++c) {
        PutBig16(out, x);
        PutBig16(out, y);
      }
  }
  return out;
}

// Serves films and strings from plain maps that a test may change between builds, to see whether a
// store was refilled.
class FakeResources final : public FilmResourceSource {
 public:
  std::map<std::string, std::map<std::int32_t, std::vector<std::uint8_t>>> types;
  std::map<std::int32_t, std::string> strings;
  std::vector<std::int32_t> storedLists;

  std::vector<std::int32_t> ResourceIds(const std::string& type) override {
    std::vector<std::int32_t> ids;
    // Indexing the map adds an empty entry for an unknown type, so a set without films yields an
    // empty id list. Ids come out ascending because the map is ordered.
    for (const auto& [id, data] : types[type]) ids.push_back(id);
    return ids;
  }
  std::optional<std::vector<std::uint8_t>> Resource(const std::string& type,
                                                    std::int32_t id) override {
    auto it = types[type].find(id);
    if (it == types[type].end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> String(std::int32_t id) override {
    auto it = strings.find(id);
    if (it == strings.end()) return std::nullopt;
    return it->second;
  }
  // Nothing is written to the file. The id is only noted, so a test can count the lists that were
  // asked for.
  bool StoreStringList(ResourceFile, std::int32_t id) override {
    storedLists.push_back(id);
    return true;
  }
};

const std::vector<std::pair<int, int>> kLinearCurve = {{0, 0}, {16448, 8256}, {32767, 32767}};
const std::vector<std::pair<int, int>> kStraight = {{0, 0}, {16384, 16384}, {32767, 32767}};

// Films exist for three types only, so a set such as NgFb has none. The standard film has three
// curves and the linear film one, which lets a test tell by the curve count which was loaded.
FakeResources ShippedFilms() {
  FakeResources r;
  for (const char* type : {"NgFa", "NgFc", "NgFz"}) {
    r.types[type][1] = FilmResource("<Standard>", {kStraight, kStraight, kStraight});
    r.types[type][2] = FilmResource("<Linear>", {kLinearCurve});
  }
  return r;
}

// Member order matters: the folder is created first because the others put files in it, and it is
// destroyed last, after the file owners. The list's callback captures this, so a fixture must not
// be copied or moved.
struct Fixture {
  test::ScratchFolder folder;
  UniqueResourceFile preferences{OpenOrCreateFile(folder.File("Prefs").c_str()), StoreKind::Own};
  FilmProfileList list{[this](std::string& f) {
    f = folder.Folder() + "Vexafil/";
    // The folder is created on request, and repeating the call is harmless when it already exists.
    std::filesystem::create_directories(f);
    return true;
  }};
  FilmProfileSets sets{list, preferences.Get()};

  ResourceFile Prefs() const { return preferences.Get(); }
  ResourceFile Store(const char* code) const { return list.RowStore(list.FindRowByCode(code)); }
};

// Sorted, so comparisons don't depend on record order. A store that cannot be listed gives an
// empty result.
std::vector<std::int32_t> FilmIds(ResourceFile store) {
  std::vector<RecordSummary> records;
  std::vector<std::int32_t> ids;
  if (ListRecords(store, kFilmProfileRecordType, &records))
    for (const auto& r : records) ids.push_back(r.id);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// Runs the name through a full resource and its conversion, so the record holds a converted blob
// like a built-in film's. A failure ends the test case at once.
void AddUserFilm(ResourceFile store, std::int32_t id, const char* name) {
  const auto film = ConvertFilmResource(FilmResource(name, {kStraight}));
  REQUIRE(film);
  REQUIRE(AddRecord(store, kFilmProfileRecordType, id, film->blob.data(),
                    static_cast<std::uint32_t>(film->blob.size()), film->name.c_str()));
}

TEST_CASE("the list's rows, device mapping and scanner menu") {
  Fixture f;
  CHECK(f.list.RowCount() == 35);
  CHECK_FALSE(f.list.AddRow({1, 9000, "NgQQ", "", "Again", {}, 1, "Again"}));
  CHECK(f.list.MapDeviceToFilmProfileSet({8, 600}).empty());  // mapping still off

  f.list.EnableDeviceMapping();
  // The answer for one device depends on which stores are open: with NgFa open it is NgFa, and
  // once Ng32 is open too, Ng32 takes over.
  REQUIRE(f.list.OpenRowStore(f.list.FindRowByCode("NgFa"), true));
  CHECK(f.list.MapDeviceToFilmProfileSet({8, 600}) == "NgFa");
  REQUIRE(f.list.OpenRowStore(f.list.FindRowByCode("Ng32"), true));
  CHECK(f.list.MapDeviceToFilmProfileSet({8, 600}) == "Ng32");
  // Devices without a usable set end at NgFz, the set behind "Other source".
  CHECK(f.list.MapDeviceToFilmProfileSet({70, 4010}) == "NgFz");
  CHECK(f.list.MapDeviceToFilmProfileSet({0, 600}) == "NgFz");
  REQUIRE(f.list.OpenRowStore(f.list.FindRowByCode("NgFf"), true));
  CHECK(f.list.MapDeviceToFilmProfileSet({61, 7400}) == "NgFf");

  const auto& menu = f.list.ScannerMenu();
  // Entries 0 to 33 are scanners, 34 is the separator and 35 the catch-all, which stays outside
  // the sorting.
  REQUIRE(menu.size() == 36);
  CHECK(menu[0].text == "Agfa Scanner");
  CHECK(menu[34].code == "----");
  CHECK(menu[35].text == "Other source");
  auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  // Strictly less also rules out two entries that differ only in case.
  for (std::size_t i = 1; i < 34; ++i) CHECK(lower(menu[i - 1].text) < lower(menu[i].text));
  CHECK(SetOfScannerMenuItem(menu, "Microtek M1/F1 Scanner") == "NgFc");
  // The menu position counts from 1, hence the minus 1 when indexing the vector.
  const int position = ScannerMenuIndexOfSet(menu, "NgFc");
  CHECK(menu[static_cast<std::size_t>(position - 1)].text == "Microtek M1/F1 Scanner");
  CHECK(SetOfScannerMenuItem(menu, "") == "NgFz");
  // Row numbers outside the list give key 0 and a null store.
  CHECK(f.list.RowKey(99) == 0);
  CHECK(f.list.RowStore(-1).IsNull());
}

TEST_CASE("a first start fills one store per set from the resources") {
  Fixture f;
  FakeResources resources = ShippedFilms();
  // The string at base + 2 names film 2, so its record must be called "Linear film" and not
  // "<Linear>" as in the resource.
  resources.strings[kFilmNameStringBase + 2] = "Linear film";
  f.sets.BuildFilmProfileStores(resources);
  // Microtek, Agfa, Polaroid and Microtek M1/F1 take their films from NgFc.
  for (const char* name : {"Epson", "Microtek", "Agfa", "Polaroid", "Microtek M1F1", "Others"}) {
    CHECK(std::filesystem::exists(f.folder.Folder() + "Vexafil/" + name));
  }
  // No films are supplied for this set, so no file may appear for it.
  CHECK_FALSE(std::filesystem::exists(f.folder.Folder() + "Vexafil/Kodak"));
  const int agfa = f.list.FindRowByCode("NgFv");
  CHECK(FilmIds(f.list.RowStore(agfa)) == std::vector<std::int32_t>{1, 2});
  char name[64];
  REQUIRE(GetRecordName(f.list.RowStore(agfa), kFilmProfileRecordType, 2, name));
  CHECK(std::string(name) == "Linear film");
  // No version yet: the name lists are written.
  CHECK(resources.storedLists.size() == kFilmNameListCount);

  // The stores hold the films: the current set reads them and the curves follow.
  f.sets.SetCurrentFilmProfileSet(FilmSetCode("NgFa"));
  // This call takes no set, so the current set has to be chosen before it.
  f.sets.SelectFilmProfileStore();
  FilmCurves curves(f.sets);
  std::optional<FilmProfile> slot;
  curves.LoadFilmProfile(slot, 0);
  REQUIRE(slot);
  // Three curves mean the standard film; the linear one would give a single curve.
  CHECK(slot->curves.size() == 3);
  curves.LoadFilmProfile(slot, 77);  // missing: record 1
  REQUIRE(slot);
  CHECK(slot->curves.size() == 3);
}

TEST_CASE("rebuilds keep the user's films") {
  Fixture f;
  FakeResources resources = ShippedFilms();
  // The version must be in the preferences before the build, since it decides how the films found
  // there are treated.
  REQUIRE(WriteVersionNumber(f.Prefs(), 66000));
  // An old version keeps built-in and user films in the preferences.
  AddUserFilm(f.Prefs(), 1, "old built-in");
  AddUserFilm(f.Prefs(), 2501, "Mine");
  AddUserFilm(f.Prefs(), 2502, "Mine too");
  f.sets.BuildFilmProfileStores(resources);
  // Film 1 is gone from the preferences, while the user's two films stay there and are also copied
  // to NgFz beside the built-in ones.
  CHECK(FilmIds(f.Prefs()) == std::vector<std::int32_t>{2501, 2502});
  CHECK(FilmIds(f.Store("NgFz")) == std::vector<std::int32_t>{1, 2, 2501, 2502});

  // The user edits film 2501 in Others and the Epson store loses a built-in film.
  AddUserFilm(f.Store("NgFz"), 2501, "Mine, edited");
  REQUIRE(DeleteRecord(f.Store("NgFa"), kFilmProfileRecordType, 2));
  AddUserFilm(f.Store("NgFa"), 2600, "Epson own");
  REQUIRE(WriteVersionNumber(f.Prefs(), kFilmStoresVersion));
  // Closing the stores makes the next build open them from their files again.
  REQUIRE(f.list.CloseAllRowStores());

  f.sets.BuildFilmProfileStores(resources);
  // Before the build the store held 1 and 2600, two films against two resources, so it was
  // refilled. Film 2 returns and 2600 survives.
  CHECK(FilmIds(f.Store("NgFa")) == std::vector<std::int32_t>{1, 2, 2600});
  char name[64];
  REQUIRE(GetRecordName(f.Store("NgFz"), kFilmProfileRecordType, 2501, name));
  CHECK(std::string(name) == "Mine, edited");  // not overwritten by the old copy
}

TEST_CASE("a store with more films than resources is not rebuilt; one cut short is refilled") {
  Fixture f;
  FakeResources resources = ShippedFilms();
  REQUIRE(WriteVersionNumber(f.Prefs(), kFilmStoresVersion));
  f.sets.BuildFilmProfileStores(resources);
  // This makes three films against two resources, so the next build leaves the store alone.
  AddUserFilm(f.Store("NgFa"), 2501, "Mine");
  // A changed resource shows whether the store was refilled.
  resources.types["NgFa"][1] = FilmResource("<Changed>", {kStraight});
  REQUIRE(f.list.CloseAllRowStores());
  f.sets.BuildFilmProfileStores(resources);
  char name[64];
  REQUIRE(GetRecordName(f.Store("NgFa"), kFilmProfileRecordType, 1, name));
  // Still the old name, although resource 1 is now "<Changed>".
  CHECK(std::string(name) == "<Standard>");

  // Cut short, its records reach past the end of the file: their entries are dropped and
  // the store, usable again, is filled anew from the resources.
  REQUIRE(f.list.CloseAllRowStores());
  const std::string path = f.folder.Folder() + "Vexafil/Epson";
  // Epson is the file behind NgFa. Only 16 bytes remain after the directory, too few for a film.
  std::filesystem::resize_file(path, kStoreDirectoryBytes + 16);
  f.sets.BuildFilmProfileStores(resources);
  REQUIRE(GetRecordName(f.Store("NgFa"), kFilmProfileRecordType, 1, name));
  CHECK(std::string(name) == "<Changed>");
}

TEST_CASE("settings records: scanner type and film choices") {
  Fixture f;
  std::int16_t wrongSize = 5;
  // Two bytes are not accepted as a scanner type, so the 5 is ignored and the set ends as NgFz.
  REQUIRE(AddRecord(f.Prefs(), kFilmSettingsRecordType, kScannerTypeRecordId, &wrongSize, 2, "x"));
  f.sets.LoadFilmProfileSetSetting({8, 600});
  CHECK(FilmSetText(f.sets.CurrentFilmProfileSet()) == "NgFz");

  f.sets.SetCurrentFilmProfileSet(FilmSetCode("Ng31"));
  REQUIRE(f.sets.SaveFilmProfileSetSetting());
  // Moves the current set away from the saved one, so the load below can only get Ng31 from the
  // record.
  f.sets.SetCurrentFilmProfileSet(FilmSetCode("NgFz"));
  f.sets.LoadFilmProfileSetSetting({});
  CHECK(FilmSetText(f.sets.CurrentFilmProfileSet()) == "Ng31");

  CHECK(f.sets.SaveFilmChoice(12, FilmSetCode("NgFz")));
  CHECK(f.sets.LoadFilmChoice(FilmSetCode("NgFz")) == std::optional<std::int16_t>(12));
  std::uint32_t size = 0;
  // The choice is filed under a base plus the set's number, 9000 for NgFz, so each set keeps its
  // own.
  CHECK(GetRecordSize(f.Prefs(), kFilmSettingsRecordType, kFilmChoiceRecordBase + 9000, &size));
  // A code without a row has no number to file under, so saving fails. A set never saved gives no
  // value instead of a default.
  CHECK_FALSE(f.sets.SaveFilmChoice(12, FilmSetCode("QQQQ")));
  CHECK_FALSE(f.sets.LoadFilmChoice(FilmSetCode("NgFa")));
}

TEST_CASE("film names split by the make and type lists") {
  const std::vector<std::string> makes = {"Agfa", "Ferrania", "Fuji", "Ilford", "Kodak"};
  const std::vector<std::string> kodak = {"T400", "T-Max", "Tri-X", "T"};
  std::string matched, rest;
  // The result is the 1-based place in the list, with 0 for no match.
  CHECK(MatchFilmNamePrefix("Agfa HDC Plus 100", makes, &matched, &rest) == 1);
  CHECK(rest == "HDC Plus 100");
  // The longest fitting entry wins, not the first: "HDC" fits as well but would leave "Plus 100".
  CHECK(MatchFilmNamePrefix("HDC Plus 100", {"HDC", "HDC Plus"}, &matched, &rest) == 2);
  CHECK(matched == "HDC Plus");
  CHECK(rest == "100");
  CHECK(MatchFilmNamePrefix("T-Max 400", kodak, &matched, &rest) == 2);
  // A prefix must end at a word boundary, so "Agfa" does not match "Agfapan" and the whole name
  // comes back as the rest.
  CHECK(MatchFilmNamePrefix("Agfapan 25", makes, &matched, &rest) == 0);
  CHECK(rest == "Agfapan 25");
}

TEST_CASE("composing the film curve with a tone table") {
  Fixture f;
  FakeResources resources = ShippedFilms();
  f.sets.BuildFilmProfileStores(resources);
  FilmCurves curves(f.sets);
  curves.SetEnvironment({1.0, false});
  std::vector<std::uint8_t> table(256);
  // A falling table makes each entry tell its old index: value 191 can only come from index 64.
  for (int i = 0; i < 256; ++i)
    table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
  const std::vector<std::uint8_t> inverted = table;

  SUBCASE("the straight standard film keeps the table; high 255 keeps the last entry") {
    FilmFrameChoice frame{1, 0.5f, FilmSetCode("NgFa")};
    table[255] = 99;
    // The range's high end is exclusive, so with 255 the marker 99 in the last entry is not
    // touched.
    curves.ApplyFilmCurve8(table, &frame, {0, 255}, FilmChannel::Red);
    CHECK(table[255] == 99);
    for (int i = 0; i < 255; i += 17) CHECK(std::abs(table[i] - inverted[i]) <= 1);
  }
  SUBCASE("the linear film bends the table through its middle knot") {
    FilmFrameChoice frame{2, 0.5f, FilmSetCode("NgFa")};
    curves.ApplyFilmCurve8(table, &frame, {0, 256}, FilmChannel::Green);
    // Input 128 maps near 64 on the film curve, so it takes the old entry of about 64.
    CHECK(std::abs(int(table[128]) - (255 - 64)) <= 2);
    CHECK(table[0] == 255);
  }
  SUBCASE("a set without films keeps the range as it was") {
    // The sample resources hold nothing for NgFb, so no profile gets loaded and the table must be
    // identical, without any rounding.
    FilmFrameChoice frame{1, 0.5f, FilmSetCode("NgFb")};
    curves.ApplyFilmCurve8(table, &frame, {0, 256}, FilmChannel::Blue);
    CHECK(table == inverted);
    CHECK_FALSE(curves.LoadedFilmProfile());
  }
  SUBCASE("16-bit tables index the old table through the film curve") {
    std::vector<std::uint16_t> wide(65536);
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<std::uint16_t>(i);
    FilmFrameChoice frame{2, 0.5f, FilmSetCode("NgFa")};
    curves.ApplyFilmCurve16(wide, &frame, {0, 256}, FilmChannel::Red);
    // Index 32768 is about 16384 on the film scale, which the curve takes to about 8224. Doubled
    // back to 16 bits that is near 16448, within 200 of 16384.
    CHECK(std::abs(int(wide[32768]) - 16384) < 200);
    CHECK(wide[65535] == 65535);
  }
  SUBCASE("the editor's working copy wins while copying is on") {
    // The working copy is straight while film 2 is bent, so the result tells which was used: about
    // 127 at index 128 for the copy, about 191 for the film.
    curves.SetWorkingCopy(FilmProfile{{*MakeLinearFilmCurve(2, 100)}}, 0.5f);
    curves.SetLinearWorkingCopy(true);
    FilmFrameChoice frame{2, 0.5f, FilmSetCode("NgFa")};
    curves.ApplyFilmCurve8(table, &frame, {0, 256}, FilmChannel::Red);
    CHECK(std::abs(table[128] - inverted[128]) <= 1);
    // The curve is applied in place, so the table must be restored before the second run.
    table = inverted;
    curves.SetFilmCurveCopyEnabled(false);
    curves.ApplyFilmCurve8(table, &frame, {0, 256}, FilmChannel::Red);
    CHECK(std::abs(table[128] - inverted[128]) > 30);
  }
}

TEST_CASE("damaged film resources are not converted") {
  auto good = FilmResource("Film", {kStraight});
  CHECK(ConvertFilmResource(good));
  auto cut = good;
  // One missing byte leaves the last point incomplete.
  cut.resize(cut.size() - 1);
  auto head = good;
  // Byte 259 is the low byte of the second head word, which is zero in a good resource.
  head[259] = 1;
  CHECK_FALSE(ConvertFilmResource(cut));
  CHECK_FALSE(ConvertFilmResource(head));
  CHECK_FALSE(ConvertFilmResource(std::vector<std::uint8_t>(256, 0)));
}

}  // namespace
}  // namespace vq
