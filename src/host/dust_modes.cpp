/*
 * Steps the dust-removal mode by one click, with no state of its own. The software button walks a
 * fixed list of modes, while the device button chooses by what the device offers.
 */
#include "host/dust_modes.h"

#include <algorithm>
#include <array>

namespace vq {

DustRemovalMode NextDustRemovalMode(DustRemovalMode mode, bool infraredSoftware) {
  static constexpr std::array kSoftware{DustRemovalMode::Off, DustRemovalMode::Software};
  static constexpr std::array kInfrared{DustRemovalMode::Off, DustRemovalMode::InfraredAutomatic,
                                        DustRemovalMode::InfraredWithSets};
  // From Software in the two-step cycle the next position is the end, so the result is Off.
  // DeviceInfraredClean is in neither list and gives the second entry.
  const auto step = [mode](const auto& cycle) {
    const auto at = std::find(cycle.begin(), cycle.end(), mode);
    if (at == cycle.end()) return cycle[1];
    return std::next(at) == cycle.end() ? cycle.front() : *std::next(at);
  };
  return infraredSoftware ? step(kInfrared) : step(kSoftware);
}

DustRemovalMode NextDeviceInfraredMode(DustRemovalMode mode, bool infraredChannel,
                                       bool secondInfraredMode) {
  switch (mode) {
    case DustRemovalMode::Off:
      // Without an infrared channel, a click on Off changes nothing.
      return infraredChannel ? DustRemovalMode::DeviceInfraredClean : DustRemovalMode::Off;
    case DustRemovalMode::DeviceInfraredClean:
      return secondInfraredMode ? DustRemovalMode::DeviceInfraredFine : DustRemovalMode::Off;
    case DustRemovalMode::DeviceInfraredFine:
      return DustRemovalMode::Off;
    // A mode set by the other button, such as Software, moves straight to the device's cleaning
    // and does not pass through Off.
    default:
      return DustRemovalMode::DeviceInfraredClean;
  }
}

}  // namespace vq
