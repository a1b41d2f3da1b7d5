#pragma once
// The help rows of the dialogs of the filters, which the shell installs at start.
#include <span>

#include "ui/help_table.h"

namespace vq {

[[nodiscard]] std::span<const DialogHelp> FilterDialogHelp();

}  // namespace vq
