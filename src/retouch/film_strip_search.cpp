/*
 * Finds photo frames on scanned film in three ways. FindStripFrames works on traced edge segments:
 * near-vertical ones pair up into strips, near-horizontal ones inside a strip pair up into frames,
 * then missing frames are filled in and shared separators split before the quads are output.
 * AnalyseSingleArea places one frame of known size from the dark margins of the grey map.
 * AnalyseStripArea reduces the map to a brightness profile along its longer side and, for each
 * stretch of film, fits an evenly spaced grid of gaps and centres a frame between neighbouring
 * gaps. Sizes in millimetres become pixels through resolution / 25.4.
 */
#include "retouch/film_strip_search.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "retouch/frame_search_maps.h"

namespace vq {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kOneDegree = 0.017453292519943295;
constexpr double kTwoDegrees = 0.03490658503988659;
// Standard deviation, in grey levels, below which a stretch of strip counts as empty.
constexpr double kFlatStripDeviation = 5;
constexpr std::int32_t kEarlyStart = 6;  // pixels a frame may start before its place

// Both edges have been straightened to theta 0, so rho is simply their x position. The creator
// must put the smaller rho on the left, or Width turns negative.
struct Strip {
  EdgeSegment left;
  EdgeSegment right;
  [[nodiscard]] std::int32_t Left() const { return static_cast<std::int32_t>(left.rho); }
  [[nodiscard]] std::int32_t Right() const { return static_cast<std::int32_t>(right.rho); }
  [[nodiscard]] double Width() const { return right.rho - left.rho; }
};

// A frame along a strip: its near (upper) and far separator lines.
struct StripFrame {
  EdgeSegment nearLine;
  EdgeSegment farLine;
  bool inferred = false;
};

// Hands out ids above the highest one in the segments: if that is 7, the next is 8. Shared lines
// are recognised by id alone, so each line made here needs an id of its own.
class IdSource {
 public:
  explicit IdSource(const std::vector<EdgeSegment>& segments) {
    for (const EdgeSegment& s : segments) next_ = std::max(next_, s.id + 1);
  }
  std::int32_t Next() { return next_++; }

