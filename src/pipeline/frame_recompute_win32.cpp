/*
 * Redraws frames in the display image, starting from the rendered image. RecomputePreview finds
 * overlaps, runs the wanted neighbours and then the given frame through RecomputeFrameArea, and
 * finally tells the dependent windows. Overlaps are tested in oriented pixels, while image work
 * uses unoriented ones. The dithered tables are lent to the preview for the length of one
 * RecomputePreview call.
 */
#include "pipeline/frame_recompute.h"

#include <algorithm>

#include "pipeline/oriented_short_rects.h"
#include "pipeline/rotated_frame_geometry.h"
#include "retouch/polygon_dib.h"

namespace vq {
namespace {

// With useStored the orient argument has no effect, and preview.view must not be null.
ShortRect MappedArea(const FramePreview& preview, const FrameSettings& frame, bool useStored,
                     bool orient) {
  if (useStored) return MapScanRectToPreviewArea(*preview.view, AreaOf(frame));
  return MapScanRectToPreview(CurrentPreviewSpace(preview), AreaOf(frame), orient);
}

bool Overlap(const ShortRect& a, const ShortRect& b) {
  ShortRect unused{};
  return IntersectShortRects(a, b, &unused);
}

DibRect ToDibRect(const IntRect& r) { return {r.left, r.top, r.right, r.bottom}; }

void PaintRect(FramePreview& preview, const DibRect& rect, HRGN clip) {
  const OrientationSwitches none{};
  // The direct drawing applies no orientation, so it serves only when no switch is set. The other
  // branch ignores both rect and clip.
  if (preview.orientation == none) {
    DibRectDrawing drawing;
    drawing.dib = preview.displayImage;
    drawing.window = preview.previewItem;
    drawing.rect = rect;
    drawing.clip = clip;
    DrawDibRectClipped(drawing);
  } else if (preview.calls.paintPreviewBackground) {
    // The preview draws its image oriented; it repaints the whole item.
    preview.calls.paintPreviewBackground();
  }
}

}  // namespace

bool RecomputeFrameArea(FramePreview& preview, FrameSettings* frame, const RecomputeFlags& flags) {
  SetAreaCopy(frame, AreaOf(*frame));
  RectD unrotated = UnrotatedOf(*frame);
  // Recentres the unrotated rectangle on the area, which may have moved. An area at 10 with width
  // 6 has its centre at 13, so an unrotated width of 4 starts at 11. The turned outline below
  // depends on this.
  unrotated.x = frame->areaLeft + frame->areaWidth / 2 - unrotated.width / 2;
  unrotated.y = frame->areaTop + frame->areaHeight / 2 - unrotated.height / 2;
  SetUnrotated(frame, unrotated);

  const ShortRect mapped = MappedArea(preview, *frame, flags.useStoredArea, false);
  const IntRect client = UnorientedClientRect(preview);
  IntRect r = ToIntRect(mapped);
  r = {std::max(r.left, client.left), std::max(r.top, client.top), std::min(r.right, client.right),
       std::min(r.bottom, client.bottom)};
  // The inset follows the clipping, so it also applies at the client's edge. Left 10 and right 20
  // become 11 and 19; a rectangle two pixels wide becomes empty.
  if (preview.toolPreviewMode == kToolPreviewInset || preview.toolPreviewInset) {
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  // Nothing is left to draw, so both images stay untouched and nothing is painted. The area copy
  // and the recentred rectangle have already been stored in the frame.
  if (r.left >= r.right || r.top >= r.bottom) return flags.restore;
  const DibRect rect = ToDibRect(r);

  bool result = flags.restore;
  const bool turned =
      frame->rotationAngle != 0.0f && preview.toolPreviewMode != kToolPreviewWholeRect;
  if (flags.restore) {
    CopyDibRect(*preview.renderImage, *preview.displayImage, rect);
    if (flags.shade) ShadeDibRect(*preview.displayImage, rect, preview.shade);
  } else {
    // A turned frame is corrected aside and copied back only inside its turned outline.
    PackedDib aside = turned ? DuplicateDib(*preview.displayImage) : PackedDib{};
    // If no duplicate is available, the work goes straight into the display image and covers the
    // whole bounding rectangle.
    const PackedDib& work = aside ? aside : *preview.displayImage;
    // Correction must start from rendered pixels; otherwise each recompute would correct the
    // previous result again.
    CopyDibRect(*preview.renderImage, work, rect);
    result = preview.calls.correctFrameArea
                 ? preview.calls.correctFrameArea(*frame, work, rect, preview.dithered)
                 : false;
    if (aside) {
      const ShortRect u =
          MapScanRectToPreview(CurrentPreviewSpace(preview), UnrotatedOf(*frame), false);
      // Pixels of the bounding rectangle outside the outline keep what the display image had, such
      // as shading or another frame. The polygon turns by the negated angle: a stored 5 turns it
      // by -5.
      CopyDibPolygon(aside, *preview.displayImage, rect,
                     RotatePolygon(PolygonFromRect({u.left, u.top, u.right, u.bottom}),
                                   -frame->rotationAngle));
    }
  }
  if (flags.paint && !flags.useStoredArea) PaintRect(preview, rect, flags.clip);
  return result;
}

namespace {

// The three channels' dithered tables of one recompute, lent to the preview while it runs.
class DitheredTablesForCall {
 public:
  explicit DitheredTablesForCall(FramePreview& preview) : preview_(preview) {
    constexpr std::int32_t kLevels = 256;
    constexpr std::int32_t kNoiseBits = 6;
    if (!preview.ditheredDisplay) return;
    for (std::size_t i = 0; i < tables_.size(); ++i) {
      // If the second table fails, for example, only entry 0 has been lent.
      if (!tables_[i].Init(kLevels, kNoiseBits, GetTickCount())) break;  // the rest stay unused
      preview.dithered[i] = &tables_[i];
    }
  }
  // The lent pointers refer to tables_, which dies with this object, so they are cleared on every
  // way out of the recompute.
  ~DitheredTablesForCall() { preview_.dithered = {}; }
  // A copy's destructor would clear the preview's pointers while the first object was still
  // lending its tables.
  DitheredTablesForCall(const DitheredTablesForCall&) = delete;
  DitheredTablesForCall& operator=(const DitheredTablesForCall&) = delete;

 private:
  FramePreview& preview_;
  std::array<DitheredLut, 3> tables_;
};

}  // namespace

// The frame is taken by value, so the area copy and recentred rectangle that RecomputeFrameArea
// writes don't reach the caller's frame.
bool RecomputePreview(FramePreview& preview, FrameSettings frame, const RecomputeFlags& flags) {
  const DitheredTablesForCall dither(preview);
  if (preview.toolPreviewMode != 0 && !preview.realtimeCorrection) return false;
  // Tests the pointers before the images they point to, as either can be missing. The return value
  // is then false, whatever the frames' positions.
  if (!preview.renderImage || !preview.displayImage || !*preview.renderImage ||
      !*preview.displayImage) {
    if (preview.frames && !preview.frames->Empty() && preview.calls.paintPreviewBackground) {
      preview.calls.paintPreviewBackground();
    }
    return false;
  }
  const ShortRect p0 = MappedArea(preview, frame, flags.useStoredArea, true);
  bool overlap = false;
  const int count = preview.frames ? preview.frames->CountFrames() : 0;
  // Both loops start at 2, so the first entry neither counts as an overlap nor is redrawn as a
  // neighbour.
  for (int e = 2; e <= count; ++e) {
    overlap |= Overlap(MappedArea(preview, preview.frames->At(e), flags.useStoredArea, true), p0);
  }
  if (flags.neighbours != NeighbourFrames::None && count >= 2) {
    // From the last frame to the second, so the frame passed in ends on top.
    for (int e = count; e >= 2; --e) {
      // Works on a copy, so redrawing a neighbour leaves its list entry unchanged.
      FrameSettings other = preview.frames->At(e);
      if (flags.neighbours == NeighbourFrames::Overlapping &&
          !Overlap(MappedArea(preview, other, flags.useStoredArea, true), p0)) {
        continue;
      }
      // Neighbours get the same flags, so a restore also puts the rendered image back in their
      // areas.
      RecomputeFrameArea(preview, &other, flags);
    }
  }
  RecomputeFrameArea(preview, &frame, flags);
  // The other windows are told after all drawing, so they see the finished display image.
  if (!flags.useStoredArea) {
    const FramePreviewCalls& calls = preview.calls;
    if (preview.toolPreviewMode == 0 && calls.invalidatePictureSettingsPreview)
      calls.invalidatePictureSettingsPreview();
    if (flags.paint && calls.measureDensitometerAtCursor) calls.measureDensitometerAtCursor();
    if (!flags.restore && calls.paintLoupeFrameImage) calls.paintLoupeFrameImage();
  }
  // Reports the overlap, not the outcome of the correction.
  return overlap;
}

GdiObject<HRGN> AreaChangeRegion(const FramePreview& preview, const RectD& a, const RectD& b,
                                 int combineMode) {
  const PreviewSpace space = CurrentPreviewSpace(preview);
  const ShortRect ra = MapScanRectToPreview(space, a, true);
  const ShortRect rb = MapScanRectToPreview(space, b, true);
  GdiObject<HRGN> regionA(CreateRectRgn(ra.left, ra.top, ra.right, ra.bottom));
  GdiObject<HRGN> regionB(CreateRectRgn(rb.left, rb.top, rb.right, rb.bottom));
  // A is the first operand and the result replaces B. With RGN_DIFF, A spanning 0 to 10 and B
  // spanning 4 to 14 across the same rows leave 0 to 4. The caller owns the returned region.
  if (regionA && regionB) CombineRgn(regionB.Get(), regionA.Get(), regionB.Get(), combineMode);
  return regionB;
}

}  // namespace vq
