#pragma once
// The shell's side of the automatic descreening of the whole-image scan's temporary image:
// the current frame, the classic filter, the progress window, the memory alert and the
// processor's features. Installed at each start call, after the processor probe.

namespace vq {

void InstallAutomaticDescreenServices();
void RemoveAutomaticDescreenServices();

}  // namespace vq
