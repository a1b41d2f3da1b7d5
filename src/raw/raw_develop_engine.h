#pragma once
// The development engine: turns the linear camera values of a raw image into linear values
// of the working space. It hands the processing chain per-channel curves (white balance,
// exposure and the tone curve) and a 3 x 3 matrix (camera to working space, saturation),
// so that the preview and the output develop through the same two steps.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "raw/camera_colour.h"
#include "raw/raw_develop_settings.h"
#include "raw/raw_develop_state.h"
#include "raw/raw_image.h"
#include "raw/white_balance_presets.h"

namespace vq {

inline constexpr std::size_t kRawCurveEntries = 65536;
inline constexpr std::size_t kColourChartPatches = 24;

struct RawColourData {
  RawMatrix3 matrix;      // rows give working red, green and blue from the curve outputs
  double clipLevel;       // fraction of full scale at which the curve outputs clip
  bool noHighlightBlend;  // clipped highlights keep their colour
};

// A camera profile measured from a colour chart: the forward matrix for one camera.
struct ChartProfile {
  std::string make;
  std::string model;
  RawMatrix3 forwardMatrix;  // white-balanced camera values to XYZ (D50)
};

class RawDevelopEngine {
 public:
  explicit RawDevelopEngine(WhiteBalancePresets presets = StandardWhiteBalancePresets());

  // The open raw image: its summary and its own colour description.
  void SetState(const RawDevelopState& state);
  void SetImageColour(const RawColourInfo& colour);
  [[nodiscard]] const RawDevelopState& State() const { return state_; }
  // Chart profiles to choose from by camera; the image's own matrices serve otherwise.
  void SetChartProfiles(std::vector<ChartProfile> profiles);
  [[nodiscard]] const std::vector<ChartProfile>& ChartProfiles() const { return chartProfiles_; }
  // True when a chart profile of that camera is held.
  [[nodiscard]] bool HasChartProfileFor(std::string_view make, std::string_view model) const {
    return ChartFor(make, model).has_value();
  }
  // The chart profile in use for the current camera, if any.
  [[nodiscard]] std::optional<ChartProfile> SelectedChartProfile() const;

  // Chooses the colour profile for the camera; true when a profile applies (a chart profile
  // of that camera, or with `useImageMatrices` the image's own matrices).
  [[nodiscard]] bool SelectCameraProfile(std::string_view make, std::string_view model,
                                         bool useImageMatrices);
  [[nodiscard]] bool HasProfile() const { return profileSelected_; }

  // The working space as its linear RGB-to-XYZ (D50) matrix; false, unchanged, when singular.
  [[nodiscard]] bool SetWorkingSpace(const RawMatrix3& rgbToXyzD50);

  void ApplySettings(const RawDevelopSettings& settings);
  [[nodiscard]] const RawDevelopSettings& Settings() const { return settings_; }
  // White balance given as gains of red and blue relative to green.
  void SetWhiteBalanceGains(double redOverGreen, double blueOverGreen);
  [[nodiscard]] const WhiteBalancePresets& Presets() const { return presets_; }

  // The linear gain of the exposure setting and the camera's baseline exposure.
  [[nodiscard]] double ExposureFactor() const;
  // The scene white the development balances to.
  [[nodiscard]] Chromaticity SceneWhite() const;

  // Set when a setting, the image or the working space changed since the last renewal.
  [[nodiscard]] bool ProfileMustBeRenewed() const { return mustRenew_; }
  void UpdateColourProfile();

  [[nodiscard]] RawColourData ColourData();
  // The tone curve that the curves carry; true when a profile is selected.
  [[nodiscard]] bool CurvesAvailable(RawCurveParameters* curve) const;
  // Fills three tables of kRawCurveEntries with the given tone curve, or the settings' own;
  // false when one is shorter.
  [[nodiscard]] bool BuildCurveTables(std::span<std::uint16_t> red, std::span<std::uint16_t> green,
                                      std::span<std::uint16_t> blue,
                                      const RawCurveParameters* curve = nullptr);

  // The camera's tone response for the frame's exposure settings (identity at 0, 0).
  void ApplyToneResponse16(std::span<std::uint16_t> table, double exposure,
                           double secondExposure) const;
  void ApplyToneResponse8(std::span<std::uint8_t> table, double exposure,
                          double secondExposure) const;
  // The curves already end in linear light, so a transfer curve needs no camera correction.
  void AdjustTransferCurve(std::span<std::uint16_t> table, std::int32_t range) const;

  // Fits a profile for the current camera from the mean camera values of the 24 patches of
  // a colour chart, in reading order, and balances to the chart's light; false when the
  // patches cannot give one.
  [[nodiscard]] bool ProfileFromColourChart(
      std::span<const RawVector3, kColourChartPatches> patches);
  // Forgets the chart profile of the current camera.
  void ClearChartProfile();

 private:
  struct Derived {
    RawVector3 neutral{1.0, 1.0, 1.0};
    RawMatrix3 cameraToXyz{};
    bool matched = false;
  };
  [[nodiscard]] Derived Derive() const;
  [[nodiscard]] std::optional<RawVector3> RecordedNeutral() const;
  [[nodiscard]] std::optional<std::size_t> ChartFor(std::string_view make,
                                                    std::string_view model) const;
  [[nodiscard]] const RawMatrix3* ChartForward() const;
  void Renew();

  WhiteBalancePresets presets_;
  RawDevelopSettings settings_ = DefaultRawDevelopSettings();
  RawDevelopState state_{};
  RawColourInfo colour_{};
  std::vector<ChartProfile> chartProfiles_;
  std::optional<std::size_t> chartIndex_;
  RawMatrix3 workingToXyz_{};
  RawMatrix3 xyzToWorking_{};
  bool profileSelected_ = false;
  bool mustRenew_ = true;
  Derived derived_{};
};

}  // namespace vq
