#pragma once
// The histogram picture of a frame: the selected channels' counts combined and scaled
// robustly (a few lone peaks do not flatten the rest), 256 columns, one strip per channel
// with its point markers, or the channels overlaid so that their overlaps show. Plain data:
// the picture is drawn into a pixel buffer that the dialogs stretch into their controls.
#include <array>
#include <cstdint>
#include <vector>

#include "tone/frame_histograms.h"
#include "ui/frame_settings.h"

namespace vq {

enum class HistogramStripMode : std::int16_t { Single = 0, Strips = 1, Overlay = 2 };

// How the histograms are shown; kept for the run, between dialog openings.
struct HistogramDisplayState {
  bool logScale = false;
  double scalePercent = 100.0;  // 5..100
  HistogramStripMode stripMode = HistogramStripMode::Single;
};
inline constexpr double kMinHistogramScalePercent = 5.0;
inline constexpr double kMaxHistogramScalePercent = 100.0;

inline constexpr int kHistogramColumns = 256;
using HistogramColumnValues = std::array<double, kHistogramColumns>;

// Mean: the mean of the selected channels; Common: their smallest count (the overlap).
enum class ColumnCombination { Mean, Common };
// Channel mask bits 0 master (the grey counts), 1..3 red, green, blue.
[[nodiscard]] HistogramColumnValues CombineHistogramColumns(const FrameHistograms& counts,
                                                            std::uint8_t channelMask,
                                                            ColumnCombination combination,
                                                            bool logScale);
// The height that fills the picture: percent x (5 % of the peak + 95 % of the sixth-largest
// value) / 90. 0 when every value is 0: then no column is drawn.
[[nodiscard]] double HistogramScale(const HistogramColumnValues& values, double scalePercent);
// The top row of a column in a picture `height` rows high; `height` means no column.
[[nodiscard]] int HistogramColumnTop(double value, double scale, int height);
// Level display runs 0..255 from the left; the ink display is mirrored.
[[nodiscard]] constexpr int HistogramColumnOfLevel(int level, bool levelDisplay) {
  return levelDisplay ? level : 255 - level;
}
// The level a strip's midtone marker stands at, and back from a marker level to `midtones`.
[[nodiscard]] int MidtoneMarkerLevel(int shadow, int highlight, int midtones);
[[nodiscard]] int MidtonesOfMarkerLevel(int shadow, int highlight, int level);

// Pixels of the picture: 0x00RRGGBB, rows top-down.
struct HistogramPicture {
  int width = kHistogramColumns;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

enum class HistogramMarkerKind : int { Shadow = 0, Highlight = 1, Midtone = 2 };

// A marker of a strip: where it was drawn (picture coordinates) and the text of its label.
struct HistogramMarker {
  HistogramMarkerKind kind = HistogramMarkerKind::Shadow;
  int level = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // the tick, right and bottom exclusive
  int value = 0;           // what the label shows: the level, a percentage or `midtones`
  bool labelLeft = false;  // near the far end the label stands left of the tick
};
struct HistogramStrip {
  std::uint8_t channelMask = 0;
  int top = 0, bottom = 0;  // rows
  std::vector<HistogramMarker> markers;
};
struct HistogramLayout {
  std::vector<HistogramStrip> strips;
};

// What a caller other than the histogram dialog asks of the drawing.
struct HistogramMarkerOptions {
  bool forceStrip = false;  // shading and markers even with a single strip
  bool noShading = false;
  bool pointMarkers = true;  // the shadow and highlight markers
  bool midtoneMarker = true;
  bool exchangeSides = false;  // shading and labels on the other sides
  bool ownLevels = false;      // the points come from `levels`, not the tone blocks
  std::array<std::array<int, 2>, kToneChannels> levels{};  // (shadow, highlight) per channel
};

// The measuring point's sample drawn as three dotted lines, while one is shown.
struct HistogramSampleLines {
  bool shown = false;
  int red = 0, green = 0, blue = 0;
};

struct HistogramRequest {
  const FrameHistograms* counts = nullptr;  // none: only the background
  std::uint8_t channelMask = 0;
  bool levelDisplay = true;
  bool rgbFrame = true;
  HistogramDisplayState display;
  const ToneBlock* blocks = nullptr;  // the frame's four blocks, for the strip markers
  HistogramMarkerOptions markers;
  HistogramSampleLines sample;
};

inline constexpr std::uint32_t kHistogramBackground = 0xF9F9F9;
inline constexpr std::uint32_t kHistogramShade = 0xE0E0E0;
inline constexpr std::uint32_t kHistogramStripLine = 0x808080;
inline constexpr std::uint32_t kHistogramLabelColour = 0x242424;

// Draws the histogram into a `height`-row picture and records where the strip markers went.
[[nodiscard]] HistogramLayout DrawHistogramPicture(const HistogramRequest& request, int height,
                                                   HistogramPicture* picture);

// The marker of the layout at a point of the picture (4 pixels of slack around each tick);
// false when none is there.
struct HistogramMarkerHit {
  int strip = 0;
  HistogramMarkerKind kind = HistogramMarkerKind::Shadow;
};
[[nodiscard]] bool HitTestHistogramMarker(const HistogramLayout& layout, int x, int y,
                                          HistogramMarkerHit* hit);

}  // namespace vq
