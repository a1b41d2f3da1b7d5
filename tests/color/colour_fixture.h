#pragma once
// Shared by the colour tests: installed reference profiles, profiles made by the engine in
// memory, a temporary folder, and the engine's own command-line calculator for comparisons.
#include <doctest/doctest.h>
#include <lcms2.h>

#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "color/colour_space_math.h"
#include "color/profile_refs.h"

namespace vq::test {

inline std::string SharedProfile(const char* relative) {
  // The conventional shared ICC folder; tests that need a file skip when it is missing.
#if defined(_WIN32)
  // Under Wine the host's file system is drive Z:.
  const std::string path = std::string("Z:/usr/share/color/icc/") + relative;
#else
  const std::string path = std::string("/usr/share/color/icc/") + relative;
#endif
  std::error_code error;
  return std::filesystem::exists(path, error) ? path : std::string();
}

inline std::vector<std::uint8_t> SaveEngineProfile(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  std::vector<std::uint8_t> bytes;
  if (profile != nullptr && cmsSaveProfileToMem(profile, nullptr, &size)) {
    bytes.resize(size);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
  }
  if (profile != nullptr) cmsCloseProfile(profile);
  return bytes;
}

// A profile or a transform that the test cannot go on without.
inline UniqueProfile OpenRecord(const ProfileRecord& record, bool readWrite = false) {
  Result<UniqueProfile> opened = OpenProfile(record, readWrite);
  REQUIRE(opened.IsOk());
  return std::move(opened).Value();
}
inline UniqueProfile OpenBytes(const std::vector<std::uint8_t>& bytes, bool readWrite = false) {
  return OpenRecord(MemoryProfileRecord(bytes.data(), std::uint32_t(bytes.size())), readWrite);
}
inline UniqueTransform Join(ProfileHandle source, ProfileHandle destination) {
  Result<UniqueTransform> made = CreateProfileTransform(source, destination, false);
  REQUIRE(made.IsOk());
  return std::move(made).Value();
}

inline std::vector<std::uint8_t> SrgbProfileBytes() {
  return SaveEngineProfile(cmsCreate_sRGBProfile());
}

inline std::vector<std::uint8_t> GreyProfileBytes(double gamma) {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
  cmsHPROFILE p = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  return SaveEngineProfile(p);
}

class TempFolder {
 public:
  explicit TempFolder(const char* name) {
    // Unique across processes that run at once: a clock stamp and a counter.
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            (std::string("vq_colour_") + name + "_" + std::to_string(stamp) + "_" +
             std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] std::string File(const char* name) const { return (path_ / name).string(); }
  [[nodiscard]] std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// The engine's calculator on one colour in its own units (RGB and grey 0..255, CMYK percent,
// Lab as numbers); empty when it cannot be run.
inline std::optional<std::vector<double>> RunCalculatorCommand(const std::string& feed,
                                                               const std::string& input,
                                                               const std::string& output,
                                                               int intent) {
#if defined(_WIN32)
  (void)feed, (void)input, (void)output, (void)intent;
  return std::nullopt;
#else
  std::error_code error;
  if (!std::filesystem::exists("/usr/bin/transicc", error)) return std::nullopt;
  std::ostringstream command;
  command << feed << " | /usr/bin/transicc -n -c2 -t" << intent << " '-i" << input << "' '-o"
          << output << "' 2>/dev/null";
  FILE* pipe = popen(command.str().c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::vector<double> result;
  double v = 0;
  while (std::fscanf(pipe, "%lf", &v) == 1) result.push_back(v);
  pclose(pipe);
  if (result.empty()) return std::nullopt;
  return result;
#endif
}

inline std::optional<std::vector<double>> RunCalculator(const std::string& input,
                                                        const std::string& output, int intent,
                                                        const std::vector<double>& values) {
  std::ostringstream feed;
  feed << "echo";
  for (double v : values) feed << ' ' << v;
  return RunCalculatorCommand(feed.str(), input, output, intent);
}

// The calculator on many colours at once, one line each, through a list file; the values of
// all replies in order.
inline std::optional<std::vector<double>> RunCalculatorOnList(
    const std::string& input, const std::string& output, int intent,
    const std::vector<std::vector<double>>& colours, const std::string& listFile) {
  {
    std::ofstream list(listFile);
    list.precision(10);
    for (const auto& colour : colours) {
      for (double v : colour) list << v << ' ';
      list << '\n';
    }
  }
  return RunCalculatorCommand("cat '" + listFile + "'", input, output, intent);
}

// Makes the Lab conversion's working space the one a profile describes; empty when the
// profile gives none.
inline std::optional<vq::WorkingSpaceDescription> UseWorkingSpace(const std::string& path) {
  vq::ProfileWorkingSpace profile;
  vq::ReadProfileWorkingSpace(path.c_str(), profile);
  vq::WorkingSpaceDescription space{};
  if (!vq::SetupColourSpaces(space, nullptr, profile)) return std::nullopt;
  vq::SetConversionWorkingSpace(space);
  return space;
}

}  // namespace vq::test