 private:
  std::int32_t next_ = 1;
};

// The inset moves the measured area inside the two edge lines, whose own contrast would otherwise
// make an empty strip look textured.
double StripDeviation(const GreyMap& grey, const Strip& strip, double top, double bottom,
                      std::int32_t inset) {
  return RegionStandardDeviation(grey, strip.Left() + inset, static_cast<std::int32_t>(top),
                                 strip.Right() - inset, static_cast<std::int32_t>(bottom));
}

// Turns near-vertical segments into exact verticals and joins the pieces of one edge, so that a
// broken edge enters the pairing as a single line.
std::vector<EdgeSegment> CollectStripEdges(const std::vector<EdgeSegment>& segments,
                                           std::int32_t tolerance, IdSource* ids) {
  std::vector<EdgeSegment> edges;
  for (const EdgeSegment& s : segments) {
    // Theta wraps at pi, so 0.5 and 179.5 degrees are both a tilt of half a degree.
    const double tilt = s.theta < kPi / 2 ? s.theta : kPi - s.theta;
    if (tilt >= kOneDegree) continue;
    const double degrees = tilt * 180 / kPi;
    // Lowers rho by one percent per degree of tilt: rho 1000 at 0.5 degrees gives 995. The
    // absolute value is needed because a line with theta just below pi has a negative rho.
    const double x = std::abs(s.rho - s.rho / 100 * degrees);
    // With a tolerance of 10, a segment less than 5 pixels from an edge already collected joins
    // it. The edge keeps the position of its first segment and grows in length and point count.
    const auto near = std::find_if(edges.begin(), edges.end(), [&](const EdgeSegment& e) {
      return std::abs(std::abs(e.rho) - x) < tolerance / 2.0;
    });
    if (near != edges.end()) {
      // The first end is the lower one of a near-vertical line.
      const IntPoint low = s.y1 > near->y1 ? IntPoint{s.x1, s.y1} : IntPoint{near->x1, near->y1};
      const IntPoint high = s.y2 < near->y2 ? IntPoint{s.x2, s.y2} : IntPoint{near->x2, near->y2};
      near->x1 = low.x;
      near->y1 = low.y;
      near->x2 = high.x;
      near->y2 = high.y;
      near->pointCount += s.pointCount;
      continue;
    }
    EdgeSegment edge = s;
    edge.theta = 0;
    edge.rho = x;
    edge.active = true;
    edge.id = ids->Next();
    edges.push_back(edge);
  }
  return edges;
}

// Collects the near-horizontal segments that belong to the strip, flattened to their middle height
// and sorted from top to bottom. TrimStripEnds relies on that order.
std::vector<EdgeSegment> CollectSeparators(const Strip& strip,
                                           const std::vector<EdgeSegment>& segments,
                                           IdSource* ids) {
  // A line may stick out by a fifth of the strip's width: for a strip from 100 to 600 both ends
  // must lie between 0 and 700. Longer lines are left out, as they may run across several strips.
  const double reach = strip.Width() / 5;
  std::vector<EdgeSegment> separators;
  for (const EdgeSegment& s : segments) {
    if (std::abs(s.theta - kPi / 2) >= kTwoDegrees) continue;
    if (std::min(s.x1, s.x2) < strip.left.rho - reach ||
        std::max(s.x1, s.x2) > strip.right.rho + reach) {
      continue;
    }
    EdgeSegment line = s;
    line.theta = kPi / 2;
    line.rho = (s.y1 + s.y2) / 2.0;
    line.y1 = line.y2 = static_cast<std::int32_t>(line.rho + 0.5);
    line.active = true;
    line.id = ids->Next();
    separators.push_back(line);
  }
  std::stable_sort(separators.begin(), separators.end(),
                   [](const EdgeSegment& a, const EdgeSegment& b) { return a.rho < b.rho; });
  return separators;
}

// Drops an outermost separator that only bounds an empty end of the strip; returns where the
// strip starts.
double TrimStripEnds(const GreyMap& grey, const Strip& strip,
                     std::vector<EdgeSegment>* separators) {
  // The measured stretch starts 2 pixels after the first line and ends 3 before the second, so the
  // lines themselves do not add to the deviation.
  auto empty = [&](const EdgeSegment& a, const EdgeSegment& b) {
    return StripDeviation(grey, strip, a.rho + 2, b.rho - 3, 2) < kFlatStripDeviation;
  };
  std::vector<EdgeSegment>& s = *separators;
  if (s.size() >= 2 && empty(s[s.size() - 2], s.back())) s.pop_back();
  // The size is tested again because the line above may have removed a separator.
  if (s.size() >= 2 && empty(s[0], s[1])) s.erase(s.begin());
  if (!s.empty()) return s.front().rho;
  // Without separators the strip starts at the highest end point of its two edges.
  return std::min({strip.left.y1, strip.left.y2, strip.right.y1, strip.right.y2});
}

StripFrame FrameOfPair(const SegmentPair& pair) {
  return pair.a.rho <= pair.b.rho ? StripFrame{pair.a, pair.b, pair.inferred}
                                  : StripFrame{pair.b, pair.a, pair.inferred};
}

// Walks down the strip in steps of about one pitch and takes the best separator pair near each
// expected start p. Where none fits, that place is passed over and left to FillMissingFrames.
std::vector<StripFrame> PlaceFramesAlongStrip(const std::vector<SegmentPair>& pairs, double start,
                                              std::int32_t height, std::int32_t pitch,
                                              std::int32_t tolerance) {
  std::vector<StripFrame> frames;
  double p = start;
  while (p + pitch < height) {
    std::optional<StripFrame> best;
    double bestOffset = 0;
    for (const SegmentPair& pair : pairs) {
      const StripFrame frame = FrameOfPair(pair);
      const double offset = std::abs(frame.nearLine.rho - p);
      // With a pitch of 350, a pair may begin up to 140 pixels from p.
      if (offset > 0.4 * pitch) continue;
      const bool closer = !best || offset < bestOffset;
      const bool bothClose = best && offset < tolerance && bestOffset < tolerance;
      const double fit = std::abs(frame.farLine.rho - frame.nearLine.rho - pitch);
      const bool betterFit =
          bothClose && fit < std::abs(best->farLine.rho - best->nearLine.rho - pitch);
      // The pair starting nearer to p wins, unless both start within the tolerance; then the one
      // whose length is closer to the pitch wins.
      if (bothClose ? betterFit : closer) {
        best = frame;
        bestOffset = offset;
      }
    }
    // A best pair that starts more than kEarlyStart before p would reach into the previous frame,
    // so it is refused and p moves on.
    if (best && best->nearLine.rho >= p - kEarlyStart) {
      frames.push_back(*best);
      // The next place is counted from the frame found, not from p, so errors do not add up: a
      // near line at 100 with pitch 350 gives 456.
      p = best->nearLine.rho + pitch + kEarlyStart;
    } else {
      p += pitch + kEarlyStart;
    }
  }
  return frames;
}

// The copy gets a new id, so it no longer counts as the same line as its source.
EdgeSegment ShiftedSeparator(const EdgeSegment& line, double by, IdSource* ids) {
  EdgeSegment copy = line;
  copy.rho += by;
  copy.y1 = copy.y2 = static_cast<std::int32_t>(copy.rho + 0.5);
  copy.id = ids->Next();
  return copy;
}

void FillMissingFrames(const GreyMap& grey, const Strip& strip, std::vector<StripFrame>* frames,
                       std::int32_t pitch, std::int32_t tolerance,
                       std::vector<EdgeSegment>* separators, IdSource* ids) {
  for (std::size_t i = 0; i + 1 < frames->size(); ++i) {
    // Copies, not references: the insert below may move the vector's elements.
    const EdgeSegment far = (*frames)[i].farLine;
    const EdgeSegment next = (*frames)[i + 1].nearLine;
    const double gap = next.rho - far.rho;
    // A gap is filled only if it is longer than a frame and has texture; a flat gap is taken for
    // blank film.
    if (gap <= pitch || StripDeviation(grey, strip, far.rho, next.rho, 2) <= kFlatStripDeviation) {
      continue;
    }
    StripFrame inferred{far, next, true};
    // With pitch 350 and tolerance 10, a gap of 800 gets a frame of 350. The loop then meets the
    // new frame, sees 450 left, adds another, and stops at 100. A gap below 370 is given whole to
    // one frame, which ends on the next frame's near line.
    if (gap >= pitch + 2 * tolerance) {
      inferred.farLine = ShiftedSeparator(far, pitch, ids);
      separators->push_back(inferred.farLine);
    }
    frames->insert(frames->begin() + static_cast<std::ptrdiff_t>(i) + 1, inferred);
  }
}

// Two frames sharing one separator line each get their own, 4 pixels into the calmer side.
void SplitSharedSeparators(const GreyMap& grey, const Strip& strip, std::vector<StripFrame>* frames,
                           std::vector<EdgeSegment>* separators, IdSource* ids) {
  for (std::size_t i = 0; i + 1 < frames->size(); ++i) {
    StripFrame& first = (*frames)[i];
    StripFrame& second = (*frames)[i + 1];
    if (first.farLine.id != second.nearLine.id) continue;
    const double y = std::floor(first.farLine.rho);
    const double after = StripDeviation(grey, strip, y + 1, y + 3, 2);
    const double before = StripDeviation(grey, strip, y - 3, y - 1, 2);
    // The side with the lower deviation gives up the 4 pixels, as it is more likely to be blank
    // film than picture. On a tie the first frame is shortened.
    if (after < before) {
      second.nearLine = ShiftedSeparator(second.nearLine, 4, ids);
      separators->push_back(second.nearLine);
    } else {
      first.farLine = ShiftedSeparator(first.farLine, -4, ids);
      separators->push_back(first.farLine);
    }
  }
}

}  // namespace

