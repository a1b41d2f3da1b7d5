#pragma once
// Where a dust set's mask comes from: a stored mask of the retouching tools, fitted to the
// temporary image. The shell installs the source; without one, and for a set without a mask
// name, the set covers the whole image.
#include <functional>
#include <string_view>

#include "dust/dust_mask.h"

namespace vq {

using SetMaskSource = std::function<DustMask(std::string_view maskName, int width, int height)>;

void SetDustSetMaskSource(SetMaskSource source);
// The mask of the set's name for an image of that size.
[[nodiscard]] DustMask DustSetMask(std::string_view maskName, int width, int height);

}  // namespace vq
