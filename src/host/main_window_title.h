#pragma once
// Sets the titles of the main window and the scan-control window from the product, the
// version, the selected source and the preview's channel selection.
#include <string>

namespace vq {

void SetMainWindowTitle();
// The selected source's vendor name without its padding; empty when none is selected.
[[nodiscard]] std::string GetSelectedDeviceNameC();
// The module's "FileVersion" text, empty without a version resource.
[[nodiscard]] std::string ModuleFileVersionText();

}  // namespace vq
