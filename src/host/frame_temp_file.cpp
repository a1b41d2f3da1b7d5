/*
 * Writes one frame to a fixed-name temporary file by lending it to the normal output path. The
 * frame and adjusted options go into the shared plugin state, WriteCurrentFrameTo writes whatever
 * is current there, and a guard object restores the earlier state on every return.
 */
#include "host/frame_temp_file.h"

#include <filesystem>
#include <system_error>

#include "host/plugin_state_block.h"
#include "host/temp_folder.h"
#include "host/whole_image_scan.h"
#include "pipeline/current_source.h"
#include "pipeline/output_size.h"
#include "prefs/options_record.h"

namespace vq {
namespace {

constexpr const char* kPrintRowsName = "QZ_PrintImage_Temp.raw";
constexpr const char* kTiffName = "QZ_PrintImage_Temp.tif";

// The current frame and the options come back when this goes.
class SettingsKept {
 public:
  // The copies are taken here, so the object must be built before anything changes the shared
  // settings.
  SettingsKept()
      : frame_(PluginState().settings.currentSettings), options_(PluginState().settings.options) {}
  ~SettingsKept() {
    PluginState().settings.currentSettings = frame_;
    PluginState().settings.options = options_;
  }
  SettingsKept(const SettingsKept&) = delete;
  SettingsKept& operator=(const SettingsKept&) = delete;

 private:
  FrameSettings frame_;
  OptionsRecord options_;
};

void RemoveFile(const std::filesystem::path& path) {
  // With an error_code the call does not throw, and a file that is not there counts as no error.
  std::error_code error;
  std::filesystem::remove(path, error);
}

}  // namespace

bool RenderFrameToTempFile(const FrameSettings& frame, std::string& path, bool asTiff) {
  SourceImageState& source = CurrentSourceImage();
  if (!source.HasSource()) return false;
  PluginStateBlock& state = PluginState();
  const SettingsKept kept;
  FrameSettings current = frame;
  current.hasName = 0;  // the file is the temporary one, never the frame's own name
  // The printer takes 8-bit RGB rows; Lab is shown as RGB too.
  if (!asTiff) current.bitsPerSample = 8;
  (void)ComputeScanResolution(&current, source.ScanDeviceValues());
  HostImageDescription description;
  if (DescribeImageForHost(current, OutputColourModel::Rgb, &description) != HostImageError::None)
    return false;
  OptionsRecord& options = state.settings.options;
  options.SaveFile_Batch = 0;
  // Raw rows are forced to RGB; a TIFF keeps its own output mode if the RGB option is on and the
  // mode is not Lab.
  if (!asTiff || options.General_Colour_Model_RGBModel == 0 ||
      OutputModeOf(options) == OutputColourMode::Lab) {
    options.General_Colour_Model_RGBModel = 1;
    SetOutputMode(options, OutputColourMode::Rgb);
  }
  state.settings.currentSettings = current;
  const std::filesystem::path file = TempFolder() / (asTiff ? kTiffName : kPrintRowsName);
  RemoveFile(file);
  const Status written =
      WriteCurrentFrameTo(file, asTiff ? WriterType::Tiff : WriterType::RawCache);
  if (!written.IsOk()) {
    // A write that failed midway may have left a partial file.
    RemoveFile(file);
    return false;
  }
  // Set on success alone; after a failure the caller's string is unchanged.
  path = file.string();
  return true;
}

}  // namespace vq
