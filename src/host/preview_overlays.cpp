/*
 * Draws temporary marks over the preview and takes them away again. The frame numbers go straight
 * to the item's device context and leave the images alone, while the mask is written into the
 * display image's own pixels. Hiding the mask therefore means making the display image again from
 * the rendered one, shading and recomputing included. The held area is separate from both: a plain
 * copy of a frame's area with a flag that says whether it counts.
 */
#include "host/preview_overlays.h"

#include <string>

#include "pipeline/frame_outlines.h"
#include "pipeline/frame_recompute.h"
#include "retouch/mask_overlay.h"
#include "retouch/region_record.h"
#include "ui/gdi_handles.h"

namespace vq {
namespace {

// The number is drawn a little up and left of the centre so that its digits sit on it.
constexpr int kNumberShiftX = 3;
constexpr int kNumberShiftY = 7;

}  // namespace

void DrawFrameNumbers(FramePreview& preview) {
  if (!preview.frames || preview.frames->Empty()) return;
  WindowDc dc(preview.previewItem, nullptr);
  if (!dc) return;
  RECT client{};
  GetClientRect(preview.previewItem, &client);
  // Clipped to the item, within whatever clip the context already has.
  GdiObject<HRGN> previous(CreateRectRgn(0, 0, 0, 0));
  // GetClipRgn gives 1 only when a clip is set. Without one, the restore at the end passes null,
  // which removes the clip set here.
  const bool hadClip = previous && GetClipRgn(dc.Get(), previous.Get()) == 1;
  GdiObject<HRGN> clip(CreateRectRgnIndirect(&client));
  if (hadClip) CombineRgn(clip.Get(), clip.Get(), previous.Get(), RGN_AND);
  SelectClipRgn(dc.Get(), clip.Get());
  int number = 0;
  for (const FrameSettings& frame : *preview.frames) {
    const IntRect r = DisplayedArea(preview, frame);
    const std::string text = std::to_string(++number);
    // An outline from 100 to 200 across puts the text at 100 + 50 - 3 = 147.
    TextOutA(dc.Get(), r.left + (r.right - r.left) / 2 - kNumberShiftX,
             r.top + (r.bottom - r.top) / 2 - kNumberShiftY, text.c_str(),
             static_cast<int>(text.size()));
  }
  SelectClipRgn(dc.Get(), hadClip ? previous.Get() : nullptr);
}

bool ShowMaskOverlay(FramePreview& preview) {
  if (!preview.displayImage || !*preview.displayImage || !preview.frames || preview.frames->Empty())
    return false;
  // The inner block lets go of the image lock before the paint callback runs.
  bool drawn = false;
  {
    const DibLock lock(*preview.displayImage);
    if (!lock) return false;
    const DibView& view = lock.View();
    const IntRect image{0, 0, view.width, view.height};
    const FrameSettings& frame = preview.frames->Head();
    drawn = DrawMaskRegion(RegionNameOf(frame.maskName), image, preview.view->previewZoomed,
                           view.pixels, image, static_cast<int>(view.stride), view.PixelBytes());
  }
  if (drawn && preview.calls.paintPreviewBackground) preview.calls.paintPreviewBackground();
  return drawn;
}

void HideMaskOverlay(FramePreview& preview) {
  if (!preview.renderImage || !preview.displayImage || !preview.frames || preview.frames->Empty())
    return;
  // The order matters: the copy overwrites the mask, the shade covers the whole image, and the
  // recompute then puts the frames back on top.
  CopyDibPixels(*preview.renderImage, *preview.displayImage);
  ShadeWholeDib(*preview.displayImage, preview.shade);
  RecomputeFlags flags;
  flags.neighbours = NeighbourFrames::All;
  // No painting during the recompute; the callback below paints once when the image is complete.
  flags.paint = false;
  RecomputePreview(preview, preview.frames->Head(), flags);
  if (preview.calls.paintPreviewBackground) preview.calls.paintPreviewBackground();
  ToggleFrameOutline(preview);
}

void HeldFrameArea::Hold(const FrameSettings& current) {
  // A copy, so later changes to the frame do not move the held area.
  area_ = AreaOf(current);
  held_ = true;
}

RectD HeldFrameArea::Get(const FrameSettings& current) const {
  return held_ ? area_ : AreaOf(current);
}

}  // namespace vq
