#pragma once
// The state with which 16-bit preview samples become screen bytes: per-channel gradation
// tables built as for the processing chain, gamma tables and an optional colour transform for
// the screen, and the camera-raw curves and matrix that turn raw preview data into RGB. It
// lives for one rendering or one prescan.
#include <array>
#include <cstdint>
#include <vector>

#include "color/colour_service.h"
#include "ui/frame_settings.h"
#include "tone/tone_context.h"
#include "raw/raw_develop_engine.h"
#include "ui/strided_samples.h"

namespace vq {

// Display tables are indexed by the top 14 bits of a sample.
inline constexpr int kDisplayIndexBits = 14;
inline constexpr std::int32_t kDisplayTableEntries = 1 << kDisplayIndexBits;

// How the camera-raw development turns its preview data into RGB; the raw colour stage
// compares `matrix` between renderings.
struct RawColourParams {
  double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // rows give red, green, blue
  double clipLevel = 1.0;                          // fraction of full scale
  bool noDesaturation = false;
};
using RawCurves = std::array<std::vector<std::uint16_t>, 3>;  // empty: no curve

// Continuous re-rendering while a control is dragged: exact, a grid built with the next
// rendering, then the grid (and the integer raw matrix).
enum class FastPreviewMode : std::int16_t { Exact = 0, UseGrid = 1, BuildGrid = 99 };

// Everything the set-up reads besides the settings record.
struct DisplayTransformInputs {
  ToneContext tone;          // working gamma, negative mode, services
  double sourceGamma = 0.0;  // the source's own gamma; 0 when it has none
  bool cameraRaw = false;
  bool prescanMonochrome = false;  // the "Prescan Monochrome" option
  ColourFilter colourFilter = ColourFilter::White;
  // The screen transform of the current image's colour settings (or of the colour mode),
  // borrowed unless `ownsTransform`; null for none. Ignored in the negative mode.
  TransformHandle transform = nullptr;
  bool ownsTransform = false;
  bool greyOutputProfile = false;
  const RawCurves* rawCurves = nullptr;  // the development's curves when ready
  RawColourParams raw;
  bool stretchChannels = false;  // the device asks for channel stretching
  double stretchFactors[3] = {1, 1, 1};
};

class DisplayTransformState {
 public:
  DisplayTransformState() = default;
  ~DisplayTransformState() { Free(); }
  DisplayTransformState(const DisplayTransformState&) = delete;
  DisplayTransformState& operator=(const DisplayTransformState&) = delete;

  void Free();

  std::vector<std::uint16_t> tables16;  // 3 x 16,384, only outside the negative mode
  std::vector<std::uint8_t> tables8;    // 3 x 16,384
  TransformHandle transform = nullptr;
  bool ownsTransform = false;
  bool greyOutputProfile = false;
  RawCurves rawCurves;
  RawColourParams raw;
};

// Frees any earlier state and builds it for `settings` (the prescan record). The answer is
// whether the 8-bit tables exist; a transform handed over to be owned is owned either way.
[[nodiscard]] bool PrepareDisplayTransform(DisplayTransformState& state,
                                           const FrameSettings& settings,
                                           const DisplayTransformInputs& inputs);

// Camera-raw preview samples to RGB: the curves, the matrix (rounded to 1/1024 with `fast`)
// and, unless switched off, the pull of near-clipped highlights towards grey. Source and
// destination may be the same memory. False for a null pointer.
[[nodiscard]] bool ConvertRawColours(const RawColourParams& params, const RawCurves* curves,
                                     const std::uint16_t* source, const SampleLayout& from,
                                     std::uint16_t* destination, const SampleLayout& to,
                                     std::int32_t rows, std::int32_t cols, bool fast);

}  // namespace vq
