/*
 * Takes one preset store through its life: records are added directly, then presets are saved,
 * refused, replaced, listed and matched. The steps build on each other, because the ids and name
 * clashes expected later come from the records stored earlier.
 */
#include "tone/grey_presets.h"

#include <doctest/doctest.h>

#include "core/file_handle.h"
#include "core/scratch_folder.h"

namespace vq {
namespace {

// Carries the answer into Reply through its context pointer and counts the questions, so a save
// that should not ask can be told from one that asked and got a yes.
struct Answer {
  bool replace;
  int asked = 0;
};

bool Reply(void* context, const std::string&) {
  auto* a = static_cast<Answer*>(context);
  ++a->asked;
  return a->replace;
}

GreyLightnessDefaults Factors(double red, double green, double blue) {
  GreyLightnessDefaults s = DefaultGreyLightness();
  s.version = static_cast<std::int32_t>(GreyConversionMode::Factors);
  s.redWeight = red;
  s.greenWeight = green;
  s.blueWeight = blue;
  return s;
}

TEST_CASE("grey presets: list, save, replace, match and exact sizes") {
  test::ScratchFolder folder;
  UniqueResourceFile file(OpenOrCreateFile(folder.File("prefs.prf").c_str()), StoreKind::Own);
  REQUIRE(file);
  const ResourceFile store = file.Get();
  const GreyLightnessDefaults defaults = DefaultGreyLightness();
  REQUIRE(AddRecord(store, kGreyLightnessRecordType, 0, &defaults, sizeof defaults,
                    "GrayLightness-Defaults"));
  // Sixteen bytes are fewer than a settings record has, so this entry must neither be listed nor
  // be read as a preset.
  const char shortRecord[16] = {};
  REQUIRE(AddRecord(store, kGreyLightnessRecordType, 5, shortRecord, sizeof shortRecord, "Short"));
  GreyLightnessDefaults low = Factors(0.2, 0.7, 0.1);
  REQUIRE(AddRecord(store, kGreyLightnessRecordType, 7, &low, sizeof low, "Warm"));

  // Ids 0, 5 and 7 are taken, yet the next one is 129: ids for saved presets start there, whatever
  // lies below.
  CHECK(NextGreyPresetId(store) == 129);
  CHECK(DefaultGreyPresetName("Correction_", 129) == "Correction_129");

  GreyLightnessDefaults settings = Factors(0.5, 0.25, 0.25);
  settings.runHandleA = 0xDEAD;
  Answer answer{true};
  // A low-id preset of the same name is not a clash.
  CHECK(SaveGreyPresetRecord(store, settings, "Warm", Reply, &answer) ==
        GreyPresetSaveResult::Saved);
  CHECK(answer.asked == 0);
  answer.replace = false;
  CHECK(SaveGreyPresetRecord(store, Factors(1, 0, 0), "Warm", Reply, &answer) ==
        GreyPresetSaveResult::Declined);
  // Accepting stores the settings under the new id 130 and removes 129. The count reaches 2 with
  // the earlier refusal; the first save asked nothing.
  answer.replace = true;
  CHECK(SaveGreyPresetRecord(store, settings, "Warm", Reply, &answer) ==
        GreyPresetSaveResult::Saved);
  CHECK(answer.asked == 2);
  std::uint32_t size = 0;
  CHECK_FALSE(GetRecordSize(store, kGreyLightnessRecordType, 129, &size));  // replaced

  const std::vector<std::string> names = ListGreyPresetNames(store);
  CHECK(names == std::vector<std::string>{"Warm", "Warm"});  // ids 7 and 130; no defaults, no short

  GreyLightnessDefaults read{};
  CHECK_FALSE(ReadGreyPreset(store, "Short", &read));
  std::int32_t id = 0;
  REQUIRE(FindRecordByName(store, kGreyLightnessRecordType, "Warm", &id));
  // Read by id, because a lookup of "Warm" by name gives the record with id 7 first.
  REQUIRE(ReadRecord(store, kGreyLightnessRecordType, 130, &read, sizeof read));
  CHECK(read.runHandleA == 0);  // handles are stored as zeros
  CHECK(read.redWeight == 0.5);

  // Both entries read the first record of that name (id 7); the settings match it.
  CHECK(FindMatchingGreyPreset(store, low, names) == 0);
  // These settings are stored under id 130, but both names lead to id 7, so they are not found.
  CHECK(FindMatchingGreyPreset(store, settings, names) == -1);
  low.version = 0;  // no mode: nothing matches
  CHECK(FindMatchingGreyPreset(store, low, names) == -1);
}

}  // namespace
}  // namespace vq
