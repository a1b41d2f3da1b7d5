/*
 * Paints cloning strokes on the 32-bit display image and records them in work units, so that they
 * can be painted again at another scale. A press, its moves and the release build one stroke out
 * of dabs; each dab is converted to units and back before it is painted and recorded. The live
 * dabs and the repainting of stored strokes both end in PaintDab. Pixels are changed in place, so
 * the session keeps a copy of the frame's shown part and rebuilds from it for an undo or a new
 * rendering. The free functions paint a stored list in one go and choose the automatic colour
 * offsets and texture source.
 */
#include "retouch/pixel_cloning_session.h"

#include "retouch/clone_replay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vq {
namespace {

// Serves both as the step between pixels in the image views and as the factor for row lengths in
// bytes.
constexpr int kPixelBytes = 4;
// Display pixels are blue, green, red: the planes take the offsets in that order.
std::array<std::int32_t, 3> PlaneOffsets(const ClonePoint& p) {
  return {p.blueOffset, p.greenOffset, p.redOffset};
}

// Dabs are a fifth of the brush apart across; down the brush, two pixels.
constexpr std::int32_t kDabSpacing = 5;
constexpr std::int32_t kVerticalStep = 2;
// Auto texture: strips of at most 20 pixels, every third pixel, candidates on a 3-pixel grid.
constexpr std::int32_t kStripWidth = 20;
constexpr std::int32_t kSampleStep = 3;
constexpr std::int32_t kLargestSearchedBrush = 255;

// Drops the fraction toward zero, so -2.7 becomes -2, and holds the value within the 32-bit range,
// where the cast is defined.
std::int32_t Trunc(double value) {
  const double limit = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), -limit, limit));
}

// The right and bottom edges are exclusive.
bool Inside(const CloneBounds& b, std::int32_t x, std::int32_t y) {
  return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

// Whether cell (r, c) of the brush lies on one of its border strips.
bool OnStrip(std::int32_t r, std::int32_t c, std::int32_t rows, std::int32_t columns,
             std::int32_t s) {
  return r < s || r >= rows - s || c < s || c >= columns - s;
}

// A difference of 10 in all three channels costs 100 + 10 + 10 = 120, so the middle channel
// decides most matches. Its index is the same in red-green-blue and blue-green-red order.
std::int64_t PixelCost(const std::uint8_t* a, const std::uint8_t* b,
                       const CloneImageView<const std::uint8_t>& image) {
  if (image.channels == 1) {
    const std::int64_t d = a[0] - b[0];
    return d * d;
  }
  // Green squared, the other two by their size.
  const std::int64_t g = a[image.channelStep] - b[image.channelStep];
  return g * g + std::abs(a[0] - b[0]) +
         std::abs(a[2 * image.channelStep] - b[2 * image.channelStep]);
}

}  // namespace

// SetGeometry divides by the frame's size in pixels and by its size in inches, so both have to be
// above zero.
bool CloneFrameGeometry::Usable() const {
  return frame.right > frame.left && frame.bottom > frame.top && widthInches > 0 &&
         heightInches > 0 && std::isfinite(widthInches) && std::isfinite(heightInches);
}

