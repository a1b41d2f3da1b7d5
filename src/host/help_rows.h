#pragma once
// The help rows of the application shell's dialogs, and their installation with those of
// every other folder.
#include <span>

#include "ui/help_table.h"

namespace vq {

[[nodiscard]] std::span<const DialogHelp> HostDialogHelp();

// Gives the toolkit the help rows of every folder's dialogs and the main window's line.
void InstallDialogHelp();

}  // namespace vq
