#pragma once
// An RGB profile in the system's colour folder while a test runs.
#include <doctest/doctest.h>
#include <lcms2.h>
#include <windows.h>

#include <filesystem>

namespace vq::testhost {

// The profile lists show `description`; its curves are sRGB's, or at `gamma` when one is
// given.
class InstalledProfile {
 public:
  InstalledProfile(const char* description, const char* fileName, cmsProfileClassSignature kind,
                   double gamma = 0) {
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    path_ = std::filesystem::path(system) / "spool" / "drivers" / "color" / fileName;
    cmsHPROFILE profile = nullptr;
    if (gamma > 0) {
      const cmsCIExyY white{0.3127, 0.3290, 1.0};
      const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
      cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
      cmsToneCurve* curves[3] = {curve, curve, curve};
      profile = cmsCreateRGBProfile(&white, &primaries, curves);
      cmsFreeToneCurve(curve);
    } else {
      profile = cmsCreate_sRGBProfile();
    }
    cmsSetDeviceClass(profile, kind);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", description);
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    REQUIRE(cmsSaveProfileToFile(profile, path_.string().c_str()));
    cmsCloseProfile(profile);
  }
  ~InstalledProfile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  InstalledProfile(const InstalledProfile&) = delete;
  InstalledProfile& operator=(const InstalledProfile&) = delete;

 private:
  std::filesystem::path path_;
};

}  // namespace vq::testhost