bool PaintCloneStrokesOnDisplay(const CloneStrokeList& list, const ClonePixels& display,
                                const CloneFrameGeometry& geometry, const CloneWorkPixels* work) {
  if (!geometry.Usable()) return false;
  // The constructor already paints the strokes on the display's pixels, so the session can be
  // dropped at once.
  if (work != nullptr && work->Usable()) {
    // The tool's own painting, which knows where the work file's pixels lie.
    const PixelCloningSession painted(display, geometry, list, work);
    return true;
  }
  // The area and the units are rewritten for this display on a copy; the caller's list stays as it
  // is.
  CloneStrokeList placed = list;
  placed.head.area[2] = geometry.widthInches;
  placed.head.area[3] = geometry.heightInches;
  placed.head.unitsPerInch = kCloneUnitsPerInch;
  const CloneBounds& f = geometry.frame;
  CloneReplayTarget target;
  target.width = f.right - f.left;
  target.height = f.bottom - f.top;
  target.planeOffsets = {2, 1, 0};  // blue, green, red
  // The bounds count from the frame's corner. A frame from -30 to 250 on a display 200 wide is 280
  // wide, and its visible columns run from 30 up to 230.
  target.bounds = CloneBounds{std::max(0, -f.left), std::max(0, -f.top),
                              std::min(target.width, display.width - f.left),
                              std::min(target.height, display.height - f.top)};
  // Frame pixel (0, 0) is display pixel (left, top).
  const CloneImageView<std::uint8_t> view{display.pixels, -f.left, -f.top, kPixelBytes, 1,
                                          display.stride, 3};
  return ReplayCloneStrokes(placed, target, view);
}

std::array<std::int16_t, 3> MeasureAutoColorOffsets(const CloneImageView<const std::uint8_t>& image,
                                                    const CloneBounds& bounds,
                                                    const CloneDabPlace& place, std::int32_t rows,
                                                    std::int32_t columns) {
  const CloneCells cells = ClippedCloneCells(bounds, place, rows, columns);
  std::array<std::int16_t, 3> out{};
  // No common cells gives zero offsets and also keeps the division below from having a count of
  // zero.
  if (cells.Empty()) return out;
  std::array<std::int64_t, 3> sums{};
  std::int64_t count = 0;
  for (std::int32_t r = cells.firstRow; r < cells.endRow; ++r)
    for (std::int32_t c = cells.firstColumn; c < cells.endColumn; ++c) {
      const std::uint8_t* d = image.At(place.destX + c, place.destY + r);
      const std::uint8_t* s = image.At(place.sourceX + c, place.sourceY + r);
      for (int ch = 0; ch < image.channels; ++ch)
        sums[ch] += d[ch * image.channelStep] - s[ch * image.channelStep];
      ++count;
    }
  // A one-channel image gives its single mean to all three offsets. The division drops the
  // fraction, so a sum of -7 over 2 cells gives -3.
  for (int ch = 0; ch < 3; ++ch)
    out[ch] = static_cast<std::int16_t>(sums[image.channels == 1 ? 0 : ch] / count);
  return out;
}

// Tries source corners up to one brush size away from the given source and keeps the cheapest.
// Only the source of the place changes; the destination is returned as given.
CloneDabPlace FindAutoTextureSource(const CloneImageView<const std::uint8_t>& image,
                                    const CloneBounds& bounds, CloneDabPlace place,
                                    std::int32_t rows, std::int32_t columns) {
  if (rows >= kLargestSearchedBrush || columns >= kLargestSearchedBrush || rows <= 0 ||
      columns <= 0)
    return place;
  // With strips of 20 pixels, a brush of 40 or fewer on either side is compared over its whole
  // surface, and a larger one only along its border.
  const std::int32_t strip = std::min({kStripWidth, rows, columns});
  const std::int32_t left = std::max(place.sourceX - columns, bounds.left);
  // The last candidate still has the whole brush inside the bounds, which is why the source pixels
  // below are read without a check.
  const std::int32_t right = std::min(place.sourceX + columns, bounds.right - columns);
  const std::int32_t top = std::max(place.sourceY - rows, bounds.top);
  const std::int32_t bottom = std::min(place.sourceY + rows, bounds.bottom - rows);
  std::int64_t best = std::numeric_limits<std::int64_t>::max();
  bool found = false;
  CloneDabPlace chosen = place;
  for (std::int32_t y = top; y <= bottom; y += kSampleStep)
    for (std::int32_t x = left; x <= right; x += kSampleStep) {
      // A candidate on top of the destination would match itself at no cost, so those nearer than
      // half a brush in both directions are passed over.
      if (std::abs(x - place.destX) < columns / 2 && std::abs(y - place.destY) < rows / 2) continue;
      std::int64_t cost = 0;
      // A candidate is given up after the first sampled row that brings its cost up to the best so
      // far.
      for (std::int32_t r = 0; r < rows && cost < best; r += kSampleStep)
        for (std::int32_t c = 0; c < columns; c += kSampleStep) {
          if (!OnStrip(r, c, rows, columns, strip)) continue;
          // Unlike the source, the destination may hang over the bounds; its cells outside add
          // nothing to the cost.
          if (!Inside(bounds, place.destX + c, place.destY + r)) continue;
          cost +=
              PixelCost(image.At(x + c, y + r), image.At(place.destX + c, place.destY + r), image);
        }
      // On equal costs the first candidate stays, which is the upper one and, within a row, the
      // left one.
      if (cost < best) {
        best = cost;
        chosen.sourceX = x;
        chosen.sourceY = y;
        found = true;
      }
    }
  // Reached when the search range is empty or when each candidate lay too near the destination.
  if (!found) {
    chosen.sourceX = 0;
    chosen.sourceY = 0;
  }
  return chosen;
}

