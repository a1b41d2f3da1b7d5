#include "raw/raw_develop_state.h"

#include <algorithm>
#include <cstring>

namespace vq {
namespace {

void CopyText(std::string_view text, char (&field)[64]) {
  const std::size_t n = std::min(text.size(), sizeof field - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace

RawDevelopState RawDevelopStateOf(std::string_view make, std::string_view model,
                                  std::uint32_t width, std::uint32_t height,
                                  const RawColourInfo& colour) {
  RawDevelopState state{};
  state.kind = RawDevelopKind::CameraRaw;
  CopyText(make, state.make);
  CopyText(model, state.model);
  state.width = static_cast<std::int32_t>(width);
  state.height = static_cast<std::int32_t>(height);
  state.baselineExposure = static_cast<float>(colour.baselineExposure);
  // Without an as-shot neutral the fields stay 0: the engine then uses the file's white.
  if (const auto& neutral = colour.asShotNeutral) {
    for (std::size_t c = 0; c < 3; ++c) {
      state.asShotNeutral[c] = static_cast<float>((*neutral)[c]);
    }
    if ((*neutral)[0] > 0.0 && (*neutral)[2] > 0.0) {
      // A channel's gain is the inverse of its neutral value, relative to green.
      state.redGain = static_cast<float>((*neutral)[1] / (*neutral)[0]);
      state.blueGain = static_cast<float>((*neutral)[1] / (*neutral)[2]);
    }
  }
  for (std::size_t c = 0; c < 3; ++c) {
    state.highPoints[c] = 1.0;
  }
  return state;
}

RawDevelopState RawDevelopStateOf(const RawImage& image) {
  return RawDevelopStateOf(image.make, image.model, image.width, image.height, image.colour);
}

}  // namespace vq
