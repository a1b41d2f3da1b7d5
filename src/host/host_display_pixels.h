#pragma once
// The host's display of pixel maps, offered by some editors: the preview's pictures go
// through it when the options ask the host to show them colour-managed.
#include <windows.h>

#include <cstdint>

#include "host/acquire_record.h"
#include "prefs/options_record.h"

namespace vq {

// The host's rectangle: top, left, bottom, right.
struct HostPixelRect {
  std::int32_t top;
  std::int32_t left;
  std::int32_t bottom;
  std::int32_t right;
};

// A pixel map as the host reads it (version 1): the sample of channel c at (x, y) lies at
// baseAddress + y * rowBytes + x * columnBytes + c * planeBytes.
struct HostPixelMap {
  std::int32_t version;
  HostPixelRect bounds;
  std::int32_t imageMode;
  std::int32_t rowBytes;
  std::int32_t columnBytes;
  std::int32_t planeBytes;
  void* baseAddress;
};
inline constexpr std::int32_t kHostPixelMapVersion = 1;
inline constexpr std::int32_t kHostImageModeRgb = 3;

// The host draws `source` at (targetRow, targetColumn) of the device context; 0 is success.
using HostDisplayPixelsProc = std::int16_t (*)(const HostPixelMap* source,
                                               const HostPixelRect* sourceRect,
                                               std::int32_t targetRow, std::int32_t targetColumn,
                                               void* platformContext);

// Lets the preview draw through the host's callback when the host offers one and the options
// ask for it; otherwise the preview draws itself.
void ConnectHostDisplayPixels(const AcquireRecord* host, const OptionsRecord& options);
void DisconnectHostDisplayPixels();

// Describes packed RGB rows (3 bytes a pixel, top row first) for the host.
[[nodiscard]] HostPixelMap DescribeRgbRows(const std::uint8_t* rows, std::int32_t width,
                                           std::int32_t height);

}  // namespace vq
