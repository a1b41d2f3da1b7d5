#pragma once
// The development engine of the running session: made anew with the camera profiles at
// every start and released at finish. Callers on any thread go through these functions;
// without an engine they answer with defaults (exposure factor 1, default settings) or
// do nothing, as each says.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "raw/colour_chart.h"
#include "raw/colour_temperature.h"
#include "raw/raw_develop_engine.h"

namespace vq {

void BuildWhiteBalancePresets();
void ReleaseWhiteBalancePresets();
// The presets of the session; empty before they are built.
[[nodiscard]] WhiteBalancePresets SessionWhiteBalancePresets();

// Reads the camera profiles of `profileFolder` and makes a new engine with them; false when
// the folder cannot be read (the engine is made all the same, with no profiles).
[[nodiscard]] bool LoadCameraProfiles(const std::filesystem::path& profileFolder);
// Destroys the engine; true when there was one.
bool ReleaseCameraProfiles();
[[nodiscard]] bool HasRawDevelopEngine();

// The open raw image: its summary and its own colour description.
void SetRawDevelopState(const RawDevelopState& state, const RawColourInfo& colour);
// The summary of the open raw image; all zero without an engine or an image.
[[nodiscard]] RawDevelopState GetRawDevelopState();
// Five values that change whenever the development does: files made from a development
// are valid while these stay the same. Zeros without a raw image.
void GetRawDevelopHeaderValues(std::int32_t values[5]);
// True when a profile applies to the camera; false without an engine.
[[nodiscard]] bool SelectCameraProfile(std::string_view make, std::string_view model);
// True when the session holds a profile measured for that camera, without selecting it;
// false without an engine.
[[nodiscard]] bool CameraProfileApplies(std::string_view make, std::string_view model);

[[nodiscard]] double GetExposureFactor();
void GetRawDevelopSettings(RawDevelopSettings* settings);
void ApplyRawDevelopSettings(const RawDevelopSettings& settings);
// The white the development balances to, as temperature and tint; none without an engine.
[[nodiscard]] std::optional<TemperatureAndTint> GetRawSceneWhite();

[[nodiscard]] bool RawProfileMustBeRenewed();
void UpdateRawColorProfile();
// The working space as its linear RGB-to-XYZ (D50) matrix, whenever the colour settings change.
void RefreshRawColourMatrix(const RawMatrix3& workingToXyzD50);

// The matrix, clip level and highlight flag; false, `data` untouched, without an engine.
[[nodiscard]] bool GetRawColourData(RawColourData* data);
// The curve parameters; true when the engine has curves for the current camera.
[[nodiscard]] bool RawCurvesAvailable(RawCurveParameters* curve);
// Three curves of `length` entries, which must be kRawCurveEntries.
[[nodiscard]] bool BuildRawCurveTables(std::span<std::uint16_t> red, std::span<std::uint16_t> green,
                                       std::span<std::uint16_t> blue, std::size_t length,
                                       const RawCurveParameters& curve);

// A second engine set up like the session's, for a measurement that must not disturb it;
// none without an engine.
[[nodiscard]] std::optional<RawDevelopEngine> CopyRawDevelopEngine();
// The colour matrix that a second engine gives for the current camera and settings when
// balanced with gains of red and blue relative to green; none without an engine.
[[nodiscard]] std::optional<RawMatrix3> BalancedRawColourMatrix(double redOverGreen,
                                                                double blueOverGreen);

// A colour chart picked in the preview, in source pixels, is kept until the next timer tick
// measures it; null forgets the chart profile of the current camera.
void ProfileFromColorChecker(const ChartArea* area);
[[nodiscard]] std::optional<ChartArea> PendingColourChart();
// Measures the pending chart in the camera values, makes the camera's profile from it and
// stores it in the profile folder. False when nothing is pending or no profile results.
[[nodiscard]] bool MeasurePendingColourChart(const CameraPixels& pixels);

}  // namespace vq
