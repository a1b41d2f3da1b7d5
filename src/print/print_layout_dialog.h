#pragma once
// The open print layout: one session at most, from the light table's command to the close.
// It owns the layout (pages and items), the undo store's use, the printer device, the page
// view and strip, the panel's contents and the two top-level windows (the page window and
// the control panel it owns), which reach it through their user data. It runs its own
// message loop with a message-filter hook while the light table stays disabled.
#include <windows.h>
#include <objidl.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/status.h"
#include "core/win32_handles.h"
#include "lighttable/drag_record.h"
#include "lighttable/print_layout_launch.h"
#include "print/layout_panel.h"
#include "print/layout_services.h"
#include "print/print_layout_open.h"
#include "print/window/image_text_dialog.h"

namespace vq {

class PageView;
class PageStripPane;
class ToolColumn;
class TextEditor;
enum class PageMenuCommand : std::uint8_t;

// The window procedure of the page area, the page-number strip and the rulers: they are
// painted and clicked through the layout's parts.
[[nodiscard]] WNDPROC LayoutControlProc();

// The arrow key a virtual key is; kOther for any other key.
[[nodiscard]] NudgeKey ArrowKeyOf(int virtualKey);

class PrintLayoutDialog final : public LayoutServices {
 public:
  explicit PrintLayoutDialog(PrintSourceCallbacks sources);
  PrintLayoutDialog(const PrintLayoutDialog&) = delete;
  PrintLayoutDialog& operator=(const PrintLayoutDialog&) = delete;
  ~PrintLayoutDialog() override;

  // Creates both windows, runs the loop until a close command, destroys them.
  void RunModal(HWND parent);
  // The session of either window (from its user data); null for another window.
  [[nodiscard]] static PrintLayoutDialog* FromWindow(HWND window);

  // LayoutServices.
  [[nodiscard]] LayoutPages& Pages() override { return pages_; }
  [[nodiscard]] const PaperGeometry& Paper() const override { return paper_; }
  void ChangePaper(const PaperGeometry& paper) override;
  [[nodiscard]] PlacedImageState* CurrentItem() override;
  void SaveUndoSnapshot(SnapshotKind kind) override;
  void RefreshPageView() override;
  void RefreshPageControls() override;
  void SetLastClickedArea(int controlId) override { lastClickedArea_ = controlId; }
  [[nodiscard]] HWND PanelWindow() const override { return panel_; }
  [[nodiscard]] HWND PageWindow() const override { return page_; }
  [[nodiscard]] const PrintSourceCallbacks& Sources() const override { return sources_; }
  [[nodiscard]] PrinterDevice* Printer() override { return printer_.get(); }

  [[nodiscard]] PageView* View() const { return view_.get(); }
  [[nodiscard]] PageStripPane* Strip() const { return strip_.get(); }
  [[nodiscard]] LayoutPanel* Panel() const { return panelContents_.get(); }

  // The commands of the page window and of the panel; true for the ones that end or
  // take the message (close, print, select all).
  bool OnPageCommand(int id, int code, LPARAM lParam);
  bool OnPanelCommand(int id, int code, LPARAM lParam);
  // Goes to `page` with the page controls and the panel refreshed; false when it is not a
  // page or already the current one.
  bool GoToPage(std::int16_t page);
  // The undo slot's layout in place of the one on screen; with `swap` the screen's goes
  // into the slot, so the next undo returns to it.
  void RestoreSnapshot(bool swap);
  // Sets the end flag: the loop ends after the current message.
  void EndLoop() { ended_ = true; }
  [[nodiscard]] bool Ended() const { return ended_; }

  // Window procedures' entries.
  INT_PTR OnPageMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnPanelMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The message-filter hook's keys; true when the message was taken.
  bool FilterMessage(MSG& message);

  // Drags and drops (the drop target's questions come back here while a drag runs): the
  // control under a page-window client point (the page area or the page-number strip),
  // whether and how the data dragged to a screen point is taken, and the drop itself.
  [[nodiscard]] int DropControlAt(POINT client) const;
  [[nodiscard]] bool DropEffectAt(IDataObject* data, POINT screen, DWORD keys, DWORD* effect);
  bool DropAt(IDataObject* data, POINT screen, DWORD keys);
  // Files the shell dropped on the page window as a message (taken and freed).
  void DropShellFiles(HDROP drop);
  // An OLE drag of a "QZ_MultiImage" record from the panel's file browser (files) or of the
  // page's items; -1 when the pointer did not pass the drag distance (a click), 0 after a
  // drag.
  int DragSourceFiles(std::vector<std::uint8_t> record, GdiObject<HBITMAP> image, POINT hotSpot,
                      POINT screen) override;

