#include "host/help_context.h"

#include <string>

#include "color/colour_service.h"
#include "color/toolkit_profile_queries.h"
#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "pipeline/preview_store.h"
#include "ui/profile_queries.h"
#include "ui/work_folders.h"

namespace vq {

HelpContext CurrentHelpContext(std::int32_t dialogId) {
  const PluginStateBlock& state = PluginState();
  const OptionsRecord& options = state.settings.options;
  HelpContext c;
  c.transparency = state.transparencyMode != 0;
  c.negative = options.Internal_Negative != 0;
  c.zoomOn = PreviewZoomed();
  if (const PreviewContext* preview = RunningPreview(); preview != nullptr && c.zoomOn) {
    c.zoomScaling = static_cast<std::int16_t>(preview->env.zoomKind);
  }
  c.colourModeZero = MainCurrentFrame().colorMode == FrameColorMode::Grey;
  c.outputModel = OutputModeOf(options);
  c.rgbModel = options.General_Colour_Model_RGBModel != 0;
  const bool profileShown = c.outputModel == OutputColourMode::ColourMatching ||
                            c.outputModel == OutputColourMode::TableCmyk;
  if (dialogId == IDD_DENSITOMETER_PAGE && profileShown) {
    const std::string path = c.outputModel == OutputColourMode::ColourMatching
                                 ? options.CMS_Profile_Printer
                                 : options.CMS_Table_CMYK;
    std::string cmykFolder;
    (void)GetCmykProfileFolder(cmykFolder);
    if (!path.empty()) {
      (void)DescribeProfile(path, cmykFolder, ColourEngineProfileQueries(IsColorSystemLoaded()),
                            &c.profileDescription, &c.profileFileName);
    }
  }
  return c;
}

}  // namespace vq
