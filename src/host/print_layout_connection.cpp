#include "host/print_layout_connection.h"

#include <cstring>
#include <string>

#include "host/caption_metadata.h"
#include "host/module_version.h"
#include "host/plugin_state_block.h"
#include "host/source_entry_selection.h"
#include "host/welcome_dialog.h"
#include "lighttable/print_layout_launch.h"
#include "print/print_layout_open.h"
#include "print/print_layout_host.h"
#include "ui/module_resources.h"

namespace vq {

void ConnectPrintLayout() {
  PrintLayoutHost host;
  host.preferencesStore = [] { return PluginState().preferencesStore; };
  host.versionText = [] { return GetModuleVersionText(); };
  host.showWelcome = [] { ShowWelcome(true); };
  host.captionMetadata =
      CaptionMetadataCache(FieldMapCaptionMetadata(LoadModuleString), 64).Loader();
  host.internalProfile = [] {
    const auto& field = PluginState().settings.options.CMS_Profile_Internal;
    return std::string(field, strnlen(field, sizeof field));
  };
  host.askImageFile = [](HWND owner) { return AskForImageFile(owner); };
  SetPrintLayoutHost(std::move(host));
  SetPrintLayoutOpener(&RunPrintLayout, &GetPrintLayoutPanel);
}

}  // namespace vq
