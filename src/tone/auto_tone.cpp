/*
 * Turns a frame's histograms into shadow and highlight levels, output range, midtones and
 * contrast, and six saturation histograms into one level. ComputeAutoTone runs its steps in a
 * fixed order, as each reads what the earlier ones left in the result: levels from the histogram
 * ends, optional replacement by mean colours, image type settings, midtones, colour cast, and last
 * the automatic contrast, which needs the final levels and midtones. Nothing is kept between
 * calls; the one outside call is the caller's mean colour callback. SectorSaturationLevel stands
 * apart and shares only the histogram type.
 */
#include "tone/auto_tone.h"

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

// The highest shadow a pixel count can give: 234 + 20 + 1 = 255, so a highlight beyond the minimum
// gap still fits.
constexpr int kHighestShadowLevel = 234;
constexpr int kMinLevelGap = 20;

// The threshold is in steps of 1/2000 of the pixels: 10 gives 2000 / 10 = 200, so 5000 of
// 1,000,000 pixels. The result is at least 1 for thresholds from 0 up, since a count of 0 would
// stop the level searches at their first level even if that level is empty.
std::int64_t PixelCountForThreshold(std::int64_t total, int threshold) {
  if (threshold == 0) return 1;
  const std::int64_t count = total / (2000 / threshold);
  return count == 0 ? 1 : count;
}

// Either the first occupied level moved up by the threshold less one (first level 12, threshold 3:
// 14), or the level at which the running count from black reaches blackCount.
int ShadowLevel(const HistogramCounts& h, const AutoToneOptions& o, std::int64_t blackCount) {
  if (o.blackThresholdCountsLevels) {
    // Stays at 235 when levels 0 to 234 are all empty.
    int f = kHighestShadowLevel + 1;
    for (int k = 0; k <= kHighestShadowLevel; ++k) {
      if (h[k] != 0) {
        f = k;
        break;
      }
    }
    return f + o.blackThreshold <= 0 ? 0 : f + o.blackThreshold - 1;
  }
  std::int64_t running = 0;
  int k = 0;
  for (; k < kHighestShadowLevel; ++k) {
    running += h[k];
    if (running >= blackCount) break;
  }
  return k;
}

// Mirror of ShadowLevel from the white end, run after it because the search stops at a minimum
// distance above the shadow s.
int HighlightLevel(const HistogramCounts& h, const AutoToneOptions& o, int s,
                   std::int64_t whiteCount) {
  if (o.whiteThresholdCountsLevels) {
    int level = s + kMinLevelGap;
    if (level < 255) {
      for (int k = 255; k > s + kMinLevelGap; --k) {
        if (h[k] != 0) {
          level = k;
          break;
        }
      }
    } else {
      level = 255;
    }
    // With s = 10, highest occupied level 240 and threshold 3, this gives 237 and the function
    // returns 238. The floor of s + 20 is applied before the final + 1, so the smallest result is
    // s + 21, as in the pixel count branch, unless 255 caps it.
    level -= o.whiteThreshold;
    if (level < s + kMinLevelGap) level = s + kMinLevelGap;
    return std::min(level + 1, 255);
  }
  std::int64_t running = 0;
  int k = 255;
  for (; k > s + kMinLevelGap + 1; --k) {
    running += h[k];
    if (running >= whiteCount) break;
  }
  return std::max(k, s + kMinLevelGap + 1);
}

// Levels from level 0 needed for the running count to reach `half` (0 when half is 0).
int LevelsToReach(const HistogramCounts& h, std::uint64_t half) {
  std::uint64_t running = 0;
  for (int k = 0; k < kHistogramLevels; ++k) {
    // Tested before level k is added, so the result is one above the level that reaches half: with
    // all pixels on level 100 it is 101.
    if (running >= half) return k;
    running += h[k];
  }
  return kHistogramLevels;
}

