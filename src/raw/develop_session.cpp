/*
 * Guards one shared engine, its presets and a pending colour chart behind a single mutex, and
 * forwards calls to the engine while it exists. LoadCameraProfiles creates the engine; calls that
 * set something before then are dropped, so settings and image state have to be given after it.
 * Longer work is done on a copy of the engine, taken under the lock and used outside it. A chart
 * picked by the user waits in the session until MeasurePendingColourChart takes it and turns it
 * into a profile.
 */
#include "raw/develop_session.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "raw/camera_profile_files.h"

namespace vq {
namespace {

constexpr std::size_t kHeaderValueCount = 5;

// The application's development engine with its camera profiles and white-balance presets:
// made by the start call, released by the finish, and read by the preview, the output and the
// light table's threads alike (hence the lock). One per module, as the start-to-finish
// application objects are.
struct DevelopSession {
  // Not recursive: a function that holds it must not call another of the session functions that
  // lock, or the thread would block on itself.
  std::mutex lock;
  WhiteBalancePresets presets;
  // Empty before LoadCameraProfiles and after ReleaseCameraProfiles, so each use tests it first.
  std::optional<RawDevelopEngine> engine;
  std::filesystem::path profileFolder;
  std::optional<ChartArea> pendingChart;
};

// The static is constructed on the first call, and the language makes that construction safe
// between threads.
DevelopSession& Session() {
  static DevelopSession session;
  return session;
}

}  // namespace

void BuildWhiteBalancePresets() {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  s.presets = StandardWhiteBalancePresets();
}

void ReleaseWhiteBalancePresets() {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  s.presets = WhiteBalancePresets{};
}

WhiteBalancePresets SessionWhiteBalancePresets() {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  return s.presets;
}

bool LoadCameraProfiles(const std::filesystem::path& profileFolder) {
  std::vector<ChartProfile> profiles;
  // The files are read before the lock is taken, so other threads are not held up by the disk.
  const bool read = ReadCameraProfiles(profileFolder, &profiles);
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  // A previous engine is replaced together with its settings and image state. Without built
  // presets the standard ones are used, so the order of the two start calls does not leave the
  // engine without any.
  s.engine.emplace(s.presets.Empty() ? StandardWhiteBalancePresets() : s.presets);
  s.engine->SetChartProfiles(std::move(profiles));
  s.profileFolder = profileFolder;
  // A chart picked under the old engine must not be measured into the new one.
  s.pendingChart.reset();
  return read;
}

bool ReleaseCameraProfiles() {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  const bool had = s.engine.has_value();
  s.engine.reset();
  s.pendingChart.reset();
  return had;
}

// The answer can be out of date as soon as the lock is released, so the other functions test for
// the engine again themselves.
bool HasRawDevelopEngine() {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  return s.engine.has_value();
}

void SetRawDevelopState(const RawDevelopState& state, const RawColourInfo& colour) {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  // Summary and colour change under one lock, so no other thread sees the new camera with the old
  // colour description.
  if (s.engine) {
    s.engine->SetState(state);
    s.engine->SetImageColour(colour);
  }
}

RawDevelopState GetRawDevelopState() {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  return s.engine ? s.engine->State() : RawDevelopState{};
}

void GetRawDevelopHeaderValues(std::int32_t values[5]) {
  // Zeroed first, so the early return below leaves a complete answer.
  std::fill(values, values + kHeaderValueCount, 0);
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  if (!s.engine || s.engine->State().kind != RawDevelopKind::CameraRaw) {
    return;
  }
  const RawDevelopSettings& d = s.engine->Settings();
  const Chromaticity white = s.engine->SceneWhite();
  // The mode sits above the low eight bits and the preset index in them: mode 1 with preset 3
  // gives 256 + 3 = 259.
  values[0] = static_cast<std::int32_t>(d.whiteBalanceMode) << 8 | d.presetIndex;
  // Stored in thousandths, so an exposure of 0.5 becomes 500; the white coordinates below are
  // stored in millionths.
  values[1] = static_cast<std::int32_t>(std::lround(d.exposure * 1000.0f));
  values[2] = static_cast<std::int32_t>(std::lround(white.x * 1e6));
  values[3] = static_cast<std::int32_t>(std::lround(white.y * 1e6));
  // The rest of the record, folded.
  std::uint32_t hash = 2166136261u;
  // Hashing the bytes of the whole settings record also catches changes in fields that have no
  // value of their own here.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&d);
  for (std::size_t i = 0; i < sizeof d; ++i) {
    hash = (hash ^ bytes[i]) * 16777619u;
  }
  // A profile changes the development without changing the settings, so its presence is folded in
  // separately.
  hash = (hash ^ (s.engine->HasProfile() ? 1u : 0u)) * 16777619u;
  // Dropping the top bit keeps the value from being negative.
  values[4] = static_cast<std::int32_t>(hash & 0x7fffffffu);
}

bool SelectCameraProfile(std::string_view make, std::string_view model) {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  return s.engine && s.engine->SelectCameraProfile(make, model, true);
}

bool CameraProfileApplies(std::string_view make, std::string_view model) {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  return s.engine && s.engine->HasChartProfileFor(make, model);
}

double GetExposureFactor() {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  return s.engine ? s.engine->ExposureFactor() : 1.0;
}

void GetRawDevelopSettings(RawDevelopSettings* settings) {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  *settings = s.engine ? s.engine->Settings() : DefaultRawDevelopSettings();
}

void ApplyRawDevelopSettings(const RawDevelopSettings& settings) {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  if (s.engine) {
    s.engine->ApplySettings(settings);
  }
}

std::optional<TemperatureAndTint> GetRawSceneWhite() {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  if (!s.engine) {
    return std::nullopt;
  }
  return TemperatureOfChromaticity(s.engine->SceneWhite());
}

bool RawProfileMustBeRenewed() {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  return s.engine && s.engine->ProfileMustBeRenewed();
}

void UpdateRawColorProfile() {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  if (s.engine) {
    s.engine->UpdateColourProfile();
  }
}

void RefreshRawColourMatrix(const RawMatrix3& workingToXyzD50) {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  if (s.engine) {
    (void)s.engine->SetWorkingSpace(workingToXyzD50);
  }
}

bool GetRawColourData(RawColourData* data) {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  if (!s.engine) {
    return false;
  }
  *data = s.engine->ColourData();
  return true;
}

bool RawCurvesAvailable(RawCurveParameters* curve) {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  return s.engine && s.engine->CurvesAvailable(curve);
}

bool BuildRawCurveTables(std::span<std::uint16_t> red, std::span<std::uint16_t> green,
                         std::span<std::uint16_t> blue, std::size_t length,
                         const RawCurveParameters& curve) {
  // The length is refused before the lock is taken, and the tables are then left untouched.
  if (length != kRawCurveEntries) {
    return false;
  }
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  return s.engine && s.engine->BuildCurveTables(red, green, blue, &curve);
}

std::optional<RawDevelopEngine> CopyRawDevelopEngine() {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  return s.engine;
}

std::optional<RawMatrix3> BalancedRawColourMatrix(double redOverGreen, double blueOverGreen) {
  std::optional<RawDevelopEngine> engine = CopyRawDevelopEngine();
  if (!engine) {
    return std::nullopt;
  }
  // The gains go to the copy, so the session's own white balance stays as it is. No lock is held
  // here, because CopyRawDevelopEngine takes it itself.
  engine->SetWhiteBalanceGains(redOverGreen, blueOverGreen);
  return engine->ColourData().matrix;
}

void ProfileFromColorChecker(const ChartArea* area) {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  // Picking a chart only records its area; the engine is not touched until the chart is measured.
  if (area != nullptr) {
    s.pendingChart = *area;
    return;
  }
  s.pendingChart.reset();
  if (s.engine) {
    s.engine->ClearChartProfile();
  }
}

std::optional<ChartArea> PendingColourChart() {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  return s.pendingChart;
}

bool MeasurePendingColourChart(const CameraPixels& pixels) {
  DevelopSession& s = Session();
  std::lock_guard guard(s.lock);
  // The chart is taken out of the session before anything can fail, so a failed measurement is not
  // repeated at the next call.
  const std::optional<ChartArea> area = s.pendingChart;
  s.pendingChart.reset();
  if (!area || !s.engine) {
    return false;
  }
  // The lock stays held while the patches are measured, so other session calls wait until the
  // profile is in place.
  const auto patches = MeasureChartPatches(pixels, *area);
  if (!patches || !s.engine->ProfileFromColourChart(*patches)) {
    return false;
  }
  // The profile serves this session even when it cannot be kept for the next.
  if (const std::optional<ChartProfile> profile = s.engine->SelectedChartProfile()) {
    (void)WriteCameraProfile(s.profileFolder, *profile);
  }
  return true;
}

}  // namespace vq
