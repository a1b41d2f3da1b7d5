#include "tone/image_type_presets.h"

#include <doctest/doctest.h>

#include <array>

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
  REQUIRE(AddRecord(store.Get(), kImageTypePresetRecordType, 130, record.data(), 16, "Beach"));
  const auto preset = ReadImageTypePreset(store.Get(), ImageType{14});
  REQUIRE(preset);
  CHECK(preset->values.found);
  CHECK(preset->values.contrast == -12);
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
  REQUIRE(AddRecord(store.Get(), kImageTypePresetRecordType, 131, record.data(), 15, "Short"));
  CHECK_FALSE(ReadImageTypePreset(store.Get(), ImageType{15}));
  CHECK_FALSE(ReadImageTypePreset(store.Get(), ImageType::Landscape));
}

}  // namespace vq
