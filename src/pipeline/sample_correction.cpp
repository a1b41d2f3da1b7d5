/*
 * Corrects one RGB sample in the order a frame's settings call for, and reduces RGB pixels to
 * grey. CorrectColourSample branches on the colour mode: colour samples pass the tone curves and
 * then the service steps, grey ones the curve and then a filter plane or the grey mix, and the
 * rest become black or white by a threshold. The 8-bit and 16-bit grey functions share one
 * template. The caller's services are optional, and no state is kept between calls.
 */
#include "pipeline/sample_correction.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/fixed_point.h"
#include "tone/tone_curves.h"

namespace vq {
namespace {

// The pixel is taken by value, so the services may overwrite it without touching the caller's
// data. Its type selects the 8-bit or 16-bit overload.
template <typename T, typename Pixel>
T GreyOf(Pixel pixel, const GreyConversionSettings& conversion, GreyMatrixServices* services,
         double maximum) {
  // Adding 1 before dividing by 3 rounds to the nearest value: 10, 10 and 12 give 33 / 3 = 11.
  const auto mean = [](const Pixel& p) {
    return static_cast<T>((static_cast<std::uint32_t>(p[0]) + p[1] + p[2] + 1) / 3);
  };
  if (!conversion.on) {
    return mean(pixel);
  }
  switch (conversion.kind) {
    case GreyConversionKind::WeightedSum: {
      // This path truncates where the mean rounds: the same 10, 10 and 12 with weights of one
      // third give 10. A sum that is not finite becomes 0 first, since a NaN would pass through
      // the clamp into the cast.
      const double v = pixel[2] * conversion.weightBlue + pixel[1] * conversion.weightGreen +
                       pixel[0] * conversion.weightRed;
      // Weights that add up to more than one unit clip at white instead of wrapping to black.
      return static_cast<T>(std::clamp(std::isfinite(v) ? std::trunc(v) : 0.0, 0.0, maximum));
    }
    case GreyConversionKind::GreyMatrix:
      if (services != nullptr) {
        services->ApplyGreyMatrix(&pixel);
      }
      return mean(pixel);
    case GreyConversionKind::SelectiveGrey:
      if (services != nullptr) {
        services->ApplySelectiveGrey(&pixel);
      }
      return mean(pixel);
  }
  // Reached for a kind outside the enumeration, which is treated like a plain mean.
  return mean(pixel);
}

// Channel 0 is the grey curve, 1 to 3 are red, green and blue. The table is rebuilt on each call,
// so per-sample use in a loop is costly.
std::array<std::uint8_t, 256> Curve(const FrameSettings& frame, int channel,
                                    const ToneContext& context) {
  std::array<std::uint8_t, 256> table{};
  BuildGradationCurve(table, frame.tone[channel], channel, frame, context);
  return table;
}

}  // namespace

std::uint8_t GreyFromRgb8(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                          const GreyConversionSettings& conversion, GreyMatrixServices* services) {
  return GreyOf<std::uint8_t>(RgbSample8{r, g, b}, conversion, services, 255.0);
}

std::uint16_t GreyFromRgb16(std::uint16_t r, std::uint16_t g, std::uint16_t b,
                            const GreyConversionSettings& conversion,
                            GreyMatrixServices* services) {
  return GreyOf<std::uint16_t>(RgbSample16{r, g, b}, conversion, services, 65535.0);
}

void CorrectColourSample(RgbSample8* rgb, const FrameSettings& record,
                         const SampleCorrectionSettings& settings,
                         SampleCorrectionServices* services, std::optional<PixelPoint> position,
                         std::optional<IntRect> imageRect) {
  const FrameSettings frame = record;
  if (frame.bitsPerSample == 16 && frame.highDynamicRange != 0) {
    return;
  }
  // A position without a rectangle, or the reverse, counts as no placement: the layers then get
  // (0, 0) and a null rectangle, and red-eye is skipped.
  const bool placed = position.has_value() && imageRect.has_value();
  const ToneContext& tone = settings.tone;
  RgbSample8& p = *rgb;

  if (frame.colorMode == FrameColorMode::Color) {
    // The curves come before the colour steps, which therefore see toned values, and they apply
    // even without services.
    for (int c = 0; c < 3; ++c) {
      p[static_cast<std::size_t>(c)] = Curve(frame, c + 1, tone)[p[static_cast<std::size_t>(c)]];
    }
    if (services == nullptr) {
      return;
    }
    // Sources of more than 8 bits were colour-managed before their samples were reduced.
    if (!settings.sourceAboveEightBits && !tone.internalNegative) {
      services->ApplyInputTransform(&p, tone.inputMode);
      if (tone.inputMode == InputColourMode::Calibration) {
        services->ApplyCalibrationTable(&p);
      }
    }
    if (!settings.colourCorrectionsOn) {
      return;
    }
    if (frame.rawSaturation != 0) {
      services->ApplySaturation(&p, frame.rawSaturation);
    }
    services->ApplyGlobalColourValues(&p, frame.hueCorrection);
    const IntRect* rect = placed ? &*imageRect : nullptr;
    services->ApplyColourLayers(&p, frame, placed ? *position : PixelPoint{0, 0}, rect);
    if (placed && frame.regionName[0] != '\0') {
      services->ApplyRedEye(&p, frame, *position, *imageRect);
    }
    return;
  }

  if (frame.colorMode == FrameColorMode::Grey && frame.bitsPerSample >= 8) {
    const std::array<std::uint8_t, 256> t = Curve(frame, 0, tone);
    std::uint8_t v = 0;
    switch (settings.colourFilter) {
      case ColourFilter::Red:
        v = t[p[0]];
        break;
      case ColourFilter::Green:
        v = t[p[1]];
        break;
      case ColourFilter::Blue:
        v = t[p[2]];
        break;
      default:
        // The curve runs on each channel before the mix, so the grey conversion works on toned
        // values. Null services are allowed here and lead to the mean.
        v = GreyFromRgb8(t[p[0]], t[p[1]], t[p[2]], settings.grey, services);
        break;
    }
    p = {v, v, v};
    return;
  }

  // Line art: a threshold moved by the brightness and the working gamma. The level stays
  // inside the offset tables whatever the brightness.
  const int brightness = frame.tone[0].brightness;
  const bool invert = frame.invert != 0;
  // A brightness of 20 gives level 108, so more samples reach white. Inverted it gives 148, and as
  // the result is flipped below, more samples turn white there too.
  const int level = std::clamp(invert ? 128 + brightness : 128 - brightness, 0, 255);
  const double g = tone.workingGamma;
  // A gamma of exactly 1 gives an offset of 0. With gamma 1.5 and a table entry of 40 the
  // threshold rises by 20; with gamma 0.75 and the same entry it falls by 20.
  const int offset =
      g > 1.0
          ? TruncateToInt32((g - 1.0) * settings.brightenOffsets[static_cast<std::size_t>(level)])
          : TruncateToInt32((g - 1.0) * 2.0 *
                            settings.darkenOffsets[static_cast<std::size_t>(level)]);
  const int threshold = level + offset;
  const int mean = (p[0] + p[1] + p[2]) / 3;
  std::uint8_t v = mean >= threshold ? 255 : 0;
  if (invert) {
    v = static_cast<std::uint8_t>(255 - v);
  }
  p = {v, v, v};
}

}  // namespace vq