// The order matters: the visible part depends on the geometry, the start copy has to be taken
// before anything is painted, and the repainting reads its sources through the work pixels.
PixelCloningSession::PixelCloningSession(const ClonePixels& display,
                                         const CloneFrameGeometry& geometry,
                                         CloneStrokeList strokes, const CloneWorkPixels* work)
    : display_(display), strokes_(std::move(strokes)) {
  SetWorkPixels(work);
  SetGeometry(geometry);
  TakeStart();
  Repaint();
}

void PixelCloningSession::SetGeometry(const CloneFrameGeometry& geometry) {
  geometry_ = geometry;
  // The same factors as the replay's, so that a dab lands on the same pixel in both.
  if (geometry.Usable()) {
    // The two pairs of factors are inverses of each other. A frame of 600 pixels over 6 inches has
    // 100 pixels an inch, so one pixel is a hundredth of kCloneUnitsPerInch.
    const double w = geometry.frame.right - geometry.frame.left;
    const double h = geometry.frame.bottom - geometry.frame.top;
    unitsX_ = kCloneUnitsPerInch * geometry.widthInches / w;
    unitsY_ = kCloneUnitsPerInch * geometry.heightInches / h;
    pixelsX_ = w / (double{kCloneUnitsPerInch} * geometry.widthInches);
    pixelsY_ = h / (double{kCloneUnitsPerInch} * geometry.heightInches);
  }
}

// Copies the visible part into tightly packed rows. The bounds are stored with it, because
// RestoreStart has to put the rows back exactly where they came from. A frame wholly off the
// display gives an empty copy.
void PixelCloningSession::TakeStart() {
  startBounds_ = Visible();
  const CloneBounds& b = startBounds_;
  const std::size_t rowBytes =
      static_cast<std::size_t>(std::max(0, b.right - b.left)) * kPixelBytes;
  start_.resize(rowBytes * static_cast<std::size_t>(std::max(0, b.bottom - b.top)));
  for (std::int32_t y = b.top; y < b.bottom; ++y)
    std::memcpy(start_.data() + (y - b.top) * rowBytes,
                display_.pixels + y * display_.stride + b.left * kPixelBytes, rowBytes);
}

// Keeps the pointer only, and treats unusable pixels as none. Strokes already on the display are
// not repainted here.
void PixelCloningSession::SetWorkPixels(const CloneWorkPixels* work) {
  work_ = work != nullptr && work->Usable() ? work : nullptr;
}

