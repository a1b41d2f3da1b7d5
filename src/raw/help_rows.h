#pragma once
// The help rows of the dialogs of camera raw development, which the shell installs at start.
#include <span>

#include "ui/help_table.h"

namespace vq {

[[nodiscard]] std::span<const DialogHelp> RawDialogHelp();

}  // namespace vq
