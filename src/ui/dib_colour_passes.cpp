/*
 * Rewrites or measures the pixels of a clipped bitmap rectangle. WithPixelBytes turns the depth
 * into a compile-time pixel size, ForEachRun walks the rows, and ForEachPixel joins the two so
 * that an operation sees one pixel and its position. Passes that may quantise call ForEachRun
 * directly, because a quantiser takes a whole run. Measurements add up in variables outside the
 * walk, so they must cope with a walk that visits nothing.
 */
#include "ui/dib_colour_passes.h"

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

// Pixel bytes: blue 0, green 1, red 2.
constexpr int kB = 0, kG = 1, kR = 2;

// Source and target are the same run, so samples change in place. With one row the row steps can
// be 0, and the sample step `px` keeps to one channel: red in 32-bit pixels is bytes 2, 6, 10. A
// channel without a run function stays as it is.
void QuantiseRun(const ChannelQuantisers& q, std::uint8_t* run, int n, int px) {
  const int offsets[3] = {kR, kG, kB};
  for (int c = 0; c < 3; ++c) {
    if (!q[c].run) continue;
    std::uint8_t* p = run + offsets[c];
    q[c].run(q[c].self, p, p, 1, n, 0, px, 0, px);
  }
}

// The highest cell starts at 31 * 4096 + 31 * 128 + 31 * 4 = 131,068, so the size test keeps every
// lookup within the grid's 131,072 bytes.
bool GridUsable(const DibView* grid) {
  return grid && grid->pixels &&
         std::size_t(grid->stride) * std::size_t(grid->height) >= kColourGridBytes;
}

template <class PixelOp>
void ForEachPixel(const DibView& view, DibRect rect, const RowSpans* spans, PixelOp&& op) {
  WithPixelBytes(view, [&](auto px) {
    ForEachRun<px>(view, rect, spans, [&](std::uint8_t* p, int n, int x, int y) {
      for (int i = 0; i < n; ++i, p += px) op(p, x + i, y);
    });
  });
}

struct Bytes3 {
  int r, g, b;
};
Bytes3 ReadRgb(const std::uint8_t* p, bool invert) {
  if (invert) return {255 - p[kR], 255 - p[kG], 255 - p[kB]};
  return {p[kR], p[kG], p[kB]};
}
// Narrows to a byte, so a mixed grey must be clamped first; a fourth byte is left alone.
void WriteGrey(std::uint8_t* p, int g) { p[0] = p[1] = p[2] = std::uint8_t(g); }

}  // namespace

void ApplyLutsToDibRect(const DibView& view, const ByteTable& red, const ByteTable& green,
                        const ByteTable& blue, DibRect rect, const ChannelQuantisers* quantisers,
                        const DibView* colourGrid) {
  if (GridUsable(colourGrid)) {
    const std::uint8_t* grid = colourGrid->pixels;
    ForEachPixel(view, rect, nullptr, [&](std::uint8_t* p, int, int) {
      // Five bits per channel choose the cell: tabled values 200, 100, 50 give 25, 12, 6 and
      // offset 102,400 + 1,536 + 24 = 103,960.
      const std::uint8_t* cell =
          grid + (red[p[kR]] >> 3) * 4096 + (green[p[kG]] >> 3) * 128 + (blue[p[kB]] >> 3) * 4;
      p[0] = cell[0];
      p[1] = cell[1];
      p[2] = cell[2];
    });
    return;
  }
  WithPixelBytes(view, [&](auto px) {
    ForEachRun<px>(view, rect, nullptr, [&](std::uint8_t* p, int n, int, int) {
      // On this path the three tables are not applied.
      if (quantisers) {
        QuantiseRun(*quantisers, p, n, px);
        return;
      }
      for (std::uint8_t* end = p + n * px; p != end; p += px) {
        p[kB] = blue[p[kB]];
        p[kG] = green[p[kG]];
        p[kR] = red[p[kR]];
      }
    });
  });
}

void ConvertDibRectToGrey(const GreyConversion& c, GreyFromRgb8Fn grey) {
  static const ByteTable kIdentity = [] {
    ByteTable t{};
    for (int i = 0; i < 256; ++i) t[i] = std::uint8_t(i);
    return t;
  }();
  const ByteTable& table = c.table ? *c.table : kIdentity;
  // `average` turns quantising off even when a single channel is selected.
  const bool quantise = c.quantisers && !c.average;
  WithPixelBytes(c.view, [&](auto px) {
    ForEachRun<px>(c.view, c.rect, nullptr, [&](std::uint8_t* p, int n, int, int) {
      // Must come before the loop, which reads the quantised bytes and moves `p`.
      if (quantise) QuantiseRun(*c.quantisers, p, n, px);
      for (std::uint8_t* end = p + n * px; p != end; p += px) {
        int g;
        if (c.channel >= 1 && c.channel <= 3) {
          g = table[p[3 - c.channel]];  // 1 red (byte 2), 2 green (byte 1), 3 blue (byte 0)
        } else if (c.average) {
          // Here the table is applied to the mean; the mix below tables each channel first, and
          // without a grey function takes green alone.
          g = table[(p[kR] + p[kG] + p[kB]) / 3];
        } else {
          g = grey ? grey(table[p[kR]], table[p[kG]], table[p[kB]]) : table[p[kG]];
        }
        WriteGrey(p, std::clamp(g, 0, 255));
      }
    });
  });
}

