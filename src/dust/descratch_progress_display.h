#pragma once
// Where the dust-removal progress goes: while only the dialog's preview is rendered, a small
// bar drawn into the main window's preview control; while the whole image is processed,
// the progress window, whose Cancel is kept for the work to read.
#include <windows.h>

#include <cstdint>

#include "dust/descratch_meters.h"
#include "dust/descratch_progress_report.h"

namespace vq {

struct DescratchProgressTarget {
  bool dialogOpen = false;
  HWND previewControl = nullptr;   // the main window's preview, when it exists
  bool realtimePreview = false;    // the realtime view shows its own picture: no bar
  DescratchProgressInputs inputs;  // the dialog's set, or the whole-image pass's own
};

void ReportDescratchProgress(DescratchProgressReport& report, const DescratchProgressTarget& target,
                             DescratchStep step, std::int32_t percent);
// `done` of `total` as step 1; answers the kept cancel while the whole-image pass runs.
[[nodiscard]] bool DescratchProgressCallback(DescratchProgressReport& report,
                                             const DescratchProgressTarget& target,
                                             std::int32_t done, std::int32_t total);

// Shows a meter's percentage of the run: through the dialog's display while the dialog is
// open, else in the progress window. Answers the user's cancel.
class DescratchWindowDisplay final : public DescratchProgressDisplay {
 public:
  DescratchWindowDisplay(DescratchProgressReport& report, const DescratchProgressTarget& target)
      : report_(report), target_(target) {}
  bool Show(double percent) override;

 private:
  DescratchProgressReport& report_;
  const DescratchProgressTarget& target_;
};

// Draws the bar at `percent` into a control's client rectangle `client` on `dc`.
void PaintDescratchProgressBar(HDC dc, const RECT& client, std::int32_t percent);

}  // namespace vq
