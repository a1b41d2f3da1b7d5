#pragma once
// The state of the light-table window: its panes, modes, toolbars, floating windows, hook
// and workers. One session lives with the window, from its creation at the main window's
// first run to the main window's teardown; the window reaches it through its user data.
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "lighttable/drag_record.h"
#include "lighttable/light_table_callbacks.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/light_table_records.h"
#include "lighttable/light_table_workers.h"

namespace vq {

class LightTablePane;
class OverviewPane;
class SplitterPane;
class ThumbnailGridPane;
class ThumbnailItem;

inline constexpr int kFloatingWindowCapacity = 32;
inline constexpr int kPresetItemHeight = 20;

// The toolbars' image lists and the flags their buttons follow.
struct ToolbarStates {
  bool albumMenu = true;
  bool albumHasItems = false;
  bool rotating = false;
  bool deleting = true;
  bool albumSelection = false;
  bool overviewSelection = false;
  bool information = false;
  friend bool operator==(const ToolbarStates&, const ToolbarStates&) = default;
};

// One entry of the preset list on the Presets tab.
struct PresetEntry {
  std::string name;
  bool builtIn = false;
  std::int32_t id = 0;
};

class LightTableSession final : public LightTablePaneHost {
 public:
  explicit LightTableSession(const LightTableCallbacks& callbacks);
  ~LightTableSession() override;
  LightTableSession(const LightTableSession&) = delete;
  LightTableSession& operator=(const LightTableSession&) = delete;

  // The pane host.
  [[nodiscard]] int ViewMode() const override { return static_cast<int>(previewMode); }
  [[nodiscard]] int ToolMode() const override { return markingMode; }
  [[nodiscard]] int ZoomBackground(COLORREF* custom) const override;
  [[nodiscard]] const LightTableCallbacks* Callbacks() const override { return &callbacks_; }
  void StartThumbnailReader(ThumbnailGridPane* pane) override;
  void StopThumbnailReader(bool wait) override;
  [[nodiscard]] bool ThumbnailReaderRunning() const override;
  void UpdateToolbarStates() override;
  [[nodiscard]] std::uint64_t DraggedItemId(ThumbnailItem* item) override;
  void ForgetDraggedItem(const ThumbnailItem* item) override;
  int DragItems(int sourceKind, HGLOBAL record, HBITMAP image, POINT hotSpot,
                POINT screenPoint) override;
  void OpenImage(const char* path, bool quarterTurn, bool flipHorizontal,
                 bool flipVertical) override;
  bool UpdateCursor(POINT point) override;
  bool DispatchClick(POINT point, bool doubleClick) override;
  bool DispatchContextClick(POINT point) override;

  // Window life (light_table_window.cpp).
  bool Initialise(HWND dialog);
  void FollowSourceFolder();
  void Teardown();
  [[nodiscard]] bool PanesMade() const { return splitter != nullptr; }
  // Set once the window holds the session: it is deleted with the window.
  bool ownedByWindow = false;

  // Toolbars and layout (light_table_toolbars.cpp).
  void CreateToolbars();
  void SetToolbarButtonState(int toolbarId, int command, bool checked, bool enabled);
  void SelectTab(LightTableTab tab, bool initialise);
  void LayoutNavigatorControls();
  void RelayoutLightTable();
  void OnSized();
  void ClampSizingRect(int edge, RECT* rect);
  [[nodiscard]] SIZE MinimumTrackSize();
  void HideFloatingWindows();
  void ShowFloatingWindows();
  void RegisterFloatingWindow(HWND window);

  // Stored settings (light_table_presets.cpp).
  void SaveLayout(FourCC type, std::int32_t id, const std::string& name);
  void LoadLayout(FourCC type, std::int32_t id);
  void SaveOverviewSelection();
  void RestoreOverviewSelection();
  void FillPresetList();
  void SavePresetAs();
  void DeleteSelectedPreset();
  void ApplySelectedPreset();
  void ApplyBuiltInLayout(int index);
  void SelectMatchingPreset();
  void DrawPresetItem(const DRAWITEMSTRUCT& item);
  void RestoreUndoState();

  // Commands, menus, timers and notices (light_table_commands.cpp).
  bool OnCommand(int command, int code, LPARAM lParam);
  bool OnTimer(UINT_PTR id);
  LRESULT OnNotify(NMHDR* header);
  void OpenFileInMainWindow();
  void SetPreviewMode(PreviewMode mode);

  // Keys and navigation (light_table_input.cpp).
  void InstallHook();
  void RemoveHook();
  bool FilterMessage(MSG* message);
  void SelectNeighbourItem(UINT key);

  // Panes in their slots: the overview and album, or the preview in one of their places.
  [[nodiscard]] ThumbnailGridPane* OverviewGrid() const;
  [[nodiscard]] ThumbnailGridPane* AlbumGrid() const;
  [[nodiscard]] bool OverviewShown() const;
  [[nodiscard]] bool AlbumShown() const;
  void ArrangeGrids(bool repaint);

  HWND window = nullptr;
  std::unique_ptr<OverviewPane> overview;
  std::unique_ptr<ThumbnailGridPane> album;
  std::unique_ptr<SplitterPane> splitter;

  PreviewMode previewMode = PreviewMode::Off;
  PreviewBackground background = PreviewBackground::White;
  COLORREF customColour = 0;
  FullScreenSize fullScreenSize = FullScreenSize::Small;
  std::string currentAlbum;
  LightTableTab activeTab = LightTableTab::Navigator;
  int markingMode = 1;
  bool maximized = false;
  bool resizeTracking = false;
  ExportScope exportScope = ExportScope::All;
  std::int32_t infoKind = 7;

  std::string shownSourceFolder;  // the main window's folder when the light table last showed
  std::string fileToOpen;
  std::uint8_t albumMark = 0;  // the file to open was chosen in the album
  bool openQuarterTurn = false;
  bool openFlipHorizontal = false;
  bool openFlipVertical = false;

  UniqueImageList normalImages;
  UniqueImageList hotImages;
  UniqueImageList rightImages;
  GdiObject<HBITMAP> logoBitmap;
  ToolbarStates toolbar;
  int leftToolbarRight = 0;

  std::vector<HWND> floating;
  std::vector<PresetEntry> presets;
  UniqueHook hook;
  ComPtr<IDropTarget> dropTarget;  // kept locked for the window's life
  // The items that the item entries of the running drag name.
  DragItemRegistry<ThumbnailItem> draggedItems;

 private:
  bool MakePanes();
  [[nodiscard]] static std::string SourceFolder();
  void ApplyLayoutRecord(const LayoutRecord& record);
  [[nodiscard]] LayoutRecord CurrentLayout() const;
  [[nodiscard]] LayoutMatchState CurrentMatchState() const;
  void SetGridSize(ThumbnailGridPane* grid, int code);
  bool RunSortMenu();
  bool RunSizeMenu();
  bool RunPreviewMenu();
  void ToggleGrid(bool overviewButton);
  void TurnSelection(bool quarterTurn);
  // The IPTC editor over the selected files of the overview, then the album.
  bool EditIptcOfSelection();
  void OnNotice(int code, LPARAM lParam);
  void OnThumbnailReady(LPARAM lParam);
  [[nodiscard]] RECT ToolbarButtonRect(int toolbarId, int command) const;

  LightTableCallbacks callbacks_;
  LightTableWorkers workers_;
  ThumbnailGridPane* readerPane_ = nullptr;
  std::uint64_t readerRun_ = 0;
};

// The session of the live light-table window, or null.
[[nodiscard]] LightTableSession* RunningLightTable();

}  // namespace vq
