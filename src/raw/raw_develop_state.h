#pragma once
// The camera-raw reader's summary of the open raw image, handed to the development engine
// and kept with the light table's zoom previews. Fixed layout: other files store it whole.
#include <cstddef>
#include <cstdint>

namespace vq {

enum class RawDevelopKind : std::int32_t {
  None = 0,
  CameraRaw = 1,
};

struct RawDevelopState {
  RawDevelopKind kind;
  char make[64];           // zero-terminated camera make
  char model[64];          // zero-terminated camera model
  float asShotNeutral[3];  // camera values of a neutral under the shot's light
  float baselineExposure;  // stops the camera asks to add
  std::int32_t width;
  std::int32_t height;
  std::uint8_t reserved1[72];
  float redGain;  // white-balance gains, relative to green
  float blueGain;
  std::uint8_t reserved2[4];
  double lowPoints[3];  // per-channel levels as fractions of full scale
  double highPoints[3];
  std::uint8_t reserved3[8];
};

static_assert(sizeof(RawDevelopState) == 296);
static_assert(offsetof(RawDevelopState, make) == 4);
static_assert(offsetof(RawDevelopState, model) == 68);
static_assert(offsetof(RawDevelopState, asShotNeutral) == 132);
static_assert(offsetof(RawDevelopState, redGain) == 228);
static_assert(offsetof(RawDevelopState, blueGain) == 232);
static_assert(offsetof(RawDevelopState, lowPoints) == 240);
static_assert(offsetof(RawDevelopState, highPoints) == 264);

}  // namespace vq

#include <string_view>

#include "raw/raw_image.h"

namespace vq {

// The summary of a raw image: camera, size and as-shot white balance. The decoded samples
// span black to white.
[[nodiscard]] RawDevelopState RawDevelopStateOf(std::string_view make, std::string_view model,
                                                std::uint32_t width, std::uint32_t height,
                                                const RawColourInfo& colour);
[[nodiscard]] RawDevelopState RawDevelopStateOf(const RawImage& image);

}  // namespace vq
