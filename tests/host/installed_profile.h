#pragma once
// RGB test profiles: as bytes to embed in a picture, or installed in the system's colour
// folder while a test runs, where the layout's profile lists find them.
#include <lcms2.h>
#include <windows.h>

#include <doctest/doctest.h>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

namespace vq::testhost {

// sRGB's profile, or one with its curves at `gamma` when one is given, of the device class
// and with the description.
inline cmsHPROFILE MakeTestProfile(const char* description, cmsProfileClassSignature kind,
                                   double gamma) {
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
  return profile;
}

inline std::vector<std::uint8_t> TestProfileBytes(const char* description,
                                                  cmsProfileClassSignature kind, double gamma) {
  cmsHPROFILE profile = MakeTestProfile(description, kind, gamma);
  cmsUInt32Number size = 0;
  REQUIRE(cmsSaveProfileToMem(profile, nullptr, &size));
  std::vector<std::uint8_t> bytes(size);
  REQUIRE(cmsSaveProfileToMem(profile, bytes.data(), &size));
  cmsCloseProfile(profile);
  return bytes;
}

// The profile in the system's colour folder for the object's life.
class InstalledProfile {
 public:
  InstalledProfile(const char* description, const char* fileName, cmsProfileClassSignature kind,
                   double gamma = 0) {
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    path_ = std::filesystem::path(system) / "spool" / "drivers" / "color" / fileName;
    cmsHPROFILE profile = MakeTestProfile(description, kind, gamma);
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