// The Ctrl-held levels: from the mean colour of the pixels below the shadow level and above
// the highlight level of the average (RGB) or grey array.
void MeanColourLevels(const FrameHistograms& histograms, const AutoToneOptions& o,
                      std::int64_t blackCount, std::int64_t whiteCount, AutoToneResult& result) {
  const HistogramCounts& h = histograms[o.rgb ? HistogramChannel::Average : HistogramChannel::Grey];
  std::int64_t running = 0;
  int low = 0;
  // The same counting as in ShadowLevel, but on one shared histogram, so that all three channels
  // are measured over the same pixels.
  for (; low < kHighestShadowLevel; ++low) {
    running += h[low];
    if (running >= blackCount) break;
  }
  running = 0;
  int high = 255;
  for (; high > kMinLevelGap + 1; --high) {
    running += h[high];
    if (running >= whiteCount) break;
  }
  const auto measure = [&o](int a, int b, bool grey) {
    std::array<std::uint8_t, 3> rgb{};
    o.meanColour.measure(o.meanColour.context, a, b, grey, rgb.data());
    return rgb;
  };
  if (o.rgb) {
    // Red, green and blue each take their component of the two mean colours. An end whose
    // threshold counts levels keeps the value already set by ShadowLevel or HighlightLevel.
    const auto dark = measure(0, low, false);
    const auto bright = measure(high, 255, false);
    for (int c = 1; c <= 3; ++c) {
      ChannelTone& t = result.channels[c];
      if (!o.blackThresholdCountsLevels) t.shadow = dark[c - 1];
      if (!o.whiteThresholdCountsLevels) t.highlight = bright[c - 1];
      // The two ends are measured independently and may cross; equal levels are handled later as a
      // zero half range.
      if (t.shadow > t.highlight) t.shadow = t.highlight;
    }
  } else {
    ChannelTone& t = result.channels[0];
    if (!o.blackThresholdCountsLevels) {
      // Grey measures the single level found, not the whole range beyond it, and averages the
      // three components into one level.
      const auto dark = measure(low, low, true);
      t.shadow = static_cast<std::int16_t>((dark[0] + dark[1] + dark[2]) / 3);
    }
    if (!o.whiteThresholdCountsLevels) {
      const auto bright = measure(high, high, true);
      t.highlight = static_cast<std::int16_t>((bright[0] + bright[1] + bright[2]) / 3);
    }
  }
}

}  // namespace

CastPreservation BuiltInCastPreservation(ImageType imageType, bool defaultCast) {
  switch (imageType) {
    case ImageType::GoldTones:
    case ImageType::Evening:
      return {true, false, false};
    case ImageType::HsCast:
      // No flag is set here, whatever defaultCast says.
      return {};
    case ImageType::HighlightCast:
      return {false, false, true};
    case ImageType::ShadowCast:
      return {false, true, false};
    default:
      return {defaultCast, false, false};
  }
}

