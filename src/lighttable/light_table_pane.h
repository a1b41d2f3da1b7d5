#pragma once
// The base of every pane of the light table and of the print layout's views: a dialog's
// static control taken over by a shared window procedure, painted through a back buffer,
// with optional scroll bars beside it. Derived panes add their operations after these; the
// order of the virtual operations and their contracts are part of the interface.
#include <windows.h>

#include <cstdint>
#include <optional>

#include "core/win32_handles.h"

namespace vq {

class LightTablePaneHost;

enum class PaneKind : std::int32_t {
  kBase = 1,
  kGrid = 2,
  kOverview = 3,
  kAlbum = 4,
  kSplitter = 5,
  kFolderList = 6,
  kInfo = 7,
  kExif = 8,
  kAlbumList = 9,
  kZoomGrid = 10,
  kPageView = 12,
  kRuler = 13,
  kValueControl = 14,
  kListView = 15,
};

enum class PaneFrame : std::int32_t {
  kNone = 0,
  kThreeD = 1,      // the light table's three-dimensional frame, content inset 3
  kRaisedEdge = 2,  // a raised edge, content inset 2
};

// Scroll requests come as (code in the low word, track position in the high word).
inline constexpr std::int32_t kMinimumPaneHeight = 50;

class LightTablePane {
 public:
  // Installs `windowProc` on the control (remembering the previous one) and keeps the pane
  // in the control's user data; a null procedure installs nothing.
  LightTablePane(HWND dialog, int controlId, WNDPROC windowProc);
  LightTablePane(const LightTablePane&) = delete;
  LightTablePane& operator=(const LightTablePane&) = delete;

  // Gives the control its previous procedure back, frees the back buffer and lets go of
  // the GDI+ use the pane's drawing held.
  virtual ~LightTablePane();
  [[nodiscard]] virtual HWND GetDialogWindow() const;
  virtual void BeginDropGroup();
  virtual int EndDropGroup();
  virtual void EnableBackBuffer(bool on);
  [[nodiscard]] virtual bool HasBackBuffer() const;
  // A memory context and bitmap as large as the pane; no buffer when either fails.
  virtual void CreateBackBuffer();
  virtual void FreeBackBuffer();
  // Re-creates an existing buffer at the pane's present size.
  virtual void RefreshBackBuffer();
  [[nodiscard]] virtual PaneKind GetPaneKind() const;
  virtual void SetControlId(int id);
  // Keeps the procedure and, when not null, the pane in the control's user data; does not
  // subclass.
  virtual void SetWindowProc(WNDPROC proc);
  virtual void SetPreviousWindowProc(WNDPROC proc);
  [[nodiscard]] virtual WNDPROC GetPreviousWindowProc() const;
  virtual void GetScrollBarIds(int* vertical, int* horizontal) const;
  virtual void SetScrollBarIds(int vertical, int horizontal);
  // The bar's screen rectangle; false when the pane has no such bar.
  virtual bool GetScrollBarRect(RECT* out, bool vertical) const;
  // Takes the bar's position and paints.
  virtual void OnScrolled(bool vertical);
  [[nodiscard]] virtual int GetScrollPosition(bool vertical) const;
  // Stores the position; the bar is not touched.
  virtual void SetScrollPosition(bool vertical, int position);
  virtual void GetScrollSteps(POINT* line, POINT* page) const;
  virtual void RecomputeMetrics();
  // Sets every bar to an empty range at its position (zeroed first with `reset`).
  virtual void UpdateScrollRanges(bool reset);
  // True when the message was for one of this pane's bars.
  virtual bool HandleScrollMessage(WPARAM request, HWND bar);
  virtual void PlaceScrollBars();
  virtual void RedrawScrollBars();
  virtual void OnParentResized();
  // Rectangles in dialog coordinates unless named client.
  virtual void GetInnerRect(RECT* out) const;
  virtual void GetInnerClientRect(RECT* out) const;
  virtual void GetPaneRect(RECT* out) const;
  // Moves and sizes the control with painting suspended, restoring the window's flag.
  virtual void MovePane(const RECT& rect, bool repaint);
  virtual void GetItemRect(int itemId, RECT* out) const;
  // Moves any item with painting suspended; painting is enabled afterwards.
  virtual void MoveItem(int itemId, const RECT& rect, bool repaint);
  // Background, frame and contents, through the back buffer when there is one.
  virtual void Paint();
  // The inner client rectangle as a region, or null; the caller deletes it.
  [[nodiscard]] virtual GdiObject<HRGN> CreateClipRegion();
  // A null context means the control's own, taken for the call.
  virtual void DrawBackground(HDC dc);
  virtual void DrawFrame(HDC dc);
  virtual void DrawContents(HDC dc);
  [[nodiscard]] virtual int GetControlId() const;
  [[nodiscard]] virtual bool IsVisible() const;
  virtual bool Show();
  virtual bool Hide();
  virtual void ToggleVisible();
  // The point (dialog coordinates) is on the visible pane and no other window covers it.
  [[nodiscard]] virtual bool HitTest(POINT point) const;
  // Points in the light-table window's coordinates; true when the pane took the point.
  virtual bool UpdateCursor(int x, int y);
  virtual bool OnMouseDown(int x, int y, bool* openImage, bool doubleClick);
  virtual bool SetOrientationFlags(bool quarterTurn, bool flipHorizontal, bool flipVertical);
  [[nodiscard]] virtual int GetMinimumSize() const;

