#pragma once
// The toolkit's questions about state above it, answered from the shell, the options, the
// colour engine and the pipeline; and the preview filter of the main window's frames for
// its bitmap sharpening.
namespace vq {

void InstallToolkitAnswers();
void RemoveToolkitAnswers();

}  // namespace vq
