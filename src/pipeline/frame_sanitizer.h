#pragma once
// One check for every record that comes from outside: the device store, named sets, frame
// sets, imports, job files, the clipboard and drops. A record is refused when it is not a
// whole current record; otherwise every value that would index a table, divide by zero or
// pass a range test as NaN is brought back into range, so no later step sees it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "ui/frame_settings.h"

namespace vq {

inline constexpr std::size_t kFrameSettingsSize = sizeof(FrameSettings);
inline constexpr std::int32_t kFrameGlobalBlockLength = 88;

struct FrameSanitizeContext {
  double sourceWidth = 0.0;  // inches; 0 when no source is open
  double sourceHeight = 0.0;
  DescratchParamsBytes descratchDefaults{};
};

// Copies the stored bytes into `frame` and repairs them; false (frame untouched) when the
// bytes are not exactly one record or not of the current version.
[[nodiscard]] bool AcceptStoredFrame(std::span<const std::uint8_t> bytes, FrameSettings* frame,
                                     const FrameSanitizeContext& context);

// Repairs a record in place; returns whether anything was changed.
bool SanitizeFrameSettings(FrameSettings* frame, const FrameSanitizeContext& context);

// A grey-balance pair means something only while its grey point is set: pairs of unset
// points become (0, 0), the others are limited to 0..255.
bool RepairGreyBalancePairs(FrameSettings* frame);

}  // namespace vq
