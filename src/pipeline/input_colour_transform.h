#pragma once
// The processing run's input colour transform taken from the session's colour state: the
// reflective or the transparency profile to the internal space, on planar 16-bit lines.
#include <cstdint>
#include <functional>
#include <span>

#include "color/colour_service.h"

namespace vq {

using InputTransformFunction =
    std::function<bool(std::span<std::uint16_t> lines, std::int32_t lineCount, std::int32_t width)>;

// Empty when that transform is not active. The transform is looked up on every call, so a
// colour state released or rebuilt inside a run fails the band instead of using a stale one.
[[nodiscard]] InputTransformFunction ColourStateInputTransform(bool transparency);
// The same through a transform of the caller's (the current image's own profile pair), which
// must outlive the run.
[[nodiscard]] InputTransformFunction FixedInputTransform(TransformHandle transform);

}  // namespace vq
