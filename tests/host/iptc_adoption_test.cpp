/*
 * Prepares a settings folder with a sample image and an IPTC preset entry filed under that image's
 * path, then starts the program, closes it and reads the frame's own store. The preset has to be
 * written before the start, and the store is read after the program has ended. The IPTC data must
 * have moved from one to the other without any editing.
 */
#include <doctest/doctest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "core/file_handle.h"
#include "core/resource_file.h"
#include "host/resource_ids.h"
#include "jobs/iptc/iptc_storage.h"
#include "pipeline/sample_image.h"
#include "testhost/driver.h"

namespace {

using vq::testhost::Driver;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

TEST_CASE("the IPTC data remembered for the opened image becomes its frame's own") {
  Driver driver;
  const std::filesystem::path product =
      driver.SettingsRoot() / "User" / "Morvellan Imaging" / "Vornaquill";
  std::filesystem::create_directories(product / "Prefs");
  const std::filesystem::path image = product / vq::kSampleImageFileName;
  REQUIRE(vq::WriteSampleImage(image) == vq::Status::Ok());
  vq::IptcStream stream;
  const std::string caption = "Remembered caption";
  // Record 2, dataset 120 is the caption in the IPTC standard.
  vq::AppendIptcDataset(stream, 2, 120,
                        {reinterpret_cast<const std::uint8_t*>(caption.data()), caption.size()});
  REQUIRE(vq::WriteIptcToPresetFile((product / "Prefs" / vq::kIptcPresetFileName).string(),
                                    image.string(), stream) == vq::Status::Ok());

  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND window = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());

  const std::filesystem::path store = product / "Prefs" / "QZ (Quibo QZ_CalImage.jpg).prf";
  const vq::UniqueFileHandle file(vq::OpenExistingFile(store.string().c_str()));
  REQUIRE(file);
  const vq::IptcStream adopted =
      vq::ReadIptcFromStore({file.Get(), vq::StoreKind::Own}, vq::kFirstIptcStoreId);
  // Compares the whole stream, so an added, lost or reordered dataset fails too.
  CHECK(adopted == stream);
}

}  // namespace
