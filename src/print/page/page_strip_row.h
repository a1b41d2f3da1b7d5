#pragma once
// Which page boxes the page-number strip shows: as many as fit between its two arrows,
// starting after the pages scrolled out to the left, and ending with the last page
// whenever there are enough pages to fill the row.
namespace vq {

struct StripRow {
  int capacity = 0;
  int first = 0;  // pages scrolled out to the left
  int shown = 0;
};

[[nodiscard]] StripRow ComputeStripRow(int stripWidth, int boxStep, int arrowWidth, int count,
                                       int first);

}  // namespace vq
