#pragma once
// Drawing shared by the light table's panes and the print layout: rectangles and regions
// turned by an angle, the rotation handle, three-dimensional frames, resource art, fonts and
// clip regions; and the making of an item's thumbnail. On the caller's contexts, on the
// window's thread. Angles are in degrees; a null centre rectangle means the rectangle's own.
#include <windows.h>

#include <string>

#include "core/win32_handles.h"
#include "lighttable/item_geometry.h"

namespace vq {

class GdiPlusSession;
struct LightTableCallbacks;
struct RenderedThumbnail;

[[nodiscard]] GdiObject<HRGN> CreateRotatedRectRegion(const RECT& rect, const RECT* centre,
                                                      int margin, double degrees);
void FillRotatedRect(HDC dc, const RECT& rect, const RECT* centre, HBRUSH brush, double degrees);
// An inverted outline: drawing it twice removes it.
void DrawRotatedRectXor(HDC dc, const RECT& rect, const RECT* centre, double degrees);
void DrawRotatedRectOutline(GdiPlusSession& session, HDC dc, const RECT& rect, const RECT* centre,
                            double degrees, int inset, COLORREF colour, bool diagonals);
// The outline in the colour; a selected one gets two more in the highlight colour inside.
void DrawRotatedFrame(GdiPlusSession& session, HDC dc, const RECT& rect, const RECT* centre,
                      double degrees, bool selected, COLORREF colour);
// A grey line from the centre to a small square 20 pixels right of the right edge.
void DrawRotationHandle(GdiPlusSession& session, HDC dc, const RECT& rect, const RECT* centre,
                        double degrees);

// Colour schemes of the three-dimensional frame.
enum class FrameScheme { kGrey, kBlue, kGreen, kRed, kYellow, kMagenta, kCyan };
void DrawThreeDFrame(HDC dc, int left, int top, int right, int bottom, FrameScheme scheme);

// The module's cursor of that id, else the system's `fallback`.
void SetModuleCursor(int id, const char* fallback);

// Art of the module's resources at the rectangle's top-left: masked with a mask id, else
// ANDed over the menu colour; nothing for id 0.
void DrawResourceBitmap(HDC dc, const RECT& rect, int bitmapId, int maskId);

// A font derived from the context's (or the system font) at `points`, selected for the
// object's life.
inline constexpr unsigned kFontBold = 0x40000;
inline constexpr unsigned kFontItalic = 0x20000;
class SelectedFont {
 public:
  SelectedFont(HDC dc, const char* faceName, int points, unsigned flags);
  [[nodiscard]] HFONT Get() const { return font_.Get(); }

 private:
  GdiObject<HFONT> font_;
  UniqueSelection selection_;  // selected out before the font is deleted
};

// The context's clip region, put back when the object goes (no clipping when it had none).
class SavedClipRegion {
 public:
  explicit SavedClipRegion(HDC dc);
  ~SavedClipRegion();
  SavedClipRegion(const SavedClipRegion&) = delete;
  SavedClipRegion& operator=(const SavedClipRegion&) = delete;
  void Restore() const;

 private:
  HDC dc_;
  GdiObject<HRGN> region_;
};

// A file's thumbnail for an item of the size class: from the cache or the file (a shortcut
// stands for its target), in `box` (0, 0, side, side) fitted; a placeholder of the box when
// none can be made. The outs tell whether the file is an image, whether the thumbnail is
// cached and the file's own orientation.
struct ItemThumbnail {
  GdiObject<HBITMAP> bitmap;
  RECT rect{};
  bool hasImage = false;
  bool cached = false;
  bool placeholder = false;
  bool quarterTurn = false;
  bool flipHorizontal = false;
  bool flipVertical = false;
};
[[nodiscard]] ItemThumbnail MakeItemThumbnail(const LightTableCallbacks* callbacks,
                                              const std::string& path, int sizeClass, int mode);
// The same of what a renderer made for the size class's box (the placeholder without pixels).
[[nodiscard]] ItemThumbnail ItemThumbnailFrom(const RenderedThumbnail& rendered, int sizeClass);

// Gestures that poll the mouse: whether the left button is held, a short wait for input so
// that the loop does not spin, and the window's paint messages handed on meanwhile.
[[nodiscard]] bool LeftButtonDown();
void PollPause();
void DispatchPaintMessages(HWND window);

// The three drawing flags of the file's EXIF orientation; false when it has none.
[[nodiscard]] bool ReadExifOrientation(const std::string& path, bool* quarterTurn,
                                       bool* flipHorizontal, bool* flipVertical);

}  // namespace vq