// Of two pairs that share a line, the one whose spacing is further from the target goes. For
// target 230, a spacing of 228 beats one of 240. On a tie the earlier pair goes. No two surviving
// pairs share a line.
void RemoveConflictingPairs(std::vector<SegmentPair>* pairs, std::int32_t target) {
  std::vector<SegmentPair>& list = *pairs;
  std::vector<bool> removed(list.size(), false);
  auto miss = [&](const SegmentPair& p) { return std::abs(std::abs(p.a.rho - p.b.rho) - target); };
  for (std::size_t i = 0; i < list.size(); ++i) {
    for (std::size_t j = i + 1; j < list.size() && !removed[i]; ++j) {
      if (removed[j]) continue;
      const bool share = list[i].a.id == list[j].a.id || list[i].a.id == list[j].b.id ||
                         list[i].b.id == list[j].a.id || list[i].b.id == list[j].b.id;
      if (!share) continue;
      removed[miss(list[j]) > miss(list[i]) ? j : i] = true;
    }
  }
  // Moves the surviving pairs forward without changing their order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!removed[i]) list[kept++] = list[i];
  }
  list.resize(kept);
}

void FindStripFrames(const GreyMap& grey, const std::vector<EdgeSegment>& segments,
                     double resolution, std::int32_t tolerance, std::vector<FrameQuad>* results) {
  // Pixels per millimetre: at 254 pixels per inch m is 10, the strip width 230 and the pitch 350.
  const double m = resolution / 25.4;
  const auto stripWidth = static_cast<std::int32_t>(23 * m + 0.5);
  const auto pitch = static_cast<std::int32_t>(35 * m + 0.5);
  IdSource ids(segments);
  std::vector<EdgeSegment> edges = CollectStripEdges(segments, tolerance, &ids);
  std::vector<SegmentPair> strips;
  PairParallelSegments(edges, grey.height / 3, &strips, {stripWidth}, tolerance, true);
  // Leaves each edge in at most one strip. The separator pairs below are not filtered this way,
  // since neighbouring frames may meet in one line.
  RemoveConflictingPairs(&strips, stripWidth);

  std::vector<FrameCandidate> candidates;
  for (const SegmentPair& pair : strips) {
    const Strip strip = pair.a.rho <= pair.b.rho ? Strip{pair.a, pair.b} : Strip{pair.b, pair.a};
    std::vector<EdgeSegment> separators = CollectSeparators(strip, segments, &ids);
    const double start = TrimStripEnds(grey, strip, &separators);
    std::vector<SegmentPair> separatorPairs;
    PairParallelSegments(separators, 0, &separatorPairs, {pitch}, tolerance, true);
    std::vector<StripFrame> frames =
        PlaceFramesAlongStrip(separatorPairs, start, grey.height, pitch, tolerance);
    // Filling comes before splitting, because an inferred frame starts on the far line of the
    // frame before it and so shares that line until it is split.
    FillMissingFrames(grey, strip, &frames, pitch, tolerance, &separators, &ids);
    SplitSharedSeparators(grey, strip, &frames, &separators, &ids);
    for (const StripFrame& frame : frames) {
      FrameCandidate candidate;
      candidate.lines = {strip.left, strip.right, frame.farLine, frame.nearLine};
      // A frame inferred from a gap carries a tenth of the score of one found from a separator
      // pair.
      candidate.score = frame.inferred ? 10 : 100;
      candidates.push_back(candidate);
    }
  }
  OutputQuads(candidates, results);
}

