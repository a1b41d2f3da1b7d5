/*
 * Reads a bitmap's pixels, runs the preview frames filter from one copy into another, and writes
 * the result back into the same bitmap.
 */
#include "ui/bitmap_sharpening.h"

#include "ui/gdi_bitmaps.h"
#include "ui/gdi_handles.h"

namespace vq {
namespace {

constexpr int kFilterBits = 32;

DibRect RectOr(const RECT* rect, const DibRect& bounds) {
  if (rect == nullptr) return bounds;
  return {rect->left, rect->top, rect->right, rect->bottom};
}

}  // namespace

bool SharpenBitmapPreview(HBITMAP bitmap, int filterArgument, bool allFrames,
                          const FrameSettings* frame, const RECT* sourceRect,
                          const RECT* targetRect) {
  const WindowDc dc(ReferenceWindow(), nullptr);
  if (!dc) return false;
  std::optional<BitmapBits> source = ReadBitmapBits(dc.Get(), bitmap, kFilterBits);
  if (!source) return false;
  // The target starts as a full copy of the source, so pixels that the filter does not write keep
  // their old values when the whole target goes back into the bitmap.
  BitmapBits target = *source;
  PreviewSharpeningPass pass;
  pass.source = source->View();
  pass.target = target.View();
  pass.filterArgument = filterArgument;
  pass.allFrames = allFrames;
  pass.frame = frame;
  pass.sourceRect = RectOr(sourceRect, pass.source.Bounds());
  pass.targetRect = RectOr(targetRect, pass.source.Bounds());
  RunPreviewFramesFilter(pass);
  (void)WriteBitmapBits(dc.Get(), bitmap, target);
  return true;
}

}  // namespace vq
