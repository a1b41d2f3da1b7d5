// The dust dialog's correction levels and edit state: level commands keep every edit, the
// method switches follow the dialog's rules, typed entries are clamped and flagged.
#include <doctest/doctest.h>

#include <cstring>

#include "dust/descratch_edit_state.h"
#include "dust/descratch_levels.h"
#include "dust/resource_ids.h"

namespace {

// One filled level in slot 1, numbered from 1; the other slots stay zeroed, so their used byte is
// 0 and a level added later has to bring its own defaults.
vq::DescratchWorkingSets OneSet() {
  vq::DescratchWorkingSets sets{};
  sets.count = 1;
  sets.current = 1;
  vq::ApplyDescratchDefaults(&sets.Set(1), 1, false);
  return sets;
}

// Clears the whole field first: strncpy does not write the last byte here, so the clearing is what
// ends a name that fills the field, and no old characters remain for the byte comparison below.
void Name(char (&field)[vq::kDescratchMaskNameBytes], const char* name) {
  std::memset(field, 0, sizeof field);
  std::strncpy(field, name, sizeof field - 1);
}

}  // namespace

TEST_CASE("levels: four at most, new ones plain, deleting renumbers") {
  vq::DescratchLevels levels(OneSet(), false);
  Name(levels.Edit().maskName, "sky");
  levels.Edit().detection = 60;
  CHECK(levels.Add());
  CHECK(levels.Add());
  CHECK(levels.Add());
  // The fifth level is refused, and the count and the current level stay at 4.
  CHECK_FALSE(levels.Add());
  CHECK(levels.Count() == 4);
  CHECK(levels.Current() == 4);
  // A new level copies nothing from the one that was current; that one kept its edits.
  CHECK(levels.Edit().maskName[0] == '\0');
  CHECK(levels.Edit().detection == 25);
  CHECK(levels.Sets().Set(1).detection == 60);
  CHECK(std::strcmp(levels.Sets().Set(1).maskName, "sky") == 0);

  levels.Edit().detection = 44;  // level 4, edited and then deleted: its edit goes with it
  REQUIRE(levels.Select(3));
  levels.Edit().intensity = 33;
  // Select stores the edit of the level being left before it loads the next one, so the 33 typed
  // on level 3 is already in its slot when level 2 comes up.
  REQUIRE(levels.Select(2));
  CHECK(levels.Sets().Set(4).detection == 44);
  CHECK(levels.Sets().Set(3).intensity == 33);
  CHECK(levels.Delete());  // level 2 of 4: 3 becomes 2
  CHECK(levels.Count() == 3);
  CHECK(levels.Current() == 2);
  CHECK(levels.Edit().intensity == 33);
  // The former level 4 moves down to slot 3 and brings its 44 along.
  CHECK(levels.Sets().Set(3).detection == 44);
  CHECK_FALSE(levels.Select(4));
  CHECK_FALSE(levels.Select(0));
  while (levels.Count() > 1) REQUIRE(levels.Delete());
  CHECK_FALSE(levels.Delete());
}

TEST_CASE("levels: a level the frame counts but never filled starts with the defaults") {
  // Slot 2 is counted and current but all zero. The constructor has to fill it, because Edit shows
  // the current level at once, and slot 1 with its 70 must stay untouched.
  vq::DescratchWorkingSets sets{};
  sets.count = 2;
  sets.current = 2;
  vq::ApplyDescratchDefaults(&sets.Set(1), 1, false);
  sets.Set(1).detection = 70;
  const vq::DescratchLevels levels(sets, false);
  CHECK(levels.Edit().detection == 25);
  CHECK(levels.Edit().dustOn == 1);
  CHECK(levels.Sets().Set(2).used == 1);
  CHECK(levels.Sets().Set(1).detection == 70);
}

