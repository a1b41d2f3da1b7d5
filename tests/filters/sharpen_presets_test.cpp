/*
 * Exercises the stored sharpening presets, the built-in grain pairs, the reset and simple-group
 * rules, and the conversion and clamping of screen rulings. The preset tests each work on a fresh
 * resource file in a scratch folder and go through save, list, read, match and apply. The
 * remaining tests need no store and compare plain frame settings with a common set of defaults.
 * Saving takes a callback that is asked before a taken name is replaced, and one test makes that
 * replacement fail at successive writes.
 */
#include "filters/sharpen_presets.h"

#include <doctest/doctest.h>

#include "core/file_handle.h"
#include "core/scratch_folder.h"
#include "core/write_fault.h"
#include "filters/screen_ruling.h"

namespace vq {
namespace {

// The member order matters: the file is opened inside the folder, so the folder must be built
// first, and on destruction the file closes before the folder goes.
struct Store {
  test::ScratchFolder folder;
  UniqueResourceFile file{OpenOrCreateFile(folder.File("prefs.prf").c_str()), StoreKind::Own};
  [[nodiscard]] ResourceFile Get() const { return file.Get(); }
};

// The context handed to Reply: what to answer, and how often the question came.
struct Answer {
  bool replace;
  int asked = 0;
};
bool Reply(void* context, const std::string&) {
  auto* a = static_cast<Answer*>(context);
  ++a->asked;
  return a->replace;
}

// The baseline for all tests here. Its adaptive pair 50 and 15 is also grain entry 1, and its
// ruling is the 133 that a reset restores, so changing these numbers changes what several tests
// expect.
FrameSettings Defaults() {
  FrameSettings f{};
  f.filterType = FilterType::UnsharpMask;
  f.usmThreshold = 10;
  f.usmIntensity = 15;
  f.usmOversharpen = 20;
  f.usmSharpenUpTo = 100;
  f.usmLightContour = f.usmDarkContour = 50;
  f.adaptiveFilterIntensity = 50;
  f.adaptiveFilterThreshold = 15;
  f.inputScreen = 133;
  return f;
}

TEST_CASE("a saved preset matches only frames of the plain sharpening type, and loads by type") {
  Store s;
  FrameSettings f = Defaults();
  f.usmIntensity = 220;
  f.usmDarkContour = 30;
  f.usmOversharpen = 77;  // not part of a preset
  REQUIRE(SaveUsmPreset(s.Get(), f, "Portrait", nullptr, nullptr) == UsmSaveResult::Saved);
  const std::vector<std::string> names = ListUsmPresetNames(s.Get());
  REQUIRE(names == std::vector<std::string>{"Portrait"});
  // The result is an index into the names passed in, or -1 when none fits. Oversharpen is changed
  // next to show that it takes no part in the comparison.
  CHECK(FindMatchingUsmPreset(s.Get(), f, names) == 0);
  f.usmOversharpen = 5;
  CHECK(FindMatchingUsmPreset(s.Get(), f, names) == 0);
  for (const FilterType other :
       {FilterType::DescreenAndSharpen, FilterType::AdaptiveFilterVariant}) {
    FrameSettings g = f;
    g.filterType = other;
    CHECK(FindMatchingUsmPreset(s.Get(), g, names) == -1);
  }

  const struct {
    FilterType from;
    FilterType to;
  } kinds[] = {{FilterType::Descreen, FilterType::DescreenAndSharpen},
               {FilterType::AdaptiveFilter, FilterType::AdaptiveFilterVariant},
               {FilterType::None, FilterType::UnsharpMask}};
  const std::optional<UsmPresetRecord> preset = ReadUsmPreset(s.Get(), "Portrait");
  REQUIRE(preset);
  for (const auto& k : kinds) {
    // Starting from the defaults again makes the source of each value visible: 220 and 30 can come
    // only from the preset, while oversharpen stays at the frame's 20 and not the 77 it had at
    // saving.
    FrameSettings g = Defaults();
    g.filterType = k.from;
    ApplyUsmPreset(*preset, g);
    CHECK(g.filterType == k.to);
    CHECK(g.usmIntensity == 220);
    CHECK(g.usmDarkContour == 30);
    CHECK(g.usmOversharpen == 20);
  }
}

TEST_CASE("saving under a taken name asks; No keeps the store, Yes leaves one new preset") {
  Store s;
  FrameSettings f = Defaults();
  // A free name needs no question, so a null callback will do here.
  REQUIRE(SaveUsmPreset(s.Get(), f, "Soft", nullptr, nullptr) == UsmSaveResult::Saved);
  f.usmIntensity = 300;
  Answer no{false};
  CHECK(SaveUsmPreset(s.Get(), f, "Soft", Reply, &no) == UsmSaveResult::Declined);
  CHECK(no.asked == 1);
  CHECK(ReadUsmPreset(s.Get(), "Soft")->intensity == 15);
  // A name differing only in case is another preset.
  CHECK(SaveUsmPreset(s.Get(), f, "soft", Reply, &no) == UsmSaveResult::Saved);
  Answer yes{true};
  CHECK(SaveUsmPreset(s.Get(), f, "Soft", Reply, &yes) == UsmSaveResult::Saved);
  // These are "Soft" and "soft". A replacement that added its record without removing the old one
  // would give three.
  CHECK(ListUsmPresetNames(s.Get()).size() == 2);
  CHECK(ReadUsmPreset(s.Get(), "Soft")->intensity == 300);
}

TEST_CASE("a replacement that fails at any write leaves the old preset or the new one") {
  bool completed = false;
  // Each round builds a new store and lets the fault strike one step later. The loop ends with the
  // first round in which the save finished before the fault was reached, so every earlier write
  // position has been tried.
  for (int steps = 0; steps < 64 && !completed; ++steps) {
    CAPTURE(steps);
    Store s;
    FrameSettings f = Defaults();
    REQUIRE(SaveUsmPreset(s.Get(), f, "Soft", nullptr, nullptr) == UsmSaveResult::Saved);
    f.usmIntensity = 300;
    Answer yes{true};
    ArmWriteFault(steps);
    const UsmSaveResult result = SaveUsmPreset(s.Get(), f, "Soft", Reply, &yes);
    // Whether the fault struck is asked before disarming, and disarming comes before the read, so
    // that the check sees an undisturbed store.
    completed = !WriteFaultStruck();
    DisarmWriteFault();
    const std::optional<UsmPresetRecord> kept = ReadUsmPreset(s.Get(), "Soft");
    REQUIRE(kept);
    // After a failed save either intensity, 15 or 300, is acceptable; what may not happen is that
    // the name has no readable preset. A save reported as done must have the new value.
    if (result == UsmSaveResult::Saved) CHECK(kept->intensity == 300);
  }
  // Fails if 64 steps were not enough to get past the last write, in which case the loop would not
  // have covered the whole replacement.
  CHECK(completed);
}

TEST_CASE("a record shorter than a preset is not read") {
  Store s;
  const std::uint8_t shortRecord[6] = {1, 10, 15, 0, 100, 0};
  REQUIRE(AddRecord(s.Get(), kUsmPresetType, 200, shortRecord, sizeof shortRecord, "Cut").IsOk());
  CHECK_FALSE(ReadUsmPreset(s.Get(), "Cut"));
  // The name is in the list, yet the unreadable record behind it counts as no match instead of
  // ending the search with an error.
  CHECK(FindMatchingUsmPreset(s.Get(), Defaults(), {"Cut"}) == -1);
}

TEST_CASE("grain presets set and recognise their pairs") {
  FrameSettings f = Defaults();
  // Entry 1 is the pair 50 and 15 from the defaults; entry 3 is 100 and 25. Both numbers must
  // agree, so a threshold of 24 falls back to entry 0.
  CHECK(MatchingTolvEntry(f) == 1);
  ApplyTolvEntry(3, f);
  CHECK(f.adaptiveFilterIntensity == 100);
  CHECK(f.adaptiveFilterThreshold == 25);
  CHECK(MatchingTolvEntry(f) == 3);
  ApplyTolvEntry(0, f);  // "<Custom>" changes nothing
  CHECK(MatchingTolvEntry(f) == 3);
  f.adaptiveFilterThreshold = 24;
  CHECK(MatchingTolvEntry(f) == 0);
}

TEST_CASE("Reset is offered only for fields of the frame's type, and resets the ruling to 133") {
  const FrameSettings d = Defaults();
  FrameSettings f = d;
  f.adaptiveFilterIntensity = 90;  // not a field of plain sharpening
  CHECK_FALSE(SharpenResetEnabled(f, d));
  f.filterType = FilterType::AdaptiveFilter;
  CHECK(SharpenResetEnabled(f, d));
  f = d;
  f.filterType = FilterType::Descreen;
  f.usmIntensity = 400;  // not used without sharpening
  CHECK_FALSE(SharpenResetEnabled(f, d));
  f.inputScreen = 85;
  CHECK(SharpenResetEnabled(f, d));

  FrameSettings other = d;
  other.inputScreen = 150;
  f.filterType = FilterType::DescreenAndSharpen;
  f.retainEdges = 1;
  f.autoDescreenAdaptation = 12.0f;
  // The sharpening fields come from the given defaults, but the ruling does not: it becomes 133
  // although other holds 150.
  ApplySharpenReset(f, other);
  CHECK(f.usmIntensity == 15);
  CHECK(f.inputScreen == 133);
  CHECK(f.retainEdges == 0);
  CHECK(f.autoDescreenAdaptation == 50.0f);
  // Still enabled right after the reset, because the ruling of 133 differs from the 150 in other.
  CHECK(SharpenResetEnabled(f, other));
}

TEST_CASE("the sharpening group is simple while its expert fields keep their defaults") {
  const FrameSettings d = Defaults();
  FrameSettings f = d;
  f.usmIntensity = 300;
  // Intensity is a basic field, so changing it leaves the group simple, and restoring the expert
  // defaults must not touch it.
  CHECK(UsmGroupSimple(f, d));
  f.usmShadowSoft = 1;
  CHECK_FALSE(UsmGroupSimple(f, d));
  RestoreUsmExpertDefaults(f, d);
  CHECK(UsmGroupSimple(f, d));
  CHECK(f.usmIntensity == 300);
}

TEST_CASE("screen rulings are parsed from list texts and shown in the user's unit") {
  const struct {
    const char* text;
    std::int32_t ruling;
  } cases[] = {{"Newspaper (85 lpi)", 85},
               {"Art Print (175 lpi)", 175},
               {"Fine (30 lpcm)", 76},
               {"Scan (300 dpi)", 300},
               {"Odd (40)", 0},
               {"<Custom>", 0},
               {"Broken (lpi)", 0}};
  for (const auto& c : cases) {
    CAPTURE(c.text);
    // The number counts only with a unit after it, and both must be present, otherwise the result
    // is 0. Lines per centimetre are converted: 30 x 2.54 = 76.2, kept as 76.
    CHECK(ParseScreenRuling(c.text) == c.ruling);
  }
  CHECK(ShownScreenRuling(133, true) == 52);
  CHECK(ShownScreenRuling(133, false) == 133);
  // The metric round trip is not exact: 133 / 2.54 is shown as 52, and 52 x 2.54 = 132.08 comes
  // back as 132.
  CHECK(TypedScreenRuling(52, true) == 132);
  // The ratio is ruling / resolution / 1.25, so 600 x 0.2 x 1.25 = 150.
  CHECK(ScreenRulingFromRatio(600, 0.2) == 150);
}

TEST_CASE("a ruling is held to what the device resolves") {
  const std::int16_t resolutions[] = {100, 300, 1200, 4800};
  ScreenRulingLimits limits;
  limits.sourceResolution = 600;
  limits.maxScalePercent = 200;
  limits.minScalePercent = 50;
  limits.resolutions = resolutions;
  limits.longerSideInches = 10;  // 3,200 pixels per inch at most: 1200 is the highest usable
  CHECK(ClampScreenRuling(150, limits) == 150);
  CHECK(ClampScreenRuling(900, limits) == 600);
  CHECK(ClampScreenRuling(10, limits) == 50);
  // With the other limits unchanged, halving the source resolution brings the upper bound down
  // from 600 to 300.
  limits.sourceResolution = 300;
  CHECK(ClampScreenRuling(900, limits) == 300);
}

}  // namespace
}  // namespace vq
