#pragma once
// The help rows of the dialogs of the print layout, which the shell installs at start.
#include <span>

#include "ui/help_table.h"

namespace vq {

[[nodiscard]] std::span<const DialogHelp> PrintDialogHelp();

}  // namespace vq
