/*
 * Keeps one installed mask function for the whole program; an empty name or no function gives a
 * default DustMask without a call.
 */
#include "dust/set_mask_source.h"

#include <utility>

namespace vq {
namespace {

SetMaskSource& Installed() {
  static SetMaskSource source;
  return source;
}

}  // namespace

void SetDustSetMaskSource(SetMaskSource source) { Installed() = std::move(source); }

DustMask DustSetMask(std::string_view maskName, int width, int height) {
  const SetMaskSource& source = Installed();
  if (maskName.empty() || !source) return DustMask{};
  return source(maskName, width, height);
}

}  // namespace vq
