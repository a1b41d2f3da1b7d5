/*
 * Turns per-level channel counts into a 256-column pixel picture and records where the strip
 * markers landed. Counts are combined per level, measured against a scale and converted to a top
 * row, from which each column is filled downwards. Channels drawn in strips or overlaid share one
 * scale, so their heights can be compared. Painting goes from back to front: background, shading,
 * columns, ticks, then the dotted sample lines. The hit test works from the returned layout alone,
 * without the pixels.
 */
#include "tone/histogram_display.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vq {
namespace {

constexpr std::uint32_t kCountLimit = 16777215;
constexpr std::uint32_t kPairInk = 0x404040;
constexpr std::uint32_t kTripleInk = 0x000000;
constexpr std::uint32_t kTickLight = 0xC0C0C0;
constexpr std::uint32_t kTickDark = 0x606060;
constexpr int kTickRows = 8;
constexpr int kMarkerSlack = 4;

std::uint32_t ChannelInk(int channel) {
  switch (channel) {
    case 1:
      return 0xFF0000;
    case 2:
      return 0x00A000;
    case 3:
      return 0x0000FF;
    default:
      return 0x000000;
  }
}

// The ink of a set of channels: one its colour, two dark grey, three black.
std::uint32_t MaskInk(std::uint8_t mask) {
  // Bit 0 is masked off, so the master never counts as a colour: mask 0x01 gives black, while 0x04
  // has one bit set and countr_zero turns it into channel 2.
  switch (std::popcount(static_cast<unsigned>(mask & 0x0E))) {
    case 0:
      return ChannelInk(0);
    case 1:
      return ChannelInk(std::countr_zero(static_cast<unsigned>(mask & 0x0E)));
    case 2:
      return kPairInk;
    default:
      return kTripleInk;
  }
}

// Borrows the picture, which must outlive it. The pixel vector must already hold width x height
// entries, because Put checks the dimensions and not the vector's size.
class Canvas {
 public:
  explicit Canvas(HistogramPicture* p) : p_(p) {}
  void Fill(std::uint32_t colour) { std::fill(p_->pixels.begin(), p_->pixels.end(), colour); }
  void Put(int x, int y, std::uint32_t colour) {
    // Callers rely on this clipping: a tick at column 255 has its dark half at column 256, which
    // would otherwise land at the start of the next row.
    if (x < 0 || y < 0 || x >= p_->width || y >= p_->height) return;
    p_->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p_->width) +
               static_cast<std::size_t>(x)] = colour;
  }
  void Column(int x, int top, int bottom, std::uint32_t colour) {  // rows [top, bottom)
    for (int y = std::max(top, 0); y < bottom; ++y) Put(x, y, colour);
  }
  void Dotted(int x, int top, int bottom, std::uint32_t colour) {
    for (int y = std::max(top, 0); y < bottom; y += 2) Put(x, y, colour);
  }
  void Row(int y, std::uint32_t colour) {
    for (int x = 0; x < p_->width; ++x) Put(x, y, colour);
  }

 private:
  HistogramPicture* p_;
};

// Columns of one pass into the rows [top, bottom) of the picture.
void DrawColumns(Canvas& canvas, const HistogramColumnValues& values, double scale, int top,
                 int bottom, bool levelDisplay, std::uint32_t ink) {
  const int rows = bottom - top;
  if (rows <= 0 || scale <= 0) return;
  for (int k = 0; k < kHistogramColumns; ++k) {
    const int columnTop = HistogramColumnTop(values[static_cast<std::size_t>(k)], scale, rows);
    if (columnTop >= rows) continue;
    canvas.Column(HistogramColumnOfLevel(k, levelDisplay), top + columnTop, bottom, ink);
  }
}

int InkPercent(int level) { return static_cast<int>((255 - level) / 2.55 + 0.5); }

std::array<int, 2> PointsOf(const HistogramRequest& r, int channel) {
  if (r.markers.ownLevels) return r.markers.levels[static_cast<std::size_t>(channel)];
  if (r.blocks == nullptr) return {0, 255};
  return {r.blocks[channel].shadow, r.blocks[channel].highlight};
}

