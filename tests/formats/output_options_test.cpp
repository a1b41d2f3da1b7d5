// The output option records keep their stored layout and fall back to defaults.
#include <doctest/doctest.h>

#include "core/file_handle.h"
#include "formats/output_options.h"
#include "sample_images.h"

namespace vq {

// Walks one store through its states in order: empty, filled with valid records, then with the
// JPEG record spoiled twice. Later checks depend on what earlier steps stored.
TEST_CASE("option records round-trip through the store and default when missing or foreign") {
  test::ScratchFolder folder;
  UniqueResourceFile store(OpenOrCreateFile(folder.File("prefs.prf").string().c_str()),
                           StoreKind::Own);
  REQUIRE(store);
  CHECK(LoadJpegOptions(store.Get()).quality == JpegOptions{}.quality);
  CHECK(LoadDcsOptions(store.Get()).multipleFiles == 0);

  JpegOptions jpeg;
  jpeg.quality = 55;
  jpeg.baseline = 0;
  jpeg.progressive = 1;
  REQUIRE(SaveJpegOptions(store.Get(), jpeg));
  DcsOptions dcs;
  dcs.multipleFiles = 1;
  REQUIRE(SaveDcsOptions(store.Get(), dcs));
  Jpeg2000Options j2k;
  j2k.mode = Jpeg2000Mode::Ratio;
  j2k.ratio = 25;
  REQUIRE(SaveJpeg2000Options(store.Get(), j2k));

  const JpegOptions back = LoadJpegOptions(store.Get());
  CHECK(back.quality == 55);
  CHECK(back.progressive == 1);
  // The stored flags are numbers; the conversion turns 0 and 1 into the writer's booleans.
  const JpegWriteOptions write = ToWriteOptions(back);
  CHECK(write.quality == 55);
  CHECK_FALSE(write.baseline);
  CHECK(write.progressive);
  CHECK(LoadDcsOptions(store.Get()).multipleFiles == 1);
  CHECK(LoadJpeg2000Options(store.Get()).ratio == 25);

  // A record of another size, or with an impossible quality, is not taken.
  const std::uint8_t shorter[4] = {1, 0, 50, 0};
  // Four bytes stored under the JPEG record's own type and id stand in for the saved 55, and
  // loading falls back to the default quality.
  REQUIRE(AddRecord(store.Get(), kOutputOptionsType, kJpegOptionsId, shorter, sizeof shorter, ""));
  CHECK(LoadJpegOptions(store.Get()).quality == JpegOptions{}.quality);
  jpeg.quality = 500;
  // Saving accepts 500 without complaint; the range is checked on loading, which yields the
  // default quality.
  REQUIRE(SaveJpegOptions(store.Get(), jpeg));
  CHECK(LoadJpegOptions(store.Get()).quality == JpegOptions{}.quality);
}

}  // namespace vq
