#pragma once
// The development parameters of a camera raw image: stored with each frame and each job and
// compared whole, so the record is plain fixed-width data with no pointers.
#include <cstddef>
#include <cstdint>

namespace vq {

enum class WhiteBalanceMode : std::uint8_t {
  AsShot = 0,       // the camera's own neutral
  Preset = 1,       // one of the white-balance presets
  Temperature = 2,  // colour temperature and tint as set by the user
  Picked = 3,       // multipliers measured from a neutral area or a colour chart
};

// The tone curve of the development, applied to linear camera values before the colour
// matrix. All zero is a straight line.
struct RawCurveParameters {
  float blackPoint;  // fraction of full scale that becomes black, 0..0.5
  float whitePoint;  // fraction of full scale below 1 that becomes white, 0..0.5
  float shadows;     // -50..50: lifts (+) or deepens (-) the shadows
  float highlights;  // -50..50: brightens (+) or holds back (-) the highlights

  friend bool operator==(const RawCurveParameters&, const RawCurveParameters&) = default;
};
static_assert(sizeof(RawCurveParameters) == 16);

struct RawDevelopSettings {
  std::uint16_t version;
  WhiteBalanceMode whiteBalanceMode;
  std::uint8_t presetIndex;  // with WhiteBalanceMode::Preset
  float exposure;            // in stops, -4..4
  float temperature;         // kelvin, with WhiteBalanceMode::Temperature
  float tint;                // -150..150, green (-) to magenta (+)
  float brightness;          // -50..50
  float contrast;            // -50..50
  float saturation;          // -50..50
  RawCurveParameters curve;
  float pickedMultipliers[3];     // with WhiteBalanceMode::Picked: gains of R, G, B
  std::uint8_t noHighlightBlend;  // 1: clipped highlights keep their colour
  std::uint8_t reserved[23];

  friend bool operator==(const RawDevelopSettings&, const RawDevelopSettings&) = default;
};

inline constexpr std::uint16_t kRawDevelopSettingsVersion = 1;

static_assert(sizeof(RawDevelopSettings) == 80);
static_assert(offsetof(RawDevelopSettings, whiteBalanceMode) == 2);
static_assert(offsetof(RawDevelopSettings, exposure) == 4);
static_assert(offsetof(RawDevelopSettings, temperature) == 8);
static_assert(offsetof(RawDevelopSettings, tint) == 12);
static_assert(offsetof(RawDevelopSettings, brightness) == 16);
static_assert(offsetof(RawDevelopSettings, contrast) == 20);
static_assert(offsetof(RawDevelopSettings, saturation) == 24);
static_assert(offsetof(RawDevelopSettings, curve) == 28);
static_assert(offsetof(RawDevelopSettings, pickedMultipliers) == 44);
static_assert(offsetof(RawDevelopSettings, noHighlightBlend) == 56);

inline constexpr float kMinTemperature = 2000.0f;
inline constexpr float kMaxTemperature = 12000.0f;
inline constexpr float kDefaultTemperature = 5500.0f;

// As shot, no exposure change, straight curve: defined without any engine.
[[nodiscard]] RawDevelopSettings DefaultRawDevelopSettings();

// The record with every value brought into its range and unknown modes replaced by as-shot,
// so that a record read from a file cannot steer the development out of bounds.
[[nodiscard]] RawDevelopSettings ClampRawDevelopSettings(const RawDevelopSettings& settings);

}  // namespace vq
