#pragma once
// The frame formats offered by the "Find Image Frames" button for the size of the area
// searched, and the border search that refines a located calibration target.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vq {

struct TemplateRect {
  float left = 0, top = 0, right = 0, bottom = 0;  // millimetres from the scan area's corner
};

struct FrameFormatEntry {
  std::string label;  // empty: a separator-like item without text
  std::vector<TemplateRect> templates;
  std::int32_t frameWidthMm = 0;  // 0: any
  std::int32_t frameHeightMm = 0;
  bool slide = false;
  bool strip = false;
  [[nodiscard]] bool CopiesSettings() const { return slide && strip; }
};

// Detection area in inches, already divided by the prescan-to-source resolution ratio.
// Holder templates apply only to devices with film holders; an image file has none.
[[nodiscard]] std::vector<FrameFormatEntry> BuildFrameFormatEntries(double widthInches,
                                                                    double heightInches);

enum class FrameFinderKind { Simple, Templates };
[[nodiscard]] FrameFinderKind DetectorForEntry(const FrameFormatEntry& entry);

// The frame sizes the detector is asked for: the entry's own, the medium-format heights
// for an entry with only a width, or none.
[[nodiscard]] std::vector<std::array<std::int32_t, 2>> RequestedFrameSizes(
    const FrameFormatEntry& entry);

struct EdgePoint {
  double x = 0;
  double y = 0;
};
// The three channel values at a pixel, or nothing outside the image.
using PixelProbe =
    std::function<std::optional<std::array<std::int32_t, 3>>(std::int32_t x, std::int32_t y)>;
// Walks from `from` towards `to` until the darkest channel at `from` passes the middle of
// its values at both ends; the point just before the border.
[[nodiscard]] std::optional<EdgePoint> FindEdgeAlongLine(const PixelProbe& pixel, EdgePoint from,
                                                         EdgePoint to);

}  // namespace vq
