/*
 * Turns a step's percentage into something the user sees. The report object weighs the steps and
 * withholds a value equal to the last one; what it lets through goes to the progress window during
 * a whole-image pass, where the answer is kept as the cancel, and otherwise to a small bar in the
 * preview control. DescratchWindowDisplay takes this route while the dialog is open and calls the
 * progress window directly when it is not.
 */
#include "dust/descratch_progress_display.h"

#include <algorithm>
#include <array>

#include "core/win32_handles.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

void FillWith(HDC dc, const RECT& rect, COLORREF colour) {
  SetDCBrushColor(dc, colour);
  FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

}  // namespace

void PaintDescratchProgressBar(HDC dc, const RECT& client, std::int32_t percent) {
  const LONG width = client.right - client.left;
  const LONG middle = (client.top + client.bottom) / 2;
  // The middle third of the width, 11 rows high: a client area 300 wide and 40 high gives columns
  // 100 to 200 and rows 15 to 26. Less the frame, nine rows remain, one for each colour in kLines.
  const RECT box{client.left + width / 3, middle - 5, client.left + 2 * (width / 3), middle + 6};
  if (percent <= 0) {
    FillWith(dc, box, RGB(206, 206, 255));
    FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return;
  }
  static constexpr std::array<COLORREF, 9> kLines{
      RGB(99, 99, 206),   RGB(156, 156, 255), RGB(206, 206, 255),
      RGB(239, 239, 239), RGB(206, 206, 255), RGB(156, 156, 255),
      RGB(99, 99, 206),   RGB(49, 49, 156),   RGB(0, 0, 140)};
  const LONG inner = box.right - box.left - 2;
  // With 98 inner columns, 50 percent fills 49. The ground and frame come only from the branch for
  // 0 or less.
  const LONG filled = inner * std::min(percent, 100) / 100;
  for (LONG line = 0; line < static_cast<LONG>(kLines.size()); ++line) {
    const RECT row{box.left + 1, box.top + 1 + line, box.left + 1 + filled, box.top + 2 + line};
    FillWith(dc, row, kLines[line]);
  }
}

void ReportDescratchProgress(DescratchProgressReport& report, const DescratchProgressTarget& target,
                             DescratchStep step, std::int32_t percent) {
  if (report.WholeImageRunning()) {
    if (const auto overall = report.WholeImage(step, percent, target.inputs)) {
      report.KeepCancel(UpdateProgress(*overall, 100, 0, 0, 100, false));
    }
    return;
  }
  if (!target.dialogOpen || target.previewControl == nullptr) return;
  const auto overall = report.Preview(step, percent, target.inputs);
  // The value is asked for before this test, so it counts as shown even when the realtime view
  // suppresses the bar.
  if (!overall || target.realtimePreview) return;
  RECT client{};
  GetClientRect(target.previewControl, &client);
  const UniqueWindowDc dc = TakeWindowDc(target.previewControl);
  if (dc.Get().dc != nullptr) PaintDescratchProgressBar(dc.Get().dc, client, *overall);
}

bool DescratchProgressCallback(DescratchProgressReport& report,
                               const DescratchProgressTarget& target, std::int32_t done,
                               std::int32_t total) {
  ReportDescratchProgress(report, target, DescratchStep::Detection,
                          total == 0 ? 0 : done * 100 / total);
  return report.WholeImageRunning() && report.KeptCancel();
}

bool DescratchWindowDisplay::Show(double percent) {
  if (target_.dialogOpen) {
    ReportDescratchProgress(report_, target_, DescratchStep::Detection,
                            static_cast<std::int32_t>(percent));
    return report_.KeptCancel();
  }
  // Sent in hundredths of a percent, so 12.5 becomes 1250 of 10000.
  return UpdateProgress(static_cast<std::int32_t>(percent * 100.0), 10000, 0, 0, 100, true);
}

}  // namespace vq
