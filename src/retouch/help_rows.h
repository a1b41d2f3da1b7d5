#pragma once
// The help rows of the retouching dialogs, which the shell installs at start.
#include <span>

#include "ui/help_table.h"

namespace vq {

[[nodiscard]] std::span<const DialogHelp> RetouchDialogHelp();

}  // namespace vq
