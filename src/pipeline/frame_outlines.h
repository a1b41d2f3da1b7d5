#pragma once
// The overlays drawn straight into the preview item over the preview image: every frame's
// outline (the current frame in the frame colour with four rotation handles, the others as
// thin inverted lines) and the current frame's mask. While a mouse operation tracks a frame
// the outline inverts the screen, so that drawing it a second time removes it.
#include <windows.h>

#include "pipeline/frame_preview.h"
#include "ui/gdi_handles.h"

namespace vq {

// The one-pixel inverting pen of one overlay operation: selected (with R2_NOT and the
// current ants phase as the style) for the object's lifetime, then put back and deleted.
class OutlinePen {
 public:
  OutlinePen(FramePreview& preview, HDC dc);
  ~OutlinePen();
  OutlinePen(const OutlinePen&) = delete;
  OutlinePen& operator=(const OutlinePen&) = delete;

 private:
  HDC dc_;
  GdiObject<HPEN> pen_;
  HGDIOBJ previousPen_ = nullptr;
  int previousRop_ = 0;
};

void SetOutlineStyle(FramePreview& preview, std::int16_t style);
// One outline at R (displayed preview pixels) in the current style; with a frame, turned by
// its displayed angle and with rotation handles where the frame can be turned.
void DrawFrameOutlines(FramePreview& preview, HDC dc, const IntRect& rect,
                       const FrameSettings* frame);
// All overlays of the preview; without a context the item's own is taken for the call.
void ToggleFrameOutline(FramePreview& preview, HDC dc = nullptr);
// One tick of the marching ants of the current frame.
void StepAntsPhase(FramePreview& preview);
void DrawCurrentFrameMask(FramePreview& preview);

// The markers of the fixed measuring points (all set ones for kAllMarkers); a point that is
// asked for by its index but not set is erased.
void DrawPreviewMarkers(FramePreview& preview, std::int16_t index);
// The markers of the current frame's mid-tone pipettes (grey points).
void DrawGreyPointMarkers(FramePreview& preview, std::int16_t index);
// The rectangle of a measuring point's marker (the size of the bitmap, or of the default
// marker), displayed with `orient`; false when no bitmap can be had.
bool GetMarkerRect(const FramePreview& preview, int index, bool orient, HBITMAP bitmap, RECT* out);

// The focus marker: at the centre of the frame (focus mode 1) or of its focus area (mode 2).
void PaintFrameCentreMarker(FramePreview& preview, HDC dc = nullptr);
// Invalidates where the focus marker is drawn, so that it is painted again or removed.
void InvalidateFrameCentreMarker(const FramePreview& preview);

// The item's context clipped to its client rectangle, for one overlay operation.
class PreviewItemDc {
 public:
  PreviewItemDc(const FramePreview& preview, HDC given);
  ~PreviewItemDc();
  PreviewItemDc(const PreviewItemDc&) = delete;
  PreviewItemDc& operator=(const PreviewItemDc&) = delete;
  [[nodiscard]] HDC Get() const { return dc_.Get(); }
  [[nodiscard]] explicit operator bool() const { return static_cast<bool>(dc_); }

 private:
  WindowDc dc_;
  int savedState_ = 0;
};

}  // namespace vq
