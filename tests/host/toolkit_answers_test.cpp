/*
 * Checks that the toolkit's accessor functions give real answers once the host has installed them,
 * and fall back when it has not. One test walks through the accessors in turn, changing the shared
 * plugin state or the current source image and asking again. The state is global, so the test
 * removes the answers at its start and at its end.
 */
#include <doctest/doctest.h>

#include <cstring>

#include "color/separation_tables.h"
#include "core/resource_file.h"
#include "host/toolkit_answers.h"
#include "tone/tone_curves.h"
#include "source_image_fixture.h"
#include "ui/owner_state_accessors.h"

namespace vq {
namespace {

// The fixture's picture again, with 16-bit samples.
std::filesystem::path WriteDeepSource(const std::filesystem::path& folder) {
  std::vector<std::uint16_t> samples(std::size_t{testing::kSourceWidth} * testing::kSourceHeight *
                                     3);
  // Multiplying by 257 puts the same value in both bytes of a sample up to i = 255, which gives
  // 65535; from there the cast wraps, and i = 256 gives 256.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint16_t>(i * 257);
  std::vector<std::uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  OutputImage image;
  image.width = testing::kSourceWidth;
  image.height = testing::kSourceHeight;
  image.bitsPerSample = 16;
  image.xResolution = image.yResolution = 100;
  // Three samples of two bytes make 6 bytes for each pixel of a row.
  MemoryRowSource rows(bytes, std::size_t{testing::kSourceWidth} * 6);
  const std::filesystem::path path = folder / "deep.tif";
  REQUIRE(MakeTiffWriter()->Write(path, image, rows) == Status::Ok());
  return path;
}

TEST_CASE(
    "the toolkit's accessors answer from the shell, the options, the colour engine and the "
    "stores") {
  testing::SourceImageFixture source;
  PluginStateBlock& state = PluginState();
  // A first character other than zero is enough for the profile to count as set, and clearing it
  // again is enough to unset it.
  state.settings.options.CMS_Profile_Kodachrome[0] = 'K';
  RemoveToolkitAnswers();
  CHECK_FALSE(HasKodachromeProfile());  // nobody answers yet

  InstallToolkitAnswers();
  CHECK(HasKodachromeProfile());
  state.settings.options.CMS_Profile_Kodachrome[0] = '\0';
  CHECK_FALSE(HasKodachromeProfile());

  CHECK_FALSE(UseHighBitPreview());  // the fixture's source has 8 bits
  // The accessor follows the image that is open now, so opening the deep file changes its answer
  // without a new install.
  REQUIRE(CurrentSourceImage().OpenSourceImageFile(WriteDeepSource(source.folder)) == Status::Ok());
  CHECK(UseHighBitPreview());

  REQUIRE(InitSeparationTables() == 0);
  REQUIRE(SeparationTablesReady());
  ReleaseSeparationTables();
  CHECK_FALSE(SeparationTablesReady());

  // An old gradation preset in the preferences store takes the current type.
  std::vector<std::uint8_t> preset(4 * kGradChannelBlockSize, 0);
  REQUIRE(AddRecord(state.preferencesStore, MakeFourCC("GRAD"), 130, preset.data(),
                    static_cast<std::uint32_t>(preset.size()), "Portrait"));
  UpgradeStoredFrameRecords();
  // The two type codes differ in case alone. The record must be gone under the old one and be
  // found by its name under the new one.
  CHECK(CountRecords(state.preferencesStore, MakeFourCC("GRAD")) == 0);
  std::int32_t id = 0;
  CHECK(FindRecordByName(state.preferencesStore, MakeFourCC("Grad"), "Portrait", &id));
  RemoveToolkitAnswers();
}

}  // namespace
}  // namespace vq
