/*
 * Tests the raw services as the application installs them, with the real camera-raw cache and the
 * measured camera profiles. WriteShot puts a DNG into the services' own folder and FirstPlane
 * opens it through the reader factory, which fills or uses the cache on the way. The cases then
 * look up the entry and inspect or alter it to learn where the pixels came from.
 */
#include <windows.h>

#include <doctest/doctest.h>

#include <fstream>

#include "core/app_folders.h"
#include "core/scratch_folder.h"
#include "core/raw_cache.h"
#include "core/settings_root.h"
#include "formats/image_reader_factory.h"
#include "raw/camera_profile_files.h"
#include "raw/camera_raw_services.h"
#include "raw/develop_session.h"
#include "raw/dng_fixture.h"
#include "raw/installed_raw_services.h"
#include "raw/raw_cache_file.h"
#include "raw/raw_file_info.h"

namespace vq::test {
namespace {

// A plane filled with this one value cannot be mistaken for the decoded patches.
constexpr std::uint16_t kMarker = 1234;

std::vector<std::uint16_t> FirstPlane(const std::string& path) {
  std::unique_ptr<ImageReader> opened = OpenImageFile(path).ValueOr(nullptr);
  REQUIRE(opened);
  ImageInfo info;
  REQUIRE(opened->ReadInfo(info) == Status::Ok());
  opened->SetDeliveredBits(16);
  REQUIRE(opened->StartLineReading() == Status::Ok());
  std::vector<std::uint16_t> plane(std::size_t{info.width} * info.height);
  for (std::uint32_t y = 0; y < info.height; ++y) {
    std::uint32_t count = info.width;
    // Lines count from 1 while the buffer's rows count from 0, hence y + 1 for a line that goes to
    // y * width. One plane is enough to tell cached pixels from decoded ones.
    REQUIRE(opened->ReadLine(y + 1, 0, 0, plane.data() + std::size_t{y} * info.width, count) ==
            Status::Ok());
  }
  return plane;
}

std::string WriteShot(const InstalledServices& services, const std::vector<std::uint8_t>& bytes) {
  const std::string dng = services.root.Folder() + "shot.dng";
  std::ofstream out(dng, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // The stream closes as the function returns, so the caller finds the file complete.
  return dng;
}

TEST_CASE("a DNG opened in the application is kept in the camera-raw cache and opens from it") {
  InstalledServices services;
  const std::vector<std::uint8_t> bytes = WriteTestDng(PatchMosaic());
  const std::string dng = WriteShot(services, bytes);
  CHECK_FALSE(HasCacheFile(dng));
  RawImage decoded;
  REQUIRE(DecodeBytes(bytes, decoded) == DngError::None);
  const std::vector<std::uint16_t> first = FirstPlane(dng);
  CHECK(first[0] == decoded.Pixel(0, 0)[0]);

  std::string entry;
  // The opening above must have left this entry behind, as no entry existed before it.
  REQUIRE(FindCacheFile(dng, entry, CacheMode::LookOnly, CacheEviction::Refuse, 0) ==
          CacheLookup::Valid);
  RawImage cached;
  REQUIRE(ReadRawCacheFile(entry, cached));
  CHECK(cached.rgb == decoded.rgb);

  // Mark the entry's pixels: the next opening reads them instead of decoding.
  std::fill(cached.rgb.begin(), cached.rgb.end(), kMarker);
  // The flag is false because no measured profile applies here; an entry made under the other
  // choice would be dropped and the marked pixels never read.
  REQUIRE(WriteRawCacheFile(entry, cached, false, 0, 0));
  const std::vector<std::uint16_t> second = FirstPlane(dng);
  CHECK(std::all_of(second.begin(), second.end(), [](std::uint16_t v) { return v == kMarker; }));
}

TEST_CASE(
    "a cache entry records whether a measured camera profile applies, and goes when that changes") {
  InstalledServices services;
  const std::vector<std::uint8_t> bytes = WriteTestDng(PatchMosaic());
  const std::string dng = WriteShot(services, bytes);
  // The session holds a profile measured for the fixture's camera.
  const std::filesystem::path profiles = services.root.Folder() + "CameraRAW";
  std::filesystem::create_directories(profiles);
  REQUIRE(WriteCameraProfile(
      profiles, {"Testmaker", "Bench One", {0.6, 0.3, 0.1, 0.2, 0.7, 0.1, 0, 0.1, 0.7}}));
  // The profile must be loaded before the shot is first opened, because the choice is recorded
  // when the entry is made.
  REQUIRE(LoadCameraProfiles(profiles));
  CHECK(CameraProfileApplies("Testmaker", "Bench One"));
  CHECK_FALSE(CameraProfileApplies("Testmaker", "Bench Two"));

  (void)FirstPlane(dng);
  std::string entry;
  REQUIRE(FindCacheFile(dng, entry, CacheMode::LookOnly, CacheEviction::Refuse, 0) ==
          CacheLookup::Valid);
  CHECK(ReadWholeFile(entry)[9] == 1);

  // Without the profile the entry was made under the other choice: it is dropped.
  REQUIRE(LoadCameraProfiles(services.root.Folder() + "no profiles here"));
  // The lookup itself removes the outdated entry, even in this mode, which is why HasCacheFile
  // finds nothing afterwards.
  CHECK(FindCacheFile(dng, entry, CacheMode::LookOnly, CacheEviction::Refuse, 0) ==
        CacheLookup::None);
  CHECK_FALSE(HasCacheFile(dng));
  (void)FirstPlane(dng);
  REQUIRE(FindCacheFile(dng, entry, CacheMode::LookOnly, CacheEviction::Refuse, 0) ==
          CacheLookup::Valid);
  // The entry made by the new opening records the present choice: 0, where the first one had 1.
  CHECK(ReadWholeFile(entry)[9] == 0);
  (void)ReleaseCameraProfiles();
}

}  // namespace
}  // namespace vq::test