TEST_CASE("levels: moving a level takes its unsaved edit along") {
  vq::DescratchLevels levels(OneSet(), false);
  REQUIRE(levels.Add());
  levels.Edit().detection = 77;  // typed on level 2, not yet stored
  // Level 2 swaps places with level 1, and the current number follows it. The unsaved 77 has to be
  // stored before the swap; otherwise slot 1 would get the old value 25.
  CHECK(levels.Move(-1));
  CHECK(levels.Current() == 1);
  CHECK(levels.Edit().detection == 77);
  CHECK(levels.Sets().Set(1).detection == 77);
  CHECK(levels.Sets().Set(2).detection == 25);
  CHECK_FALSE(levels.Move(-1));
  CHECK(levels.Move(+1));
  CHECK(levels.Sets().Set(2).detection == 77);
  CHECK_FALSE(levels.Move(+1));
}

TEST_CASE("levels: reset and presets keep the level's mask") {
  vq::DescratchLevels levels(OneSet(), false);
  Name(levels.Edit().maskName, "border");
  levels.Edit().intensity = 12;
  levels.Reset();
  CHECK(levels.Edit().intensity == 100);
  CHECK(std::strcmp(levels.Edit().maskName, "border") == 0);

  vq::DescratchParams preset = vq::DefaultDescratchParams(1, false);
  preset.detection = 90;
  // The preset comes marked unused and with another mask; neither may reach the level, or it would
  // drop out of use and lose its area.
  preset.used = 0;
  Name(preset.maskName, "other");
  levels.ApplyPreset(preset);
  CHECK(levels.Edit().detection == 90);
  CHECK(std::strcmp(levels.Edit().maskName, "border") == 0);
  CHECK(levels.Sets().Set(1).used == 1);
}

TEST_CASE("edit state: 124 bytes that carry a set's fields and leave its own bytes alone") {
  vq::DescratchParams set = vq::DefaultDescratchParams(1, false);
  std::memset(set.reserved122, 0xA5, sizeof set.reserved122);
  set.scratchOn = 1;
  set.scratchLength = 150;
  set.infraredExtension = 9;
  set.defectType = vq::DefectType::Dark;
  Name(set.maskName, "mask 1");
  vq::DescratchParams back{};
  // Junk in each byte shows up in the comparison wherever StoreEditState fails to write a field it
  // should carry.
  std::memset(&back, 0xA5, sizeof back);
  back.used = 1;
  std::memset(back.reserved122, 0xA5, sizeof back.reserved122);
  vq::StoreEditState(vq::EditStateOf(set), &back);
  // These reserved bytes are levelled by hand, so the comparison of the full sets judges the other
  // bytes.
  back.reserved67 = set.reserved67;
  std::memcpy(back.reserved105, set.reserved105, sizeof back.reserved105);
  std::memcpy(back.reserved113, set.reserved113, sizeof back.reserved113);
  CHECK(std::memcmp(&back, &set, sizeof set) == 0);
}

