/*
 * Checks image type presets as stored records and as parameter sets that are compared with
 * settings. A preset's image type follows from its record id: type 12 is record 128, type 14 is
 * record 130. Saving and removing therefore decide which type a preset has, and the cases look
 * presets up by type to see where they ended up. Each test opens its own store in a scratch
 * folder, apart from the plain trackbar arithmetic.
 */
#include "tone/image_type_presets.h"

#include <doctest/doctest.h>

#include <array>
#include <string>

#include "core/file_handle.h"
#include "core/scratch_folder.h"

namespace vq {

TEST_CASE("a preset image type reads its stored parameter set") {
  test::ScratchFolder folder;
  UniqueResourceFile store{OpenOrCreateFile(folder.File("Prefs").c_str()), StoreKind::Own};
  // Type 14 is record 130: contrast -12, brightness 40, highlights 7, shadows -3; contrast and
  // shadows applied; the highlight cast kept.
  const std::array<std::uint8_t, 16> record = {0xF4, 0xFF, 40, 0, 7, 0, 0xFD, 0xFF,
                                               1,    0,    0,  1, 0, 1, 0,    0};
  // The record starts with four little-endian 16-bit amounts, so 0xF4 0xFF reads as -12 and 0xFD
  // 0xFF as -3. The four apply flags follow from byte 8 and the three cast flags from byte 12.
  REQUIRE(AddRecord(store.Get(), kImageTypePresetRecordType, 130, record.data(), 16, "Beach"));
  const auto preset = ReadImageTypePreset(store.Get(), ImageType{14});
  REQUIRE(preset);
  CHECK(preset->values.found);
  CHECK(preset->values.contrast == -12);
  // The amount is read although its apply flag is off; the flag decides only whether it counts.
  CHECK(preset->values.brightness == 40);
  CHECK(preset->values.highlights == 7);
  CHECK(preset->values.shadows == -3);
  CHECK(preset->values.applyContrast);
  CHECK_FALSE(preset->values.applyBrightness);
  CHECK_FALSE(preset->values.applyHighlights);
  CHECK(preset->values.applyShadows);
  CHECK_FALSE(preset->preservation.cast);
  CHECK(preset->preservation.highlightCast);
  CHECK_FALSE(preset->preservation.shadowCast);

  // Missing, cut short, or a built-in type: no preset.
  CHECK_FALSE(ReadImageTypePreset(store.Get(), ImageType{15}));
  // One byte short of the full 16 is already refused, so a partial record cannot give a partly
  // filled preset.
  REQUIRE(AddRecord(store.Get(), kImageTypePresetRecordType, 131, record.data(), 15, "Short"));
  CHECK_FALSE(ReadImageTypePreset(store.Get(), ImageType{15}));
  CHECK_FALSE(ReadImageTypePreset(store.Get(), ImageType::Landscape));
}

// Only the contrast is set, so its value tells later which preset is stored under a type.
ImageTypePreset Preset(std::int16_t contrast) {
  ImageTypePreset p;
  p.values.applyContrast = true;
  p.values.contrast = contrast;
  return p;
}

TEST_CASE("saving replaces a preset of the same name in place and removing closes the gap") {
  test::ScratchFolder folder;
  UniqueResourceFile store{OpenOrCreateFile(folder.File("Prefs").c_str()), StoreKind::Own};
  for (int i = 0; i < 5; ++i) {
    const std::string name = "P" + std::to_string(i);
    // The names are all new, so no question comes up and none needs to be passed. The five presets
    // take the ids 128 to 132 in turn.
    REQUIRE(SaveImageTypePreset(store.Get(), name, Preset(static_cast<std::int16_t>(i)), nullptr,
                                nullptr) == ImageTypeSaveResult::Saved);
  }
  CHECK(ImageTypePresetNames(store.Get()) ==
        std::vector<std::string>{"P0", "P1", "P2", "P3", "P4"});

  // Declined, then accepted: the replaced preset keeps its id, the others theirs.
  auto no = [](void*) { return false; };
  auto yes = [](void*) { return true; };
  // Type 13 is record 129, which is "P1". After the refusal it still has its contrast of 1.
  CHECK(SaveImageTypePreset(store.Get(), "P1", Preset(40), no, nullptr) ==
        ImageTypeSaveResult::Declined);
  CHECK(ReadImageTypePreset(store.Get(), ImageType{13})->values.contrast == 1);
  CHECK(SaveImageTypePreset(store.Get(), "P1", Preset(40), yes, nullptr) ==
        ImageTypeSaveResult::Saved);
  CHECK(ReadImageTypePreset(store.Get(), ImageType{13})->values.contrast == 40);
  CHECK(ReadImageTypePreset(store.Get(), ImageType{16})->values.contrast == 4);

  // Removing id 130 of 128..132 leaves 128..131, the later ones moved down with their names.
  REQUIRE(RemoveImageTypePreset(store.Get(), ImageTypeOfPresetRecord(130)));
  CHECK(ImageTypePresetNames(store.Get()) == std::vector<std::string>{"P0", "P1", "P3", "P4"});
  CHECK(ReadImageTypePreset(store.Get(), ImageTypeOfPresetRecord(131))->values.contrast == 4);
  CHECK_FALSE(ReadImageTypePreset(store.Get(), ImageTypeOfPresetRecord(132)));
  // The id freed at the end is given out again, so the ids stay without gaps.
  CHECK(NextImageTypePresetId(store.Get()) == 132);
}

TEST_CASE("a full preset table stores nothing") {
  test::ScratchFolder folder;
  UniqueResourceFile store{OpenOrCreateFile(folder.File("Prefs").c_str()), StoreKind::Own};
  const std::array<std::uint8_t, 16> record{};
  // The records are added directly under each id of the range, both ends included, so that no id
  // is left for a new preset.
  for (std::int32_t id = kFirstImageTypePresetId; id <= kLastImageTypePresetId; ++id) {
    REQUIRE(AddRecord(store.Get(), kImageTypePresetRecordType, id, record.data(), 16,
                      std::to_string(id).c_str()));
  }
  // The name is not in the table, so this needs a free id and cannot be stored as a replacement.
  CHECK(SaveImageTypePreset(store.Get(), "new", Preset(1), nullptr, nullptr) ==
        ImageTypeSaveResult::Full);
  CHECK_FALSE(NextImageTypePresetId(store.Get()));
}

TEST_CASE("parameter sets of the types and the matching of the dialog's settings") {
  test::ScratchFolder folder;
  UniqueResourceFile store{OpenOrCreateFile(folder.File("Prefs").c_str()), StoreKind::Own};
  // The store is still empty: the built-in types have their parameters without any record.
  const auto landscape = ImageTypeParameters(store.Get(), ImageType::Landscape);
  REQUIRE(landscape);
  CHECK(landscape->values.contrast == 15);
  // The two cast types keep the cast of the opposite end: the highlight type keeps the shadow
  // cast, and the shadow type the highlight cast.
  CHECK(ImageTypeParameters(store.Get(), ImageType::HighlightCast)->preservation.shadowCast);
  CHECK(ImageTypeParameters(store.Get(), ImageType::ShadowCast)->preservation.highlightCast);
  CHECK_FALSE(ImageTypeParameters(store.Get(), ImageType::UserDefined));

  // The dialog offers no built-in type: settings equal to "Landscape" match no preset.
  CHECK(MatchingImageType(store.Get(), *landscape, false) == ImageType::UserDefined);
  CHECK(MatchingImageType(store.Get(), *landscape, true) == ImageType::Landscape);
  ImageTypePreset mine = *landscape;
  mine.values.brightness = 33;  // not applied: it does not count
  REQUIRE(SaveImageTypePreset(store.Get(), "Mine", mine, nullptr, nullptr) ==
          ImageTypeSaveResult::Saved);
  // "Mine" is the first preset stored, so it has record 128 and type 12. Its brightness of 33
  // differs from the settings but is not applied.
  CHECK(MatchingImageType(store.Get(), *landscape, false) == ImageType{12});

  FrameSettings frame{};
  for (ToneBlock& b : frame.tone) b.contrast = 15;
  CHECK(ImageTypeMatchesFrame(mine, frame, 1, 3));
  // One differing channel within the compared range is enough to end the match.
  frame.tone[2].contrast = 14;
  CHECK_FALSE(ImageTypeMatchesFrame(mine, frame, 1, 3));
}

TEST_CASE("trackbar positions and amounts") {
  // Brightness moves two units per position, so 75 gives 2 x 75 - 100 = 50. The other amounts move
  // one unit and are offset by 50, so a shadow amount of 20 is at 70.
  CHECK(AmountOfTrackPosition(ImageTypeAmount::Brightness, 75) == 50);
  CHECK(AmountOfTrackPosition(ImageTypeAmount::Contrast, 0) == -50);
  CHECK(TrackPositionOfAmount(ImageTypeAmount::Brightness, -100) == 0);
  CHECK(TrackPositionOfAmount(ImageTypeAmount::Shadows, 20) == 70);
  CHECK(ClampImageTypeAmount(ImageTypeAmount::Highlights, 80) == 50);
}

}  // namespace vq
