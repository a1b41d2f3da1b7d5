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

}  // namespace vq
