/*
 * Runs the frame search over a whole image or over a list of areas. LocateFrames brings the pixels
 * to a grey map and then either hands a single area to a specialised analysis or traces edge
 * segments and builds frames from them. LocateFramesInAreas calls it once per area and gathers the
 * results as polygons, stopping early when the progress callback asks for it.
 */
#include "retouch/frame_detector.h"

#include <algorithm>

#include "retouch/edge_segments.h"
#include "retouch/film_strip_search.h"
#include "retouch/frame_building.h"
#include "retouch/frame_search_maps.h"

namespace vq {

std::vector<Polygon> LocateFramesInAreas(const FrameImage& image, std::span<const IntRect> areas,
                                         const FrameSearchOptions& options, bool areaMode,
                                         const ProgressCallback& progress) {
  std::vector<Polygon> outlines;
  bool stopped = false;
  const ProgressCallback watched = [&](double f) {
    // Once the callback has returned true the answer is latched: it is not called again, and later
    // queries keep getting true.
    stopped = stopped || (progress && progress(f));
    return stopped;
  };
  for (const IntRect& area : areas) {
    FrameImage part = image;
    // Areas may reach outside the image; they are cut to it, and those with nothing left are
    // skipped.
    part.left = std::max(area.left, 0);
    part.top = std::max(area.top, 0);
    part.right = std::min(area.right, image.width);
    part.bottom = std::min(area.bottom, image.height);
    if (part.right <= part.left || part.bottom <= part.top) continue;
    std::vector<FrameQuad> found;
    FrameDetector().LocateFrames(part, &found, options, areaMode, watched);
    for (const FrameQuad& q : found) outlines.push_back(PolygonOfQuad(q));
    // Tested after the append, so frames found before the stop are kept.
    if (stopped) break;
  }
  return outlines;
}

Polygon PolygonOfQuad(const FrameQuad& quad) {
  Polygon polygon;
  polygon.points = {quad.a, quad.b, quad.c, quad.d};
  return polygon;
}

void FrameDetector::LocateFrames(const FrameImage& image, std::vector<FrameQuad>* results,
                                 const FrameSearchOptions& options, bool areaMode,
                                 const ProgressCallback& progress) const {
  const FrameImage area = image.CutToImage();
  const std::int32_t width = area.right - area.left;
  const std::int32_t height = area.bottom - area.top;
  if (image.pixels == nullptr || width <= 0 || height <= 0 || image.resolution == 0) return;
  const double resolution = image.resolution;
  const std::int32_t tolerance = MillimetresToPixels(options.toleranceMm, resolution);
  if (progress) (void)progress(0);

  // Owns the converted pixels that the grey map merely views, so it must live as long as the map.
  std::vector<std::uint8_t> reduced;
  GreyMap grey{{}, width, height};
  if (image.bitsPerPixel == 8) {
    grey.pixels = {image.pixels,
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height)};
  } else {
    reduced = ReduceToGrey(area);
    if (reduced.empty()) return;
    grey.pixels = reduced;
  }

  if (areaMode) {
    // The first size decides, in this orientation: 36 by 24 passes, 24 by 36 does not.
    const bool strip35 = options.filmStrips35 && !options.sizes.empty() &&
                         options.sizes[0].width >= 34 && options.sizes[0].width <= 36 &&
                         options.sizes[0].height >= 22 && options.sizes[0].height <= 24;
    if (strip35) {
      AnalyseStripArea(area, results, options, grey);
    } else {
      AnalyseSingleArea(area, options, grey, results);
    }
    return;
  }

  std::vector<EdgeSegment> segments;
  {
    std::vector<std::uint8_t> edges = CannyEdges(SmoothGaussian(grey, 0.5), width, height);
    TraceSegments(edges, width, height, &segments, resolution, options.straightEdgesOnly, progress);
  }
  // The caller's list may already hold frames, and those must not be shifted below.
  const std::size_t before = results->size();
  if (options.filmStrips35) {
    FindStripFrames(grey, segments, resolution, tolerance, results);
  } else {
    AssembleFrames(grey, segments, resolution, tolerance, options, results, image.alignPairs);
  }
  for (std::size_t i = before; i < results->size(); ++i) {
    for (IntPoint* p : {&(*results)[i].a, &(*results)[i].b, &(*results)[i].c, &(*results)[i].d}) {
      // Segments are measured from the area's corner: with area.left = 200, x = 15 becomes 215.
      p->x += area.left;
      p->y += area.top;
    }
  }
}

}  // namespace vq
