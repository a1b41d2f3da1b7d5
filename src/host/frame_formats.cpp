/*
 * Turns the size of a searched area into a list of frame formats, and a chosen format into a
 * detector kind and the frame sizes to ask it for. A side of 0 mm means the size is open, and this
 * convention links the entries to both later steps. Separately, the border search walks a straight
 * line through an image and reports where a dark target ends. The functions share no state and
 * work on their arguments alone.
 */
#include "host/frame_formats.h"

#include <cmath>
#include <cstdlib>

namespace vq {

std::vector<FrameFormatEntry> BuildFrameFormatEntries(double w, double h) {
  std::vector<FrameFormatEntry> e;
  const auto add = [&e](const char* label, std::int32_t fw, std::int32_t fh, bool slide,
                        bool strip) {
    FrameFormatEntry entry;
    entry.label = label;
    entry.frameWidthMm = fw;
    entry.frameHeightMm = fh;
    entry.slide = slide;
    entry.strip = strip;
    e.push_back(std::move(entry));
  };
  // The tests below add up rather than exclude one another, so one area can offer several formats.
  // An area of 3 x 3 inches gets "All frames", the 50 x 50 slide and the three 6 cm formats, but
  // no filmstrip.
  if (w > 2 && h > 2) {
    add("All frames", 0, 0, false, false);
    add("Dia 35 mm", 50, 50, true, false);
  } else if ((w > 1.4 && h > 0.9) || (h > 1.4 && w > 0.9)) {
    add("Dia 35 mm", 35, 23, false, false);
  }
  if (w > 8.6 || h > 8.6) {
    add("Filmstrip 35 mm", 35, 24, false, true);
  }
  if (w > 2.2 || h > 2.2) {
    add("Slide 6 x 4,5 cm", 56, 42, false, false);
  }
  if (w > 2.3 && h > 2.3) {
    add("Slide 6 x 6 cm", 56, 56, false, false);
  }
  if (w > 2.8 || h > 2.8) {
    add("Slide 6 x 7 cm", 56, 69, false, false);
  }
  add("", 0, 0, false, false);
  add("Copy frame setting to all frames", 0, 0, true, true);
  return e;
}

// The 35 x 23 entry goes to Templates although it carries no templates; the filmstrip, at 35 x 24,
// goes to Simple.
FrameFinderKind DetectorForEntry(const FrameFormatEntry& entry) {
  constexpr std::int32_t kSlideWidthMm = 35, kSlideHeightMm = 23;
  if (entry.templates.empty()) {
    // The single slide's frame is measured by the frame detector.
    const bool slide = entry.frameWidthMm == kSlideWidthMm && entry.frameHeightMm == kSlideHeightMm;
    return entry.CopiesSettings() || slide ? FrameFinderKind::Templates : FrameFinderKind::Simple;
  }
  return entry.frameWidthMm == 0 && entry.frameHeightMm == 0 ? FrameFinderKind::Simple
                                                             : FrameFinderKind::Templates;
}

std::vector<std::array<std::int32_t, 2>> RequestedFrameSizes(const FrameFormatEntry& entry) {
  if (entry.frameWidthMm != 0 && entry.frameHeightMm != 0) {
    return {{entry.frameWidthMm, entry.frameHeightMm}};
  }
  if (entry.frameWidthMm != 0 || entry.frameHeightMm != 0) {
    const std::int32_t side = entry.frameWidthMm != 0 ? entry.frameWidthMm : entry.frameHeightMm;
    std::vector<std::array<std::int32_t, 2>> sizes;
    // A width of 56 alone yields 56 x 42, 56 x 56, 56 x 69, 56 x 76 and 56 x 89.
    for (const std::int32_t other : {42, 56, 69, 76, 89}) {
      sizes.push_back({side, other});
    }
    return sizes;
  }
  return {};
}

std::optional<EdgePoint> FindEdgeAlongLine(const PixelProbe& pixel, EdgePoint from, EdgePoint to) {
  const auto x0 = static_cast<std::int32_t>(std::lround(from.x));
  const auto y0 = static_cast<std::int32_t>(std::lround(from.y));
  const auto x1 = static_cast<std::int32_t>(std::lround(to.x));
  const auto y1 = static_cast<std::int32_t>(std::lround(to.y));
  const auto a = pixel(x0, y0);
  const auto b = pixel(x1, y1);
  if (!a || !b) {
    return std::nullopt;
  }
  int channel = 0;
  for (int c = 1; c < 3; ++c) {
    if ((*a)[c] < (*a)[channel]) {
      channel = c;
    }
  }
  // With 40 at the start and 200 at the end the threshold is 120. The later comparison is strict,
  // so a line of one even value finds no border.
  const std::int32_t threshold = ((*a)[channel] + (*b)[channel]) / 2;
  const std::int32_t dx = x1 - x0;
  const std::int32_t dy = y1 - y0;
  const bool alongX = std::abs(dx) >= std::abs(dy);
  const std::int32_t steps = alongX ? std::abs(dx) : std::abs(dy);
  const std::int32_t direction = (alongX ? dx : dy) >= 0 ? 1 : -1;
  // The longer axis moves one pixel per step and the other is rounded, so no pixel column or row
  // is skipped: from (0, 0) to (10, 4), step 5 is (5, 2).
  const auto pointAt = [&](std::int32_t i) {
    const double t = steps == 0 ? 0.0 : static_cast<double>(i) / steps;
    return std::array<std::int32_t, 2>{
        alongX ? x0 + direction * i : static_cast<std::int32_t>(std::lround(x0 + dx * t)),
        alongX ? static_cast<std::int32_t>(std::lround(y0 + dy * t)) : y0 + direction * i};
  };
  for (std::int32_t i = 1; i < steps; ++i) {
    const auto p = pointAt(i);
    const auto value = pixel(p[0], p[1]);
    if (!value) {
      return std::nullopt;
    }
    if ((*value)[channel] > threshold) {
      // The border pixel itself is not part of the target.
      const std::int32_t back = direction > 0 ? 1 : 2;
      const auto q = pointAt(std::max(0, i - back));
      return EdgePoint{static_cast<double>(q[0]), static_cast<double>(q[1])};
    }
  }
  return std::nullopt;
}

}  // namespace vq
