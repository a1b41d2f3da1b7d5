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
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "lighttable/album_pane.h"
#include "lighttable/drag_record.h"
#include "lighttable/info_pane.h"
#include "lighttable/light_table_callbacks.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/light_table_records.h"
#include "lighttable/light_table_workers.h"
#include "lighttable/media_import.h"
#include "lighttable/media_import_worker.h"
#include "lighttable/move_rename_dialog.h"
#include "lighttable/print_layout_launch.h"
#include "lighttable/raw_cache_builder.h"
#include "lighttable/zoom_preview.h"

namespace vq {

class AlbumListPane;
struct MediaImportRequest;
class LightTablePane;
class ListPane;
class OverviewPane;
class SplitterPane;
class ThumbnailGridPane;
class ThumbnailItem;
class ZoomGridPane;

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
  void ClearAlbumSelection() override;
  void ClearOverviewSelection() override;
  void SaveAlbum() override;
  int DragRecord(int sourceKind, std::vector<std::uint8_t> record, GdiObject<HBITMAP> image,
                 POINT hotSpot, POINT screenPoint) override;
  [[nodiscard]] std::uint64_t DraggedItemId(ThumbnailItem* item) override;
  void ForgetDraggedItem(const ThumbnailItem* item) override;
  int DragItems(int sourceKind, HGLOBAL record, HBITMAP image, POINT hotSpot,
                POINT screenPoint) override;
  void OpenImage(const char* path, bool quarterTurn, bool flipHorizontal,
                 bool flipVertical) override;
  bool UpdateCursor(POINT point) override;
  bool DispatchClick(POINT point, bool doubleClick) override;
  bool DispatchContextClick(POINT point) override;
  // The album's camera-raw cache button, refresh and status line (light_table_albums.cpp).
  void StartAlbumRawCache(bool convert) override;
  void StopAlbumRawCache() override;
  void RefreshAlbum() override;
  void ShowStatus(int textId) override { ShowStatusText(textId); }
  void ShowInfoAtPoint(LightTablePane* info, ThumbnailItem* item, POINT point) override;
  // At the screen's size, or the image's own when the full-screen size asks for it, so the
  // full-screen view finds it built (light_table_full_screen.cpp).
  [[nodiscard]] std::shared_ptr<const ZoomPreview> ZoomPreviewFor(const ZoomImage& image) override;
  // The file tools' questions and operations (light_table_file_tools.cpp).
  [[nodiscard]] bool ConfirmDeletion() override;
  [[nodiscard]] bool ConfirmDeletingFile(const std::string& path) override;
  void RecycleFiles(const std::vector<std::string>& paths) override;
  void ForgetImageFiles(const std::string& path) override;
  void ShowLosslessNotice() override;
  bool MoveAndRenameFiles(const std::vector<std::string>& paths) override;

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
  // The preview pane into the overview's or the album's place, or out (light_table_preview.cpp).
  void SetPreviewMode(PreviewMode mode);

  // Keys and navigation (light_table_input.cpp).
  void InstallHook();
  void RemoveHook();
  bool FilterMessage(MSG* message);
  void SelectNeighbourItem(UINT key);
  // Clears the grid's selection, selects the item of the file and scrolls it into view.
  void SelectItemByPath(ThumbnailGridPane* grid, const std::string& path);

  // The full-screen view (light_table_full_screen.cpp): the grid whose selection feeds it,
  // the view over that grid at a size, and the previews it builds ahead.
  [[nodiscard]] ThumbnailGridPane* PreviewFeed() const;
  void ShowFullScreen(FullScreenSize size);
  [[nodiscard]] ZoomPreviewCache& ZoomCache();

  // The camera-raw cache builder over a folder, and its end (waiting for it).
  void StartRawCacheBuilder(const std::string& folder);

  // The background workers at their end (light_table_album_copy.cpp). Each stop waits for
  // the worker, under "Waiting for background process..." while it takes a while.
  // Ends the preview builder's threads.
  void StopZoomPreviewThread();
  void StopRawCacheBuilder();
  // Copies the files into the album's folder on the album's worker; they wait in the album
  // as hidden items until their copies stand.
  void StartAlbumCopyThread(const std::string& albumName, const std::vector<std::string>& sources);
  // Ends the album's worker; what it copied joins the album. With `dropPending` the files it
  // had not copied leave the album (Esc), else they stay to be copied at its next opening.
  void StopCopyThread(const std::string& albumName, bool dropPending);
  // Every background worker, before the panes go.
  void StopBackgroundWorkers();

  // Albums, the album list and the navigator (light_table_albums.cpp).
  void MakeListPanes();
  // Makes the album current (its file read into the album pane); the current one is kept
  // first. An album that is already current is opened again only when forced.
  void OpenAlbum(const std::string& name, bool force);
  // The album's file made to agree with its folder: items of files elsewhere point at the
  // file of that name in the folder, or leave (unless their copy is still to be made), and
  // image files of the folder without an item join the album.
  void SyncAlbumWithFolder(const std::string& name);
  void NewAlbum();
  void DeleteCurrentAlbum();
  // The album's folder (with its trailing backslash); empty when there is none.
  [[nodiscard]] static std::string AlbumFolderOf(const std::string& albumName);
  void ShowStatusText(int textId);
  // The light table's drops (light_table_drop.cpp).
  bool DropHit(IDataObject* data, POINTL point, DWORD* effect, RECT* rect, int* controlId);
  bool Drop(IDataObject* data, POINTL point);
  int dragKind = 1;  // the source of the running drag: 2 folders, 3 albums, 4 overview, 5 album

