/*
 * Builds the context menu for a screen point and turns a chosen source back into a list position.
 * A right press on the preview and other callers share one builder, which adds each group only
 * where it applies; the choice returns to the window as a command id.
 */
#include "host/scan_window_menu.h"

#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "host/resource_ids.h"
#include "host/scan_output_models.h"
#include "host/scan_window_state.h"
#include "host/scan_window_view.h"
#include "ui/dialog_items.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

// Source i gets id 10000 + i, so the third is 10002 and ChooseScanSource recovers position 2;
// sources past the eighth are not listed.
constexpr int kFirstSourceCommand = 10000;
constexpr int kLastSourceCommand = 10007;

int AppendSources(const ScanControlWindow& state, HMENU menu) {
  int active = -1;
  const std::vector<std::string> names = ScanSourceNames(&active);
  int entries = 0;
  for (int i = 0;
       i < static_cast<int>(names.size()) && kFirstSourceCommand + i <= kLastSourceCommand; ++i) {
    const UINT flags =
        MF_STRING | (i == active ? MF_CHECKED : 0) | (state.session.activateSource ? 0 : MF_GRAYED);
    AppendMenuA(menu, flags, kFirstSourceCommand + i, names[static_cast<std::size_t>(i)].c_str());
    ++entries;
  }
  return entries;
}

}  // namespace

void ShowScanWindowMenu(ScanControlWindow& state, POINT screen) {
  const UniqueMenu menu(CreatePopupMenu());
  // The count decides whether a later group needs a separator and whether there is a menu to show
  // at all.
  int entries = state.session.editingJob ? 0 : AppendSources(state, menu.Get());
  if (PointInItem(state.window, IDC_SCAN_SCAN, screen)) {
    if (entries > 0) {
      AppendMenuA(menu.Get(), MF_SEPARATOR, 0, nullptr);
    }
    entries += AppendOutputModels(state, menu.Get());
  }
  if (state.owner != nullptr && state.session.maximizePreview) {
    RECT main{};
    GetWindowRect(state.owner, &main);
    if (PtInRect(&main, screen) != FALSE) {
      if (entries > 0) AppendMenuA(menu.Get(), MF_SEPARATOR, 0, nullptr);
      AppendMenuA(menu.Get(), MF_STRING, IDM_SCAN_MAXIMIZE_PREVIEW,
                  LoadModuleString(IDS_MAXIMIZE_PREVIEW).c_str());
      ++entries;
    }
  }
  if (entries > 0) {
    TrackPopupMenu(menu.Get(), TPM_RIGHTBUTTON, screen.x, screen.y, 0, state.window, nullptr);
  }
}

bool ShowsScanWindowMenuOver(ScanControlWindow& state, const MSG& message) {
  if (message.message != WM_RBUTTONDOWN || state.owner == nullptr) return false;
  const HWND preview = GetDlgItem(state.owner, IDC_MAIN_PREVIEW);
  RECT shown{};
  // The rectangle alone is not enough: a press in another window lying over the preview must stay
  // with that window.
  if (preview == nullptr || (message.hwnd != state.owner && !IsChild(state.owner, message.hwnd)) ||
      GetWindowRect(preview, &shown) == FALSE || PtInRect(&shown, message.pt) == FALSE) {
    return false;
  }
  ShowScanWindowMenu(state, message.pt);
  return true;
}

bool ChooseScanSource(ScanControlWindow& state, int id) {
  if (id < kFirstSourceCommand || id > kLastSourceCommand) {
    return false;
  }
  // An id in the range counts as handled even when no activateSource is set.
  if (state.session.activateSource) {
    state.session.activateSource(id - kFirstSourceCommand);
    RefreshScanWindow();
  }
  return true;
}

}  // namespace vq
