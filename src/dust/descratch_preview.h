#pragma once
// The dust dialog's two views of the image and their render. The navigator (the dialog's
// item 1047, window class "QZDescratchPreview") shows the whole cache image reduced, cut
// into a grid of tiles each the size of the main window's preview; the main preview shows
// one tile, the detail, at full resolution with the parameter sets rendered into it.
//
// How the dialog uses it: RegisterDescratchPreviewClass before its template is created; on
// WM_INITDIALOG it makes a DescratchPreview with its calls and Attach()es it (the navigator's
// window data then points at it, and a mouse hook on the dialog's thread takes the main
// window's mouse while that window is disabled); OpenCaches() at the start and after each
// preview scan (CloseCaches() first, before the scan rewrites the files); Update() after
// every change of a set; SetViewMode() from 1330 (Original), 1331 (Corrected), 1332
// (Defects); SetRealtime() from 1637; OnTimer() from its timer 5025; while it runs, the main
// preview's painting calls PaintMainPreview(). The object is destroyed before the dialog.
#include <windows.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/poly_model.h"
#include "core/win32_handles.h"
#include "dust/descratch_progress_report.h"
#include "dust/detail_render.h"
#include "dust/infrared_preview_run.h"
#include "dust/mapped_preview_image.h"
#include "dust/navigator_geometry.h"
#include "ui/frame_settings.h"
#include "ui/thread_mouse_watch.h"

namespace vq {

inline constexpr char kDescratchPreviewClass[] = "QZDescratchPreview";
inline constexpr int kDescratchSnapshots = 5;

// Registers the navigator's window class; true when it is registered (also already).
bool RegisterDescratchPreviewClass(HINSTANCE module);

// What the render takes from the dialog at each call.
struct DescratchRenderState {
  DescratchWorkingSets sets;  // the edit state stored into the current set
  bool expert = false;
  bool infraredMode = false;
  bool automatic = false;  // the Auto command runs: the stage chooses the infrared values
};

// What the views ask of the dialog and the shell; any may be empty.
struct DescratchPreviewCalls {
  std::function<const FrameSettings*()> frame;  // the current frame; null: none
  // The cache file's path (the infrared one with true); none when it cannot be named.
  std::function<std::optional<std::filesystem::path>(bool infrared)> cachePath;
  std::function<DescratchRenderState()> renderState;
  // The region of a set's mask in image pixels; none: the whole image.
  std::function<std::optional<DustMask>(const DescratchParams& set)> maskOf;
  // The stored infrared offset as oriented for the preview (x, y).
  std::function<POINT()> infraredOffset;
  // The mask tool's share of a press on the main preview or the navigator (true: taken),
  // whether a mask is being tracked, and its cursor (true: set).
  std::function<bool(POINT screen)> maskToolClick;
  std::function<bool()> maskTracking;
  std::function<bool()> maskToolCursor;
  // The cursor over a handle of the realtime rectangle (Move: inside it).
  std::function<HCURSOR(RealtimeHandle handle)> realtimeCursor;
  // Draws the current set's mask outline into the navigator image rectangle.
  std::function<void(HDC dc, const RECT& imageRect)> drawMaskOutline;
  // After a move of the detail: one undo state.
  std::function<void()> saveUndo;
  // The frame's share of an infrared run: resolution, negative, linear output, tone tables.
  std::function<void(InfraredPreviewRun& run)> infraredInputs;
  // The Auto command chose infrared values: the dialog takes them into its edit state.
  std::function<void(std::int32_t threshold, std::int32_t extension)> automaticChose;
  std::function<void()> previewFinished;  // the dialog refreshes its controls
  DescratchProgressReport* progress = nullptr;
};

class DescratchPreview {
 public:
  DescratchPreview() = default;
  DescratchPreview(const DescratchPreview&) = delete;
  DescratchPreview& operator=(const DescratchPreview&) = delete;
  ~DescratchPreview();

  // Binds the navigator (item 1047 of `dialog`) and the main preview control; makes the
  // detail and navigator bitmaps and installs the mouse hook. False when a window or a
  // bitmap is missing.
  bool Attach(HWND dialog, HWND navigator, HWND mainPreview, DescratchPreviewCalls calls);
  void Detach();

  // Opens the cache files (the infrared one in infrared mode); false when the visible one
  // is not used. The detail moves to the image's corner.
  bool OpenCaches();
  void CloseCaches();
  [[nodiscard]] bool VisibleOpen() const { return visible_.IsOpen(); }
  [[nodiscard]] bool InfraredOpen() const { return infrared_.IsOpen(); }
  [[nodiscard]] MappedPreviewImage& VisibleCache() { return visible_; }
  [[nodiscard]] MappedPreviewImage& InfraredCache() { return infrared_; }

  // The detail drawn afresh (or restored in realtime preview), the sets rendered into it
  // and the main preview repainted.
  void Update();
  // Update() when the caches are open.
  void RefreshIfPreviewed();

  // Which detail pixels each set's mask covers (one byte a pixel, rows of the detail's
  // width), taken before a mask changes; the update after it renders again only the pixels
  // whose sets changed and keeps the others as they are shown.
  struct SetAreas {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::array<std::vector<std::uint8_t>, kDescratchSets> inside;
  };
  [[nodiscard]] SetAreas CaptureSetAreas() const;
  void UpdateForMaskChange(const SetAreas& before);
  void SetViewMode(DescratchViewMode mode);
  [[nodiscard]] DescratchViewMode ViewMode() const { return viewMode_; }

