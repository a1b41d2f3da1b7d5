#pragma once
// What the scan-control window and its two pages share while the window exists.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "core/win32_handles.h"
#include "host/densitometer_panel_state.h"
#include "host/frame_page_edits.h"
#include "host/scan_lists.h"
#include "host/scan_window_options.h"
#include "host/scan_window_session.h"
#include "pipeline/settings_set_lists.h"
#include "prefs/options_record.h"

namespace vq {

inline constexpr UINT_PTR kCorrectionTimer = 5000;
inline constexpr UINT kCorrectionTimerMs = 1000;

// What `commandBusy` holds: idle, a long operation runs, or the library asked it to stop.
inline constexpr std::uint8_t kCommandIdle = 0;
inline constexpr std::uint8_t kCommandRunning = 1;
inline constexpr std::uint8_t kCommandStopAsked = 2;

// Which of the frame's extreme points a held key shows.
enum class ExtremeKey : std::uint8_t { None, Darkest, Brightest };

// What the window's message filter remembers between a key's press and its release.
struct ScanWindowKeys {
  bool deleteDown = false;
  bool controlDown = false;
  bool noticeShown = false;  // the note on the changed keys, in this run
  bool maskShown = false;
  ExtremeKey extreme = ExtremeKey::None;
};

// The window's own object: made by RunScanWindow, handed to the window at its creation and
// freed with it. The session is the caller's, which outlives the window.
struct ScanControlWindow {
  ScanControlWindow(const ScanWindowSession& runSession, HWND ownerWindow)
      : session(runSession), owner(ownerWindow) {}
  ScanControlWindow(const ScanControlWindow&) = delete;
  ScanControlWindow& operator=(const ScanControlWindow&) = delete;

  const ScanWindowSession& session;
  HWND owner = nullptr;
  HWND window = nullptr;  // null again once the window is being destroyed
  HWND generalPage = nullptr;
  HWND framePage = nullptr;
  PendingCorrection pending;
  std::int16_t suppression = 0;
  std::vector<FilterType> filterList;
  bool collapsed = false;
  int collapseDistance = 0;
  bool inCommand = false;
  // A refresh came while one of the lists was open; it runs once the list closes.
  bool refreshAfterList = false;
  int toolZone = 0;      // the cursor zone last shown over the highlight-and-shadow button
  int lastOriginal = 1;  // the last accepted entry of the General page's list of originals
  DWORD lastToolClick = 0;
  bool sliderScrolling = false;  // the Frame page's resolution slider is being dragged
  ScanWindowKeys keys;
  DensitometerPanelState densitometer;  // the panel the window makes (host/densitometer_panel.h)
  UniqueHook filterHook;                // the window's message filter (host/scan_window_keys.h)
  // Pictures loaded once for the window's life, by resource id.
  std::map<std::pair<int, bool>, GdiObject<HBITMAP>> bitmaps;  // by id and textured page
  std::map<int, GdiObject<HBITMAP>> greyedBitmaps;             // greyed from those, by id
  GdiObject<HBITMAP> scanFace;                                 // the Scan button's composed face
  int scanFaceIcon = 0;
  int scanFaceString = 0;

  // A long operation runs, or the library asked it to stop (the kCommand values).
  std::uint8_t commandBusy = kCommandIdle;
};

// The object of the scan-control window that exists now, found through its DWLP_USER, until
// the window's last message; null while there is none.
[[nodiscard]] ScanControlWindow* RunningScanWindow();
// For the pages, which live inside the window: its object. Throws std::logic_error without
// one, which the pages' guards report.
[[nodiscard]] ScanControlWindow& OwningScanWindow();

// A picture of the window, or of a page that shows the tab's texture (`onPage`), loaded on
// first use; null when the resource is missing.
[[nodiscard]] HBITMAP ScanWindowBitmap(int id, bool onPage = false);
// The same picture greyed, for a tool that is not available.
[[nodiscard]] HBITMAP ScanWindowGreyedBitmap(int id);
// Whether the picture is one of those, which the window deletes itself.
[[nodiscard]] bool IsScanWindowBitmap(HBITMAP bitmap);
// The current frame; null without a frame list.
[[nodiscard]] FrameSettings* CurrentScanFrame();
[[nodiscard]] FramePageContext CurrentFramePageContext();
// The unit labels' clicks: the next length unit (inch and cm take the screen unit along) and
// the other screen unit, stored in the options.
void CycleLengthUnit();
void ToggleScreenUnit();
[[nodiscard]] ListDevice CurrentListDevice();
// Fills a list with the entries, their values as item data, and fits its drop-down width.
void FillListCombo(HWND page, int id, const std::vector<ListEntry>& entries);
void NotifyFrameChanged();
// The stored settings sets and frame sets of the preferences store, for a page's lists.
[[nodiscard]] SettingsSetWindow ScanSettingsSets(HWND page, std::function<void()> afterLoad);
void SaveForUndo();

// The pages.
[[nodiscard]] HWND CreateFramePage(HWND parent);
[[nodiscard]] HWND CreateGeneralPage(HWND parent);
void InitFrameTabCombos(HWND page);
void RefreshFramePage(HWND page);
void RefreshGeneralPage(HWND page);
void CommitPendingCorrection(HWND page);
// False while a field of the Frame page holds a value still to be corrected: the page shows
// the corrected value, the field takes the focus again and a beep sounds.
[[nodiscard]] bool ConfirmFieldEdits();

}  // namespace vq
