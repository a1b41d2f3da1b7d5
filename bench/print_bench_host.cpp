/*
 * Points the shared plug-in state at a preferences store in the given folder, resets its options
 * to the built-in defaults, and only then makes the picture source.
 */
#include "print_bench_host.h"

#include "core/file_handle.h"
#include "core/resource_file.h"
#include "host/plugin_state_block.h"
#include "host/print_pictures.h"
#include "prefs/option_table.h"

namespace vq {

struct BenchPrintHost::Parts {
  UniqueResourceFile store;
  std::unique_ptr<PrintPictureSource> pictures;
};

BenchPrintHost::BenchPrintHost(const std::filesystem::path& folder)
    : parts_(std::make_unique<Parts>()) {
  parts_->store =
      UniqueResourceFile(OpenOrCreateFile((folder / "prefs.prf").string().c_str()), StoreKind::Own);
  PluginStateBlock& state = PluginState();
  state.preferencesStore = parts_->store.Get();
  ApplyBuiltInDefaults(state.settings.options);
  parts_->pictures = MakePrintPictureSource();
}

BenchPrintHost::~BenchPrintHost() {
  // The pictures go while the state still has its store; the store itself outlives both steps,
  // since parts_ is destroyed after this body.
  parts_->pictures.reset();
  PluginState().preferencesStore = {};
}

PrintPictureSource& BenchPrintHost::Pictures() { return *parts_->pictures; }

}  // namespace vq
