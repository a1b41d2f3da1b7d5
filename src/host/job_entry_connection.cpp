/*
 * Fills one host record with small calls and hands it over, so that a running job entry reads and
 * changes the application's own state. The calls capture nothing: they look up the settings block,
 * source, preview or main window when called, so connecting needs none of these to be running. The
 * state that currentState gathers and the frame that makeCurrentFrame stores meet in the same
 * settings block.
 */
#include "host/job_entry_connection.h"

#include "formats/image_file_writing.h"
#include "host/colour_engines.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/prescan_frame_finding.h"
#include "host/scan_window_view.h"
#include "host/source_entry_selection.h"
#include "jobs/job_entry_host.h"
#include "pipeline/current_source.h"
#include "pipeline/preview_store.h"
#include "raw/develop_session.h"
#include "ui/mode_records.h"
#include "ui/owner_window.h"

namespace vq {

void ConnectJobEntries() {
  JobEntryHost host;
  // The writing takes the settings area's frame and options.
  host.currentState = [] {
    PluginStateBlock& state = PluginState();
    JobCurrentState current;
    // Addresses rather than copies: a frame stored later by makeCurrentFrame shows through this
    // pointer.
    current.frame = &state.settings.currentSettings;
    current.options = &state.settings.options;
    if (PreviewContext* preview = RunningPreview())
      current.previewOrientation = &preview->env.orientation;
    current.tdemMode = static_cast<std::uint8_t>(GetTdemMode());
    RawDevelopSettings develop{};
    GetRawDevelopSettings(&develop);
    current.develop = develop;
    return current;
  };
  host.currentSourcePath = [] {
    SourceImageState& source = CurrentSourceImage();
    return source.HasSource() ? source.SourcePath().string() : std::string();
  };
  host.openSourceImage = [](const std::string& path) {
    return OpenSourceImage(path, false, MainWindowHandle());
  };
  host.sourceIsCameraRaw = [] { return CurrentSourceImage().IsCameraRaw(); };
  host.rebuildColour = [](const JobItem::ColourChanges&) {
    // The colour changes passed in are not looked at; the set-up is rebuilt from the options as
    // they stand at this moment.
    SetUpApplicationColour(PluginState().settings.options);
  };
  host.applyTdemMode = [](std::uint8_t mode) { (void)SetTdemMode(mode); };
  host.applyDevelop = [](const RawDevelopSettings& settings, std::uint8_t) {
    ApplyRawDevelopSettings(settings);
  };
  host.runAutomatic = [](const JobItem& entry) {
    return FindFramesOnPrescan(false, entry.automatic != 0, entry.automaticFrame != 0)
               ? Status::Ok()
               : Status(StatusCode::Failed);
  };
  host.writeImage = [](WriterType type, std::int32_t number, std::int32_t count, bool* cancelled) {
    return WriteImageFile(type, number, count, cancelled, kImageSizeHint, kDisplaySizeHint, false);
  };
  host.pageSaverAvailable = [] { return PluginState().companion.VVXQSaveFileAsPSD != nullptr; };
  host.makeCurrentFrame = [](const FrameSettings& settings) {
    PluginState().settings.currentSettings = settings;
    if (MainWindowSession* const g = RunningMainWindow()) {
      // The list is emptied before the copy is appended, so settings must not refer to a frame
      // inside it. Without a main window only the settings block changes.
      g->frames.FreeFrameList();
      g->frames.AppendFrameCopy(settings);
    }
    RefreshScanWindow();
  };
  // Image files have no holder positions: only the material follows the entry.
  host.setMaterial = [](bool transparency, bool, std::int16_t) {
    PluginState().transparencyMode = transparency ? 1 : 0;
  };
  host.transparency = [] { return PluginState().transparencyMode != 0; };
  SetJobEntryHost(std::move(host));
}

}  // namespace vq
