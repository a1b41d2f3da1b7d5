#pragma once
// Drawing bitmaps, lines and rectangles under a rotation about a point, smoothed and in
// pixel units: rotated thumbnails in the light table and rotated pictures in the print
// layout. The canvas swallows drawing failures; the last one is kept as its status.
#include <windows.h>

#include <cstdint>
#include <memory>

#include "ui/gdi_handles.h"
#include "ui/gdiplus_session.h"

namespace vq {

class GdiplusCanvas {
 public:
  // Starts the session when it is not running; the graphics object is made on first use.
  GdiplusCanvas(GdiPlusSession& session, HDC dc);
  ~GdiplusCanvas();
  GdiplusCanvas(const GdiplusCanvas&) = delete;
  GdiplusCanvas& operator=(const GdiplusCanvas&) = delete;

  // True when the graphics object exists (high-quality smoothing, pixel units).
  bool EnsureCanvasGraphics();
  void SetCanvasClip(const RECT& rect);
  // Drawing from now on turns by `degrees` (clockwise on the screen) about (x, y).
  void RotateCanvas(float x, float y, double degrees);
  // The bitmap scaled into the rectangle.
  void DrawBitmapOnCanvas(HBITMAP bitmap, const RECT& rect);
  void MoveTo(float x, float y);
  void LineTo(float x, float y);
  // Lines and fills from now on in this colour (alpha in the top byte, then red, green and
  // blue); a failed pen keeps the old one.
  void SetPenColour(std::uint32_t argb);
  // The rectangle filled in the pen's colour.
  void FillCanvasRect(const RECT& rect);
  // The status of the last drawing call that failed; 0 when none did.
  [[nodiscard]] int LastStatus() const { return lastStatus_; }

 private:
  void Keep(int status);
  GdiPlusSession& session_;
  HDC dc_;
  void* graphics_ = nullptr;  // the flat interface's GpGraphics*
  std::unique_ptr<GdiPlusPen> pen_;
  float x_ = 0.0f;
  float y_ = 0.0f;
  std::uint32_t colour_ = 0xff000000;
  int lastStatus_ = 0;
};

// A picture that can be shown turned: a light-table item.
class RotatedPicture {
 public:
  virtual ~RotatedPicture() = default;
  [[nodiscard]] virtual double RotationDegrees() const = 0;
  // The picture made for one drawing; null when there is none.
  [[nodiscard]] virtual GdiObject<HBITMAP> CreatePicture() const = 0;
  [[nodiscard]] virtual RECT PictureRect() const = 0;
  [[nodiscard]] virtual RECT FrameRect() const = 0;
};

// Draws the item's picture turned by its angle about the centre of the clip rectangle (the
// given rectangle, else the item's frame). False without a context or a picture.
bool DrawItemRotated(GdiPlusSession& session, HDC dc, HWND window, const RotatedPicture& item,
                     HBITMAP bitmap = nullptr, const RECT* rect = nullptr);

}  // namespace vq
