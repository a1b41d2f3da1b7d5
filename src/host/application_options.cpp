#include "host/application_options.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "host/plugin_state_block.h"

namespace vq {
namespace {

struct KeptOptions {
  ApplicationOptions options;
  OptionsEnvironment env;
};

std::optional<KeptOptions>& Kept() {
  static std::optional<KeptOptions> kept;
  return kept;
}

}  // namespace

void KeepApplicationOptions(const ApplicationOptions& loaded, const OptionsEnvironment& env) {
  Kept() = KeptOptions{loaded, env};
}

void ForgetApplicationOptions() { Kept().reset(); }

bool ApplicationOptionsKept() { return Kept().has_value(); }

ApplicationOptions& EditedApplicationOptions() {
  if (!Kept()) Kept() = KeptOptions{};
  Kept()->options.options = PluginState().settings.options;
  return Kept()->options;
}

const OptionsEnvironment& ApplicationOptionsEnvironment() {
  if (!Kept()) Kept() = KeptOptions{};
  return Kept()->env;
}

void CommitEditedApplicationOptions() {
  if (Kept()) PluginState().settings.options = Kept()->options.options;
}

void ReloadApplicationOptions() {
  if (!Kept()) return;
  ApplicationOptions& options = Kept()->options;
  std::fill(std::begin(options.activePoints), std::end(options.activePoints), std::uint8_t{1});
  LoadApplicationDefaults(options, Kept()->env);
  PluginState().settings.options = options.options;
}

bool SaveRunApplicationOptions() {
  if (!Kept() || Kept()->env.store.IsNull()) return false;
  ApplicationOptions& options = EditedApplicationOptions();
  const bool saved = SaveApplicationDefaults(options, Kept()->env);
  // The save keeps the batch choices it stored; the live record follows.
  CommitEditedApplicationOptions();
  return saved;
}

}  // namespace vq
