/*
 * Keeps one installed red-eye function for the whole program and passes frame and image to it,
 * returning false while none is installed.
 */
#include "dust/red_eye_pass_source.h"

#include <utility>

#include "dust/descratch_pass.h"

namespace vq {
namespace {

RedEyePassSource& Installed() {
  static RedEyePassSource source;
  return source;
}

}  // namespace

void SetRedEyePassSource(RedEyePassSource source) { Installed() = std::move(source); }

bool ApplyRedEyeToTempFile(const FrameSettings& frame, TempImageInfo& image) {
  const RedEyePassSource& source = Installed();
  return source && source(frame, image);
}

}  // namespace vq
