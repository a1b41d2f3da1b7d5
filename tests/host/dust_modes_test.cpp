// The steps of the main window's dust-removal buttons.
#include <doctest/doctest.h>

#include "host/dust_modes.h"

// Checks single steps of the two cycle functions, first NextDustRemovalMode from a table and then
// NextDeviceInfraredMode by direct calls.
TEST_CASE("the dust buttons step through their cycles") {
  using M = vq::DustRemovalMode;
  struct Case {
    M from;
    bool infrared;
    M to;
  };
  // Without infrared the cycle is Off, Software, Off; with it, Off, InfraredAutomatic,
  // InfraredWithSets, Off. A mode from outside the cycle steps as Off would, so Software with
  // infrared goes to InfraredAutomatic.
  const Case software[] = {{M::Off, false, M::Software},
                           {M::Software, false, M::Off},
                           {M::DeviceInfraredClean, false, M::Software},
                           {M::Off, true, M::InfraredAutomatic},
                           {M::InfraredAutomatic, true, M::InfraredWithSets},
                           {M::InfraredWithSets, true, M::Off},
                           {M::Software, true, M::InfraredAutomatic}};
  for (const Case& c : software) {
    CAPTURE(static_cast<int>(c.from));
    CHECK(vq::NextDustRemovalMode(c.from, c.infrared) == c.to);
  }
  CHECK(vq::NextDeviceInfraredMode(M::Off, false, false) == M::Off);
  CHECK(vq::NextDeviceInfraredMode(M::Off, true, true) == M::DeviceInfraredClean);
  CHECK(vq::NextDeviceInfraredMode(M::DeviceInfraredClean, true, true) == M::DeviceInfraredFine);
  // With the last flag false there is no Fine step, so Clean goes straight to Off.
  CHECK(vq::NextDeviceInfraredMode(M::DeviceInfraredClean, true, false) == M::Off);
  CHECK(vq::NextDeviceInfraredMode(M::DeviceInfraredFine, true, true) == M::Off);
  CHECK(vq::NextDeviceInfraredMode(M::Software, true, true) == M::DeviceInfraredClean);
}