void PixelCloningSession::Rebase(const ClonePixels& display, const CloneFrameGeometry& geometry) {
  // A stroke in progress is stored first, so that it is painted again with the others; its last
  // cursor position would mean nothing at the new scale.
  Release();
  display_ = display;
  SetGeometry(geometry);
  if (geometry_.Usable()) {
    // The brush is worked out from its units and not from its old pixel size, so repeated changes
    // of scale do not add up rounding errors.
    brush_.width = static_cast<std::uint16_t>(std::max(1, BrushToPixels(brushUnitsX_, true)));
    brush_.height = static_cast<std::uint16_t>(std::max(1, BrushToPixels(brushUnitsY_, false)));
  }
  TakeStart();
  Repaint();
}

// The brush in use can come out smaller than the one asked for. At 1.5 units a pixel, a width of 7
// gives 10.5, kept as 10 units, and these give back 6 pixels.
void PixelCloningSession::SetBrush(const CloneBrush& brush) {
  brush_ = brush;
  // A whole number of work units, so that the replay paints the size the preview shows.
  if (geometry_.Usable()) {
    // The stored brush has 16-bit sizes, hence the upper limit; the lower one keeps a thin brush
    // from vanishing.
    brushUnitsX_ = std::clamp(Trunc(brush.width * unitsX_), 1, 0xFFFF);
    brushUnitsY_ = std::clamp(Trunc(brush.height * unitsY_), 1, 0xFFFF);
    brush_.width = static_cast<std::uint16_t>(std::max(1, BrushToPixels(brushUnitsX_, true)));
    brush_.height = static_cast<std::uint16_t>(std::max(1, BrushToPixels(brushUnitsY_, false)));
  }
}

// Only notes the point. The distance from cursor to source is fixed by the next press.
void PixelCloningSession::SetPendingSource(std::int32_t x, std::int32_t y) {
  sourcePending_ = true;
  sourceX_ = x;
  sourceY_ = y;
}

CloneImageView<std::uint8_t> PixelCloningSession::Working() const {
  return {display_.pixels, 0, 0, kPixelBytes, 1, display_.stride, 3};
}

// The same pixels as Working, so the automatic measurements see the dabs painted before.
CloneImageView<const std::uint8_t> PixelCloningSession::Reading() const {
  return {display_.pixels, 0, 0, kPixelBytes, 1, display_.stride, 3};
}

// The frame cut to the display, with exclusive right and bottom edges. It is empty when the two do
// not meet.
CloneBounds PixelCloningSession::Visible() const {
  const CloneBounds& f = geometry_.frame;
  return {std::max(f.left, 0), std::max(f.top, 0), std::min(f.right, display_.width),
          std::min(f.bottom, display_.height)};
}

CloneBounds PixelCloningSession::SourceBounds() const {
  if (work_ == nullptr) return Visible();
  // The frame's rectangle inside the picture: the output's replay reads no further either.
  const CloneBounds& f = geometry_.frame;
  // The picture's edges may fall between pixels. Rounding up serves both ends: a left edge at 10.4
  // starts at pixel 11, and a right edge at 50.2 gives the exclusive end 51, so pixel 50 still
  // belongs. The clamp keeps the cast within range.
  const auto edge = [](double at) {
    return static_cast<std::int32_t>(std::clamp(std::ceil(at), -1e9, 1e9));
  };
  return {std::max(f.left, edge(work_->shownLeft)), std::max(f.top, edge(work_->shownTop)),
          std::min(f.right, edge(work_->shownLeft + work_->shownWidth)),
          std::min(f.bottom, edge(work_->shownTop + work_->shownHeight))};
}

// The session has one scratch buffer for these copies, so use the view before asking for the next
// one.
CloneImageView<const std::uint8_t> PixelCloningSession::SourceCells(const CloneDabPlace& place,
                                                                    std::int32_t w,
                                                                    std::int32_t h) {
  if (work_ == nullptr)
    return CopyCloneSource(Working(), Visible(), place.sourceX, place.sourceY, w, h, scratch_);
  return CopyCloneSourceWithWorkPixels(Working(), Visible(), SourceBounds(), *work_, place.sourceX,
                                       place.sourceY, w, h, scratch_);
}

