#pragma once
// The help rows of the save dialog with file naming, which the shell installs at start.
#include <span>

#include "ui/help_table.h"

namespace vq {

[[nodiscard]] std::span<const DialogHelp> FileDialogHelp();

}  // namespace vq