AutoToneResult ComputeAutoTone(const FrameHistograms& histograms, const AutoToneOptions& o) {
  AutoToneResult result;
  result.firstChannel = o.rgb ? 1 : 0;
  result.lastChannel = o.rgb ? 3 : 0;
  // The total of histogram 0 serves all channels, both for the pixel counts and for the medians.
  const std::uint64_t total = HistogramTotal(histograms.counts[0]);
  if (total < 1) return result;
  result.done = true;
  const auto blackCount =
      PixelCountForThreshold(static_cast<std::int64_t>(total), o.blackThreshold);
  const auto whiteCount =
      PixelCountForThreshold(static_cast<std::int64_t>(total), o.whiteThreshold);
  const int first = result.firstChannel, last = result.lastChannel;
  const int channelCount = last - first + 1;

  for (int c = first; c <= last; ++c) {
    ChannelTone& t = result.channels[c];
    const HistogramCounts& h = histograms.counts[c];
    // Percent of 255, truncated: an offset of 10 at both ends gives 25 and 255 - 25 = 230.
    t.rangeMax = static_cast<std::int16_t>(std::trunc(2.55 * o.shadowOffsetPercent));
    t.rangeMin = static_cast<std::int16_t>(255 - std::trunc(2.55 * o.highlightOffsetPercent));
    t.shadow = static_cast<std::int16_t>(ShadowLevel(h, o, blackCount));
    // Needs t.shadow from the line before.
    t.highlight = static_cast<std::int16_t>(HighlightLevel(h, o, t.shadow, whiteCount));
  }
  // Must follow the loop above, because it overwrites only some of the levels and leaves the
  // others as found.
  if (o.meanColourLevels && o.meanColour.measure != nullptr) {
    MeanColourLevels(histograms, o, blackCount, whiteCount, result);
  }

  bool autoContrast = false;
  for (int c = first; c <= last; ++c) {
    ChannelTone& t = result.channels[c];
    const auto set = [&t](std::int16_t contrast, std::int16_t shadows) {
      t.contrastSet = t.shadowsSet = true;
      t.contrast = contrast;
      t.shadows = shadows;
    };
    switch (o.imageType) {
      case ImageType::Standard:
      case ImageType::GoldTones:
      case ImageType::Evening:
      case ImageType::HsCast:
      case ImageType::HighlightCast:
      case ImageType::ShadowCast:
        set(0, 0);
        autoContrast = o.autoContrastOption;
        break;
      case ImageType::Landscape:
        set(15, 0);
        break;
      case ImageType::SkinTones:
        set(-10, 0);
        break;
      case ImageType::Technic:
        set(0, 20);
        autoContrast = o.autoContrastOption;
        break;
      case ImageType::Snow:
        set(0, 0);
        // Set before the midtones and the cast step, so both work with the fixed black point; the
        // same holds for the highlight of Night.
        t.shadow = 0;
        autoContrast = o.autoContrastOption;
        break;
      case ImageType::Night:
        set(0, 0);
        t.highlight = 255;
        autoContrast = o.autoContrastOption;
        break;
      default:
        // Without a found preset all apply flags stay false and the values 0. Automatic contrast
        // stays off for presets in either case.
        if (IsImageTypePreset(o.imageType) && o.preset.found) {
          t.contrastSet = o.preset.applyContrast;
          t.brightnessSet = o.preset.applyBrightness;
          t.highlightsSet = o.preset.applyHighlights;
          t.shadowsSet = o.preset.applyShadows;
          t.contrast = o.preset.contrast;
          t.brightness = o.preset.brightness;
          t.highlights = o.preset.highlights;
          t.shadows = o.preset.shadows;
        }
        break;
    }
  }

  // Midtones.
  if (o.filmConversion) {
    // Film conversion gives all channels one midtone value: the mean offset of the median from the
    // middle of the range, relative to half the range. For one channel with levels 20 to 220 and m
    // = 170, (170 - 20 - 100) / 100 = 0.5, which becomes 10.
    double sum = 0;
    for (int c = first; c <= last; ++c) {
      const ChannelTone& t = result.channels[c];
      const int half = (t.highlight - t.shadow) / 2;
      // Avoids dividing by zero; the channel adds nothing to the sum but still counts in
      // channelCount.
      if (half == 0) continue;
      const int m =
          std::clamp<int>(LevelsToReach(histograms.counts[c], total / 2), t.shadow, t.highlight);
      sum += static_cast<double>(m - t.shadow - half) / half;
    }
    const auto midtones = static_cast<std::int16_t>(std::trunc(sum / channelCount * 20 + 0.5));
    for (int c = first; c <= last; ++c) result.channels[c].midtones = midtones;
  } else {
    for (int c = first; c <= last; ++c) {
      ChannelTone& t = result.channels[c];
      const int half = (t.highlight - t.shadow) / 2;
      if (half == 0) {
        t.midtones = 0;
        continue;
      }
      const int m = std::max(1, LevelsToReach(histograms.counts[c], total / 2));
      // Distance of the median from the middle of the range. With levels 20 to 220 and m = 70, d
      // is -50 and value -10; a middleFactorLight of 15 makes the factor 1.5 / -3 = -0.5, so
      // midtones becomes 5.
      const auto d = static_cast<std::int16_t>(m - half - t.shadow);
      const double value = 20.0 * d / half;
      const double factor =
          value < 0 ? (o.middleFactorLight / 10.0) / -3.0 : (o.middleFactorShadow / 10.0) / 3.0;
      t.midtones = static_cast<std::int16_t>(std::trunc(factor * value));
    }
  }
  int midtoneSum = 0;
  for (int c = first; c <= last; ++c) {
    ChannelTone& t = result.channels[c];
    t.midtoneMode = 1;
    // Halved before the clamp, so a negative value of -30 ends at -15, not at -10.
    if (o.limitGammaSlope && t.midtones < 0) t.midtones = static_cast<std::int16_t>(t.midtones / 2);
    t.midtones = std::clamp<std::int16_t>(t.midtones, -20, 20);
    midtoneSum += t.midtones;
  }
  // The three colour channels share the mean of their clamped midtones, truncated: 10, 4 and -3
  // give 11 / 3 = 3. Separate values would shift the colours of the middle tones.
  if (o.rgb) {
    for (int c = first; c <= last; ++c) {
      ChannelTone& t = result.channels[c];
      t.midtones = static_cast<std::int16_t>(midtoneSum / 3);
      if (o.limitGammaSlope && t.midtones < 0) t.midtoneMode = 0;
    }
  }

  // Colour cast.
  if (o.rgb) {
    // The common ends, lowest shadow and highest highlight, must be complete before the next loop
    // starts to change the levels.
    int lo = 255, hi = 0;
    for (int c = first; c <= last; ++c) {
      lo = std::min<int>(lo, result.channels[c].shadow);
      hi = std::max<int>(hi, result.channels[c].highlight);
    }
    for (int c = first; c <= last; ++c) {
      ChannelTone& t = result.channels[c];
      if (!o.measureOnly) {
        // At 100 percent each channel keeps its own level, at 0 all share the common one. With lo
        // = 10 and a shadow of 30, 50 percent gives 20.
        t.shadow = static_cast<std::int16_t>(lo + (t.shadow - lo) * o.castRemovalPercent / 100);
        t.highlight =
            static_cast<std::int16_t>(hi + (t.highlight - hi) * o.castRemovalPercent / 100);
      }
      // The full cast wins over the two partial flags. Under measureOnly it is passed over
      // together with the blending above, but the partial flags still apply.
      if (o.preservation.cast && !o.measureOnly) {
        t.shadow = static_cast<std::int16_t>(lo);
        t.highlight = static_cast<std::int16_t>(hi);
      } else if (o.preservation.highlightCast) {
        t.highlight = static_cast<std::int16_t>(hi);
      } else if (o.preservation.shadowCast) {
        t.shadow = static_cast<std::int16_t>(lo);
      }
    }
  }

  if (autoContrast) {
    // Maps midtones of -20..20 to levels 0..255, with 0 at 127. The first channel is enough, since
    // the colour channels share their midtones by now.
    const int centre = (result.channels[first].midtones + 20) * 255 / 40;
    double acc = 0;
    for (int c = first; c <= last; ++c) {
      const ChannelTone& t = result.channels[c];
      // A level at the centre's own shadow or highlight would divide by zero: such a side
      // spans at least one level.
      const int below = std::max(1, centre - t.shadow);
      const int above = std::max(1, t.highlight - centre);
      for (int k = 0; k < kHistogramLevels; ++k) {
        const std::uint32_t n = histograms.counts[c][k];
        if (n == 0) continue;
        // Distance from the centre relative to that side's range: 1 at the shadow or highlight
        // level, more beyond it. The squares are weighted by pixel count.
        const double d = k < centre ? static_cast<double>(centre - k) / below
                                    : static_cast<double>(k - centre) / above;
        acc += n * d * d;
      }
    }
    // The root mean square spread less 0.25. The narrower the histogram, the higher the contrast:
    // a spread up to 0.25 gives 40, and 0.45 gives r = 0.2 and 40 / 2 = 20.
    double r =
        std::sqrt(acc / (static_cast<double>(channelCount) * static_cast<double>(total))) - 0.25;
    if (!(r > 0)) r = 0;
    const auto contrast = std::clamp<std::int16_t>(
        static_cast<std::int16_t>(std::trunc(40.0 / (5 * r + 1) + 0.5)), -50, 50);
    for (int c = first; c <= last; ++c) {
      // Replaces the contrast the image type set above.
      result.channels[c].contrastSet = true;
      result.channels[c].contrast = contrast;
    }
  }
  return result;
}

