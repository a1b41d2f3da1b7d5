#include "lighttable/item_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vq {

int ThumbnailSizeForCode(int code) {
  switch (code) {
    case 1:
      return 32;
    case 2:
      return 64;
    case 3:
      return 96;
    case 5:
      return 256;
    case 6:
      return 512;
    default:
      return 128;
  }
}

double ThumbnailSizeRatio(int codeA, int codeB) {
  return static_cast<double>(ThumbnailSizeForCode(codeA)) / ThumbnailSizeForCode(codeB);
}

PixelPoint RotatePointInRect(PixelPoint point, const IntRect* centre, double degrees) {
  if (centre == nullptr) return point;
  const double cx = (centre->left + centre->right) / 2;
  const double cy = (centre->top + centre->bottom) / 2;
  const PointD turned = RotatePointDegrees(point.x, point.y, -degrees, cx, cy);
  return {static_cast<std::int32_t>(turned.x + 0.5), static_cast<std::int32_t>(turned.y + 0.5)};
}

IntRect CellFromThumb(const IntRect& thumb, const CellLayout& layout) {
  IntRect cell{thumb.left - kCellMargin, thumb.top - kCellMargin, thumb.right + kCellMargin,
               thumb.bottom + kCellMargin};
  if (layout.header) cell.top -= kHeaderBand;
  if (layout.names) cell.bottom += kTextLine;
  if (layout.captions) cell.bottom += kTextLine;
  return cell;
}

IntRect ThumbFromCell(const IntRect& cell, const CellLayout& layout) {
  IntRect thumb = cell;
  if (layout.captions) thumb.bottom -= kTextLine;
  if (layout.names) thumb.bottom -= kTextLine;
  if (layout.header) thumb.top += kHeaderBand;
  return {thumb.left + kCellMargin, thumb.top + kCellMargin, thumb.right - kCellMargin,
          thumb.bottom - kCellMargin};
}

