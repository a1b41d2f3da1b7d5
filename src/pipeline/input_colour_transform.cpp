/*
 * Wraps a colour transform in a function that converts planar three-channel lines in place. One
 * maker binds to a slot of the global colour state and fetches the handle at each call, the other
 * keeps the handle it was given. Both end in TransformPlanarLines, which checks the buffer before
 * the transform runs.
 */
#include "pipeline/input_colour_transform.h"

#include "color/colour_state.h"

namespace vq {
namespace {

int TransformIndex(bool transparency) {
  return static_cast<int>(transparency ? StateTransform::TransparencyToInternal
                                       : StateTransform::ReflectiveToInternal);
}

TransformHandle ActiveTransform(int index) {
  const ColourState& state = GlobalColourState();
  // The handle is borrowed: the colour state goes on owning it.
  return state.available && state.active[static_cast<std::size_t>(index)]
             ? state.transforms[static_cast<std::size_t>(index)].get()
             : nullptr;
}

bool TransformPlanarLines(TransformHandle transform, std::span<std::uint16_t> lines,
                          std::int32_t lineCount, std::int32_t width) {
  // Four lines of 100 pixels need 1200 samples. Zero lines succeed, but only with a transform
  // present.
  if (transform == nullptr || lineCount < 0 || width < 1 ||
      lines.size() < static_cast<std::size_t>(lineCount) * static_cast<std::size_t>(width) * 3) {
    return false;
  }
  // Planar lines: a pixel's samples lie one plane (width samples) apart.
  return lineCount == 0 || TransformImageRows(transform, lines.data(), lines.data(), width,
                                              lineCount, true, 3 * width, 1, width);
}

}  // namespace

InputTransformFunction ColourStateInputTransform(bool transparency) {
  const int index = TransformIndex(transparency);
  if (ActiveTransform(index) == nullptr) {
    return {};
  }
  // Only the index is captured, never the handle, since the state may replace the transform
  // between calls.
  return [index](std::span<std::uint16_t> lines, std::int32_t lineCount, std::int32_t width) {
    return TransformPlanarLines(ActiveTransform(index), lines, lineCount, width);
  };
}

InputTransformFunction FixedInputTransform(TransformHandle transform) {
  if (transform == nullptr) return {};
  return [transform](std::span<std::uint16_t> lines, std::int32_t lineCount, std::int32_t width) {
    return TransformPlanarLines(transform, lines, lineCount, width);
  };
}

}  // namespace vq
