/*
 * Follows an options dialog session from opening to Apply, Reset, Undo and Cancel, and then the
 * presets, typed entries and colour checks around it. The session works on a live record that the
 * tests edit directly, while the monitor mode is held apart as a pending value until Apply writes
 * it. Presets go through a resource file in a scratch folder and are read back both raw and
 * through the loader. The remaining cases call stand-alone helpers on records made by Defaults().
 */
#include "prefs/options_session.h"

#include <doctest/doctest.h>

#include <cstring>
#include <memory>

#include "core/file_handle.h"
#include "core/resource_file.h"
#include "core/scratch_folder.h"
#include "prefs/option_presets.h"
#include "prefs/option_table.h"

namespace vq {
namespace {

std::unique_ptr<OptionsRecord> Defaults() {
  auto record = std::make_unique<OptionsRecord>();
  std::memset(record.get(), 0, sizeof(OptionsRecord));
  ApplyBuiltInDefaults(*record);
  // Limiting here means that the corrections made when a preset is loaded do not show up as extra
  // differences from these records.
  LimitAllOptions(*record);
  return record;
}

struct Store {
  // Must be declared before file, whose initialiser asks it for a path. Members are destroyed in
  // reverse order, so the file goes before the folder.
  test::ScratchFolder folder;
  UniqueResourceFile file{OpenOrCreateFile(folder.File("Prefs.rsr").c_str()), StoreKind::Own};
  [[nodiscard]] ResourceFile Get() const { return file.Get(); }
};

TEST_CASE("Apply and Reset follow the copies; Cancel undoes Apply too") {
  auto live = Defaults();
  // Set before the session is built, since the state at construction is what Cancel returns to.
  SetMonitorMode(*live, MonitorColourMode::MonitorProfile);
  OptionsSession session(*live);
  CHECK_FALSE(session.ApplyEnabled());
  CHECK_FALSE(session.ResetEnabled());

  // The monitor mode alone enables both, and Cancel drops it.
  session.SetPendingMonitorMode(MonitorColourMode::ThroughHost);
  CHECK(session.ApplyEnabled());
  CHECK(session.ResetEnabled());
  // False because the preview lightness did not change; the later Cancel returns true after the
  // lightness went from 2 to 3.
  CHECK_FALSE(session.Cancel());
  CHECK(session.PendingMonitorMode() == MonitorColourMode::MonitorProfile);
  CHECK_FALSE(session.ApplyEnabled());

  live->General_Gamma_R = 1.8;
  live->General_Preview_Light = 3;
  session.SetPendingMonitorMode(MonitorColourMode::ThroughHost);
  // Apply writes the pending mode into the live record and moves the state that ApplyEnabled
  // compares with. The opening state is kept, which is why Reset stays enabled and Cancel can
  // still go back.
  session.Apply();
  CHECK(MonitorModeOf(*live) == MonitorColourMode::ThroughHost);
  CHECK_FALSE(session.ApplyEnabled());
  CHECK(session.ResetEnabled());
  // The lightness is compared before it is restored, so the display is shaded again.
  CHECK(session.Cancel());
  CHECK(live->General_Gamma_R == doctest::Approx(2.2));
  CHECK(MonitorModeOf(*live) == MonitorColourMode::MonitorProfile);
  CHECK(live->General_Preview_Light == 2);
}

TEST_CASE("Reset can be undone, and undo swaps back and forth") {
  auto live = Defaults();
  OptionsSession session(*live);
  live->Special_Max_CacheSize = 77;
  (void)session.Reset();
  CHECK(live->Special_Max_CacheSize == 1000);
  CHECK_FALSE(session.ApplyEnabled());
  // Undo exchanges the live options with the saved ones, so the value goes from 1000 to 77, and a
  // second call brings 1000 back.
  session.Undo();
  CHECK(live->Special_Max_CacheSize == 77);
  session.Undo();
  CHECK(live->Special_Max_CacheSize == 1000);
}

TEST_CASE("a restore never brings back run-time bytes") {
  auto live = Defaults();
  OptionsSession session(*live);
  live->General_Gamma_T = 1.0;
  // Changed after the session took its copies, so a plain copy of the whole record on Cancel would
  // put the old 0 back.
  live->processRunState[4] = 0x5A;  // state of a run that began while the dialog was open
  (void)session.Cancel();
  CHECK(live->General_Gamma_T == doctest::Approx(2.2));
  CHECK(live->processRunState[4] == 0x5A);
}

TEST_CASE("presets: saved whole, matched on the options that matter, loaded safely") {
  Store store;
  auto live = Defaults();
  live->General_Gamma_R = 1.7;
  SetMonitorMode(*live, MonitorColourMode::None);
  // The monitor mode is passed separately and replaces the one in the record: live says None, yet
  // the preset stores ThroughHost. In the last argument the low half 0x8001 is 32769, which as a
  // signed 16-bit value is 32769 - 65536 = -32767.
  const std::int32_t id =
      SaveOptionPreset(store.Get(), "Slides", *live, MonitorColourMode::ThroughHost, 0x12348001);
  REQUIRE(id == kFirstOptionPresetId);

  // Reads the stored bytes directly, because LoadOptionPreset would limit them and hand the
  // monitor mode over separately.
  auto raw = std::make_unique<OptionPresetRecord>();
  REQUIRE(ReadRecord(store.Get(), kOptionPresetRecordType, id, raw.get(), sizeof *raw));
  CHECK(raw->version == kOptionPresetVersion);
  CHECK(raw->deviceKind == -32767);                  // the low 16 bits, sign extended
  CHECK(raw->options.CMS_Internal_to_Monitor == 2);  // the stored byte of ThroughHost

  // Differences in unmatched fields keep the match; any compared field breaks it.
  SetMonitorMode(*live, MonitorColourMode::ThroughHost);
  live->Internal_frameColor = 12345;
  CHECK(MatchingOptionPreset(store.Get(), *live) == id);
  live->General_Gamma_R = 1.75;
  CHECK(MatchingOptionPreset(store.Get(), *live) == 0);

  // The same name replaces the older preset.
  const std::int32_t again =
      SaveOptionPreset(store.Get(), "Slides", *live, MonitorColourMode::None, 0);
  CHECK(again != 0);
  CHECK(ListOptionPresets(store.Get()).size() == 1);
  CHECK(OptionPresetNameTaken(store.Get(), "Slides"));

  // Loading keeps the live monitor mode and hands the stored one over.
  auto other = Defaults();
  SetMonitorMode(*other, MonitorColourMode::MonitorProfile);
  // Starts at a mode other than the stored one, so that None afterwards proves it was overwritten.
  MonitorColourMode pending = MonitorColourMode::ThroughHost;
  REQUIRE(LoadOptionPreset(store.Get(), again, *other, pending));
  CHECK(other->General_Gamma_R == doctest::Approx(1.75));
  CHECK(MonitorModeOf(*other) == MonitorColourMode::MonitorProfile);
  CHECK(pending == MonitorColourMode::None);
  // The loaded record remembers which preset it came from.
  CHECK(other->Internal_saveOptRsrcId == again);
  CHECK_FALSE(LoadOptionPreset(store.Get(), 999, *other, pending));
}

TEST_CASE("a damaged preset is terminated, limited and its run-time bytes are skipped") {
  Store store;
  // Built by hand and added straight to the store, so the bad values reach the loader as they are,
  // without passing through SaveOptionPreset.
  auto raw = std::make_unique<OptionPresetRecord>();
  raw->version = kOptionPresetVersion;
  raw->deviceKind = 0;
  raw->options = *Defaults();
  std::memset(raw->options.CMS_Profile_Internal, 'x', sizeof raw->options.CMS_Profile_Internal);
  raw->options.Special_Max_CacheSize = 0;
  raw->options.General_Gamma_48Bit = 99.0;
  // The live record holds zeros in these bytes, so a single 0xEE after loading would show that
  // they were copied.
  std::memset(raw->options.processRunState, 0xEE, sizeof raw->options.processRunState);
  REQUIRE(AddRecord(store.Get(), kOptionPresetRecordType, 128, raw.get(), sizeof *raw, "Bad"));

  auto live = Defaults();
  MonitorColourMode pending = MonitorColourMode::None;
  REQUIRE(LoadOptionPreset(store.Get(), 128, *live, pending));
  CHECK(std::strlen(live->CMS_Profile_Internal) == sizeof live->CMS_Profile_Internal - 1);
  CHECK(live->Special_Max_CacheSize == 1);
  CHECK(live->General_Gamma_48Bit == doctest::Approx(3.0));
  for (std::uint8_t b : live->processRunState) CHECK(b == 0);
}

// The 7 passed below is the fallback for text that is not a number, such as "4x2" or an empty
// entry. A comma counts as a decimal point, and "12.7" with no decimals allowed is cut to 12 and
// flagged, although it lies within the range.
TEST_CASE("a typed value is limited at once and flagged for repair") {
  struct Case {
    const char* text;
    double low, high;
    int decimals;
    double value;
    bool corrected;
  };
  const Case cases[] = {
      {"150", 0, 100, 0, 100, true},
      {"42", 0, 100, 0, 42, false},
      {"-3", 0, 100, 0, 0, true},
      {"4x2", 0, 100, 0, 7, true},
      {"", 0, 100, 0, 7, true},
      {"1,25", 0.4, 3, 2, 1.25, false},
      {"0.1", 0.4, 3, 2, 0.4, true},
      {"-20", -20, 20, 0, -20, false},
      {"600000", 1, 500000, 0, 500000, true},
      {"12.7", 0, 100, 0, 12, true},
  };
  for (const Case& c : cases) {
    CAPTURE(c.text);
    const LimitedEntry e = LimitTypedValue(c.text, 7, c.low, c.high, c.decimals);
    CHECK(e.value == doctest::Approx(c.value));
    CHECK(e.corrected == c.corrected);
  }

  PendingCorrection pending;
  // A repair falls due 2000 ticks after the latest bad entry: noted at 1000, it is due at 3000 but
  // not at 2999. The entry at 2500 moves that to 4500.
  pending.Note(true, 1142, 1, 1000);
  CHECK_FALSE(pending.Due(2999));
  CHECK(pending.Due(3000));
  pending.Note(true, 1142, 1, 2500);  // a further entry moves the repair on
  CHECK_FALSE(pending.Due(3000));
  pending.Note(false, 1153, 1, 2600);  // a valid entry elsewhere changes nothing
  CHECK(pending.Pending());
  pending.Note(false, 1142, 1, 2700);  // the field was put right by hand
  CHECK_FALSE(pending.Pending());
  // From 0xFFFFF000 the counter needs 4096 ticks to reach zero and 2048 more to reach 0x800, so
  // 6144 have passed. Comparing against a precomputed end time would get this wrong; the elapsed
  // time has to be an unsigned difference.
  pending.Note(true, 1142, 1, 0xFFFFF000u);  // the tick count wraps
  CHECK(pending.Due(0x00000800u));
}

TEST_CASE("missing profiles are named for the chosen colour modes") {
  auto o = Defaults();
  SetInputMode(*o, InputColourMode::InputProfile);
  SetOutputMode(*o, OutputColourMode::ColourMatching);
  std::strcpy(o->CMS_Profile_Scan_R, "scanner.icc");
  // Holds a pointer to the record, so the mode changes made further down are seen without building
  // the input again.
  ColourCheckInput in{o.get(), MonitorColourMode::MonitorProfile, false, 0};
  CHECK(MissingColourProfiles(in) == std::vector<int>{1265, 1267});
  in.transparencyMode = true;
  // With transparencies the reflective scanner profile named above no longer counts, so a further
  // entry appears, ahead of the other two. The order of the list is part of the check.
  CHECK(MissingColourProfiles(in) == std::vector<int>{1269, 1265, 1267});
  SetInputMode(*o, InputColourMode::None);
  SetOutputMode(*o, OutputColourMode::TableCmyk);
  in.monitorMode = MonitorColourMode::None;
  CHECK(MissingColourProfiles(in) == std::vector<int>{1231});
  SetOutputMode(*o, OutputColourMode::Rgb);
  CHECK(MissingColourProfiles(in).empty());
}

// The flags choose which gamma counts. With all three false a change to General_Gamma_R matters
// and one to General_Gamma_DC does not; the first flag makes the former irrelevant, and the second
// brings the latter in.
TEST_CASE("the prescan question follows the working gamma of the mode") {
  auto before = Defaults();
  auto after = Defaults();
  after->General_Gamma_R = 1.8;
  CHECK(PrescanOptionsDiffer(*before, *after, {false, false, false}));
  CHECK_FALSE(PrescanOptionsDiffer(*before, *after, {true, false, false}));
  *after = *before;
  // The record was set back to its starting state first, so this gamma is the sole difference.
  after->General_Gamma_DC = 1.5;
  CHECK(PrescanOptionsDiffer(*before, *after, {false, true, false}));
  CHECK_FALSE(PrescanOptionsDiffer(*before, *after, {false, false, false}));
  *after = *before;
  SetInputMode(*after, InputColourMode::Calibration);  // from the default, the embedded profile
  CHECK(PrescanOptionsDiffer(*before, *after, {false, false, false}));
  CHECK(ColourSettingsChanged(*before, *after));
}

}  // namespace
}  // namespace vq
