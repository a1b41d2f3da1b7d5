#pragma once
// Connects the save dialogs' "Options..." button to the option dialogs of the output formats,
// which edit the records of the preferences store.

namespace vq {

void InstallOutputOptionDialogs();

}  // namespace vq