bool PixelCloningSession::PaintDab(const CloneDabPlace& place, const CloneBrushMask& mask,
                                   const ClonePoint& point) {
  // Sources and destinations have separate bounds: with work pixels a source may lie off the
  // display, but painting stays on its visible part.
  const CloneBounds sources = SourceBounds(), visible = Visible();
  if (ClippedCloneCells(sources, visible, place, mask.rows, mask.columns).Empty()) return false;
  const CloneImageView<const std::uint8_t> source = SourceCells(place, mask.columns, mask.rows);
  return BlendCloneDab(source, Working(), sources, visible, place, mask, PlaneOffsets(point));
}

// Counts from the frame's corner, so a recorded position does not depend on where the frame lies
// on the display.
std::int32_t PixelCloningSession::ToUnits(std::int32_t pixels, bool x) const {
  const std::int32_t origin = x ? geometry_.frame.left : geometry_.frame.top;
  return Trunc((pixels - origin) * (x ? unitsX_ : unitsY_));
}

std::int32_t PixelCloningSession::ToPixels(std::int32_t units, bool x) const {
  return BrushToPixels(units, x) + (x ? geometry_.frame.left : geometry_.frame.top);
}

// For lengths, which have no origin; ToPixels adds the frame's corner for positions.
std::int32_t PixelCloningSession::BrushToPixels(std::int32_t units, bool x) const {
  return Trunc(units * (x ? pixelsX_ : pixelsY_));
}

void PixelCloningSession::Press(std::int32_t x, std::int32_t y) {
  // A release that was never seen (the button let go outside the preview) ends the stroke.
  if (painting_) Release();
  // A source at (100, 50) and a press at (130, 70) give the offset (-30, -20). It stays for later
  // presses until a new source is set, so the source keeps its distance from the cursor.
  if (sourcePending_) {
    offsetX_ = sourceX_ - x;
    offsetY_ = sourceY_ - y;
    hasOffset_ = true;
    sourcePending_ = false;
  }
  painting_ = true;
  // The brush is copied here in display pixels; Release replaces its size with work units.
  current_ = PixelCloneStroke{brush_, {}};
  lastX_ = x;
  lastY_ = y;
  Dab(x, y);
}

void PixelCloningSession::Move(std::int32_t x, std::int32_t y) {
  if (!painting_) return;
  const std::int32_t dx = x - lastX_, dy = y - lastY_;
  // The last position is left alone on a short move, so small moves add up until they reach the
  // spacing. For a brush 50 wide that means more than 10 pixels across.
  if (std::abs(dx) <= brush_.width / kDabSpacing && std::abs(dy) <= brush_.height / kDabSpacing)
    return;
  if (std::abs(dx) >= std::abs(dy)) {
    // A brush narrower than 5 pixels would give a step of 0 and a loop without end.
    const std::int32_t step = std::max(1, brush_.width / kDabSpacing);
    // The walk begins at the last position and stops short of the new one, where the next walk
    // begins. A move of 25 across and 5 down with step 10 puts dabs at (0, 0), (10, 2) and (20, 4)
    // from the start.
    for (std::int32_t walked = 0; walked < std::abs(dx); walked += step)
      Dab(lastX_ + (dx < 0 ? -walked : walked), lastY_ + Trunc(double(dy) * walked / std::abs(dx)));
  } else {
    for (std::int32_t walked = 0; walked < std::abs(dy); walked += kVerticalStep)
      Dab(lastX_ + Trunc(double(dx) * walked / std::abs(dy)), lastY_ + (dy < 0 ? -walked : walked));
  }
  lastX_ = x;
  lastY_ = y;
}