// Each sector's level is halfway between the level that its most saturated 5 percent reach and its
// mean saturation. Sectors lower than a neighbour are then raised towards it before the six are
// averaged.
int SectorSaturationLevel(const std::array<HistogramCounts, 6>& sectors,
                          const std::array<std::uint32_t, 6>& sectorCounts) {
  std::array<int, 6> level{};
  for (int s = 0; s < 6; ++s) {
    const HistogramCounts& h = sectors[s];
    // Below 20 pixels this is 0 and the search stops at 255 at once; an empty sector therefore
    // gets (255 + 0 + 1) / 2 = 128.
    const auto wanted = static_cast<std::uint64_t>(std::trunc(0.05 * sectorCounts[s]));
    std::uint64_t running = 0;
    int k = 255;
    for (; k > 0; --k) {
      running += h[k];
      if (running >= wanted) break;
    }
    double mean = 0;
    // The mean leaves out pixels of saturation 0; the test prevents a division by zero when there
    // are no others.
    if (sectorCounts[s] > h[0]) {
      double sum = 0;
      for (int v = 1; v < kHistogramLevels; ++v) sum += static_cast<double>(v) * h[v];
      mean = sum / (sectorCounts[s] - h[0]);
    }
    level[s] = static_cast<int>(std::trunc((k + mean + 1) * 0.5));
  }
  int sum = 0;
  for (int s = 0; s < 6; ++s) {
    // The sectors form a ring, so 0 and 5 are neighbours. Sums read only the unsmoothed levels. A
    // 100 between 140 and 120 counts as (120 + 200 + 140) / 4 = 115, while a level not below
    // either neighbour stays as it is.
    const int p = level[(s + 5) % 6], n = level[(s + 1) % 6], v = level[s];
    if (v < p && v < n)
      sum += (n + 2 * v + p) / 4;
    else if (v < p)
      sum += (v + p) / 2;
    else if (v < n)
      sum += (v + n) / 2;
    else
      sum += v;
  }
  return sum / 6;
}

}  // namespace vq