namespace {

struct Placement {
  std::int32_t start;
  bool fromLowSide;
};

// Walks inward from both ends of a line of runs; returns the number of full steps before the
// run mean of either end exceeds the threshold, and whether the low end exceeded.
template <typename RunMean>
std::pair<std::int32_t, bool> MarginWalk(std::int32_t length, double threshold, RunMean runMean) {
  // Both ends advance in step, so the result is the smaller of the two margins. If the low end
  // first exceeds the threshold at index 7, the result is {7, true}. When both exceed it in the
  // same step the low end is named, and when neither does the result is half the length.
  double highLow = 0;
  double highHigh = 0;
  for (std::int32_t step = 0; step < length / 2; ++step) {
    highLow = std::max(highLow, runMean(step));
    highHigh = std::max(highHigh, runMean(length - 1 - step));
    if (highLow > threshold || highHigh > threshold) return {step, highLow > threshold};
  }
  return {length / 2, false};
}

// Trusts the measured margin only within 4 mm of where a centred frame would start, and otherwise
// centres the frame. For length 1000, frame 900 and m 10 the centred start is 50; a margin of 40
// gives start 40 from the low side, or 1000 - 40 - 900 = 60 from the high side.
Placement PlaceOnAxis(std::int32_t length, std::int32_t margin, bool lowSideFirst,
                      std::int32_t frame, double m) {
  const std::int32_t centred = (length - frame) / 2;
  if (std::abs(margin - centred) <= 4 * m) {
    return {lowSideFirst ? margin : length - margin - frame, lowSideFirst};
  }
  return {centred, false};
}

}  // namespace

