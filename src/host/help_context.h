#pragma once
// The state of the run that the help texts follow: the original, the zoom, the current
// frame's colour mode and the output colour model with its profile.
#include <cstdint>

#include "ui/help_table.h"

namespace vq {

// What the help line and the tooltips of dialog `dialogId` depend on now; the profile of
// the output is looked up only for the dialog that shows it.
[[nodiscard]] HelpContext CurrentHelpContext(std::int32_t dialogId);

}  // namespace vq
