#pragma once
// The arithmetic of the light table's panes, apart from any window: thumbnail sizes, the
// cell around a thumbnail, pending orientation changes, rows of cells, scroll ranges, the
// click selection rule, the splitter's place and the overview's background tint.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "pipeline/orientation.h"

namespace vq {

// Thumbnail side of a size code: 1 = 32, 2 = 64, 3 = 96, 5 = 256, 6 = 512, else 128.
[[nodiscard]] int ThumbnailSizeForCode(int code);
[[nodiscard]] double ThumbnailSizeRatio(int codeA, int codeB);

// The point turned about the rectangle's centre by minus `degrees`, rounded (x + 0.5
// truncated); without a rectangle the point itself.
[[nodiscard]] PixelPoint RotatePointInRect(PixelPoint point, const IntRect* centre, double degrees);

// What the owner pane shows around a thumbnail.
struct CellLayout {
  bool header = true;     // an 11-pixel type band above the thumbnail
  bool names = true;      // a 16-pixel name line below it
  bool captions = false;  // a second 16-pixel line
};

inline constexpr int kCellMargin = 5;
inline constexpr int kHeaderBand = 11;
inline constexpr int kTextLine = 16;
inline constexpr int kCellGap = 10;  // between cells, and before the first one

[[nodiscard]] IntRect CellFromThumb(const IntRect& thumb, const CellLayout& layout);
[[nodiscard]] IntRect ThumbFromCell(const IntRect& cell, const CellLayout& layout);
[[nodiscard]] IntRect NameLineOf(const IntRect& cell, const CellLayout& layout);
[[nodiscard]] IntRect CaptionLineOf(const IntRect& cell, const CellLayout& layout);
// The cell of the square of side max(width, height) centred on the rectangle.
[[nodiscard]] IntRect CellForSquare(const IntRect& rect, const CellLayout& layout);

// An orientation change asked for and not yet applied to the file (a half turn is both
// flips), and the accumulated state that decides the sense of later turns.
struct PendingOrientation {
  bool quarterTurn = false;
  bool flipHorizontal = false;
  bool flipVertical = false;
  std::int16_t quarterTurns = 0;  // 0..3
  bool stateFlipHorizontal = false;
  bool stateFlipVertical = false;

  void Set(bool turn, bool flipH, bool flipV);
  void Add(std::int16_t turns, bool flipH, bool flipV);
  [[nodiscard]] bool Any() const { return quarterTurn || flipHorizontal || flipVertical; }
  // Drawing switches of the pending change: mirror, flip, then a quarter turn.
  [[nodiscard]] OrientationSwitches Switches() const;
};

// Cell pitches and pages of a grid pane whose cells are `cell` large inside an inner area.
struct GridMetrics {
  int pitchX = 0;
  int pitchY = 0;
  int pageWidth = 0;
  int pageHeight = 0;
};
[[nodiscard]] GridMetrics GridMetricsFor(int cellWidth, int cellHeight, int innerWidth,
                                         int innerHeight);

// Where the cells of `count` items go, row by row from (10, 10), in a pane `innerWidth`
// wide: top-left corners in list order.
[[nodiscard]] PixelPoint RowPlace(int index, int innerWidth, const GridMetrics& metrics);

// A scroll bar's range over content ending at `extent` (the largest right or bottom plus
// the gap), seen through `visible` pixels with a page of `page`; the position is pulled back
// so that it shows content.
struct ScrollRange {
  int position = 0;
  int maximum = 0;
  int page = 0;
};
[[nodiscard]] ScrollRange ScrollRangeFor(int start, int extent, int visible, int page, int position,
                                         bool reset);

// The click rule of a grid pane over the selection states of its items in list order:
// Shift selects the range from the selection to the hit, Ctrl toggles the hit, a plain
// click selects the hit alone (when it is selectable). `selected` is changed in place;
// false when the hit cannot be taken.
struct ClickItem {
  bool selectable = false;
  bool selected = false;
};
bool ApplyClickSelection(std::span<ClickItem> items, std::size_t hit, bool shift, bool ctrl);

// The top of a splitter bar of `barHeight` between a first pane starting at `firstTop` and
// a second pane ending at `secondBottom`, at `ratio` of the free height, keeping each
// neighbour at least its minimum (the second's minimum wins).
[[nodiscard]] int SplitterTop(int firstTop, int secondBottom, int barHeight, float ratio,
                              int firstMinimum, int secondMinimum);
[[nodiscard]] float SplitterRatio(int firstTop, int secondBottom, int barHeight, int barTop);

// The overview's background: a light tint of the 3-D face colour (0x00BBGGRR).
[[nodiscard]] std::uint32_t OverviewTint(std::uint32_t faceColour);

// The extension of a path's file name without its dot, in capitals; "???" without one.
[[nodiscard]] std::string BadgeText(const std::string& path);

}  // namespace vq
