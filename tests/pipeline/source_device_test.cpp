// The source device's operations beyond the current image: the cached previews of every
// listed image, and the switch between the light table and the main window.
#include <doctest/doctest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "pipeline/preview_store.h"
#include "pipeline/source_device.h"

using namespace vq;

namespace {

// Takes the name from the store's own naming functions, so a file made here is one that the code
// under test looks for. When no name comes back, REQUIRE ends the test before the empty optional
// is read.
std::filesystem::path CacheFile(const std::filesystem::path& folder, const std::string& device,
                                bool zoom) {
  const StoreDevice named{device, std::string()};
  const auto name =
      zoom ? ZoomCacheFileName(named, StoreMode{}) : PreviewCacheFileName(named, StoreMode{});
  REQUIRE(name);
  return folder / *name;
}

// The stream is a temporary that closes at the end of the statement, so the file is on disk before
// the next line runs.
void Touch(const std::filesystem::path& path) { std::ofstream(path) << "cache"; }

// A preview whose caches lie in a folder of the test.
struct PreviewEnvFixture {
  // Declared before the preview, so it is destroyed after it.
  test::ScratchFolder folder;
  PreviewContext preview;
  PreviewEnvFixture() {
    preview.env.previewsFolder = folder.Folder();
    preview.env.device.deviceName = "Quibo current.psd";
  }
};

}  // namespace

TEST_CASE("the cached previews of every listed image go, those of other sources stay") {
  PreviewEnvFixture env;
  const std::vector<std::string> listed = {"Quibo first.psd", "Quibo second.psd"};
  // The third name is missing from the list passed below, so its two files show whether the
  // deletion keeps to the list.
  for (const std::string& device : {listed[0], listed[1], std::string("Quibo other.psd")}) {
    Touch(CacheFile(std::filesystem::path(env.folder.Folder()), device, false));
    Touch(CacheFile(std::filesystem::path(env.folder.Folder()), device, true));
  }
  DeleteAllEntryPreviewCaches(env.preview, listed, true, true);
  for (const std::string& device : listed) {
    CHECK_FALSE(std::filesystem::exists(
        CacheFile(std::filesystem::path(env.folder.Folder()), device, false)));
    CHECK_FALSE(std::filesystem::exists(
        CacheFile(std::filesystem::path(env.folder.Folder()), device, true)));
  }
  CHECK(std::filesystem::exists(
      CacheFile(std::filesystem::path(env.folder.Folder()), "Quibo other.psd", false)));
  // The deletion works on other devices' names, yet the context must still name the current one
  // afterwards.
  CHECK(env.preview.env.device.deviceName == "Quibo current.psd");
}

TEST_CASE(
    "the light-table switch answers as the light table does and leaves a zoom only when it "
    "switched") {
  struct Case {
    const char* name;
    bool visible;
    bool hides;
    bool shows;
    bool zoomed;
    bool result;
    bool zoomLeft;
  };
  const Case cases[] = {
      {"shown, then hidden while zoomed", true, true, false, true, true, true},
      {"hidden, then shown, not zoomed", false, false, true, false, true, false},
      {"an import keeps it shown", true, false, false, true, false, false},
      {"no light table to show", false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    CAPTURE(c.name);
    PreviewEnvFixture env;
    const std::filesystem::path zoomFile =
        CacheFile(std::filesystem::path(env.folder.Folder()), "Quibo current.psd", true);
    Touch(zoomFile);
    env.preview.env.zoomed = c.zoomed;
    // Set only by the showOverviewUnzoomed stub, so it records whether the zoom was left through
    // that call.
    bool left = false;
    BrowserToggle windows;
    windows.lightTableVisible = [&] { return c.visible; };
    windows.hideLightTable = [&] { return c.hides; };
    windows.showLightTable = [&] { return c.shows; };
    windows.showOverviewUnzoomed = [&] { left = true; };
    CHECK(ToggleBrowserAndLeaveZoom(env.preview, windows) == c.result);
    CHECK(left == c.zoomLeft);
    // The first row switches while zoomed and ends unzoomed; the third is zoomed but does not
    // switch, so it stays zoomed.
    CHECK(env.preview.env.zoomed == (c.zoomed && !c.zoomLeft));
    // The zoom file exists at the start of every row, even the unzoomed one, where a successful
    // switch must leave it alone.
    CHECK(std::filesystem::exists(zoomFile) == !c.zoomLeft);
  }
  // Without the light table's calls nothing switches.
  PreviewContext none;
  CHECK_FALSE(ToggleBrowserAndLeaveZoom(none, BrowserToggle{}));
}
