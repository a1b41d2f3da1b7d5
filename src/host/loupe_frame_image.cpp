/*
 * Draws the current frame into the loupe by mapping its rectangle from scan coordinates to preview
 * item pixels and on to pixels of the display image. A turned frame is first rotated upright in a
 * copy of the whole image, and the frame's rectangle is then cut from that copy and drawn with the
 * frame's flips and quarter turns. When the display image does not hold the whole frame, the same
 * steps run on the navigator's picture with the zoom taken out of the mapping. The shared preview
 * images and view stay unchanged, because the work is done on copies.
 */
#include "host/loupe_frame_image.h"

#include "host/main_window_frames.h"
#include "host/main_window_state.h"
#include "host/resource_ids.h"
#include "host/scan_window_options.h"
#include "host/scan_window_state.h"
#include "pipeline/image_rotation.h"
#include "pipeline/oriented_drawing.h"
#include "pipeline/preview_coordinates.h"
#include "pipeline/preview_store.h"
#include "raw/navigator_panel.h"
#include "ui/dialog_items.h"
#include "ui/drawing_helpers.h"
#include "ui/gdi_handles.h"

namespace vq {
namespace {

constexpr int kFrameMargin = 2;
constexpr int kPixelBytes = 4;

// The display image is stretched over the preview item: item pixels to image pixels.
ShortRect ToImagePixels(ShortRect r, const PreviewSpace& space, const DibRect& image) {
  // An item without width or height gives no scale, so the rectangle comes back as it was instead
  // of dividing by zero.
  if (space.clientWidth <= 0 || space.clientHeight <= 0) return r;
  const auto x = [&](int v) {
    // Multiplies before dividing, since the integer quotient alone would lose the position: with
    // an image 1600 wide over an item 400 wide, 100 becomes 100 * 1600 / 400 = 400. The result has
    // to fit 16 bits.
    return static_cast<std::int16_t>(v * (image.right - image.left) / space.clientWidth);
  };
  const auto y = [&](int v) {
    return static_cast<std::int16_t>(v * (image.bottom - image.top) / space.clientHeight);
  };
  // The values stand in the order top, left, bottom, right, not in that of a Windows RECT.
  return {y(r.top), x(r.left), y(r.bottom), x(r.right)};
}

// The display image with the frame turned upright about the centre of its unrotated
// rectangle; the copy is the image itself when the frame is not turned.
PackedDib UprightCopy(const PackedDib& display, const FrameSettings& frame,
                      const PreviewSpace& space) {
  PackedDib copy = DuplicateDib(display);
  // An angle of exactly zero takes the plain copy, so an unturned frame is not resampled.
  if (!copy || frame.rotationAngle == 0.0f) {
    CopyDibPixels(display, copy);
    return copy;
  }
  DibLock source(display);
  DibLock target(copy);
  // The rotation below works on four interleaved 8-bit planes, so a picture that is not 32 bits
  // deep gives an empty result, which both callers test before drawing.
  if (!source || !target || source.View().bitsPerPixel != kPixelBytes * 8) return PackedDib{};
  const ShortRect unrotated = ToImagePixels(MapScanRectToPreview(space, UnrotatedOf(frame), false),
                                            space, DibBounds(display));
  ImageRotation rotation;
  rotation.source = source.View().pixels;
  rotation.sourceWidth = source.View().width;
  rotation.sourceHeight = source.View().height;
  rotation.sourceRowBytes = static_cast<std::int32_t>(source.View().stride);
  rotation.destination = target.View().pixels;
  rotation.destinationWidth = target.View().width;
  rotation.destinationHeight = target.View().height;
  rotation.destinationRowBytes = static_cast<std::int32_t>(target.View().stride);
  rotation.planes = kPixelBytes;
  rotation.right = target.View().width;
  rotation.bottom = target.View().height;
  // The centre is in whole image pixels, halves cut off: edges at 101 and 200 give 150. It comes
  // from the unrotated rectangle, so the frame turns in place and that rectangle then bounds its
  // upright picture.
  rotation.centreX = (unrotated.left + unrotated.right) / 2;
  rotation.centreY = (unrotated.top + unrotated.bottom) / 2;
  rotation.angle = frame.rotationAngle;
  rotation.layout = RotationLayout::Interleaved8;
  (void)RotateImageData(rotation);
  return copy;
}

// The frame from the camera-raw window's navigator picture, which shows the whole source as
// the unzoomed preview does. The picture is copied, so the navigator keeps its own.
void PaintFromNavigator(const FrameSettings& frame, const PreviewSpace& space, HWND loupe, HDC dc,
                        const RECT& client, const OrientationSwitches& switches) {
  const HBITMAP navigator = GetNavigatorBitmap();
  if (navigator == nullptr || space.view == nullptr) return;
  const PackedDib picture = DibOfBitmap(navigator);
  if (!picture) return;
  PreviewView unzoomed = *space.view;
  // Changed in a local copy, so the preview on screen keeps its zoom. The space below points to
  // this copy and must not be used after this function returns.
  unzoomed.previewZoomed = false;
  PreviewSpace whole = space;
  whole.view = &unzoomed;
  const ShortRect f = ToImagePixels(MapScanRectToPreview(whole, UnrotatedOf(frame), false), whole,
                                    DibBounds(picture));
  const PackedDib upright = UprightCopy(picture, frame, whole);
  // An empty rectangle or a failed copy draws nothing, which leaves the background the caller has
  // already filled.
  if (upright && f.right > f.left && f.bottom > f.top) {
    (void)DrawBitsOnBackground(upright, RECT{f.left, f.top, f.right, f.bottom}, loupe, dc, client,
                               switches);
  }
}

}  // namespace

void DrawLoupeFrameImage(HWND page, const RECT* paint) {
  const HWND loupe = GetDlgItem(page, IDC_DENSITO_LOUPE);
  RECT client{};
  if (loupe == nullptr || !GetClientRect(loupe, &client)) return;
  const PreviewContext* const shown = RunningPreview();
  const FrameSettings* frame = CurrentScanFrame();
  if (shown == nullptr) return;
  const PreviewImageStore& store = shown->store;
  // Nothing is touched, not even the border, when there is no display image, the option is off or
  // no frame is current.
  if (!store.displayImage || ScanOptions().Internal_ShowRotate == 0 || frame == nullptr) return;
  RECT onPage = client;
  // Maps the rectangle as two points from the loupe to the page, because paint and the sunken
  // border are in page coordinates.
  MapWindowPoints(loupe, page, reinterpret_cast<POINT*>(&onPage), 2);
  RECT meet{};
  // A null paint skips this test, so the loupe is then drawn in any case.
  if (paint != nullptr && IntersectRect(&meet, &onPage, paint) == FALSE) return;

  const OrientationSwitches switches = OrientationSwitchesOf(
      frame->flipHorizontal != 0, frame->flipVertical != 0, frame->quarterTurns);
  const FramePreview* const frames = CurrentFramePreview();
  if (frames == nullptr) return;
  const FramePreview& preview = *frames;
  PreviewSpace space = CurrentPreviewSpace(preview);
  space.switches = {};  // the display image is kept unoriented
  const DibRect bounds = DibBounds(store.displayImage);
  const ShortRect area =
      ToImagePixels(MapScanRectToPreview(space, AreaOf(*frame), false), space, bounds);
  // The whole area must lie in the image and have a size. In an image 800 wide, an area from 700
  // to 820 fails on the right edge and goes to the navigator's picture.
  const bool inside = area.left >= bounds.left && area.top >= bounds.top &&
                      area.right <= bounds.right && area.bottom <= bounds.bottom &&
                      area.right > area.left && area.bottom > area.top;
  WindowDc dc(loupe, nullptr);
  if (inside) {
    const PackedDib upright = UprightCopy(store.displayImage, *frame, space);
    if (upright) {
      (void)DrawBitsOnBackground(upright, RECT{area.left, area.top, area.right, area.bottom}, loupe,
                                 dc.Get(), client, switches);
    }
  } else {
    // The preview cuts the frame (a zoomed view): the navigator's whole picture shows it.
    FillRect(dc.Get(), &client, GetSysColorBrush(COLOR_MENU));
    PaintFromNavigator(*frame, space, loupe, dc.Get(), client, switches);
  }
  // The border is drawn on the page, two pixels outside the loupe's client area, so it does not
  // cover the picture: a client area from 10 to 110 gets a border from 8 to 112.
  DrawSunkenFrame(page, 0, onPage.left - kFrameMargin, onPage.top - kFrameMargin,
                  onPage.right + kFrameMargin, onPage.bottom + kFrameMargin);
}

}  // namespace vq
