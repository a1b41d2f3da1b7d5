#pragma once
// What a blob found on a flatbed image is: the rectangles fitted to the image's blobs, the
// border tests that choose how to look for them, and the film holders and strips recognised
// by their physical size, with the frames found inside them on a deskewed copy.
#include <cstdint>
#include <vector>

#include "retouch/polygon.h"
#include "ui/dib_layout.h"

namespace vq {

// Images have 32-bit pixels, blue first; resolutions are pixels per centimetre.
struct ImageScale {
  float pxPerCmX;
  float pxPerCmY;
};

// The rectangles of all blobs of the image, moved by `origin` (and one more pixel in x).
// `mode` 0 and 99 find anything unlike the border, 1 to 10 clip the bright or dark extremes
// first, 11 and above search inside a candidate. `box`, for modes from 11, receives the
// binarised cells' bounding box.
[[nodiscard]] std::vector<Polygon> FindFrameCandidates(const DibView& image, IntPoint origin,
                                                       std::int32_t mode, std::int32_t step,
                                                       std::int32_t threshold,
                                                       Polygon* box = nullptr);

// The image's border is a neutral mid-grey (the whole image is a calibration target).
[[nodiscard]] bool GreyBorderTest(const DibView& image);
// The border is dark (type 1) or light (type 2): the transparency lies on a plain surround.
[[nodiscard]] bool BorderLuminanceTest(const DibView& image, std::int32_t type);

// Holder and strip sizes, by the candidate's sides in centimetres along its first and
// second edges.
[[nodiscard]] bool SlideHolderGridTest(float s1, float s2, std::int32_t* columns,
                                       std::int32_t* rows);
[[nodiscard]] bool MediumHolderTest(float s1, float s2);
[[nodiscard]] bool Strip35AcrossTest(float s1, float s2);
[[nodiscard]] bool Strip35DownTest(float s1, float s2);
[[nodiscard]] bool Strip6AcrossTest(float s1, float s2);
[[nodiscard]] bool Strip6DownTest(float s1, float s2);

// The frames inside the candidate, in image pixels; empty when none was found, the
// candidate is too small or not a quadrilateral.
[[nodiscard]] std::vector<Polygon> CheckFrameCandidate(const Polygon& candidate,
                                                       const DibView& image, ImageScale scale,
                                                       std::int32_t kind);

// The brightest window of the expected size (or turned, with `tryTurned`) in one holder cell,
// after stretching the cell against its border's level; an empty polygon when the border
// does not fit the kind (1 dark, 2 light). The cell's pixels are stretched in place.
[[nodiscard]] Polygon HolderCellFrame(const DibView& cell, std::int32_t frameWidth,
                                      std::int32_t frameHeight, std::int32_t kind, bool tryTurned);
// The frames along a deskewed strip, found between its most uniform bands; `down` when the
// frames follow each other downwards.
[[nodiscard]] std::vector<Polygon> StripFrames(const DibView& strip, std::int32_t frameWidth,
                                               std::int32_t frameHeight, bool down);

}  // namespace vq
