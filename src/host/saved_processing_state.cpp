/*
 * Takes copies on construction and writes them back on destruction, so the restore also happens on
 * an early return.
 */
#include "host/saved_processing_state.h"

#include <cstring>

#include "host/colour_engines.h"
#include "host/plugin_state_block.h"
#include "host/source_entry_selection.h"
#include "pipeline/current_source.h"
#include "ui/owner_window.h"

namespace vq {

SavedProcessingState::SavedProcessingState()
    : frame_(PluginState().settings.currentSettings),
      options_(PluginState().settings.options),
      jpeg_(LoadJpegOptions(PluginState().preferencesStore)),
      source_(CurrentSourceImage().HasSource() ? CurrentSourceImage().SourcePath()
                                               : std::filesystem::path()) {}

SavedProcessingState::~SavedProcessingState() {
  PluginStateBlock& state = PluginState();
  // Reopened first, so that the options and frame assigned below have the last word over anything
  // the opening sets.
  if (!source_.empty() && CurrentSourceImage().SourcePath() != source_) {
    (void)OpenSourceImage(source_, false, MainWindowHandle());
  }
  (void)SaveJpegOptions(state.preferencesStore, jpeg_);
  // Compared before the options are overwritten; the colour engines are set up again only if a
  // byte differs.
  const bool optionsChanged = std::memcmp(&state.settings.options, &options_, sizeof options_);
  state.settings.options = options_;
  state.settings.currentSettings = frame_;
  if (optionsChanged) SetUpApplicationColour(state.settings.options);
}

}  // namespace vq
