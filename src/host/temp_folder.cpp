/*
 * Turns the scratch-disk option into a usable folder path, letting EnsureTempFolder adjust a local
 * copy.
 */
#include "host/temp_folder.h"

#include <cstring>

#include "host/plugin_state_block.h"
#include "ui/work_folders.h"

namespace vq {

std::filesystem::path TempFolder() {
  PluginStateBlock& state = PluginState();
  char folder[sizeof state.settings.options.General_Scratch_Disk] = {};
  // Copying one byte less than the array holds keeps the last zero, so the text is terminated even
  // when the option fills its field.
  std::memcpy(folder, state.settings.options.General_Scratch_Disk, sizeof folder - 1);
  (void)EnsureTempFolder(folder, sizeof folder);
  return folder;
}

}  // namespace vq
