/*
 * Judges frame by frame whether the output of a scan could be held, and stops at the first frame
 * that fails. RefusalOf works out the verdict, MessageOf turns it into a string id, and
 * CheckScanOutputSizes walks the frames and handles the refusal. With no session, no frames or no
 * source there is nothing to judge, and the check passes.
 */
#include "host/scan_output_check.h"

#include "core/resource_ids.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window_view.h"
#include "jobs/scan_output_size.h"
#include "pipeline/current_source.h"
#include "pipeline/output_conversion.h"
#include "ui/alerts.h"

namespace vq {
namespace {

int MessageOf(ScanSizeRefusal refusal) {
  switch (refusal) {
    case ScanSizeRefusal::TooLarge:
      return IDS_IMAGE_TOO_LARGE;
    case ScanSizeRefusal::TooWide:
      return IDS_OUTPUT_WIDTH_TOO_BIG;
    case ScanSizeRefusal::TooTall:
      return IDS_OUTPUT_HEIGHT_TOO_BIG;
    case ScanSizeRefusal::None:
      break;
  }
  return 0;
}

ScanSizeRefusal RefusalOf(const FrameSettings& frame, const SourceImageState& source,
                          const OptionsRecord& options) {
  // The resolution is computed into a copy, so that a mere check leaves the stored frame as it
  // was. The description is derived from that copy and has to follow it.
  FrameSettings sized = frame;
  (void)ComputeScanResolution(&sized, source.ScanDeviceValues());
  HostImageDescription described;
  (void)DescribeImageForHost(sized, OutputModelOf(options), &described);
  return ScanOutputSizeRefusal(sized, described);
}

}  // namespace

bool CheckScanOutputSizes(HWND window) {
  MainWindowSession* const g = RunningMainWindow();
  const SourceImageState& source = CurrentSourceImage();
  if (g == nullptr || g->frames.Empty() || !source.HasSource()) return true;
  const PluginStateBlock& state = PluginState();
  // Without the batch flag only the current frame is made.
  const int count = state.settings.options.SaveFile_Batch != 0 ? g->frames.CountFrames() : 1;
  for (int i = 1; i <= count; ++i) {
    const ScanSizeRefusal refusal = RefusalOf(g->frames.At(i), source, state.settings.options);
    if (refusal == ScanSizeRefusal::None) continue;
    // Position 1 is the head already. Frames after the refused one are not examined in this call.
    if (i > 1) g->frames.BringFrameToHead(i);
    InvalidateRect(GetDlgItem(window, IDC_MAIN_PREVIEW), nullptr, FALSE);
    RefreshScanWindow();
    (void)ShowAlert(state.moduleInstance, IDS_ERROR_CAPTION, MessageOf(refusal), false, window);
    return false;
  }
  return true;
}

}  // namespace vq