// Places one frame of the first size in the options. The picture is taken to be brighter than its
// surround, so a margin ends where a run of pixels exceeds the threshold.
void AnalyseSingleArea(const FrameImage& area, const FrameSearchOptions& options,
                       const GreyMap& grey, std::vector<FrameQuad>* results) {
  if (options.sizes.empty() || grey.width <= 0 || grey.height <= 0) return;
  const double m = area.resolution / 25.4;
  double w = options.sizes[0].width;
  double h = options.sizes[0].height;
  const std::int32_t width = grey.width;
  const std::int32_t height = grey.height;
  double total = 0;
  for (const std::uint8_t v : grey.pixels.first(static_cast<std::size_t>(width) * height)) {
    total += v;
  }
  // The threshold is the map's mean grey, capped at 245 so that a run can still exceed it in an
  // almost white map.
  const double threshold = std::min(total / (static_cast<double>(width) * height), 245.0);
  const auto run = std::max<std::int32_t>(1, static_cast<std::int32_t>(h * area.resolution / 25.4));
  // Mean of a run of pixels, skipping points outside the map. A run wholly outside gives 0, which
  // cannot exceed the threshold and so counts as margin.
  auto mean = [&](std::int32_t x0, std::int32_t y0, std::int32_t dx, std::int32_t dy) {
    double sum = 0;
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < run; ++i) {
      const std::int32_t x = x0 + i * dx;
      const std::int32_t y = y0 + i * dy;
      if (!grey.Contains(x, y)) continue;
      sum += grey.At(x, y);
      ++count;
    }
    return count == 0 ? 0.0 : sum / count;
  };
  const auto [rowMargin, topFirst] = MarginWalk(
      height, threshold, [&](std::int32_t y) { return mean((width - run) / 2, y, 1, 0); });
  const auto [columnMargin, leftFirst] = MarginWalk(
      width, threshold, [&](std::int32_t x) { return mean(x, (height - run) / 2, 0, 1); });
  // The smaller margin is taken off both sides, so the inner size is an upper estimate of the
  // bright area, in millimetres.
  const double innerWidth = (width - 2.0 * columnMargin) / m;
  const double innerHeight = (height - 2.0 * rowMargin) / m;
  // When both inner sides are longer than the first size's width, no frame is placed.
  if (innerWidth > w && innerHeight > w) return;
  // Turns the frame to lie the same way as the bright area: a 36 x 24 size becomes 24 x 36 when
  // the area is taller than wide.
  if (innerHeight > 0 && ((innerWidth / innerHeight > 1) != (w / h > 1))) std::swap(w, h);
  const auto frameWidth = static_cast<std::int32_t>(w * m);
  const auto frameHeight = static_cast<std::int32_t>(h * m);
  const Placement x = PlaceOnAxis(width, columnMargin, leftFirst, frameWidth, m);
  const Placement y = PlaceOnAxis(height, rowMargin, topFirst, frameHeight, m);
  // Map positions are added to the area's origin unscaled, so one map pixel stands for one image
  // pixel.
  const std::int32_t left = area.left + x.start;
  const std::int32_t top = area.top + y.start;
  // Corners are inclusive, hence the - 1: a frame 240 wide starting at 10 ends at 249.
  const std::int32_t right = left + frameWidth - 1;
  const std::int32_t bottom = top + frameHeight - 1;
  results->push_back(FrameQuad{{left, top}, {right, top}, {left, bottom}, {right, bottom}, 100});
}

namespace {

// Samples this bright or brighter are left out of the profile as not being film.
constexpr std::uint8_t kFilmGrey = 230;

// The brightness profile along the strip: for each position, the mean of the darker samples
// across its middle three fifths, or no content.
struct StripProfile {
  std::vector<double> value;
  std::vector<bool> content;
  // Prefix sums of the values and of the positions with content.
  std::vector<double> sums;
  // Both prefix arrays have one entry more than the profile, so the total of positions 2 to 4 is
  // entry 5 minus entry 2.
  std::vector<std::int32_t> counts;

