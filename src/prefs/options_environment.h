#pragma once
// The options' view of this machine: the preferences folder, the temporary folder, the
// default albums folder and a folder test.
#include <string>

#include "prefs/application_defaults.h"

namespace vq {

// Fills the machine's part of `env` (folders and the folder test); the store, the host and
// the image source are the caller's.
void FillMachineEnvironment(OptionsEnvironment& env);

}  // namespace vq