// No flags or all three show the mixed grey, two keep their colours with the third zeroed, and one
// is shown as grey. The table comes last, after any mixing.
void ShowDibChannels(const DibView& view, unsigned flags, const ByteTable* table, DibRect rect,
                     GreyFromRgb8Fn grey) {
  flags &= kShowRed | kShowGreen | kShowBlue;
  const int shown =
      int((flags & kShowRed) != 0) + int((flags & kShowGreen) != 0) + int((flags & kShowBlue) != 0);
  const auto through = [table](int v) { return table ? int((*table)[v]) : v; };
  ForEachPixel(view, rect, nullptr, [&](std::uint8_t* p, int, int) {
    if (shown == 0 || shown == 3) {
      const int g = std::clamp(grey ? grey(p[kR], p[kG], p[kB]) : p[kG], 0, 255);
      WriteGrey(p, through(g));
    } else if (shown == 2) {
      p[kR] = (flags & kShowRed) ? std::uint8_t(through(p[kR])) : 0;
      p[kG] = (flags & kShowGreen) ? std::uint8_t(through(p[kG])) : 0;
      p[kB] = (flags & kShowBlue) ? std::uint8_t(through(p[kB])) : 0;
    } else {
      const int v = (flags & kShowRed) ? p[kR] : (flags & kShowGreen) ? p[kG] : p[kB];
      WriteGrey(p, through(v));
    }
  });
}

ColourRef AverageDibColor(const DibView& view, std::int32_t x, std::int32_t y, int radius) {
  x = std::min(x, view.width - 1);
  y = std::min(y, view.height - 1);
  // Right and bottom are exclusive, so radius 2 spans 5 pixels and radius 0 just one. A centre
  // left of or above the bitmap is not moved in, and its square may be clipped to nothing.
  const DibRect square{x - radius, y - radius, x + radius + 1, y + radius + 1};
  std::int64_t r = 0, g = 0, b = 0, n = 0;
  ForEachPixel(view, square, nullptr, [&](std::uint8_t* p, int, int) {
    r += p[kR];
    g += p[kG];
    b += p[kB];
    ++n;
  });
  if (n == 0) return 0;
  return MakeColourRef(int(r / n), int(g / n), int(b / n));
}

Rgb8 AverageColourInRegion(const DibView& view, bool invert, int low, int high, DibRect rect,
                           const RowSpans* spans, bool luminance, GreyFromRgb8Fn grey) {
  std::int64_t r = 0, g = 0, b = 0, n = 0;
  ForEachPixel(view, rect, spans, [&](std::uint8_t* p, int, int) {
    const Bytes3 c = ReadRgb(p, invert);
    const int level = luminance && grey ? grey(c.r, c.g, c.b) : (c.r + c.g + c.b) / 3;
    // Both limits are inclusive and apply to the level after inversion.
    if (level < low || level > high) return;
    r += c.r;
    g += c.g;
    b += c.b;
    ++n;
  });
  if (n == 0) return {0, 0, 0};
  // Rounds to nearest, unlike AverageDibColor, which truncates: a mean of 2.5 gives 3 here and 2
  // there.
  const auto mean = [n](std::int64_t sum) { return std::uint8_t(double(sum) / double(n) + 0.5); };
  return {mean(r), mean(g), mean(b)};
}

RegionSums SumDibRegion(const DibView& view, bool invert, DibRect rect, const PixelTest* test) {
  RegionSums s;
  ForEachPixel(view, rect, nullptr, [&](std::uint8_t* p, int x, int y) {
    if (test && test->inside && !test->inside(test->context, x, y)) return;
    const Bytes3 c = ReadRgb(p, invert);
    s.red += c.r;
    s.green += c.g;
    s.blue += c.b;
    s.redSquares += c.r * c.r;
    s.greenSquares += c.g * c.g;
    s.blueSquares += c.b * c.b;
    ++s.count;
  });
  return s;
}