  // Realtime preview: renders only inside the realtime rectangle from a kept snapshot.
  void SetRealtime(bool on);
  [[nodiscard]] bool Realtime() const { return realtime_; }
  [[nodiscard]] IntRect RealtimeRect() const { return realtimeRect_; }

  // The uncorrected detail at the origin (navigator pixels) into the visible detail, or
  // the part `rect` (main preview pixels) of it.
  void RenderDetail(const RECT* rect = nullptr);
  [[nodiscard]] DetailPixels VisibleDetail() const;
  [[nodiscard]] DetailPixels InfraredDetail() const;
  [[nodiscard]] NavigatorFrame Frame() const;
  void SetOrigin(std::int32_t x, std::int32_t y);

  // The snapshot stack of the detail, slot 0 the newest.
  void PushSnapshot();
  void RestoreSnapshot();  // slot 0 back into the detail
  void PopSnapshot();      // slot 0 deleted
  // Repaints the main preview from the detail.
  void RepaintMainPreview() { RedrawMainPreview(); }
  // The next `count` paints of the main preview are skipped.
  void SkipPaints(int count) { paintSkip_ = count; }

  // The main preview's painting while the dialog is open; true when it painted.
  bool PaintMainPreview(HDC dc, const RECT& client);
  // Timer 5025: the hover cell and the end of a comparison whose button went up unseen.
  void OnTimer();
  // The realtime rectangle's cursor over the main preview; true when one was set.
  bool SetRealtimeCursor();

  [[nodiscard]] HWND Navigator() const { return navigator_; }
  [[nodiscard]] HWND MainPreview() const { return mainPreview_; }
  [[nodiscard]] bool Comparing() const { return comparing_; }

  // The navigator's window procedure's work.
  LRESULT NavigatorMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The mouse hook's work on the main window; true when the message is taken.
  bool MainWindowMouse(UINT message, const MOUSEHOOKSTRUCT& mouse);

 private:
  struct Bitmap {
    GdiObject<HBITMAP> handle;
    std::uint8_t* bits = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::ptrdiff_t stride = 0;
    [[nodiscard]] explicit operator bool() const { return static_cast<bool>(handle); }
  };
  bool MakeBitmap(Bitmap& bitmap, std::int32_t width, std::int32_t height);
  // The detail's pixels in a bitmap: no more than the image has.
  [[nodiscard]] DetailPixels DetailOf(const Bitmap& bitmap) const;
  void FillWhite(Bitmap& bitmap);
  bool CopyBitmap(const Bitmap& from, Bitmap& to);

  void BuildNavigatorImage();
  void ApplyPreviewFilter(bool forNavigator, Bitmap& bitmap);
  // The sets the dialog gives, or `state`.
  void RenderSets(const DescratchRenderState* state = nullptr);
  // The set's mask, or the changed area that stands in for it during an update after a
  // mask change.
  [[nodiscard]] std::optional<DustMask> MaskOf(const DescratchParams& set) const;
  bool RunInfraredSet(const DescratchParams& set, DescratchViewMode mode,
                      const DescratchRenderState& state);
  void ReportProgress(DescratchStep step, int percent);
  [[nodiscard]] NavigatorGeometry Geometry() const;
  [[nodiscard]] IntRect NavigatorImageBox() const;
  void RedrawNavigator();
  void RedrawMainPreview();
  void PaintNavigator(HDC dc, const RECT& update);
  void DrawNavigatorOverlay(HDC dc);
  void UpdateNavigatorHover();
  void TrackNavigatorClick(POINT client);
  bool HandlePreviewClick(POINT screen);
  void DragRealtimeRect(RealtimeHandle handle, POINT start);
  void EndComparison();
  // A point of a main window message over its preview and not over the dialog.
  [[nodiscard]] bool CursorOverMainPreview(POINT screen) const;
  [[nodiscard]] POINT InMainPreview(POINT screen) const;

  HWND dialog_ = nullptr;
  HWND navigator_ = nullptr;
  HWND mainPreview_ = nullptr;
  DescratchPreviewCalls calls_;
  MappedPreviewImage visible_;
  MappedPreviewImage infrared_;
  PixelSize image_;
  double scale_ = 1.0;
  std::int32_t originX_ = 0;
  std::int32_t originY_ = 0;
  Bitmap visibleDetail_;
  Bitmap infraredDetail_;
  Bitmap navigatorImage_;
  std::array<Bitmap, kDescratchSnapshots> snapshots_;
  IntRect hover_;
  bool comparing_ = false;
  bool dragging_ = false;
  int paintSkip_ = 0;
  DescratchViewMode viewMode_ = DescratchViewMode::Corrected;
  bool realtime_ = false;
  IntRect realtimeRect_;
  DescratchProgressInputs progressInputs_;
  // The infrared analysis kept between renders until the caches are opened again.
  double noiseLevel_ = -1.0;
  std::unique_ptr<PolyModel> crosstalkModel_;
  // While an update after a mask change renders: the changed area of each set by the name
  // the set carries for the time.
  std::vector<std::pair<std::string, DustMask>> changedAreas_;
  ThreadMouseWatch mouseWatch_;
};

}  // namespace vq