// Shading has to be painted before the columns or it would cover them. The ticks drawn here can be
// covered in turn, so the caller repeats them from strip->markers.
void DrawStripMarkers(Canvas& canvas, const HistogramRequest& r, int channel, bool shade,
                      HistogramStrip* strip) {
  const auto [shadow, highlight] = PointsOf(r, channel);
  const bool exchange = r.markers.exchangeSides;
  if (shade) {
    for (int k = 0; k < kHistogramColumns; ++k) {
      // The points themselves stay unshaded. Points 20 and 230 shade levels 0..19 and 231..255, or
      // 21..229 when the sides are exchanged.
      const bool outside = exchange ? (k > shadow && k < highlight) : (k < shadow || k > highlight);
      if (!outside) continue;
      const int x = HistogramColumnOfLevel(k, r.levelDisplay);
      for (int y = strip->top; y < strip->bottom; ++y) canvas.Put(x, y, kHistogramShade);
    }
  }
  auto mark = [&](HistogramMarkerKind kind, int level, int value) {
    const int x = HistogramColumnOfLevel(std::clamp(level, 0, 255), r.levelDisplay);
    HistogramMarker m;
    m.kind = kind;
    m.level = level;
    m.value = value;
    m.left = x;
    m.right = std::min(x + 2, kHistogramColumns);
    m.top = strip->top;
    m.bottom = std::min(strip->top + kTickRows, strip->bottom);
    canvas.Column(x, m.top, m.bottom, kTickLight);
    canvas.Column(x + 1, m.top, m.bottom, kTickDark);
    // Near the far end of the axis the label goes to the other side of its tick.
    m.labelLeft = exchange ? x < 33 : x > 223;
    strip->markers.push_back(m);
  };
  auto pointValue = [&](int level) { return r.levelDisplay ? level : InkPercent(level); };
  if (r.markers.pointMarkers) {
    mark(HistogramMarkerKind::Shadow, shadow, pointValue(shadow));
    mark(HistogramMarkerKind::Highlight, highlight, pointValue(highlight));
  }
  if (r.markers.midtoneMarker && r.blocks != nullptr) {
    const int midtones = std::clamp<int>(r.blocks[channel].midtoneCorrection, -20, 20);
    mark(HistogramMarkerKind::Midtone, MidtoneMarkerLevel(shadow, highlight, midtones), midtones);
  }
}

// Lines at the same level would hide each other, so they start at different rows. In 300 rows,
// three equal values start at 0, 100 and 200; if only red and green are equal, green starts at 150
// and blue at 0.
void DrawSampleLines(Canvas& canvas, const HistogramRequest& r, int height) {
  if (!r.sample.shown) return;
  const int red = r.sample.red, green = r.sample.green, blue = r.sample.blue;
  const bool all = red == green && green == blue;
  auto line = [&](int level, int top, int channel) {
    canvas.Dotted(HistogramColumnOfLevel(std::clamp(level, 0, 255), r.levelDisplay), top, height,
                  ChannelInk(channel));
  };
  line(red, 0, 1);
  line(green, all ? height / 3 : (green == red ? height / 2 : 0), 2);
  const bool withOne = blue == red || blue == green;
  line(blue, all ? height * 2 / 3 : (withOne ? height / 2 : 0), 3);
}

// The scale of several channels drawn together: from the largest of their counts at each
// level.
double SharedScale(const FrameHistograms& counts, std::uint8_t mask,
                   const HistogramDisplayState& d) {
  HistogramColumnValues peaks{};
  for (int c = 0; c < kToneChannels; ++c) {
    if ((mask & (1u << c)) == 0) continue;
    const HistogramColumnValues v = CombineHistogramColumns(
        counts, static_cast<std::uint8_t>(1u << c), ColumnCombination::Mean, d.logScale);
    for (std::size_t k = 0; k < peaks.size(); ++k) peaks[k] = std::max(peaks[k], v[k]);
  }
  return HistogramScale(peaks, d.scalePercent);
}

}  // namespace

