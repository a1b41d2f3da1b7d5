#pragma once
// Painting with the pixel-cloning tool on the display image: a source set with Alt and a
// click, strokes painted dab by dab as the button is held and moved, each dab recorded in
// work units so that the replay on the output puts it where the preview showed it. Each dab
// reads its source as the earlier dabs left it, as the replay does. Positions are pixels of
// the display image (the picture in its own axes).
#include <cstdint>
#include <vector>

#include "retouch/brush_mask.h"
#include "retouch/clone_blend.h"
#include "retouch/clone_strokes.h"
#include "retouch/clone_work_file.h"

namespace vq {

// The display image: 32-bit pixels of blue, green, red and a spare byte.
struct ClonePixels {
  std::uint8_t* pixels = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::ptrdiff_t stride = 0;
};

// The frame on the display image: its whole rectangle (which may pass the image's edges)
// and its size in inches, which give the work units of a display pixel across and down.
struct CloneFrameGeometry {
  CloneBounds frame;
  double widthInches = 0;
  double heightInches = 0;
  [[nodiscard]] bool Usable() const;
};

// Paints stored strokes on the frame's rectangle of the display image, as the replay on the
// output does; false when they cannot be placed. With the work file's pixels, sources past
// the part shown are taken from them, as the tool took them.
[[nodiscard]] bool PaintCloneStrokesOnDisplay(const CloneStrokeList& list,
                                              const ClonePixels& display,
                                              const CloneFrameGeometry& geometry,
                                              const CloneWorkPixels* work = nullptr);

// The "Auto color" offsets: the mean of destination minus source per channel over the cells
// both rectangles have inside the bounds (red, green, blue).
[[nodiscard]] std::array<std::int16_t, 3> MeasureAutoColorOffsets(
    const CloneImageView<const std::uint8_t>& image, const CloneBounds& bounds,
    const CloneDabPlace& place, std::int32_t rows, std::int32_t columns);

// The "Auto texture" source: the corner near `place`'s source whose border strips match the
// destination's best, outside half a brush around the destination; (0, 0) when none is.
// Brushes of 255 pixels or more keep the source.
[[nodiscard]] CloneDabPlace FindAutoTextureSource(const CloneImageView<const std::uint8_t>& image,
                                                  const CloneBounds& bounds, CloneDabPlace place,
                                                  std::int32_t rows, std::int32_t columns);

class PixelCloningSession {
 public:
  // The display image as it is now (without the strokes) is the state to go back to; the
  // strokes are painted on it at once.
  PixelCloningSession(const ClonePixels& display, const CloneFrameGeometry& geometry,
                      CloneStrokeList strokes, const CloneWorkPixels* work = nullptr);

  // The whole picture at full size: sources that pass the part of the frame shown take their
  // pixels from it (none: sources are cut where the display image ends). Kept by the caller.
  void SetWorkPixels(const CloneWorkPixels* work);
  // The display image rendered anew (without the strokes), perhaps at another scale: it is
  // where the session now starts, and the strokes are painted on it again.
  void Rebase(const ClonePixels& display, const CloneFrameGeometry& geometry);

  // The brush in display pixels.
  void SetBrush(const CloneBrush& brush);
  [[nodiscard]] const CloneBrush& Brush() const { return brush_; }
  // Alt and a click: the next press takes its source from here.
  void SetPendingSource(std::int32_t x, std::int32_t y);
  // The button goes down at the cursor (a dab there at once), the cursor moves, the button
  // comes up (the stroke is kept when it painted anything).
  void Press(std::int32_t x, std::int32_t y);
  void Move(std::int32_t x, std::int32_t y);
  void Release();
  [[nodiscard]] bool Painting() const { return painting_; }
  // The last stroke taken back: the display image as it started with the others painted.
  void Undo();
  // The display image as it started with every stroke painted.
  void Repaint();
  // The frame on the display image as it was when the session began (or was rebased).
  void RestoreStart();

  // The strokes with their brushes in work units.
  [[nodiscard]] const CloneStrokeList& Strokes() const { return strokes_; }

 private:
  [[nodiscard]] CloneImageView<std::uint8_t> Working() const;
  [[nodiscard]] CloneImageView<const std::uint8_t> Reading() const;
  [[nodiscard]] CloneBounds Visible() const;
  // Where a source may lie: the part shown, or with the work file the frame's whole rectangle.
  [[nodiscard]] CloneBounds SourceBounds() const;
  [[nodiscard]] CloneImageView<const std::uint8_t> SourceCells(const CloneDabPlace& place,
                                                               std::int32_t w, std::int32_t h);
  // One dab at `place` with the mask, as the replay paints it; false when nothing was painted.
  bool PaintDab(const CloneDabPlace& place, const CloneBrushMask& mask, const ClonePoint& point);
  void SetGeometry(const CloneFrameGeometry& geometry);
  void TakeStart();
  // Between display pixels and work units, across (x) or down.
  [[nodiscard]] std::int32_t ToUnits(std::int32_t pixels, bool x) const;
  [[nodiscard]] std::int32_t ToPixels(std::int32_t units, bool x) const;
  [[nodiscard]] std::int32_t BrushToPixels(std::int32_t units, bool x) const;
  void Dab(std::int32_t x, std::int32_t y);
  void Replay(const PixelCloneStroke& stroke);

  ClonePixels display_;
  CloneFrameGeometry geometry_;
  double unitsX_ = 0, unitsY_ = 0;  // work units a pixel
  double pixelsX_ = 0, pixelsY_ = 0;
  std::int32_t brushUnitsX_ = 1, brushUnitsY_ = 1;  // the brush kept with a stroke
  std::vector<std::uint8_t> start_;                 // the frame's shown part at the start
  CloneBounds startBounds_;
  const CloneWorkPixels* work_ = nullptr;
  std::vector<std::uint8_t> scratch_;
  CloneStrokeList strokes_;
  CloneBrush brush_;
  BrushMaskCache masks_;
  PixelCloneStroke current_;
  bool sourcePending_ = false;
  std::int32_t sourceX_ = 0, sourceY_ = 0;
  bool hasOffset_ = false;
  std::int32_t offsetX_ = 0, offsetY_ = 0;
  bool painting_ = false;
  std::int32_t lastX_ = 0, lastY_ = 0;
};

}  // namespace vq
