#pragma once
// The scan-control window's tab area: the General and Frame pages (and the densitometer
// while docked) shown one at a time over the tabs, the area fitted to the taller page, and
// its collapse to the command buttons.
#include <windows.h>

namespace vq {

struct ScanControlWindow;

enum class TabPage : int { General = 0, Frame = 1, Densitometer = 2 };

// The page's window; null while it does not exist (the densitometer while floating).
[[nodiscard]] HWND PageAt(const ScanControlWindow& state, TabPage page);

// Adds the General and Frame tabs.
void AddScanWindowTabs(const ScanControlWindow& state);
// The tab area grows to hold the taller page; the command buttons and the window follow.
void FitTabsToPages(const ScanControlWindow& state);
// Shows the page of the tab at `index` (the control's selection) over the tabs.
void ShowTabPage(const ScanControlWindow& state, int index);
// Selects the page's tab and shows the page.
void SelectTab(const ScanControlWindow& state, TabPage page);
// Collapses the tab area to the command buttons, or brings it back.
void ToggleCollapsed(ScanControlWindow& state);

}  // namespace vq
