#include "host/output_option_services.h"

#include <windows.h>

#include "formats/output_options_dialogs.h"
#include "host/plugin_state_block.h"
#include "ui/file_dialogs.h"

namespace vq {

void InstallOutputOptionDialogs() {
  FileDialogServices services = GetFileDialogServices();
  services.openJpegOptions = [](HWND owner) {
    return OpenJpegOptionsDialog(owner, PluginState().preferencesStore);
  };
  services.openDcsOptions = [](HWND owner) {
    return OpenDcsOptionsDialog(owner, PluginState().preferencesStore);
  };
  SetFileDialogServices(std::move(services));
}

}  // namespace vq
