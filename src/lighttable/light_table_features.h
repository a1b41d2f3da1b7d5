#pragma once
// Which commands of the light-table window are built. A command that is not is off: its
// button is disabled, its menu entry grayed, and it does nothing when it arrives by key.

namespace vq {

[[nodiscard]] bool LightTableCommandBuilt(int command);

}  // namespace vq
