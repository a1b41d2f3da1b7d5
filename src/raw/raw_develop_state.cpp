#include "raw/raw_develop_state.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vq {
namespace {

void CopyText(const std::string& text, char (&field)[64]) {
  const std::size_t n = std::min(text.size(), sizeof field - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

}  // namespace

RawDevelopState RawDevelopStateOf(const RawImage& image) {
  RawDevelopState state{};
  state.kind = RawDevelopKind::CameraRaw;
  CopyText(image.make, state.make);
  CopyText(image.model, state.model);
  state.width = static_cast<std::int32_t>(image.width);
  state.height = static_cast<std::int32_t>(image.height);
  state.baselineExposure = static_cast<float>(image.colour.baselineExposure);
  if (const auto& neutral = image.colour.asShotNeutral) {
    for (std::size_t c = 0; c < 3; ++c) {
      state.asShotNeutral[c] = static_cast<float>((*neutral)[c]);
    }
    if ((*neutral)[0] > 0.0 && (*neutral)[2] > 0.0) {
      state.redGain = static_cast<float>((*neutral)[1] / (*neutral)[0]);
      state.blueGain = static_cast<float>((*neutral)[1] / (*neutral)[2]);
    }
  }
  for (std::size_t c = 0; c < 3; ++c) {
    state.highPoints[c] = 1.0;
  }
  return state;
}

}  // namespace vq
