#include "host/print_layout_connection.h"

#include "host/caption_metadata.h"
#include "host/module_version.h"
#include "host/plugin_state_block.h"
#include "host/print_pictures.h"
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
  host.printPictures = MakePrintPictureSource;
  SetPrintLayoutHost(std::move(host));
  SetPrintLayoutOpener(&RunPrintLayout, &GetPrintLayoutPanel);
}

}  // namespace vq
