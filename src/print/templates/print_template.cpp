/*
 * Keeps a template's items in their stored form and fits a copy of an item to the paper when
 * asked. Relative and percentage boxes are converted for each request, so the stored items stay
 * unchanged and can serve another paper. Fixed-size templates work differently: RegenerateGrid
 * replaces the items by copies of the first frame's size, and KeepFirstItem goes back to a single
 * frame.
 */
#include "print/templates/print_template.h"

#include <cmath>
#include <algorithm>
#include <cstring>

#include "prefs/print_layout_document.h"

namespace vq {
namespace {

bool IsZeroBox(const TemplateItem& item) {
  return item.boxX == 0 && item.boxY == 0 && item.boxH == 0 && item.boxV == 0;
}

// The kind is cast from a stored number without a check, so values outside the enum can occur and
// are sorted out here.
bool IsKnownKind(TemplateKind kind) {
  return kind == TemplateKind::kRelativeToPaper || kind == TemplateKind::kPercentOfPage ||
         kind == TemplateKind::kFixedSize;
}

constexpr int kMaxBoxes = static_cast<int>(kMaxItemsPerPage);

// Boxes along one axis: n boxes and n - 1 distances fit the extent.
int BoxesAlong(double extent, double box, double distance) {
  // n boxes and n - 1 distances fit when n <= (extent + distance) / (box + distance). An extent of
  // 190 with boxes of 91 and distance 5 gives 195 / 96, so 2.
  const double step = box + distance;
  if (box <= 0 || step <= 0 || extent < box) return 0;
  // Limited while still a double, because a tiny box could give a quotient too large for int.
  return static_cast<int>(std::min<double>(std::floor((extent + distance) / step), kMaxBoxes));
}

}  // namespace

void ResetTemplateItemFrames(TemplateItem& item) {
  // The values are assigned by position and so depend on the member order of ImageFrame.
  for (ImageFrame& frame : item.frames) frame = {0, 0, 0, 50000, 10000, 10000};
}

void PrintTemplate::LoadFromRecord(const TemplateRecord& record, std::string relativeName) {
  // Clears the previous template first, or its items would stay in front of the new ones.
  Reset();
  kind_ = static_cast<TemplateKind>(record.type);
  relativeName_ = std::move(relativeName);
  name_.assign(record.nameStr, strnlen(record.nameStr, sizeof record.nameStr));
  paperWidthMm_ = record.paperWidth;
  paperHeightMm_ = record.paperHeight;
  for (const TemplateItem& item : record.elements) {
    if (IsZeroBox(item)) break;  // the end of the items
    items_.push_back(item);
  }
}

// GetItem checks its index against this count, so an unknown kind yields no items even though they
// are stored.
std::size_t PrintTemplate::ItemCount() const noexcept {
  return IsKnownKind(kind_) ? items_.size() : 0;
}

std::optional<TemplateItem> PrintTemplate::GetItem(std::size_t index,
                                                   const TemplatePaper& paper) const {
  if (index >= ItemCount()) return std::nullopt;
  TemplateItem item = items_[index];
  switch (kind_) {
    case TemplateKind::kRelativeToPaper:
      // A template without a paper size (a damaged file) keeps its millimetres.
      if (paper.fitToPaper && paperWidthMm_ > 0 && paperHeightMm_ > 0) {
        // The axes scale apart: from 210 x 297 to 420 x 297, a box at 45, 10 of 120 x 120 becomes
        // one at 90, 10 of 240 x 120. Angle and frames are not scaled.
        const double sx = paper.widthMm / paperWidthMm_, sy = paper.heightMm / paperHeightMm_;
        item.boxX *= sx;
        item.boxH *= sx;
        item.boxY *= sy;
        item.boxV *= sy;
      }
      break;
    case TemplateKind::kPercentOfPage:
      // Percentages follow the paper whatever fitToPaper says; 10 on a 210 mm width gives 21 mm.
      item.boxX = paper.widthMm * item.boxX / 100;
      item.boxH = paper.widthMm * item.boxH / 100;
      item.boxY = paper.heightMm * item.boxY / 100;
      item.boxV = paper.heightMm * item.boxV / 100;
      break;
    default:
      break;
  }
  return item;
}

bool PrintTemplate::FillWithGrid(double widthMm, double heightMm, const TemplatePaper& paper) {
  const RectD& area = paper.contentMm;
  // No page holds more items than a layout can store: a tiny frame from a file fills
  // whole rows up to that many.
  const int columns = std::min(BoxesAlong(area.width, widthMm, paper.distanceXMm), kMaxBoxes);
  // Limits the product of rows and columns. With a cap of 100, say, and 7 columns, at most 14 rows
  // are made. The test for 0 columns avoids a division by zero.
  const int rows = std::min(BoxesAlong(area.height, heightMm, paper.distanceYMm),
                            columns == 0 ? 0 : kMaxBoxes / columns);
  if (columns == 0 || rows == 0) return false;
  // The space left over is halved: two 91 mm boxes at distance 5 in 190 mm leave 3, so the grid
  // starts 1.5 mm inside the area.
  const double left =
      (area.width - (columns - 1) * paper.distanceXMm - columns * widthMm) / 2 + area.x;
  const double top = (area.height - (rows - 1) * paper.distanceYMm - rows * heightMm) / 2 + area.y;
  std::vector<TemplateItem> grid;
  grid.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      TemplateItem& item = grid.emplace_back(TemplateItem{});
      item.boxX = left + c * (widthMm + paper.distanceXMm);
      item.boxY = top + r * (heightMm + paper.distanceYMm);
      item.boxH = widthMm;
      item.boxV = heightMm;
    }
  }
  items_ = std::move(grid);
  return true;
}

bool PrintTemplate::RegenerateGrid(const TemplatePaper& paper) {
  if (kind_ != TemplateKind::kFixedSize || items_.empty()) return false;
  const TemplateItem first = items_.front();
  // Whole millimetres make a 91.5 mm cell 91 mm wide. A side below 1 mm becomes 0 and fits no box.
  // As grid items keep the frame's size, the call can be repeated for another paper.
  return FillWithGrid(std::trunc(first.boxH), std::trunc(first.boxV), paper);
}

void PrintTemplate::KeepFirstItem() {
  if (kind_ != TemplateKind::kFixedSize || items_.empty()) return;
  // A copy, because assign replaces the vector that holds the original.
  TemplateItem first = items_.front();
  first.boxX = 0;
  first.boxY = 0;
  items_.assign(1, first);
}

}  // namespace vq
