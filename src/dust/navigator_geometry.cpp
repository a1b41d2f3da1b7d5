/*
 * Works out, without keeping any state, where the navigator's rectangles lie and which cell,
 * corner or handle a point falls on. ComputeNavigatorGeometry turns a frame into the reduced
 * image's size and its tile grid, and the result has to be passed on with that same frame. Cells,
 * origins and dragged positions count from the reduced image's corner, while NavigatorImageRect
 * and DetailWindowRect count from the navigator control's. Tile extents stay fractional and are
 * cut to whole pixels late, so rounding does not add up from cell to cell.
 */
#include "dust/navigator_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/drag_rect.h"

namespace vq {
namespace {

constexpr std::int32_t kHandleTolerance = 4;
constexpr std::int32_t kSnapDistance = 5;

// Cuts toward zero, so -2.7 becomes -2; the value has to fit in 32 bits, as the cast is undefined
// beyond that.
std::int32_t Trunc(double value) { return static_cast<std::int32_t>(value); }

// Cells along one axis: whole details, and one more for a part left over.
std::int32_t CellCount(std::int32_t image, std::int32_t detail) {
  if (detail <= 0) return 0;
  const std::int32_t count = image / detail;
  // An image of 1000 and a detail of 300 give 3 whole cells covering 900, so a fourth holds the
  // rest.
  return count * detail < image ? count + 1 : count;
}

double TileExtent(std::int32_t navigator, std::int32_t image, std::int32_t detail) {
  if (detail <= 0 || image <= 0) return 0.0;
  const double details = static_cast<double>(image) / detail;
  // 200 navigator pixels for an image of 1000 and a detail of 300 give 60. A detail larger than
  // the image would exceed the navigator and is held to its full extent.
  return std::clamp(navigator / details, 0.0, static_cast<double>(navigator));
}

// The start of the cell under `at` along one axis, moved back to end at the edge.
std::int32_t CellStart(std::int32_t at, double tile, std::int32_t cells, std::int32_t extent) {
  if (tile <= 0.0) return 0;
  // The upper limit is one past the last cell; a start that far out is pulled back below.
  const std::int32_t cell = std::clamp(Trunc(at / tile), 0, std::max(cells, 0));
  std::int32_t start = Trunc(cell * tile);
  // With tile 60 and extent 200, a point at 190 is in cell 3, which starts at 180 and would end at
  // 240, so the start becomes 140.
  if (start + tile > extent) start = Trunc(extent - tile);
  return std::max(start, 0);
}

// The tile corner within the snap distance of `at`, if there is one.
std::int32_t SnapAxis(std::int32_t at, double tile, std::int32_t cells, bool* snapped) {
  for (std::int32_t i = 0; i <= cells; ++i) {
    const std::int32_t corner = Trunc(i * tile);
    // The comparison is strict: 4 pixels away snaps, 5 does not. The first corner found wins, even
    // if a later one is nearer.
    if (std::abs(corner - at) < kSnapDistance) {
      *snapped = true;
      return corner;
    }
  }
  *snapped = false;
  return at;
}

}  // namespace

double NavigatorScale(PixelSize image, PixelSize navigator) {
  if (navigator.width <= 0 || navigator.height <= 0) return 1.0;
  const double across = static_cast<double>(image.width) / navigator.width;
  const double down = static_cast<double>(image.height) / navigator.height;
  const double scale = down < across ? across : down;
  // An empty image also gives 1.0, so callers can divide by the result.
  return scale > 0.0 ? scale : 1.0;
}

NavigatorGeometry ComputeNavigatorGeometry(const NavigatorFrame& f) {
  NavigatorGeometry g;
  if (f.scale <= 0.0) return g;
  g.width = Trunc(f.image.width / f.scale);
  g.height = Trunc(f.image.height / f.scale);
  // The extent is taken from the truncated width, so the tiles divide the pixels really shown.
  g.tileWidth = TileExtent(g.width, f.image.width, f.mainPreview.width);
  g.tileHeight = TileExtent(g.height, f.image.height, f.mainPreview.height);
  g.columns = CellCount(f.image.width, f.mainPreview.width);
  g.rows = CellCount(f.image.height, f.mainPreview.height);
  return g;
}

IntRect NavigatorImageRect(const NavigatorFrame& f, const NavigatorGeometry& g) {
  IntRect box;
  box.left = (f.navigator.width - g.width) / 2;
  box.top = (f.navigator.height - g.height) / 2;
  box.right = box.left + g.width;
  box.bottom = box.top + g.height;
  return box;
}

IntRect DetailWindowRect(const NavigatorFrame& f, const NavigatorGeometry& g) {
  IntRect box{f.originX, f.originY, Trunc(f.originX + g.tileWidth),
              Trunc(f.originY + g.tileHeight)};
  if (box.right > g.width) {
    // The overshoot must be taken off the left edge before the right edge is overwritten. Origin
    // 150 with tile 60 and width 200 ends at 210, so the window becomes 140 to 200.
    box.left -= box.right - g.width;
    box.right = g.width;
  }
  if (box.bottom > g.height) {
    box.top -= box.bottom - g.height;
    box.bottom = g.height;
  }
  // Centring is added last because the limits above count from the reduced image's corner.
  const IntRect image = NavigatorImageRect(f, g);
  return {box.left + image.left, box.top + image.top, box.right + image.left,
          box.bottom + image.top};
}

IntRect ImageRectInDetail(const NavigatorFrame& f) {
  IntRect box;
  // Negative because the image slides left as the detail moves right: origin 140 at scale 5 puts
  // the image's left edge at -700.
  box.left = -Trunc(f.originX * f.scale);
  box.top = -Trunc(f.originY * f.scale);
  box.right = box.left + f.image.width;
  box.bottom = box.top + f.image.height;
  return box;
}

IntRect DetailImageRect(const NavigatorFrame& f) {
  IntRect box{Trunc(f.originX * f.scale), Trunc(f.originY * f.scale), 0, 0};
  box.right = box.left + f.mainPreview.width;
  box.bottom = box.top + f.mainPreview.height;
  if (box.right > f.image.width) {
    // The shift is capped at the left edge so it cannot pass 0. For an image of 1000 and a preview
    // of 300, 750 to 1050 becomes 700 to 1000; a preview wider than the image starts at 0 and
    // still reaches past its right edge.
    const std::int32_t back = std::min(box.right - f.image.width, box.left);
    box.left -= back;
    box.right -= back;
  }
  if (box.bottom > f.image.height) {
    const std::int32_t back = std::min(box.bottom - f.image.height, box.top);
    box.top -= back;
    box.bottom -= back;
  }
  return box;
}

NavigatorCell CellAt(const NavigatorGeometry& g, std::int32_t x, std::int32_t y) {
  return {CellStart(x, g.tileWidth, g.columns, g.width),
          CellStart(y, g.tileHeight, g.rows, g.height)};
}

IntRect HoverRect(const NavigatorGeometry& g, std::int32_t x, std::int32_t y) {
  const NavigatorCell cell = CellAt(g, x, y);
  return {cell.left + 1, cell.top + 1, Trunc(cell.left + g.tileWidth) - 1,
          Trunc(cell.top + g.tileHeight) - 1};
}

NavigatorCell SnapDetailWindow(const NavigatorGeometry& g, std::int32_t x, std::int32_t y) {
  const std::int32_t maxX = std::max(g.width - Trunc(g.tileWidth), 0);
  const std::int32_t maxY = std::max(g.height - Trunc(g.tileHeight), 0);
  x = std::clamp(x, 0, maxX);
  y = std::clamp(y, 0, maxY);
  bool snappedX = false;
  bool snappedY = false;
  const std::int32_t cornerX = SnapAxis(x, g.tileWidth, g.columns, &snappedX);
  const std::int32_t cornerY = SnapAxis(y, g.tileHeight, g.rows, &snappedY);
  // Both axes must be near a corner; a match on one alone leaves the position as dragged.
  if (snappedX && snappedY) {
    x = cornerX;
    y = cornerY;
  }
  // A corner can lie just past the limit: width 178 and tile 60 allow at most 118, yet 118 snaps
  // to 120 and is brought back here.
  return {std::clamp(x, 0, maxX), std::clamp(y, 0, maxY)};
}

RealtimeHandle HitRealtimeHandle(const IntRect& r, std::int32_t x, std::int32_t y) {
  constexpr std::int32_t t = kHandleTolerance;
  // Corners go first because the edge bands below run past the ends of each side and would claim
  // them. Move is never returned; a point away from the border gives None.
  if (PointNear(x, y, r.left, r.top, t, t)) return RealtimeHandle::TopLeft;
  if (PointNear(x, y, r.right, r.top, t, t)) return RealtimeHandle::TopRight;
  if (PointNear(x, y, r.left, r.bottom, t, t)) return RealtimeHandle::BottomLeft;
  if (PointNear(x, y, r.right, r.bottom, t, t)) return RealtimeHandle::BottomRight;
  const std::int32_t midX = (r.left + r.right) / 2;
  const std::int32_t midY = (r.top + r.bottom) / 2;
  // Absolute because the edges may be unordered, as DragRealtimeEdges can leave them.
  const std::int32_t halfW = std::abs(r.Width()) / 2 + t;
  const std::int32_t halfH = std::abs(r.Height()) / 2 + t;
  if (PointNear(x, y, midX, r.top, halfW, t)) return RealtimeHandle::Top;
  if (PointNear(x, y, midX, r.bottom, halfW, t)) return RealtimeHandle::Bottom;
  if (PointNear(x, y, r.right, midY, t, halfH)) return RealtimeHandle::Right;
  if (PointNear(x, y, r.left, midY, t, halfH)) return RealtimeHandle::Left;
  return RealtimeHandle::None;
}

IntRect DragRealtimeEdges(const IntRect& start, RealtimeHandle handle, std::int32_t dx,
                          std::int32_t dy, const IntRect& bounds) {
  IntRect r = start;
  if (handle == RealtimeHandle::Move) {
    const std::int32_t w = start.Width();
    const std::int32_t h = start.Height();
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires; a rectangle wider than the bounds is placed at their left edge and keeps its size.
    r.left = std::clamp(start.left + dx, bounds.left, std::max(bounds.right - w, bounds.left));
    r.top = std::clamp(start.top + dy, bounds.top, std::max(bounds.bottom - h, bounds.top));
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
  }
  const auto moves = [handle](RealtimeHandle a, RealtimeHandle b, RealtimeHandle c) {
    return handle == a || handle == b || handle == c;
  };
  using H = RealtimeHandle;
  // Each edge is computed from `start`, so dx and dy are the whole distance since the drag began,
  // not the last step. A corner handle appears in two of these lists and moves two edges.
  if (moves(H::TopLeft, H::Left, H::BottomLeft)) r.left = start.left + dx;
  if (moves(H::TopRight, H::Right, H::BottomRight)) r.right = start.right + dx;
  if (moves(H::TopLeft, H::Top, H::TopRight)) r.top = start.top + dy;
  if (moves(H::BottomLeft, H::Bottom, H::BottomRight)) r.bottom = start.bottom + dy;
  // Edges are limited one by one, so left may end up beyond right; `bounds` itself must be
  // ordered.
  r.left = std::clamp(r.left, bounds.left, bounds.right);
  r.right = std::clamp(r.right, bounds.left, bounds.right);
  r.top = std::clamp(r.top, bounds.top, bounds.bottom);
  r.bottom = std::clamp(r.bottom, bounds.top, bounds.bottom);
  return r;
}

IntRect NormalisedBox(const IntRect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

}  // namespace vq
