/*
 * Puts a store file, opened or created at the given path, into the shared plugin state;
 * destruction resets that entry and closes the file.
 */
#include "scan_store_fixture.h"

#include "core/file_handle.h"
#include "host/plugin_state_block.h"

namespace vq::test {

PreferencesStoreInBlock::PreferencesStoreInBlock(const std::string& path) {
  PluginState().preferencesStore = ResourceFile{OpenOrCreateFile(path.c_str()), StoreKind::Own};
}

PreferencesStoreInBlock::~PreferencesStoreInBlock() {
  ResourceFile& store = PluginState().preferencesStore;
  UniqueFileHandle closing(store.file);
  store = ResourceFile{};
}

}  // namespace vq::test