  // Importing camera cards (light_table_import.cpp): the album menu's import, the offer on
  // the window's tick when a card comes, and the notices of the import's thread.
  void UnloadRemovableMedia();
  void AutoDetectMedia();
  void CancelMediaImport() { mediaImport_.Cancel(); }
  void StopMediaImport() { mediaImport_.Stop(); }
  void OnImportedFile(const std::string& path);
  void OnImportEnded();
  bool importDialogOpen = false;
  CardWatch cardWatch;

  // Panes in their slots: the overview and album, or the preview in one of their places.
  [[nodiscard]] ThumbnailGridPane* OverviewGrid() const;
  [[nodiscard]] ThumbnailGridPane* AlbumGrid() const;
  [[nodiscard]] bool OverviewShown() const;
  [[nodiscard]] bool AlbumShown() const;
  void ArrangeGrids(bool repaint);
  // The panes on the overview's and the album's controls: the grid, or the preview pane that
  // stands in its place (light_table_preview.cpp).
  [[nodiscard]] LightTablePane* OverviewSlot() const;
  [[nodiscard]] LightTablePane* AlbumSlot() const;
  // The preview pane shows the current item of the grid that feeds it.
  void FollowCurrentItem();

  HWND window = nullptr;
  std::unique_ptr<OverviewPane> overview;
  std::unique_ptr<AlbumPane> album;
  std::unique_ptr<ListPane> folderList;
  std::unique_ptr<AlbumListPane> albumList;
  std::unique_ptr<SplitterPane> splitter;
  std::unique_ptr<InfoPane> info;  // the magnifier under the navigator
  // Made on the first preview place asked for; on no control while the preview is off.
  std::unique_ptr<ZoomGridPane> preview;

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
  MoveRenameChoice renameChoice;   // the move-and-rename tool's settings, kept between uses
  // The items that the item entries of the running drag name.
  DragItemRegistry<ThumbnailItem> draggedItems;

 private:
  bool MakePanes();
  int RunDrag(int sourceKind, std::span<const std::uint8_t> record, GdiObject<HBITMAP> image,
              POINT hotSpot, POINT screenPoint);
  [[nodiscard]] static std::string SourceFolder();
  void ApplyLayoutRecord(const LayoutRecord& record);
  [[nodiscard]] LayoutRecord CurrentLayout() const;
  [[nodiscard]] LayoutMatchState CurrentMatchState() const;
  void SetGridSize(ThumbnailGridPane* grid, int code);
  bool RunSortMenu();
  // Sorts the album's items into rows, or snaps them to the grid, by the sort menu's entry.
  void ArrangeAlbum(int command);
  // The album menu: the export of the album (light_table_album_export.cpp).
  bool RunAlbumMenu();
  void ExportAlbum();
  // A light-table file chosen by the user fills the album (the hidden button "Load...").
  void OpenLightTableFile();
  bool RunSizeMenu();
  // The print menu: contact sheets and the print layout, which runs while the window hides.
  bool RunPrintMenu();
  // The light table's images offered to the print layout.
  [[nodiscard]] PrintSourceCallbacks PrintSources();
  bool RunPreviewMenu();
  void ToggleGrid(bool overviewButton);
  void TurnSelection(bool quarterTurn);
  // The IPTC editor over the selected files of the overview, then the album.
  bool EditIptcOfSelection();
  void OnNotice(int code, LPARAM lParam);
  // An album worker's copies taken into the album (the shown one, or another's file).
  void TakeAlbumCopies(AlbumCopyWorker& worker);
  void OnCopyThreadEnded(const std::string& albumName);
  void OfferMediaImport(MediaImportRequest& request);
  void StartMediaImport(const MediaImportRequest& request);
  // The grid the preview pane stood in for gets its control back.
  void GiveBackDisplacedPane();
  void OnThumbnailReady(LPARAM lParam);
  [[nodiscard]] RECT ToolbarButtonRect(int toolbarId, int command) const;

  LightTableCallbacks callbacks_;
  LightTableWorkers workers_;
  std::unique_ptr<ZoomPreviewCache> zoomCache_;
  RawCacheBuilder rawCacheBuilder_;
  MediaImportWorker mediaImport_;
  std::string importAlbum_;  // the album the running import fills; empty for a folder
  std::vector<std::string> importedFiles_;  // copies for an album that is not shown
  ThumbnailGridPane* readerPane_ = nullptr;
  std::uint64_t readerRun_ = 0;
};

// Every album's folder, each with its backslash.
[[nodiscard]] std::vector<std::string> AlbumFolders();
// Notice that not every file took the IPTC block, unless the user asked not to see it again.
void ShowIptcNotice(HWND owner);

// The session of the live light-table window, or null.
[[nodiscard]] LightTableSession* RunningLightTable();

}  // namespace vq