TEST_CASE("method switches") {
  using vq::DescratchMethod;
  // The three numbers before and the three wanted are in the order dust, scratch, infrared, so 1,
  // 0, 0 means dust alone.
  struct Case {
    const char* what;
    DescratchMethod method;
    bool on;
    bool infraredData;
    bool expert;
    int dust, scratch, infrared;  // before
    int wantDust, wantScratch, wantInfrared;
  };
  const Case cases[] = {
      {"dust off with infrared data turns infrared on", DescratchMethod::Dust, false, true, false,
       1, 0, 0, 0, 0, 1},
      {"dust off without infrared data turns itself back on", DescratchMethod::Dust, false, false,
       false, 1, 0, 0, 1, 0, 0},
      {"in expert mode it switches scratches on instead", DescratchMethod::Dust, false, false, true,
       1, 0, 0, 0, 1, 0},
      {"scratches off alone leaves dust on", DescratchMethod::Scratch, false, false, true, 1, 1, 0,
       1, 0, 0},
      {"scratches off as the last method turns dust on", DescratchMethod::Scratch, false, false,
       true, 0, 1, 0, 1, 0, 0},
      {"infrared on clears both software methods", DescratchMethod::Infrared, true, true, true, 1,
       1, 0, 0, 0, 1},
      {"infrared off turns dust on", DescratchMethod::Infrared, false, true, false, 0, 0, 1, 1, 0,
       0},
  };
  for (const Case& c : cases) {
    CAPTURE(c.what);
    vq::DescratchEditState s;
    s.dustOn = static_cast<std::uint8_t>(c.dust);
    s.scratchOn = static_cast<std::uint8_t>(c.scratch);
    s.infraredOn = static_cast<std::uint8_t>(c.infrared);
    vq::SwitchDescratchMethod(&s, c.method, c.on, c.infraredData, c.expert);
    CHECK(s.dustOn == c.wantDust);
    CHECK(s.scratchOn == c.wantScratch);
    CHECK(s.infraredOn == c.wantInfrared);
  }
  vq::DescratchEditState s;
  s.dustOn = 0;
  s.scratchOn = 1;
  // With expert mode off, a state that runs scratches alone falls back to dust.
  vq::SwitchesForExpertToggle(&s, false);
  CHECK((s.dustOn == 1 && s.scratchOn == 0 && s.infraredOn == 0));
}

TEST_CASE("typed entries are clamped at once and flagged when clamped or unreadable") {
  const vq::DescratchValueField* length = vq::DescratchFieldByEdit(IDC_DUST_SCRATCH_LENGTH);
  REQUIRE(length != nullptr);
  CHECK(vq::DescratchFieldBySlider(length->slider) == length);
  struct Case {
    const char* text;
    int value;
    bool flagged;
  };
  // 30 is the value kept when the text is no number. The range is 5 to 200, so 250 becomes 200 and
  // 3 becomes 5, both flagged; 1x is refused as a whole, not read as 1.
  const Case cases[] = {{"250", 200, true}, {"120", 120, false}, {" 7 ", 7, false},
                        {"3", 5, true},     {"", 30, true},      {"1x", 30, true}};
  for (const Case& c : cases) {
    CAPTURE(c.text);
    const vq::DescratchEntry e = vq::ReadDescratchEntry(c.text, 30, *length);
    CHECK(e.value == c.value);
    CHECK(e.flagged == c.flagged);
  }
  // Every field writes the member it reads.
  for (const vq::DescratchValueField& f : vq::DescratchValueFields()) {
    vq::DescratchEditState s;
    f.set(&s, f.maximum);
    CHECK(f.get(s) == f.maximum);
  }
}

TEST_CASE("sets interact unless their masks lie apart") {
  vq::DescratchParams a = vq::DefaultDescratchParams(1, false);
  vq::DescratchParams b = vq::DefaultDescratchParams(2, false);
  const vq::DescratchMaskBounds bounds =
      [](const char* name) -> std::optional<vq::DescratchBounds> {
    if (std::strcmp(name, "left") == 0) return vq::DescratchBounds{0, 0, 10, 10};
    // The boxes touch at 10 and still count as apart, so a box does not include its end
    // coordinate.
    if (std::strcmp(name, "right") == 0) return vq::DescratchBounds{10, 0, 20, 10};
    return std::nullopt;
  };
  CHECK(vq::DescratchSetsInteract(a, b, bounds));  // no masks: the whole image
  Name(a.maskName, "left");
  Name(b.maskName, "right");
  CHECK_FALSE(vq::DescratchSetsInteract(a, b, bounds));
  // A name without bounds is treated like no mask, the whole image, so the sets meet again.
  Name(b.maskName, "gone");
  CHECK(vq::DescratchSetsInteract(a, b, bounds));
  // With its only method off, the second set does nothing, and even a whole-image mask no longer
  // makes the two interact.
  b.dustOn = 0;
  CHECK_FALSE(vq::DescratchSetsInteract(a, b, bounds));
}
