/*
 * A guard object points the album base folder into its own settings root, registers the cache
 * callbacks and installs the camera-raw services; its destructor withdraws them in reverse order.
 * The registrations go through free functions, so the lifetimes of two instances must not overlap.
 */
#pragma once
// The application's camera-raw cache and reader under a settings root of the test's own.
#include <cstdint>
#include <string>

#include "core/app_folders.h"
#include "core/raw_cache.h"
#include "core/settings_root.h"
#include "raw/camera_raw_services.h"
#include "raw/raw_file_info.h"

namespace vq::test {

struct InstalledServices {
  static constexpr std::uint64_t kPlentyFree = 1ull << 40;
  SettingsRoot root;
  InstalledServices() {
    SetAlbumBaseFolder(root.Folder() + "Pictures");
    RawCacheServices services;
    services.rawImageSize = RawFileImageSize;
    services.cameraProfileApplies = RawFileCameraProfileApplies;
    services.maxCacheMegabytes = [] { return std::int64_t{1000}; };
    // Reports 1 TiB free for each volume, so results do not depend on the real disk.
    services.volumeFreeBytes = [](const std::string&, std::uint64_t& free) {
      free = kPlentyFree;
      return true;
    };
    SetRawCacheServices(services);
    InstallCameraRawServices();
  }
  ~InstalledServices() {
    RemoveCameraRawServices();
    SetRawCacheServices({});
    SetAlbumBaseFolder("");
  }
  InstalledServices(const InstalledServices&) = delete;
  InstalledServices& operator=(const InstalledServices&) = delete;
};

}  // namespace vq::test