  // The window's services (painting flag, modes, readers); null for a pane on its own.
  void SetHost(LightTablePaneHost* host) { host_ = host; }
  [[nodiscard]] LightTablePaneHost* Host() const { return host_; }
  [[nodiscard]] HWND Control() const { return GetDlgItem(dialog_, controlId_); }
  // The back buffer's context, null without one.
  [[nodiscard]] HDC BackBufferDc() const { return backDc_.Get(); }

 protected:
  // Shows or hides (SW_SHOW, SW_HIDE) the pane's scroll bars that it has, or only its
  // vertical one.
  void ShowScrollBars(int command, bool verticalOnly = false) const;
  void SetPaneKind(PaneKind kind) { kind_ = kind; }
  void SetFrameStyle(PaneFrame style) { frame_ = style; }
  [[nodiscard]] PaneFrame FrameStyle() const { return frame_; }
  void SetScrollSteps(POINT line, POINT page) {
    line_ = line;
    page_ = page;
  }
  [[nodiscard]] bool PaintEnabled() const;
  void SetPaintEnabled(bool on);
  // A screen rectangle of a dialog item in the dialog's client coordinates.
  [[nodiscard]] RECT DialogRectOf(HWND item) const;
  // Inside a drop group: the place of the next dropped item in it, counted from 0.
  [[nodiscard]] bool InDropGroup() const { return dropGroupOpen_; }
  // Where a scroll request (its code) moves the bar of `info`, kept within its range less a
  // page; none for a request that moves nothing.
  [[nodiscard]] static std::optional<int> ScrolledPosition(int code, const SCROLLINFO& info,
                                                           int lineStep, int pageStep);
  // The same for the pane's own `bar` (vertical or not) moved by the pane's steps; none also
  // when the bar cannot be read.
  [[nodiscard]] std::optional<int> ScrolledBarPosition(HWND bar, int code, bool vertical) const;
  [[nodiscard]] int NextDropIndex() { return dropCount_++; }

 private:
  HWND dialog_;
  int controlId_;
  WNDPROC windowProc_;
  WNDPROC previousProc_ = nullptr;
  bool visible_ = true;
  PaneFrame frame_ = PaneFrame::kNone;
  int verticalBar_ = 0;
  int verticalPosition_ = 0;
  int horizontalBar_ = 0;
  int horizontalPosition_ = 0;
  POINT line_{};
  POINT page_{};
  PaneKind kind_ = PaneKind::kBase;
  UniqueCreatedDc backDc_;
  GdiObject<HBITMAP> backBitmap_;
  UniqueSelection backSelection_;
  bool dropGroupOpen_ = false;
  int dropCount_ = 0;
  LightTablePaneHost* host_ = nullptr;
};

// The one window procedure of the light table's pane controls: paints through the pane in
// the control's user data, hands cursor, click and context-click messages to the window's
// host, and passes the rest on to the control's previous procedure.
LRESULT CALLBACK PaneSubclassProc(HWND control, UINT message, WPARAM wParam,
                                  LPARAM lParam) noexcept;
// The pane kept in a control's user data by a pane with a procedure, or null.
[[nodiscard]] LightTablePane* PaneOfControl(HWND control);

}  // namespace vq
