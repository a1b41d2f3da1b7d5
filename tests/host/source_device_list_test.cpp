/*
 * Adds three paths to a recent-images store, builds the device list with one path reported
 * missing, and checks the entries left and the name given to the deletion callback.
 */
#include "host/source_device_list.h"

#include <doctest/doctest.h>

#include <array>

#include "core/scratch_folder.h"

namespace vq {
namespace {

TEST_CASE("the source list: the open entry, then the recent images that exist") {
  test::ScratchFolder folder;
  UniqueResourceFile store{OpenOrCreateFile(folder.File("Prefs").c_str()), StoreKind::Own};
  std::vector<std::string> deleted;
  RecentImages recent(store.Get(), [&](const std::string& name) { deleted.push_back(name); });
  for (const char* path : {"C:\\a.jpg", "C:\\gone.jpg", "C:\\b.tif"})
    (void)recent.Add(path, nullptr);

  std::array<DeviceEntry, kMaxDeviceEntries> entries{};
  // The predicate stands in for the disk, so none of the three paths has to exist.
  const int count =
      BuildSourceDeviceList(entries, recent, "Open image...",
                            [](const std::string& path) { return path != "C:\\gone.jpg"; });
  REQUIRE(count == 3);
  CHECK(DeviceNameText(entries[0].modelName) == "Open image...   ");
  CHECK(entries[0].deviceIndex == 0);
  CHECK(DeviceNameText(entries[1].modelName) == "a.jpg");
  CHECK(DeviceNameText(entries[2].modelName) == "b.tif");
  // Indices stay dense: b.tif was added third, but with gone.jpg dropped it takes index 2 behind
  // the open entry and a.jpg.
  CHECK(entries[2].deviceIndex == 2);
  CHECK(entries[2].kind == kImageFileSourceKind);
  CHECK(DeviceNameText(entries[2].makerName) == std::string(kImageFileSourceMaker));
  // The callback gets the bare file name, not the full path, and only for the missing image.
  CHECK(deleted == std::vector<std::string>{"gone.jpg"});
}

}  // namespace
}  // namespace vq
