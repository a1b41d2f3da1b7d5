// The page-number strip's row of boxes.
#include "print/page/page_strip_row.h"

#include <algorithm>

namespace vq {

StripRow ComputeStripRow(int stripWidth, int boxStep, int arrowWidth, int count, int first) {
  StripRow row;
  if (boxStep <= 0 || count <= 0) return row;
  row.capacity = std::max((stripWidth - 2 * arrowWidth) / boxStep, 0);
  row.first = std::clamp(first, 0, count - 1);
  // A row that would end in empty space scrolls back so that it ends with the last page.
  if (count - row.first < row.capacity) row.first = std::max(count - row.capacity, 0);
  row.shown = std::min(row.capacity, count - row.first);
  return row;
}

}  // namespace vq