 private:
  bool InitPageWindow(HWND window);
  bool InitControlPanel(HWND window);
  void DestroyPageParts();
  // The "+" and "-" page buttons show their signs as pictures.
  void ShowPageButtonPictures(HWND window);
  void InsertPage();
  void DeleteCurrentPage();
  void SelectAll();
  // The layout-file button's menu: the layout saved, exported with its pictures or loaded.
  void ExportPictures();
  [[nodiscard]] std::optional<std::string> AskLayoutFile(bool save) const;
  void SaveLayoutFile(const std::string& path);
  void ExportLayoutFile(const std::string& path);
  void LoadLayoutFile(const std::string& path);
  void ShowLayoutFileFailure(int textId, const Status& status) const;
  // The commands on the one selected item: turns, flips, centring, fitting, cropping.
  void ApplyToSelection(int command, bool shift);
  void RemoveSelected();
  // The one selected item to the top or bottom of the page's order, one step with `step`.
  void Restack(bool up, bool step);
  void OnFileChangedNotice(LPARAM notice);
  // The text tool's menu at its button; the text-box tool armed for the next click.
  void ShowTextToolMenu();
  void ToggleTextBoxTool();
  // The armed text-box tool's press at a client point of the page area: a band drawn from
  // there becomes a new text box, edited at once.
  void CreateTextBox(POINT start);
  // The current item's text edited in place, with the format bar.
  void EditItemText();
  // The image-text dialog on the text over the pictures of a scope, placed beside the item
  // (a list index) or else the selected one.
  void EditCopyrightNotice(std::optional<std::size_t> beside = std::nullopt);
  // F7: templates, grid and guides shown or hidden together.
  void ToggleShownHelpers();
  // A held key moves on without a snapshot for every step: one for the whole press.
  void NudgeSelected(int key, bool shift, bool firstStep);
  bool OnPageClick(const MSG& message);
  // The page's right-button menu at a screen point, its chosen command (window/page_menu),
  // and deleting every page but an emptied first, asking once.
  void ShowContextMenu(POINT screen);
  void RunPageMenuCommand(PageMenuCommand command, POINT screen);
  void DeleteAllPages();
  // The pointer on the page: one item selected alone, the refreshes after a gesture, and
  // the cursor over an item's handle (false where the control's own cursor stays).
  void SelectOnly(std::size_t index);
  void AfterPointerGesture();
  bool SetPageCursor(HWND over);
  // The cursor resource at a client point of the page area (0: the arrow), and the item
  // whose tip the pointer shows there.
  [[nodiscard]] int PageCursorAt(POINT client, std::optional<std::size_t>* tipItem) const;
  void ShowItemTip(std::optional<std::size_t> item);
  // The page area's tip while the pointer is over a picture; false for the standard tip.
  bool SupplyItemTip(NMHDR* header);
  bool OnKey(int key, HWND target, bool repeated);
  // The drags' parts (window/page_drop.cpp).
  enum class DragKind : int { kNone = 1, kFiles = 7, kItems = 8 };
  int RunDrag(DragKind kind, std::span<const std::uint8_t> record, GdiObject<HBITMAP> image,
              POINT hotSpot, POINT screen);
  // The grabbed item (and the selection with it, when it is selected) dragged from a
  // client point of the page area; false when no drag took place.
  bool DragPageItems(std::size_t grabbed, POINT client);
  // The dragged items drawn where they would land; nothing hides them.
  void ShowDropImage(std::optional<POINT> canvasPoint);
  // Where the pointer (a client point of the page area) snaps: the snapped point, and the
  // slot the drop goes into.
  struct SnappedDrop {
    POINT point{0, 0};
    std::optional<std::size_t> slot;
  };
  [[nodiscard]] SnappedDrop SnapDropPoint(POINT canvasPoint) const;
  void DropPageItems(std::span<const DraggedEntry> entries, SnappedDrop at, int stripPage,
                     bool copy);
  void DropFiles(const std::vector<std::string>& paths, SnappedDrop at, int stripPage);
  // The pictures into the slot `first` (a list index) and the page's next empty slots.
  void DropIntoSlots(std::span<const std::uint32_t> ids, std::size_t first);
  void JumpSelection(int key);
  // Both windows' captions are active or inactive together.
  BOOL SyncActivation(HWND window, bool active, LPARAM other);
  [[nodiscard]] ResourceFile Store() const;
  [[nodiscard]] std::string VersionText() const;

  PrintSourceCallbacks sources_;
  LayoutPages pages_;
  PaperGeometry paper_;
  PrinterDevicePtr printer_;
  std::unique_ptr<PageView> view_;
  std::unique_ptr<PageStripPane> strip_;
  std::unique_ptr<LayoutPanel> panelContents_;
  std::unique_ptr<ToolColumn> tools_;
  std::unique_ptr<TextEditor> textEditor_;
  HWND page_ = nullptr;
  HWND panel_ = nullptr;
  UniqueHook hook_;
  bool ended_ = false;
  bool scrollGesture_ = false;
  bool syncingActivation_ = false;
  bool shiftHeld_ = false;
  // The next click on the page makes a text box.
  bool textBoxTool_ = false;
  int lastClickedArea_ = 0;
  UniqueIcon smallIcon_, largeIcon_;
  UniqueIcon pageAddPicture_, pageDeletePicture_;
  std::optional<std::size_t> tipItem_;
  std::string tipText_;
  // The page window's drop target, registered from the window's creation to its end.
  ComPtr<IDropTarget> dropTarget_;
  // The drag that runs, and for the page's items the grabbed item's rectangle and the
  // client point of the page area it was grabbed at.
  DragKind dragKind_ = DragKind::kNone;
  RectD dragRectMm_{0, 0, 0, 0};
  POINT dragPoint_{0, 0};
  std::uint32_t draggedId_ = 0;
  // The scope the image-text dialog was given last.
  ImageTextScope copyrightScope_ = ImageTextScope::kPage;
};

}  // namespace vq
