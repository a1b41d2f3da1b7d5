#pragma once
// The frame's stored strokes replayed on an image of the frame's output: positions and brush
// sizes scaled from work units by the frame's extent to the image's pixels, then placed by
// the frame's orientation.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "retouch/brush_mask.h"
#include "retouch/clone_blend.h"
#include "retouch/clone_strokes.h"

namespace vq {

// The image the strokes land on and how the frame's orientation made it from the frame:
// mirrors in the frame's own axes, then a clockwise quarter turn.
struct CloneReplayTarget {
  std::int32_t width = 0;  // of the oriented image
  std::int32_t height = 0;
  bool mirrorX = false;
  bool mirrorY = false;
  bool exchangeAxes = false;
  // The offset (0 red, 1 green, 2 blue) that each plane of the image takes.
  std::array<int, 3> planeOffsets{0, 1, 2};
  // The part of the image that may be read and painted, when not all of it (a frame seen
  // only in part).
  std::optional<CloneBounds> bounds;
};

// Told after each stroke: strokes done and their number.
using CloneReplayProgress = std::function<void(std::size_t done, std::size_t total)>;

// A stroke scaled and placed on the target: its brush in pixels, its dabs' corners.
struct PlacedCloneStroke {
  CloneBrush brush;
  std::vector<ClonePoint> points;
};

// The strokes in the target's pixels; none when the frame's extent in the record is not a
// usable size. Strokes whose brush is empty or larger than the image are left out.
[[nodiscard]] std::optional<std::vector<PlacedCloneStroke>> PlaceCloneStrokes(
    const CloneStrokeList& list, const CloneReplayTarget& target);

// The rows [first, end) that a placed stroke reads or paints, cut to the bounds; empty when
// it touches none.
struct CloneRowSpan {
  std::int32_t first = 0;
  std::int32_t end = 0;
};
// The rectangle of every pixel a placed stroke reads or paints, cut to the bounds; empty
// (right <= left or bottom <= top) when it touches none.
[[nodiscard]] CloneBounds PlacedCloneStrokeBox(const PlacedCloneStroke& stroke,
                                               const CloneBounds& bounds);

// The mask a placed stroke paints with, from `masks`.
[[nodiscard]] CloneBrushMask PlacedCloneStrokeMask(const PlacedCloneStroke& stroke,
                                                   BrushMaskCache& masks);

// Paints one placed stroke on the image within the bounds with its mask (see
// PlacedCloneStrokeMask).
template <class Sample>
void PaintPlacedCloneStroke(const PlacedCloneStroke& stroke, const CloneReplayTarget& target,
                            const CloneBounds& bounds, const CloneImageView<Sample>& image,
                            const CloneBrushMask& mask, std::vector<Sample>& scratch);
// The same, the mask from `masks`.
template <class Sample>
void PaintPlacedCloneStroke(const PlacedCloneStroke& stroke, const CloneReplayTarget& target,
                            const CloneBounds& bounds, const CloneImageView<Sample>& image,
                            BrushMaskCache& masks, std::vector<Sample>& scratch);

// Paints the strokes on the image (within the target's bounds); false when they cannot be
// placed. Each dab reads its source as the earlier dabs left it.
template <class Sample>
[[nodiscard]] bool ReplayCloneStrokes(const CloneStrokeList& list, const CloneReplayTarget& target,
                                      const CloneImageView<Sample>& image,
                                      const CloneReplayProgress& progress = {});

}  // namespace vq