void HistogramOfDibRect(const DibView& view, bool invert, const DibHistograms& h, DibRect rect,
                        const RowSpans* spans, GreyFromRgb16Fn grey16) {
  int k = 15;  // a small dither that widens the bytes to 16 bits, one step per pixel
  ForEachPixel(view, rect, spans, [&](std::uint8_t* p, int, int) {
    const Bytes3 c = ReadRgb(p, invert);
    if (h.red) ++(*h.red)[c.r];
    if (h.green) ++(*h.green)[c.g];
    if (h.blue) ++(*h.blue)[c.b];
    if (h.average) ++(*h.average)[(c.r + c.g + c.b) / 3];
    if (h.luminance && grey16) {
      // Runs from 240 down to 0, less than one byte step of 256, so the largest sample is 255 *
      // 256 + 240 = 65,520.
      const int dither = 16 * k;
      const int l = grey16(c.r * 256 + dither, c.g * 256 + dither, c.b * 256 + dither);
      ++(*h.luminance)[std::clamp(l, 0, 65535) / 256];
    }
    // Steps for each visited pixel and carries over from row to row.
    k = k == 0 ? 15 : k - 1;
  });
}

void SaturationHistogramOfDibRect(SaturationHistogram& h) {
  if (h.buckets <= 0) return;
  ForEachPixel(h.view, h.rect, h.spans, [&](std::uint8_t* p, int, int) {
    const int r = p[kR], g = p[kG], b = p[kB];
    const int s = r + g + b;
    if (s < 3 * h.low || s > 3 * h.high) return;
    // Three times the distance from the grey of equal mean, which avoids fractions. Greys give 0;
    // pure red gives sqrt(510² + 2 * 255²), about 624.6, so bucket 208 of 256.
    const double d = std::sqrt(
        double((3 * r - s) * (3 * r - s) + (3 * g - s) * (3 * g - s) + (3 * b - s) * (3 * b - s)));
    const int bucket = std::min(int(d * h.buckets / 768.0), h.buckets - 1);
    int sector = 0;
    if (h.mode == 6) {
      const int hi = std::max({r, g, b});
      const int lo = std::min({r, g, b});
      // True when the middle channel lies below the midpoint of the other two; the highest channel
      // then names the sector, otherwise the lowest does. (200, 50, 20) gives 540 < 660, sector 0;
      // (200, 150, 20) gives 740, sector 1. Greys land in sector 3.
      if (2 * s < 3 * (hi + lo)) {
        sector = hi == r ? 0 : hi == g ? 2 : 4;
      } else {
        sector = lo == r ? 3 : lo == g ? 5 : 1;
      }
    }
    ++h.sectorCounts[sector];
    if (h.sectors[sector]) ++h.sectors[sector][bucket];
  });
}

DibRect InsetMeasureRect(const DibView& view, DibRect rect, std::int16_t& insetPercent) {
  if (insetPercent > 80) insetPercent = 80;
  const int m = std::max<int>(insetPercent, 0);
  // The percentage is shared by both sides, hence 200: 10 percent of a width of 400 takes 20 from
  // each. Negative values count as 0 but are not written back.
  const std::int32_t dx = (rect.right - rect.left) * m / 200;
  const std::int32_t dy = (rect.bottom - rect.top) * m / 200;
  rect = {rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
  return ClipDibRect(rect, view);
}

int DibRectExtremeSum(const DibView& view, bool brightest, DibRect rect, const RowSpans* spans,
                      std::int16_t& insetPercent) {
  // An empty region returns this start value, 0 or 3 * 255 = 765.
  int extreme = brightest ? 0 : 765;
  ForEachPixel(view, InsetMeasureRect(view, rect, insetPercent), spans,
               [&](std::uint8_t* p, int, int) {
                 const int s = p[kR] + p[kG] + p[kB];
                 extreme = brightest ? std::max(extreme, s) : std::min(extreme, s);
               });
  return extreme;
}

// Uses the same inset as DibRectExtremeSum, so a sum found there can be located with the same
// arguments.
bool FindPixelWithSum(const DibView& view, int sum, DibRect rect, const RowSpans* spans,
                      std::int16_t& insetPercent, PixelMatch* match, bool mark) {
  bool found = false;
  ForEachPixel(view, InsetMeasureRect(view, rect, insetPercent), spans,
               [&](std::uint8_t* p, int x, int y) {
                 if (p[kR] + p[kG] + p[kB] != sum) return;
                 // Copied before marking, so the match holds the original colour; later matches
                 // overwrite it.
                 if (match) *match = {{p[kR], p[kG], p[kB]}, x, y};
                 found = true;
                 if (mark) WriteGrey(p, sum < 382 ? 255 : 0);
               });
  return found;
}

}  // namespace vq
