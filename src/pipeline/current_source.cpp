/*
 * Keeps one source image state for the process, created on first use; closing assigns a fresh
 * state to it, so references handed out earlier stay valid.
 */
#include "pipeline/current_source.h"

namespace vq {
namespace {

SourceImageState& Holder() {
  static SourceImageState source;
  return source;
}

}  // namespace

SourceImageState& CurrentSourceImage() { return Holder(); }

void CloseSourceImage() { Holder() = SourceImageState(); }

DeviceOptionDefaults CurrentDeviceOptionDefaults() {
  const SourceImageState& source = CurrentSourceImage();
  return source.HasSource() ? source.DeviceInfo().optionDefaults : DeviceOptionDefaults{};
}

}  // namespace vq