HistogramColumnValues CombineHistogramColumns(const FrameHistograms& counts,
                                              std::uint8_t channelMask,
                                              ColumnCombination combination, bool logScale) {
  HistogramColumnValues values{};
  const int selected = std::popcount(static_cast<unsigned>(channelMask & 0x0F));
  for (int k = 0; k < kHistogramColumns; ++k) {
    double sum = 0;
    // Negative means that no channel has been seen yet; 0 could not serve, as it is a valid
    // smallest count.
    double common = -1;
    for (int c = 0; c < kToneChannels; ++c) {
      if ((channelMask & (1u << c)) == 0) continue;
      const std::uint32_t n =
          counts.counts[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
      sum += n;
      const double limited = std::min(n, kCountLimit);
      common = common < 0 ? limited : std::min(common, limited);
    }
    double v = 0;
    if (selected > 0) v = combination == ColumnCombination::Mean ? sum / selected : common;
    // Taken after combining, so this is the log of the mean and not the mean of logs. Zero stays
    // zero, 100 becomes about 6.9 and 10000 about 46.2.
    if (logScale) v = 10.0 * std::log(0.01 * v + 1.0);
    values[static_cast<std::size_t>(k)] = v;
  }
  return values;
}

double HistogramScale(const HistogramColumnValues& values, double scalePercent) {
  HistogramColumnValues sorted = values;
  // In ascending order five of the 256 places follow index 250, which makes it the sixth largest.
  // nth_element reorders its input, hence the copy.
  std::nth_element(sorted.begin(), sorted.begin() + 250, sorted.end());
  const double sixth = sorted[250];
  const double peak = *std::max_element(values.begin(), values.end());
  const double percent =
      std::clamp(scalePercent, kMinHistogramScalePercent, kMaxHistogramScalePercent);
  // A lone peak of 1000 over a sixth value of 100 gives 100 x (50 + 95) / 90, about 161. Dividing
  // by 90 leaves headroom: at 100 percent, equal values fill about nine tenths. A lower percentage
  // shrinks the scale and so raises the columns.
  const double scale = percent * (0.05 * peak + 0.95 * sixth) / 90.0;
  return scale > 0 ? scale : 0.0;
}

int HistogramColumnTop(double value, double scale, int height) {
  if (scale <= 0 || value <= 0 || height <= 0) return height;
  // In 100 rows, a value equal to the scale starts at row 1, and twice the scale gives -98, cut to
  // row 0. A thousandth of the scale gives 99.9, truncated to 99, so small counts still show one
  // row.
  const double top = std::trunc(height - (height - 1) * value / scale);
  return static_cast<int>(std::clamp(top, 0.0, static_cast<double>(height)));
}

// The marker moves equally far to both sides of the centre, at most to 10 levels below the
// highlight. For points 0 and 255, corrections -20, 0 and 20 stand at levels 10, 128 and 245.
int MidtoneMarkerLevel(int shadow, int highlight, int midtones) {
  const double centre = (shadow + highlight) / 2.0;
  const int t = std::clamp(midtones, -20, 20);
  return static_cast<int>(std::trunc(centre + ((highlight - 10) - centre) * t / 20.0 + 0.5));
}

int MidtonesOfMarkerLevel(int shadow, int highlight, int level) {
  const double centre = (shadow + highlight) / 2.0;
  const double reach = (highlight - 10) - centre;
  if (reach <= 0) return 0;  // the points are as close as they may be: no room to move
  // Close points make the way back coarse: with 100 and 130 the reach is 5, so a correction of 1
  // stands at level 115 and reads back as 0.
  const double t = std::round((level - centre) * 20.0 / reach);
  return static_cast<int>(std::clamp(t, -20.0, 20.0));
}

HistogramLayout DrawHistogramPicture(const HistogramRequest& r, int height,
                                     HistogramPicture* picture) {
  HistogramLayout layout;
  picture->width = kHistogramColumns;
  picture->height = std::max(height, 0);
  picture->pixels.assign(
      static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height),
      kHistogramBackground);
  if (picture->height == 0) return layout;
  Canvas canvas(picture);
  const HistogramDisplayState& d = r.display;
  // A frame that is not RGB is drawn from the master counts, whatever channels the request
  // selects.
  const std::uint8_t mask = r.rgbFrame ? r.channelMask : std::uint8_t{1};
  const int h = picture->height;

  if (d.stripMode == HistogramStripMode::Strips || r.markers.forceStrip) {
    std::vector<int> channels;
    for (int c = 0; c < kToneChannels; ++c)
      if ((mask & (1u << c)) != 0) channels.push_back(c);
    // A strip forced outside Strips mode shows one channel, the lowest selected, since the list is
    // in ascending order.
    if (d.stripMode != HistogramStripMode::Strips)
      channels.resize(std::min<std::size_t>(channels.size(), 1));
    if (channels.empty()) return layout;
    const int n = static_cast<int>(channels.size());
    std::uint8_t drawn = 0;
    for (int c : channels) drawn = static_cast<std::uint8_t>(drawn | (1u << c));
    const double scale = r.counts ? SharedScale(*r.counts, drawn, d) : 0.0;
    const bool shade = (n > 1 || r.markers.forceStrip) && !r.markers.noShading;
    for (int i = 1; i <= n; ++i) {
      const int c = channels[static_cast<std::size_t>(i - 1)];
      HistogramStrip strip;
      strip.channelMask = static_cast<std::uint8_t>(1u << c);
      // Strips stack from the bottom up, the lowest channel first. With 100 rows and three strips
      // they take 66..100, 33..66 and 0..33; each top uses the same division as the next bottom,
      // so rounding leaves no gap.
      strip.top = h * (n - i) / n;
      strip.bottom = h * (n - i + 1) / n;
      DrawStripMarkers(canvas, r, c, shade, &strip);
      if (r.counts) {
        const HistogramColumnValues v = CombineHistogramColumns(
            *r.counts, strip.channelMask, ColumnCombination::Mean, d.logScale);
        // The strips share one scale, so each column is 1/n as tall as it would be alone.
        DrawColumns(canvas, v, scale, strip.top, strip.bottom, r.levelDisplay,
                    MaskInk(strip.channelMask));
      }
      // The ticks stay over the columns.
      for (const HistogramMarker& m : strip.markers) {
        canvas.Column(m.left, m.top, m.bottom, kTickLight);
        canvas.Column(m.left + 1, m.top, m.bottom, kTickDark);
      }
      // This is the first row of the strip below, painted in the previous pass; drawn any earlier,
      // the line could be covered by that strip's shading and columns.
      if (i > 1) canvas.Row(strip.bottom, kHistogramStripLine);
      layout.strips.push_back(std::move(strip));
    }
  } else if (r.counts) {
    if (d.stripMode == HistogramStripMode::Overlay) {
      // The order matters: single channels first, then pairs, then all three, so each overlap
      // paints over the channels it joins. With red at 100 and green at 40, red stays visible
      // above 40 and the part below turns dark grey.
      static constexpr std::uint8_t kSets[] = {0x1, 0x2, 0x4, 0x8, 0x6, 0xA, 0xC, 0xE};
      // One scale for every pass, so that an overlap is no taller than the channels it joins.
      const double scale = SharedScale(*r.counts, mask, d);
      for (std::uint8_t set : kSets) {
        if ((mask & set) != set) continue;
        const auto combination = std::popcount(static_cast<unsigned>(set)) > 1
                                     ? ColumnCombination::Common
                                     : ColumnCombination::Mean;
        const HistogramColumnValues v =
            CombineHistogramColumns(*r.counts, set, combination, d.logScale);
        DrawColumns(canvas, v, scale, 0, h, r.levelDisplay, MaskInk(set));
      }
    } else {
      const HistogramColumnValues v =
          CombineHistogramColumns(*r.counts, mask, ColumnCombination::Mean, d.logScale);
      DrawColumns(canvas, v, HistogramScale(v, d.scalePercent), 0, h, r.levelDisplay,
                  MaskInk(mask));
    }
  }
  DrawSampleLines(canvas, r, h);
  return layout;
}

// The point must be in the same coordinates as the layout. The first match wins, in strip order
// and then in drawing order, so where slack areas overlap the shadow marker comes before the
// others. On a miss `hit` is left untouched.
bool HitTestHistogramMarker(const HistogramLayout& layout, int x, int y, HistogramMarkerHit* hit) {
  for (std::size_t s = 0; s < layout.strips.size(); ++s) {
    for (const HistogramMarker& m : layout.strips[s].markers) {
      if (x >= m.left - kMarkerSlack && x < m.right + kMarkerSlack && y >= m.top - kMarkerSlack &&
          y < m.bottom + kMarkerSlack) {
        if (hit != nullptr) *hit = {static_cast<int>(s), m.kind};
        return true;
      }
    }
  }
  return false;
}

}  // namespace vq
