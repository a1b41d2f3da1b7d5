#pragma once
// How the main window's two dust-removal buttons step the frame's dust-removal mode.
#include "ui/frame_settings.h"

namespace vq {

// The software button: off, software removal, and back; with an infrared plane the cycle is
// off, infrared with automatic parameters, infrared with the frame's sets. A mode outside
// the cycle gives its second value.
[[nodiscard]] DustRemovalMode NextDustRemovalMode(DustRemovalMode mode, bool infraredSoftware);

// The device's infrared button, for a device with a single choice: off, the device's
// infrared cleaning and, when it has one, its fine cleaning.
[[nodiscard]] DustRemovalMode NextDeviceInfraredMode(DustRemovalMode mode, bool infraredChannel,
                                                     bool secondInfraredMode);

}  // namespace vq
