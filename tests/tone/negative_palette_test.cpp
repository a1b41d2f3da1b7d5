/*
 * Checks the calculations behind exposure, film choice, film curves and the expansion of
 * negatives, together with the records that store films and presets. An expansion is eight values,
 * a low and a high for the master, red, green and blue in that order. Its displayed levels run the
 * other way from its values. Film curves are points with one x and y pair per colour channel, and
 * the editing functions change a curve or profile in place. Tests that need the values from before
 * the change therefore keep a copy.
 */
#include <doctest/doctest.h>

#include <cstring>

#include "core/scratch_folder.h"
#include "core/string_list.h"
#include "tone/expansion_levels8.h"
#include "tone/expansion_values.h"
#include "tone/film_choices.h"
#include "tone/film_curve_editing.h"
#include "tone/film_exposure.h"
#include "tone/film_profile_sets.h"
#include "ui/small_records.h"

namespace vq {
namespace {

// The members are destroyed in reverse order, so the file is closed before its folder goes. The
// order of the two must stay.
struct Store {
  test::ScratchFolder folder;
  UniqueResourceFile file{OpenOrCreateFile(folder.File("Store").c_str()), StoreKind::Own};
  ResourceFile Get() const { return file.Get(); }
};

// Each curve is a straight line with x equal to y in all channels, from 0 to 32767, the largest
// value a point can hold. Any change made by an edit is therefore easy to see.
FilmProfile ThreePointProfile(int curves = 1) {
  FilmProfile p;
  for (int c = 0; c < curves; ++c) {
    FilmCurve curve;
    for (int v : {0, 16384, 32767}) {
      FilmPoint point;
      for (auto& pair : point.pairs) pair = {std::int16_t(v), std::int16_t(v)};
      curve.points.push_back(point);
    }
    p.curves.push_back(curve);
  }
  return p;
}

void AddFilm(ResourceFile store, std::int32_t id, const char* name) {
  const auto blob = SerializeFilmProfile(ThreePointProfile());
  REQUIRE(
      AddRecord(store, kFilmProfileRecordType, id, blob.data(), std::uint32_t(blob.size()), name));
}

TEST_CASE("exposure on the slider and as text") {
  struct Row {
    const char* typed;
    int position;
    bool clamped;
  };
  // -1.5 gives 26: half added, then truncated toward zero.
  for (const Row& r : {Row{"-1.5", 26, false}, Row{"1.5", 75, false}, Row{"4", 100, true},
                       Row{"-9", 0, true}, Row{"0", 50, false}, Row{"x", 40, false}}) {
    CAPTURE(r.typed);
    // Starts as true so that a call that does not write the flag fails in the unclamped rows.
    bool clamped = true;
    // Zero is at 50 and 3.0 at 100. For -1.5 the offset is -25, and -25 + 0.5 = -24.5 is cut to
    // -24, which gives 26. For 1.5 the same steps give 75. Text that is no number returns the
    // fallback of 40 and does not count as clamped.
    CHECK(SliderFromExposureText(r.typed, 40, &clamped) == r.position);
    CHECK(clamped == r.clamped);
  }
  CHECK(ExposureText(100) == "3.0");
  // (26 - 50) x 3 / 50 is -1.44, shown with one decimal. Because of the rounding above, the text
  // -1.5 does not come back as -1.5.
  CHECK(ExposureText(26) == "-1.4");
  CHECK(ExposureText(50) == "0.0");
  // This pair uses another scale, where 0 to 1 covers the whole slider. A value beyond it ends at
  // 100.
  CHECK(ExposureToSlider(0.26) == 26);
  CHECK(ExposureToSlider(7.0) == 100);
  CHECK(SliderToExposure(26) == doctest::Approx(0.26));
  CHECK(ToleranceFromSlider(120, 120) == doctest::Approx(0.001));
  CHECK(SliderFromTolerance(ToleranceFromSlider(60, 120), 120) == 60);
}

TEST_CASE("film lists split the names by make and type") {
  FilmNameLists lists;
  lists.makes = {"Agfa", "Kodak"};
  // The types belong to the makes by position: the first list is for Agfa, the second for Kodak.
  lists.types = {{"HDC Plus", "Vista"}, {"T-Max", "T-Max P3200", "Gold"}};
  const std::vector<FilmEntry> films = {{1, "<Standard>"},
                                        {2, "<Linear>"},
                                        {3, "Agfa HDC Plus 100"},
                                        {4, "Agfa HDC Plus 200"},
                                        {5, "Agfa Odd 50"},
                                        {6, "Kodak T-Max 400"},
                                        {7, "Kodak T-Max P3200 A"},
                                        {2503, "Kodak T-Max 100 mine"},
                                        {2502, "Kodak T-Max 10 mine"}};

  CHECK(MakesWithFilms(films, lists) == std::vector<std::string>{"Agfa", "Kodak"});
  // "Vista" has no film and is left out. "Agfa Odd 50" fits no listed type, so the item for other
  // films is added.
  CHECK(TypesOfMake(films, lists, "Agfa") == std::vector<std::string>{"HDC Plus", kOtherFilmItem});
  // Each Kodak film has a listed type, so there is no item for other films here.
  CHECK(TypesOfMake(films, lists, "Kodak") == std::vector<std::string>{"T-Max", "T-Max P3200"});
  CHECK(TypesOfMake(films, lists, "") == std::vector<std::string>{kOtherFilmItem});

  // The longer type keeps its films; the user's films follow a separator, sorted.
  const auto tmax = FilmsOfChoice(films, lists, "Kodak", "T-Max");
  REQUIRE(tmax.size() == 4);
  CHECK(tmax[0].id == 6);
  CHECK(tmax[0].text == "400");
  CHECK(tmax[1].separator);
  CHECK(tmax[2].id == 2502);
  CHECK(tmax[3].id == 2503);
  CHECK(FilmsOfChoice(films, lists, "Agfa", kOtherFilmItem).front().text == "Odd 50");
  // Films without a known make are shown by their full names and sorted, so "<Linear>" comes
  // before "<Standard>" despite its higher id.
  const auto unmade = FilmsOfChoice(films, lists, kOtherFilmItem, "");
  REQUIRE(unmade.size() == 2);
  CHECK(unmade[0].text == "<Linear>");

  std::string make, type;
  SplitFilmChoice("Kodak T-Max P3200 A", lists, &make, &type);
  CHECK(make == "Kodak");
  CHECK(type == "T-Max P3200");
  // A name without a known make gives an empty make and the item for other films as its type.
  SplitFilmChoice("<Standard>", lists, &make, &type);
  CHECK(make.empty());
  CHECK(type == kOtherFilmItem);
}

TEST_CASE("importing films skips damaged records and keeps the user's own") {
  Store source, target;
  AddFilm(source.Get(), 5, "Good");
  AddFilm(source.Get(), 2600, "Theirs");
  // The count promises far more points than the record has bytes, so reading it by the count alone
  // would run past the end.
  const std::uint8_t damaged[] = {0, 0, 0, 0, 1, 0, 200, 0, 1, 2};  // 200 points, 2 bytes
  REQUIRE(AddRecord(source.Get(), kFilmProfileRecordType, 6, damaged, sizeof damaged, "Bad"));
  AddFilm(target.Get(), 2600, "Mine");

  // Only "Good" is counted: "Bad" is damaged, and id 2600 stays the target's own film.
  CHECK(ImportFilmRecords(source.Get(), kFilmProfileRecordType, target.Get()) == 1);
  const auto films = ListFilms(target.Get());
  REQUIRE(films.size() == 2);
  char name[64];
  REQUIRE(GetRecordName(target.Get(), kFilmProfileRecordType, 2600, name));
  CHECK(std::string(name) == "Mine");
  // The damaged record must be left out altogether, not copied as it is.
  CHECK_FALSE(ReadRecord(target.Get(), kFilmProfileRecordType, 6, nullptr, ~0u));
}

TEST_CASE("expansion values on the display and through presets") {
  // The display is mirrored, so the highest value is at level 0. It is not linear either: level 64
  // mirrors to 191, and 65535 x (191 / 255) squared gives the 36767 below.
  CHECK(ExpansionDisplayLevel(65535) == 0);
  CHECK(ExpansionDisplayLevel(0) == 255);
  CHECK(ExpansionValueOfLevel(64) == 36767);
  // A handle keeps 20 levels from the other one, on its own side.
  CHECK(DragExpansionLevel(10, 200, 100) == 80);
  CHECK(DragExpansionLevel(200, -150, 100) == 120);
  CHECK(DragExpansionLevel(10, -50, 100) == 0);

  float pairs[4][2] = {};
  const ExpansionValues16 values{100, 60000, 200, 50000, 300, 40000, 400, 30000};
  // The values go through the frame's floating-point pairs and must come back exactly, because
  // presets are matched by equality.
  ExpansionToFrame(values, pairs);
  CHECK(ExpansionFromFrame(pairs) == values);

  Store s;
  REQUIRE(SaveExpansionPreset(s.Get(), "A", values));
  REQUIRE(SaveExpansionPreset(s.Get(), "A", kFullExpansion));  // replaces the first
  CHECK(CountRecords(s.Get(), kExpansionPresetType) == 1);
  const std::int32_t id = FindMatchingExpansionPreset(s.Get(), kFullExpansion);
  REQUIRE(id != 0);
  CHECK(ReadExpansionPreset<ExpansionValues16>(s.Get(), id) == kFullExpansion);
  // A preset of one depth is none of the other, and each depth finds its own.
  const ExpansionValues8 eight{1, 2, 3, 4, 5, 6, 7, 8};
  // Presets of both depths share one record type, so a reader has to refuse a record of the other
  // depth and a search has to pass over it.
  REQUIRE(AddRecord(s.Get(), kExpansionPresetType, 300, eight.data(), 8, "Eight"));
  CHECK_FALSE(ReadExpansionPreset<ExpansionValues16>(s.Get(), 300));
  CHECK_FALSE(ReadExpansionPreset<ExpansionValues8>(s.Get(), id));
  CHECK(ReadExpansionPreset<ExpansionValues8>(s.Get(), 300) == eight);
  CHECK(FindMatchingExpansionPreset(s.Get(), eight) == 300);
  // A result of 0 means that no preset matches.
  CHECK(FindMatchingExpansionPreset(s.Get(), kFullExpansion8) == 0);
  // The highest id in use is 300, and the proposed name takes the number after it.
  CHECK(ProposedExpansionPresetName(s.Get(), "Negative_") == "Negative_301");
}

TEST_CASE("the 8-bit expansion is measured through the conversion tables") {
  // A conversion that halves the levels and one that is the identity.
  ExpansionTables8 tables{};
  for (int s = 0; s < 256; ++s) {
    tables[0][std::size_t(s)] = std::uint8_t(s);
    for (std::size_t k = 1; k < 4; ++k) tables[k][std::size_t(s)] = std::uint8_t(s / 2);
  }
  ExpansionCounts8 counts{};
  // Counts are stored mirrored: index 200 is step 55 and index 40 is step 215. The master's table
  // leaves these unchanged, which gives the first pair below.
  counts[0][40] = 3;  // master: levels 40 ... 200
  counts[0][200] = 5;
  // Red sits at step 155, which the table halves to 77. Low and high would coincide, so the high
  // is set to 82.
  counts[1][100] = 7;  // red: one level only, kept apart by five
  // The two green indexes are the steps 245 and 5, halved to 122 and 2.
  counts[2][10] = 1;   // green: 10 ... 250
  counts[2][250] = 1;
  // Blue has no counts: its pair stays.
  const ExpansionValues8 current{0, 255, 0, 255, 0, 255, 33, 99};
  const ExpansionValues8 values = AutoExpansion8(counts, tables, current);
  CHECK(values == ExpansionValues8{55, 215, 77, 82, 2, 122, 33, 99});

  // The display: a count lands at its converted level, mirrored; where the table skips
  // levels they are filled in between the two steps' counts.
  ExpansionTables8 steep{};
  // The table reaches 255 at step 64 and stays there for all later steps.
  for (int s = 0; s < 256; ++s) steep[0][std::size_t(s)] = std::uint8_t(std::min(255, s * 4));
  ExpansionCounts8 measured{};
  measured[0][255] = 10;  // step 0: converted level 0
  measured[0][254] = 20;  // step 1: converted level 4, from 10 at level 1 to 20 at level 4
  // Level n is shown at index 255 - n. Between 10 at level 1 and 20 at level 4, level 2 gets 13.3
  // and level 3 gets 16.7, rounded to 13 and 17.
  const ExpansionHistograms shown = ConvertedExpansionHistograms8(measured, steep);
  CHECK(shown[0][255] == 10);
  CHECK(shown[0][254] == 10);
  CHECK(shown[0][253] == 13);
  CHECK(shown[0][252] == 17);
  CHECK(shown[0][251] == 20);
  // Steps past the top all land on 255 once: only the first of them counts.
  CHECK(shown[0][0] == 0);
}

TEST_CASE("the automatic expansion measures each channel within the tolerance") {
  // 10 x 10 pixels, planar rows; red runs 1000..10900, green constant, blue with one outlier.
  const int w = 10, h = 10;
  std::vector<std::uint16_t> samples(std::size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int i = y * w + x;
      // A row of the image is stored as all its reds, then all its greens, then all its blues. A
      // sample is thus found at (3y + channel) x width + x.
      samples[std::size_t((y * 3 + 0) * w + x)] = std::uint16_t(1000 + 100 * i);
      samples[std::size_t((y * 3 + 1) * w + x)] = 20000;
      samples[std::size_t((y * 3 + 2) * w + x)] = i == 0 ? 65535 : 30000;
    }
  ExpansionPreview preview{samples, w, h, 0, 0, w, h};
  // With no tolerance the extreme samples themselves become the ends, the single outlier included.
  const auto exact = MeasureAutoExpansion(preview, 0, 1.0);
  REQUIRE(exact);
  CHECK((*exact)[2] == 1000);
  CHECK((*exact)[3] == 10900);
  CHECK((*exact)[4] == 20000);
  CHECK((*exact)[7] == 65535);
  // 2 % of the pixels may lie beyond: the outlier goes, two of red's steps at each end too.
  const auto tolerant = MeasureAutoExpansion(preview, 0.02, 1.0);
  REQUIRE(tolerant);
  CHECK((*tolerant)[2] == 1200);
  CHECK((*tolerant)[3] == 10700);
  CHECK((*tolerant)[7] == 30000);
  // The master's low is the rounded mean of the three channel lows: 51200 / 3 is 17066.7 and gives
  // 17067.
  CHECK((*tolerant)[0] == (1200 + 20000 + 30000 + 1) / 3);
  // Left and right are both 5, so the rectangle holds no pixel and there is nothing to measure.
  CHECK_FALSE(MeasureAutoExpansion({samples, w, h, 5, 5, 5, 9}, 0, 1.0));
  const ExpansionHistograms counts = MeasureExpansionHistograms(preview);
  // Green is constant, so all 100 pixels fall on one display level.
  CHECK(counts[2][std::size_t(ExpansionDisplayLevel(20000))] == 100);
  CHECK(counts[3][0] == 1);  // the outlier at the top value
  CHECK(counts[3][std::size_t(ExpansionDisplayLevel(30000))] == 99);
  CHECK_FALSE(MeasureAutoExpansion(preview, 0, 0.05));
}

TEST_CASE("the colour fields show the extreme colours in the range, and set the range back") {
  // Four pixels, planar rows: one outside the red levels, a dark one, a bright one, a middle.
  const std::uint16_t red[4] = {100, 20000, 40000, 30000};
  const std::uint16_t green[4] = {30000, 10000, 50000, 30000};
  const std::uint16_t blue[4] = {30000, 15000, 45000, 30000};
  std::vector<std::uint16_t> samples;
  for (const auto* plane : {red, green, blue}) samples.insert(samples.end(), plane, plane + 4);
  const ExpansionPreview preview{samples, 4, 1, 0, 0, 4, 1};
  // The red range runs from 10000 to 50000. The first pixel's red of 100 lies below it, which
  // rules out the whole pixel although its green and blue are within their ranges.
  const ExpansionValues16 levels{0, 65535, 10000, 50000, 5000, 60000, 10000, 50000};
  const auto extremes = FindExtremeColours(preview, levels);
  REQUIRE(extremes);
  // The second pixel is the darkest and the third the brightest. Their colours come back as
  // fractions of 65535.
  CHECK(extremes->darkest[0] == doctest::Approx(20000 / 65535.0));
  CHECK(extremes->brightest[1] == doctest::Approx(50000 / 65535.0));

  // Field a shows the darkest colour and field b the brightest, both inverted: red in b is (50000
  // - 40000) / 40000 = 0.25.
  const auto fields = FieldColoursOfExpansion(levels, *extremes);
  REQUIRE(fields);
  CHECK(fields->a[0] == doctest::Approx(0.75));  // (50000 - 20000) / 40000
  CHECK(fields->b[0] == doctest::Approx(0.25));
  // The fields moved: the solved range makes them show the new colours.
  ExpansionFieldColours moved = *fields;
  moved.a = {0.8, 0.9, 0.8};
  // Two fields fix both ends of a channel. For red, 20000 / (0.8 - 0.25) gives a width of 36364,
  // so the high is 40000 + 0.25 x 36364 = 49091 and the low 12727. The master pair is handed
  // through unchanged.
  const auto solved = ExpansionOfFieldColours(levels, *extremes, moved);
  REQUIRE(solved);
  CHECK((*solved)[0] == levels[0]);
  CHECK((*solved)[1] == levels[1]);
  const auto shown = FieldColoursOfExpansion(*solved, *extremes);
  REQUIRE(shown);
  for (std::size_t c = 0; c < 3; ++c) {
    // The solved ends are whole numbers, so the fields come back only approximately.
    CHECK(shown->a[c] == doctest::Approx(moved.a[c]).epsilon(1e-3));
    CHECK(shown->b[c] == doctest::Approx(moved.b[c]).epsilon(1e-3));
  }
  // Fields in the wrong order, or a range beyond the values, are refused.
  moved.a[1] = moved.b[1];
  CHECK_FALSE(ExpansionOfFieldColours(levels, *extremes, moved));
  moved.a = {1.0, 1.0, 1.0};
  // A difference of 0.01 would need a range 2000000 wide for red, far more than 16 bits can hold.
  moved.b = {0.99, 0.99, 0.99};
  CHECK_FALSE(ExpansionOfFieldColours(levels, *extremes, moved));
  // An empty range shows nothing; no pixel in range finds nothing.
  ExpansionValues16 empty = levels;
  // Green's low and high are now equal, so the fields have no width to divide by.
  empty[5] = empty[4];
  CHECK_FALSE(FieldColoursOfExpansion(empty, *extremes));
  // No red sample reaches 60000, so no pixel is left to compare.
  CHECK_FALSE(FindExtremeColours(preview, {0, 65535, 60000, 65535, 0, 65535, 0, 65535}));
}

TEST_CASE("dragging a film point") {
  FilmCurve start;
  for (int v : {0, 8192, 16384, 24576, 32767}) {
    FilmPoint p;
    for (auto& pair : p.pairs) pair = {std::int16_t(v), std::int16_t(v)};
    start.points.push_back(p);
  }
  SUBCASE("alone, inside its neighbours") {
    FilmCurve curve = start;
    // The wanted x of 0.9 lies beyond the next point at 0.75, so the point is held before it. The
    // y has no such neighbour limit: 0.6 x 32767 is cut to 19660.
    DragFilmPoint(start, curve, 2, FilmChannel::Red, 0.9, 0.6, false);
    CHECK(curve.points[2].pairs[0][0] < start.points[3].pairs[0][0]);
    CHECK(curve.points[2].pairs[0][1] == 19660);
    CHECK(curve.points[2].pairs[1] == start.points[2].pairs[1]);  // green stays
    CHECK(curve.points[1] == start.points[1]);
  }
  SUBCASE("proportionally, the ends stay and the others follow") {
    FilmCurve curve = start;
    // The drag is worked out from `start`, and the master moves the pairs of all three channels,
    // so the checks may look at any of them.
    DragFilmPoint(start, curve, 2, FilmChannel::Master, 0.6, 0.5, true);
    CHECK(curve.points[0] == start.points[0]);
    CHECK(curve.points[4] == start.points[4]);
    // s = 0.1 / 0.25 = 0.4; the point at 0.25 moves by 0.4 x 0.25 x 0.75 = 0.075.
    CHECK(curve.points[1].pairs[2][0] == 10649);
    CHECK(curve.points[2].pairs[1][0] == 19660);
  }
  // The share for the other points divides the movement by x times 1 - x, which is 0.25 for a
  // start at 0.5. For a start at 0 it would be zero, so the other points have to stay.
  SUBCASE("a start on an end of the range moves nothing else") {
    FilmCurve flat = start;
    for (auto& pair : flat.points[2].pairs) pair[0] = 0;
    FilmCurve curve = flat;
    DragFilmPoint(flat, curve, 2, FilmChannel::Green, 0.5, 0.5, true);
    CHECK(curve.points[1] == flat.points[1]);
    CHECK(curve.points[3] == flat.points[3]);
  }
}

TEST_CASE("a colour match bends the curves near the exposure only") {
  FilmCurve straight;
  for (int v : {0, 16384, 32767}) {
    FilmPoint p;
    for (auto& pair : p.pairs) pair = {std::int16_t(v), std::int16_t(v)};
    straight.points.push_back(p);
  }
  const FilmProfile start{{straight, straight, straight}};
  // One entry for each 16-bit value, so any sample can be looked up without a range check.
  FilmCorrectionTables halve;
  for (auto& table : halve) {
    table.resize(65536);
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = std::uint16_t(i / 2);
  }
  FilmProfile profile = start;
  // The three curves stand for the exposures 0, 0.5 and 1, so 0.5 falls exactly on the middle one.
  BendFilmCurves(profile, 0.5f, halve);  // the middle curve alone, at full weight
  CHECK(profile.curves[0] == start.curves[0]);
  CHECK(profile.curves[2] == start.curves[2]);
  CHECK(profile.curves[1].points[1].pairs[0][1] == 8192);
  CHECK(profile.curves[1].points[1].pairs[0][0] == 16384);  // x stays
  // The last point stays at the top although the table would halve it as well.
  CHECK(profile.curves[1].points[2] == start.curves[1].points[2]);
  // Bending works in place, so the profile is reset before the next exposure is tried.
  profile = start;
  BendFilmCurves(profile, 0.25f, halve);  // halfway between the first two curves
  // At half weight a curve takes half of the correction: 16384 - (16384 - 8192) / 2 = 12288. The
  // third curve is too far away to change.
  CHECK(profile.curves[0].points[1].pairs[1][1] == 12288);
  CHECK(profile.curves[1].points[1].pairs[1][1] == 12288);
  CHECK(profile.curves[2] == start.curves[2]);
}

TEST_CASE("smoothing pulls a kink toward its neighbours and keeps the ends") {
  FilmCurve curve;
  for (auto [x, y] :
       {std::pair{0, 0}, {8192, 8192}, {16384, 30000}, {24576, 24576}, {32767, 32767}}) {
    FilmPoint p;
    for (auto& pair : p.pairs) pair = {std::int16_t(x), std::int16_t(y)};
    curve.points.push_back(p);
  }
  const FilmCurve before = curve;
  // The point at 16384 sticks out to 30000, while its neighbours lie on the straight line.
  // Smoothing may bring it nearer to that line but not onto or past it.
  REQUIRE(SmoothFilmCurve(curve));
  CHECK(curve.points[0] == before.points[0]);
  CHECK(curve.points[4] == before.points[4]);
  CHECK(curve.points[2].pairs[0][1] < 30000);
  CHECK(curve.points[2].pairs[0][1] > 16384);
  FilmCurve single;
  single.points.resize(1);
  // A single point has no neighbours, so nothing is smoothed and the call reports false.
  CHECK_FALSE(SmoothFilmCurve(single));
}

TEST_CASE("zooming the curve graph keeps the point under the cursor and the graph covered") {
  FilmGraphView view = UnzoomedFilmGraph({10, 20, 110, 120});
  // Zooming in doubles the graph about the cursor: the left edge was 50 away from x = 60 and is
  // now 100 away, at -40.
  CHECK(ZoomFilmGraph(view, 60, 70, true));
  CHECK(view.zoomed.left == -40);  // the centre stays the centre
  CHECK(view.zoomed.Width() == 200);
  CHECK(ZoomFilmGraph(view, 10, 20, true));
  CHECK(ZoomFilmGraph(view, 10, 20, true));
  CHECK(view.zoom == 8);
  // The zoom ends at 8. A further step changes nothing and reports false.
  CHECK_FALSE(ZoomFilmGraph(view, 10, 20, true));
  // The left edge may not move right of the frame's 10, nor the bottom above 120, or an empty
  // strip would show beside the graph.
  PanFilmGraph(view, 5000, -5000);  // held so that the graph stays covered
  CHECK(view.zoomed.left == 10);
  CHECK(view.zoomed.bottom == 120);
  // Zooming out at any cursor position has to end with the graph exactly on its frame, although
  // the steps in were made elsewhere.
  for (int i = 0; i < 3; ++i) CHECK(ZoomFilmGraph(view, 100, 30, false));
  CHECK(view.zoom == 1);
  CHECK(view.zoomed.left == 10);
  CHECK(view.zoomed.top == 20);
  CHECK_FALSE(ZoomFilmGraph(view, 100, 30, false));
}

TEST_CASE("saving the user's film") {
  Store s;
  AddFilm(s.Get(), 1, "<Standard>");
  const FilmProfile profile = ThreePointProfile(3);
  // A result of 0 means that nothing was written, so callers have to check for it.
  CHECK(WriteUserFilm(s.Get(), profile, "Over", 1) == 0);  // built-in films are protected
  // An id of 0 asks for a new film, and the first one gets 2502.
  const std::int32_t first = WriteUserFilm(s.Get(), profile, "Mine", 0);
  CHECK(first == 2502);
  // Giving the film's own id overwrites it in place, so the next new film gets 2503 and not 2504.
  CHECK(WriteUserFilm(s.Get(), profile, "Mine again", first) == first);
  CHECK(WriteUserFilm(s.Get(), profile, "Second", 0) == 2503);
  std::uint32_t size = 0;
  REQUIRE(GetRecordSize(s.Get(), kFilmProfileRecordType, first, &size));
  std::vector<std::uint8_t> blob(size);
  REQUIRE(ReadRecord(s.Get(), kFilmProfileRecordType, first, blob.data(), size));
  // The stored bytes must parse back into an equal profile, with all three curves.
  CHECK(ParseFilmProfile(blob) == profile);

  FilmProfile p = ThreePointProfile(3);
  // With three curves the exposure is doubled and rounded: 0.26 gives 0.52 and curve 1, 0.24 gives
  // 0.48 and curve 0.
  CHECK(WorkingCurveIndex(p, 0.26f) == 1);
  CHECK(WorkingCurveIndex(p, 0.24f) == 0);
  // The pointer leads into the profile itself, so editing through it changes the profile. It is
  // lost when the list of curves reallocates.
  CHECK(WorkingCurve(p, 1.0f) == &p.curves[2]);
}

}  // namespace
}  // namespace vq
