#pragma once
// What lives from process attach to detach, and the application objects that live from a
// start call to the finish call.

namespace vq {

void ModuleAttach();
void ModuleDetach();

// Both return true when they did their work. The entry calls StopApplication before every
// StartApplication, so a start always begins from nothing.
bool StartApplication();
bool StopApplication();

}  // namespace vq
