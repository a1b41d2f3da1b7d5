#include "host/simple_print_connection.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "host/frame_temp_file.h"
#include "host/own_windows.h"
#include "host/plugin_state_block.h"
#include "lighttable/zoom_view.h"
#include "pipeline/current_source.h"
#include "pipeline/output_size.h"
#include "print/printing/simple_print.h"

namespace vq {

void ConnectSimplePrint() {
  SimplePrintHost host;
  host.mainWindow = [] { return PluginState().mainWindow; };
  host.computeOutputGeometry = [](FrameSettings& frame) {
    (void)ComputeScanResolution(&frame, CurrentSourceImage().ScanDeviceValues());
  };
  host.renderToTempFile = [](const FrameSettings& frame, std::string& path) {
    return RenderFrameToTempFile(frame, path, false);
  };
  host.enableOwnWindows = [](bool enable) { EnableOwnWindows(enable); };
  host.updateOwnWindows = UpdateOwnWindows;
  SetSimplePrintHost(std::move(host));
}

void PrintFrameFromMain() {
  FrameSettings& current = PluginState().settings.currentSettings;
  const FrameSettings kept = current;
  FrameSettings printed = current;
  printed.bitsPerSample = 8;
  (void)PrintCurrentFrame(printed);
  current = kept;
}

void ShowFrameFullScreen() {
  std::string path;
  if (!RenderFrameToTempFile(PluginState().settings.currentSettings, path, true)) return;
  (void)ShowFileInZoomView(path, FullScreenSize::FitToScreen, true);
  std::error_code error;
  std::filesystem::remove(path, error);
}

}  // namespace vq
