// The notices that show once, until the user ticks the box not to show them again. The
// choice is a record in the application store; its presence alone counts.
#include "core/resource_file.h"
#include "ui/message_dialogs.h"
#include "ui/message_ids.h"
#include "ui/owner_window.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

// A remembered notice: shown until the user ticks its box, then never again.
bool ShowNoticeOnce(const char* type, std::int32_t id, int textId, int titleId, bool keepWidth) {
  ResourceFile store = Shell().preferencesStore ? Shell().preferencesStore() : ResourceFile{};
  std::uint32_t size = 0;
  if (GetRecordSize(store, MakeFourCC(type), id, &size)) return true;
  bool checked = false;
  // Owned by the window the user is working in: under the main window, a note asked for
  // from the light table or the print layout opened behind them, and their input waited on
  // a dialog no one could see.
  HWND owner = GetActiveWindow();
  if (owner == nullptr) owner = MainWindowHandle();
  RunNoticeDialog(owner, textId, &checked, true, titleId, keepWidth, 0, false);
  if (!checked) return false;
  const std::uint8_t marker = 0;
  return AddRecord(store, MakeFourCC(type), id, &marker, sizeof marker, "").IsOk();
}

}  // namespace

bool ShowAutofocusHintOnce() { return ShowNoticeOnce("FANP", 128, IDS_AUTOFOCUS_HINT, 0, true); }

void ShowKeyboardChangeNoticeOnce() {
  ShowNoticeOnce("eMZN", 129, IDS_KEYBOARD_CHANGED, IDS_KEYBOARD_CHANGED_TITLE, false);
}

void ShowZoomNoticeOnce() { ShowNoticeOnce("eMZN", 128, IDS_ZOOM, IDS_ZOOM_TITLE, false); }

}  // namespace vq
