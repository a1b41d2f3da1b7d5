#include "host/iptc_store_connection.h"

#include "core/app_folders.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "lighttable/iptc_file_editing_host.h"
#include "jobs/iptc/iptc_image_editing.h"
#include "jobs/iptc/iptc_storage.h"
#include "jobs/iptc/iptc_store_host.h"
#include "pipeline/current_source.h"

namespace vq {

void ConnectIptcStores() {
  IptcStoreHost host;
  host.currentSourcePath = [] {
    SourceImageState& source = CurrentSourceImage();
    return source.HasSource() ? source.SourcePath().string() : std::string();
  };
  host.deviceStore = [] { return PluginState().deviceStore; };
  // While the main window runs its frames are the current ones; otherwise the stored frame.
  host.currentFrame = []() -> FrameSettings* {
    MainWindowSession* const g = RunningMainWindow();
    if (g == nullptr) return &PluginState().settings.currentSettings;
    return g->frames.Empty() ? nullptr : &g->frames.Head();
  };
  host.frameCount = [] {
    MainWindowSession* const g = RunningMainWindow();
    return g == nullptr ? 1 : g->frames.CountFrames();
  };
  host.presetFilePath = [] {
    std::string folder;
    if (!GetPrefsFolder(folder, FolderBase::ApplicationData)) return std::string();
    return folder + kIptcPresetFileName;
  };
  SetIptcStoreHost(std::move(host));
  // The light table edits its selected files' data with the editor.
  SetIptcFileEditing(&EditIptcOfFiles);
  // The block its renaming tool and card import add to files.
  SetIptcBlockEditing(&EditIptcBlock);
}

}  // namespace vq
