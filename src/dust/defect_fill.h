#pragma once
// The correction of the software pass: every marked pixel (labels 1..7) is filled with the
// weighted mean of its clean, protected and already filled neighbours, those with the most
// clean neighbours first, so that the filling grows inward from the edges of each defect.
// Label 8 is never filled. Also the row move that keeps a window's tail for the next band.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dust/descratch_progress.h"
#include "ui/frame_settings.h"

namespace vq {

class RowWorkers;

// The fill weights of a (2R + 1)-square window: (R + 1 - r)² at Chebyshev distance r, 0 at
// the centre; row by row. R is 1, 2 or 3.
[[nodiscard]] std::vector<int> NeighbourWeights(int radius);

// The buffer the correction works in: image rows in planar-row layout, the defect map and
// an order map of the same size, all starting at the buffer's row 0.
template <class Sample>
struct FillBuffer {
  Sample* image = nullptr;
  FrameColorMode colourMode = FrameColorMode::Grey;  // any other value is refused
  std::ptrdiff_t planeOffset = 0;
  std::ptrdiff_t rowStride = 0;  // samples
  std::ptrdiff_t pixelStep = 1;
  const std::uint8_t* map = nullptr;  // row stride: the width
  std::uint8_t* order = nullptr;
  int rows = 0;  // rows the buffer holds
  int width = 0;
};

// The area to correct and the band's place in the image, for progress.
struct FillArea {
  int firstRow = 0;  // buffer rows
  int endRow = 0;
  int firstColumn = 0;
  int endColumn = 0;
  int progressRow = 0;  // the image row of the band's start
  int imageHeight = 0;
};

// Fills the marked pixels of the area with window 3, 5 or 7. False, with nothing changed,
// for a null buffer, another window or a colour mode other than grey or three planes. With
// `workers` the defects are ranked, and strips of columns whose fills never meet are filled,
// on their threads; the fill is the same.
template <class Sample>
bool FillMarkedPixels(int window, const FillBuffer<Sample>& buffer, const FillArea& area,
                      const DescratchStepProgress& progress, RowWorkers* workers = nullptr);

// Moves rows start .. end - 1 of the buffer to its top (one plane of `width` samples a row
// in grey, three in colour). False for a null buffer or another colour mode.
template <class Sample>
bool ShiftRows(int start, int end, FrameColorMode colourMode, int width, Sample* buffer);

}  // namespace vq
