/*
 * Saves an sRGB profile, relabelled as an output device, and deletes it when the object ends. The
 * file name is fixed, so two objects must not live at once: they would share one file, and the
 * first to go would remove it for both.
 */
#pragma once
// An RGB printer profile in the system's colour folder while a test runs.
#include <doctest/doctest.h>
#include <lcms2.h>
#include <windows.h>

#include <filesystem>

namespace vq::testhost {

class InstalledPrinterProfile {
 public:
  // The profile lists show `description`.
  explicit InstalledPrinterProfile(const char* description) {
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    path_ = std::filesystem::path(system) / "spool" / "drivers" / "color" / "vq-test-printer.icc";
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    REQUIRE(cmsSaveProfileToFile(profile, path_.string().c_str()));
    cmsCloseProfile(profile);
  }
  ~InstalledPrinterProfile() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  InstalledPrinterProfile(const InstalledPrinterProfile&) = delete;
  InstalledPrinterProfile& operator=(const InstalledPrinterProfile&) = delete;

 private:
  std::filesystem::path path_;
};

}  // namespace vq::testhost