  // The mean of the content positions in [from, to]; false without any.
  [[nodiscard]] std::optional<double> Mean(std::int32_t from, std::int32_t to) const {
    // The caller must keep from and to inside the profile, as the indices are not checked.
    // Positions without content add nothing to either sum and so do not pull the mean down.
    if (to < from) return std::nullopt;
    const auto a = static_cast<std::size_t>(from);
    const auto b = static_cast<std::size_t>(to) + 1;
    const std::int32_t n = counts[b] - counts[a];
    if (n == 0) return std::nullopt;
    return (sums[b] - sums[a]) / n;
  }
};

// Lets the same code run along a horizontal or a vertical strip by swapping the coordinates on
// each read.
struct StripAxes {
  bool alongX;
  std::int32_t length;
  std::int32_t cross;
  [[nodiscard]] std::uint8_t At(const GreyMap& g, std::int32_t along, std::int32_t across) const {
    return alongX ? g.At(along, across) : g.At(across, along);
  }
};

StripProfile BuildProfile(const GreyMap& grey, const StripAxes& axes) {
  StripProfile p;
  const auto n = static_cast<std::size_t>(axes.length);
  p.value.assign(n, 0.0);
  p.content.assign(n, false);
  p.sums.assign(n + 1, 0.0);
  p.counts.assign(n + 1, 0);
  // Leaves out a fifth on each side, where the strip's borders lie: a cross size of 100 is sampled
  // from 20 to 79.
  const auto from = static_cast<std::int32_t>(std::ceil(0.2 * axes.cross));
  const auto to = static_cast<std::int32_t>(0.8 * axes.cross);
  for (std::int32_t pos = 0; pos < axes.length; ++pos) {
    double sum = 0;
    std::int32_t count = 0;
    for (std::int32_t c = from; c < to; ++c) {
      const std::uint8_t v = axes.At(grey, pos, c);
      if (v < kFilmGrey) {
        sum += v;
        ++count;
      }
    }
    const auto i = static_cast<std::size_t>(pos);
    if (count != 0) {
      // Scaled to 0..1. A position with no sample below kFilmGrey keeps value 0 and is marked as
      // having no content.
      p.value[i] = sum / (count * 255.0);
      p.content[i] = true;
    }
    p.sums[i + 1] = p.sums[i] + p.value[i];
    p.counts[i + 1] = p.counts[i] + (p.content[i] ? 1 : 0);
  }
  return p;
}

// One trial grid: gap i is centred at i * pitch + offset. A lower score is better.
struct GapGrid {
  double score = 0;
  double offset = 0;  // mm
  double pitch = 0;   // mm
  double gap = 0;     // mm
};

enum class GapKind { Dark, Bright };

// Distance of the gap's mean from the darkest or the brightest level of the run. With mean 0.15,
// dark 0.05 and bright 0.9, the dark score is 0.10 and the bright one 0.75.
double GapScore(GapKind kind, double mean, double dark, double bright) {
  return kind == GapKind::Dark ? mean - dark : bright - mean;
}

struct FilmRun {
  std::int32_t start;
  std::int32_t end;  // inclusive
  std::int32_t frames;
};

// The best gap placement of each gap width, for both kinds of gap.
std::array<std::vector<std::optional<GapGrid>>, 2> SearchGaps(const StripProfile& profile,
                                                              const FilmRun& run, double m,
                                                              double lengthMm, double dark,
                                                              double bright) {
  // Tries each combination of 20 gap widths, 101 offsets up to 10 mm past the run's start and 71
  // pitches up to 7 mm above the frame length. The prefix sums make a trial cost a few
  // subtractions per gap instead of a pass over the pixels.
  constexpr int kWidths = 20;
  std::array<std::vector<std::optional<GapGrid>>, 2> best;
  best[0].assign(kWidths, std::nullopt);
  best[1].assign(kWidths, std::nullopt);
  const double firstOffset = run.start / m;
  for (int p = 0; p < kWidths; ++p) {
    // Runs from 0.5 mm to 2.4 mm in steps of 0.1 mm.
    const double g = 0.5 + 1.9 * p / 19.0;
    for (int si = 0; si <= 100; ++si) {
      const double offset = firstOffset + si * 0.1;
      for (int qi = 0; qi <= 70; ++qi) {
        const double q = lengthMm + qi * 0.1;
        double sum = 0;
        std::int32_t count = 0;
        // Only the gaps between frames are measured, not the two at the run's ends. A run of one
        // frame has none, so its slots stay empty and FramesOfRun returns without a frame.
        for (std::int32_t i = 1; i < run.frames; ++i) {
          const double c = i * q + offset;
          // With m 10, a gap 2 mm wide centred at 38 mm covers positions 370 to 390, cut to the
          // run.
          const auto from =
              std::max(run.start, static_cast<std::int32_t>(std::ceil((c - g / 2) * m)));
          const auto to = std::min(run.end, static_cast<std::int32_t>((c + g / 2) * m));
          if (to < from) continue;
          const auto a = static_cast<std::size_t>(from);
          const auto b = static_cast<std::size_t>(to) + 1;
          sum += profile.sums[b] - profile.sums[a];
          count += profile.counts[b] - profile.counts[a];
        }
        if (count == 0) continue;
        const double mean = sum / count;
        for (const GapKind kind : {GapKind::Dark, GapKind::Bright}) {
          const double score = GapScore(kind, mean, dark, bright);
          auto& slot = best[static_cast<std::size_t>(kind)][static_cast<std::size_t>(p)];
          // The strict comparison keeps the first grid on a tie, the one with the smaller offset
          // and then the smaller pitch.
          if (!slot || score < slot->score) slot = GapGrid{score, offset, q, g};
        }
      }
    }
  }
  return best;
}

void FramesOfRun(const GreyMap& grey, const StripAxes& axes, const StripProfile& profile,
                 const FilmRun& run, double m, double lengthMm, std::int32_t lengthPx,
                 std::int32_t widthPx, const FrameImage& area, std::vector<FrameQuad>* results) {
  const auto crossFrom = static_cast<std::int32_t>(std::ceil(0.2 * axes.cross));
  const auto crossTo = static_cast<std::int32_t>(0.8 * axes.cross);
  // The outer tenth at each end is left out of the search for the darkest and brightest levels: a
  // run from 0 to 1000 is sampled from 100 to 900.
  const auto alongFrom = static_cast<std::int32_t>(std::ceil(0.9 * run.start + 0.1 * run.end));
  const auto alongTo = static_cast<std::int32_t>(0.1 * run.start + 0.9 * run.end);
  std::uint8_t low = 255;
  std::uint8_t high = 0;
  for (std::int32_t a = alongFrom; a <= alongTo; ++a) {
    for (std::int32_t c = crossFrom; c <= crossTo && c < axes.cross; ++c) {
      low = std::min(low, axes.At(grey, a, c));
      high = std::max(high, axes.At(grey, a, c));
    }
  }
  const double dark = low / 255.0;
  const double bright = high / 255.0;
  const auto grids = SearchGaps(profile, run, m, lengthMm, dark, bright);

  std::optional<GapGrid> chosen;
  GapKind chosenKind = GapKind::Dark;
  for (const GapKind kind : {GapKind::Dark, GapKind::Bright}) {
    const auto& perWidth = grids[static_cast<std::size_t>(kind)];
    std::optional<double> bestScore;
    for (const auto& g : perWidth) {
      if (g && (!bestScore || g->score < *bestScore)) bestScore = g->score;
    }
    if (!bestScore) continue;
    std::optional<GapGrid> widest;
    for (const auto& g : perWidth) {
      // Widths come in ascending order, so the last match is the widest gap whose score is at most
      // twice the best. With a best of 0.02, scores up to 0.04 qualify; taking the best alone
      // would favour a narrow sliver of a wider gap.
      if (g && g->score <= 2 * *bestScore) widest = g;
    }
    // The kind with the lower score wins; on a tie dark stays, as it is tried first.
    if (widest && (!chosen || widest->score < chosen->score)) {
      chosen = widest;
      chosenKind = kind;
    }
  }
  if (!chosen) return;

  auto score = [&](double v) { return GapScore(chosenKind, v, dark, bright); };
  struct Span {
    std::int32_t from, to;
  };
  std::vector<Span> gaps;
  // One more gap than frames, so that each frame has a gap on both sides. The outer two keep their
  // grid position and may lie partly outside the run.
  for (std::int32_t i = 0; i <= run.frames; ++i) {
    const double c = i * chosen->pitch + chosen->offset;
    Span g{static_cast<std::int32_t>(std::ceil((c - chosen->gap / 2) * m)),
           static_cast<std::int32_t>((c + chosen->gap / 2) * m)};
    if (i > 0 && i < run.frames) {
      // The gap is cut to the run first, because Mean indexes the prefix sums directly.
      const std::optional<double> own =
          profile.Mean(std::max(g.from, run.start), std::min(g.to, run.end));
      if (own) {
        // Real gaps can be wider than the grid's, so each is widened while the next position still
        // scores below twice the gap's own score: a gap at 0.03 grows over positions under 0.06.
        const double limit = 2 * score(*own);
        while (g.from - 1 > run.start &&
               score(profile.value[static_cast<std::size_t>(g.from - 1)]) < limit) {
          --g.from;
        }
        while (g.to + 1 < run.end &&
               score(profile.value[static_cast<std::size_t>(g.to + 1)]) < limit) {
          ++g.to;
        }
      }
    }
    gaps.push_back(g);
  }

  for (std::int32_t k = 0; k < run.frames; ++k) {
    const Span& before = gaps[static_cast<std::size_t>(k)];
    const Span& after = gaps[static_cast<std::size_t>(k) + 1];
    // Centres the frame between the two gaps. For a gap ending at 100, the next starting at 480
    // and a length of 360, the start is 100 + (380 - 360 + 1) / 2 = 110.
    std::int32_t start = before.to + ((after.from - before.to) - lengthPx + 1) / 2;
    // The inner max covers a run shorter than one frame; without it the upper limit could fall
    // below the lower one, which std::clamp does not allow.
    start = std::clamp(start, run.start, std::max(run.start, run.end + 1 - lengthPx));
    const std::int32_t end = std::min(start + lengthPx - 1, run.end);
    const std::int32_t middle = (start + end) / 2;
    if (middle < run.start || middle > run.end) continue;
    const std::int32_t withContent = profile.counts[static_cast<std::size_t>(end) + 1] -
                                     profile.counts[static_cast<std::size_t>(start)];
    // More than three quarters of the positions must have content: a frame of 360 needs at least
    // 271.
    if (withContent * 4 <= (end - start + 1) * 3) continue;

    // Across: where the film begins and ends.
    std::vector<double> across(static_cast<std::size_t>(axes.cross), 0.0);
    for (std::int32_t c = 0; c < axes.cross; ++c) {
      double sum = 0;
      for (std::int32_t a = start; a <= end; ++a) sum += axes.At(grey, a, c);
      across[static_cast<std::size_t>(c)] = sum / ((end - start + 1) * 255.0);
    }
    // The level of the surround: with bright gaps the mean of the two outermost lines, with dark
    // gaps the darkest profile value of the run.
    double v;
    if (chosenKind == GapKind::Bright) {
      v = (across.front() + across.back()) / 2;
    } else {
      v = 1;
      for (std::int32_t a = run.start; a <= run.end; ++a) {
        if (profile.content[static_cast<std::size_t>(a)]) {
          v = std::min(v, profile.value[static_cast<std::size_t>(a)]);
        }
      }
    }
    // A line belongs to the picture once it rises a tenth of the way from the surround to white: v
    // 0.2 gives t 0.28.
    const double t = v + (1 - v) * 0.1;
    const std::int32_t half = axes.cross / 2;
    std::int32_t lo = 0;
    while (lo < half && across[static_cast<std::size_t>(lo)] <= t) ++lo;
    // Both searches stop at the middle, so lo and hi cannot pass each other even if no line
    // exceeds t.
    std::int32_t hi = axes.cross - 1;
    while (hi > half && across[static_cast<std::size_t>(hi)] <= t) --hi;
    // Centres the known width on the picture found: lo 20, hi 279 and width 240 give a start of
    // 30.
    std::int32_t crossStart = (lo + hi + 1 - widthPx) / 2;
    crossStart = std::clamp(crossStart, 0, std::max(0, axes.cross - widthPx));
    const std::int32_t crossEnd = std::min(crossStart + widthPx - 1, axes.cross - 1);

    const std::int32_t left = area.left + (axes.alongX ? start : crossStart);
    const std::int32_t right = area.left + (axes.alongX ? end : crossEnd);
    const std::int32_t top = area.top + (axes.alongX ? crossStart : start);
    const std::int32_t bottom = area.top + (axes.alongX ? crossEnd : end);
    results->push_back(FrameQuad{{left, top}, {right, top}, {left, bottom}, {right, bottom}, 100});
  }
}

}  // namespace

