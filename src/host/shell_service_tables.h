#pragma once
// The services that the lower folders take from the application shell: installed once
// the module is attached (they read the live state block), and the log's, which carry the
// values of one start call.

namespace vq {

void InstallShellServiceTables();
void RemoveShellServiceTables();

// Before the log header of a start call: this call's processor probe, host signature and
// module version, and the settings dump of the run.
void InstallLogServices();

}  // namespace vq