namespace {

constexpr int kTextInset = 4;

IntRect Shrunk(const IntRect& r, int by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

}  // namespace

IntRect NameLineOf(const IntRect& cell, const CellLayout& layout) {
  IntRect line = Shrunk(cell, kTextInset);
  const int bottom = layout.captions ? line.bottom - kTextLine : line.bottom;
  return {line.left, bottom - kTextLine, line.right, bottom};
}

IntRect CaptionLineOf(const IntRect& cell, const CellLayout& layout) {
  IntRect line = Shrunk(cell, kTextInset);
  if (layout.captions) return {line.left, line.bottom - kTextLine, line.right, line.bottom};
  return {line.left, line.bottom, line.right, line.bottom + kTextLine};
}

IntRect CellForSquare(const IntRect& rect, const CellLayout& layout) {
  const int side = std::max(rect.right - rect.left, rect.bottom - rect.top);
  const int cx = (rect.left + rect.right) / 2;
  const int cy = (rect.top + rect.bottom) / 2;
  const IntRect square{cx - side / 2, cy - side / 2, cx - side / 2 + side, cy - side / 2 + side};
  return CellFromThumb(square, layout);
}

void PendingOrientation::Set(bool turn, bool flipH, bool flipV) {
  quarterTurn = turn;
  flipHorizontal = flipH;
  flipVertical = flipV;
  stateFlipHorizontal = flipH;
  stateFlipVertical = flipV;
  quarterTurns = turn ? 1 : 0;
}

void PendingOrientation::Add(std::int16_t turns, bool flipH, bool flipV) {
  if (turns != 0) {
    const int step = stateFlipHorizontal == stateFlipVertical ? turns : -turns;
    quarterTurns = static_cast<std::int16_t>(((quarterTurns + step) % 4 + 4) % 4);
  }
  if (flipH) stateFlipHorizontal = !stateFlipHorizontal;
  if (flipV) stateFlipVertical = !stateFlipVertical;

  // A quarter turn on top of a pending one (or back from none) is a half turn more: both
  // flips, except those the same call already asks for.
  bool toggleH = false;
  bool toggleV = false;
  if ((turns > 0 && quarterTurn) || (turns < 0 && !quarterTurn)) {
    toggleH = !flipH;
    toggleV = !flipV;
  } else if (flipH && quarterTurn) {
    toggleV = !flipV;
  } else if (flipV && quarterTurn) {
    toggleH = !flipH;
  } else {
    toggleH = flipH;
    toggleV = flipV;
  }
  if (turns != 0) quarterTurn = !quarterTurn;
  if (toggleH) flipHorizontal = !flipHorizontal;
  if (toggleV) flipVertical = !flipVertical;
}

OrientationSwitches PendingOrientation::Switches() const {
  return {flipHorizontal, flipVertical, quarterTurn, flipVertical != quarterTurn};
}

GridMetrics GridMetricsFor(int cellWidth, int cellHeight, int innerWidth, int innerHeight) {
  GridMetrics m;
  m.pitchX = cellWidth + kCellGap;
  m.pitchY = cellHeight + kCellGap;
  m.pageWidth = std::max(1, innerWidth / m.pitchX) * m.pitchX;
  m.pageHeight = std::max(1, innerHeight / m.pitchY) * m.pitchY;
  return m;
}

PixelPoint RowPlace(int index, int innerWidth, const GridMetrics& metrics) {
  // The first cell of a row always fits unless the pane is narrower than one cell, which
  // then starts on the second row, as every later cell does.
  const int perRow = std::max(1, (innerWidth - kCellGap) / metrics.pitchX);
  const bool narrow = kCellGap + metrics.pitchX > innerWidth;
  const int row = index / perRow + (narrow ? 1 : 0);
  const int column = index % perRow;
  return {kCellGap + column * metrics.pitchX, kCellGap + row * metrics.pitchY};
}

ScrollRange ScrollRangeFor(int start, int extent, int visible, int page, int position, bool reset) {
  ScrollRange range;
  range.position = reset ? 0 : position;
  constexpr int kLargestStart = 32766;
  if (extent < 1 || start > kLargestStart) return range;
  if (range.position + visible > extent) range.position = std::max(0, extent - visible);
  range.maximum = std::max(0, extent - start - 1);
  range.page = page;
  if (page >= visible) range.maximum += page - visible;
  return range;
}

bool ApplyClickSelection(std::span<ClickItem> items, std::size_t hit, bool shift, bool ctrl) {
  if (hit >= items.size()) return false;
  auto select = [](ClickItem& item, bool on) { item.selected = on && item.selectable; };
  if (shift) {
    std::size_t first = items.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i].selected) continue;
      first = std::min(first, i);
      last = i;
    }
    std::size_t from = hit;
    std::size_t to = hit;
    if (first < hit) {
      from = first;
    } else if (first < items.size()) {
      to = last;
    }
    for (std::size_t i = 0; i < items.size(); ++i) select(items[i], i >= from && i <= to);
    return true;
  }
  if (ctrl) {
    select(items[hit], !items[hit].selected);
    return true;
  }
  if (!items[hit].selectable) return false;
  for (std::size_t i = 0; i < items.size(); ++i) select(items[i], i == hit);
  return true;
}

int SplitterTop(int firstTop, int secondBottom, int barHeight, float ratio, int firstMinimum,
                int secondMinimum) {
  const int free = secondBottom - firstTop - barHeight;
  int top = firstTop + static_cast<int>(static_cast<float>(free) * ratio);
  top = std::max(top, firstTop + firstMinimum);
  if (secondBottom - (top + barHeight) < secondMinimum)
    top = secondBottom - secondMinimum - barHeight;
  return top;
}

float SplitterRatio(int firstTop, int secondBottom, int barHeight, int barTop) {
  const int free = secondBottom - firstTop - barHeight;
  if (free <= 0) return 0.5f;
  return std::clamp(static_cast<float>(barTop - firstTop) / static_cast<float>(free), 0.0f, 1.0f);
}

std::uint32_t OverviewTint(std::uint32_t face) {
  switch (face & 0xFFFFFFu) {
    case 0xD8E9EC:
      return 0xE1EFF2;
    case 0xC8D0D4:
      return 0xD8E1E5;
    case 0xC0C0C0:
      return 0xD0D0D0;
    default:
      break;
  }
  std::uint32_t tint = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double lifted = ((face >> shift) & 0xFFu) * 1.05;
    tint |= static_cast<std::uint32_t>(std::min(255.0, lifted)) << shift;
  }
  return tint;
}

std::string BadgeText(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
      dot + 1 == path.size())
    return "???";
  std::string text = path.substr(dot + 1);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace vq