void PixelCloningSession::Dab(std::int32_t x, std::int32_t y) {
  const std::int32_t w = brush_.width, h = brush_.height;
  if (w <= 0 || h <= 0 || !geometry_.Usable()) return;
  // The cursor is the middle of the brush, while places are kept as upper left corners, the source
  // first.
  CloneDabPlace place{x - w / 2 + offsetX_, y - h / 2 + offsetY_, x - w / 2, y - h / 2};
  const CloneBounds visible = Visible();
  // The texture search comes before the colour measurement, so that the offsets fit the source
  // really used.
  if (brush_.autoTexture) place = FindAutoTextureSource(Reading(), visible, place, h, w);
  const std::array<std::int16_t, 3> offsets =
      brush_.autoColor ? MeasureAutoColorOffsets(Reading(), visible, place, h, w)
                       : std::array<std::int16_t, 3>{};
  // Through work units and back, so that the dab lands where the replay puts it.
  const ClonePoint point{ToUnits(place.destX, true),
                         ToUnits(place.destY, false),
                         ToUnits(place.sourceX, true),
                         ToUnits(place.sourceY, false),
                         offsets[0],
                         offsets[1],
                         offsets[2],
                         0};
  const CloneDabPlace shown{ToPixels(point.sourceX, true), ToPixels(point.sourceY, false),
                            ToPixels(point.destX, true), ToPixels(point.destY, false)};
  const std::span<const std::uint8_t> cells =
      masks_.Get(h, w, brush_.shape, brush_.hardness / 10.0f, BrushPeak(brush_.opacity));
  if (cells.empty()) return;
  // A dab that painted nothing is not recorded, so a stroke wholly outside the image stays empty
  // and Release drops it.
  if (PaintDab(shown, {cells, h, w}, point)) current_.points.push_back(point);
}

void PixelCloningSession::Release() {
  if (!painting_) return;
  painting_ = false;
  if (current_.points.empty()) return;
  // Replay converts the size back from work units, so the pixel size must not be stored.
  current_.brush.width = static_cast<std::uint16_t>(brushUnitsX_);
  current_.brush.height = static_cast<std::uint16_t>(brushUnitsY_);
  strokes_.strokes.push_back(std::move(current_));
  current_ = {};
}

// The mask is fetched once for the stroke, as its dabs share one brush. Automatic colour and
// texture are not worked out again: the recorded points already hold their results. A brush that
// shrinks to no pixels at this scale paints nothing.
void PixelCloningSession::Replay(const PixelCloneStroke& stroke) {
  const std::int32_t w = BrushToPixels(stroke.brush.width, true);
  const std::int32_t h = BrushToPixels(stroke.brush.height, false);
  const std::span<const std::uint8_t> cells = masks_.Get(
      h, w, stroke.brush.shape, stroke.brush.hardness / 10.0f, BrushPeak(stroke.brush.opacity));
  if (cells.empty() || w <= 0 || h <= 0) return;
  for (const ClonePoint& p : stroke.points) {
    const CloneDabPlace place{ToPixels(p.sourceX, true), ToPixels(p.sourceY, false),
                              ToPixels(p.destX, true), ToPixels(p.destY, false)};
    (void)PaintDab(place, {cells, h, w}, p);
  }
}

void PixelCloningSession::RestoreStart() {
  const CloneBounds& b = startBounds_;
  const std::size_t rowBytes =
      static_cast<std::size_t>(std::max(0, b.right - b.left)) * kPixelBytes;
  for (std::int32_t y = b.top; y < b.bottom; ++y)
    std::memcpy(display_.pixels + y * display_.stride + b.left * kPixelBytes,
                start_.data() + (y - b.top) * rowBytes, rowBytes);
}

void PixelCloningSession::Repaint() {
  RestoreStart();
  // The order of recording has to be kept, because a later dab may read pixels that an earlier one
  // painted.
  for (const PixelCloneStroke& stroke : strokes_.strokes) Replay(stroke);
}

void PixelCloningSession::Undo() {
  painting_ = false;
  current_ = {};
  if (!strokes_.strokes.empty()) strokes_.strokes.pop_back();
  // Blending does not keep the pixels it covers, so taking a stroke back means painting the others
  // again from the start copy.
  Repaint();
}

}  // namespace vq