void AnalyseStripArea(const FrameImage& area, std::vector<FrameQuad>* results,
                      const FrameSearchOptions& options, const GreyMap& grey) {
  if (grey.width <= 0 || grey.height <= 0 || area.resolution == 0) return;
  const double m = area.resolution / 25.4;
  // Without a size in the options a frame of 36 x 24 mm is assumed. Otherwise the longer side is
  // taken to lie along the strip, whichever way the size was given.
  double lengthMm = 36;
  double widthMm = 24;
  if (!options.sizes.empty()) {
    lengthMm = std::max(options.sizes[0].width, options.sizes[0].height);
    widthMm = std::min(options.sizes[0].width, options.sizes[0].height);
  }
  const auto lengthPx = static_cast<std::int32_t>(lengthMm * m + 0.5);
  const auto widthPx = static_cast<std::int32_t>(widthMm * m + 0.5);
  const bool alongX = grey.width >= grey.height;
  const StripAxes axes{alongX, alongX ? grey.width : grey.height,
                       alongX ? grey.height : grey.width};
  const StripProfile profile = BuildProfile(grey, axes);
  // Splits the profile into unbroken runs with content and treats each as a separate piece of
  // film.
  for (std::int32_t s = 0; s < axes.length;) {
    if (!profile.content[static_cast<std::size_t>(s)]) {
      ++s;
      continue;
    }
    std::int32_t e = s;
    while (e + 1 < axes.length && profile.content[static_cast<std::size_t>(e) + 1]) ++e;
    // Adding 0.25 before truncating counts a last piece of at least three quarters of 36 mm as a
    // frame: with m 10, a run of 1000 gives 2.78 + 0.25, so 3, while 960 gives 2. Runs shorter
    // than that are skipped.
    const auto frames = static_cast<std::int32_t>((e - s) / (36 * m) + 0.25);
    if (frames > 0) {
      FramesOfRun(grey, axes, profile, FilmRun{s, e, frames}, m, lengthMm, lengthPx, widthPx, area,
                  results);
    }
    s = e + 1;
  }
}

}  // namespace vq
