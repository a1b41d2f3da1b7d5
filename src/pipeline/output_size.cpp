/*
 * Works out the reading resolution, remaining scale, pixel size and host description of a frame.
 * ComputeScanResolution writes the chosen steps and scales into the frame, and
 * ComputeFrameOutputSize reads them back from there, so a direct call to the latter relies on
 * those fields being set. DescribeImageForHost in turn starts from the output size stored in the
 * frame and leaves the plane layout to SetHostImageMode. Values are held within range before they
 * are narrowed.
 */
#include "pipeline/output_size.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vq {
namespace {

constexpr double kFixedOne = 65536.0;

// Converting NaN or an infinity to an integer is undefined, so both become 0 first.
double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// trunc(v), kept within 0..limit; `cut` notes a value above the limit.
std::int32_t Extent(double v, std::int32_t limit, bool* cut) {
  // Callers add 0.5 beforehand, so the truncation rounds to nearest. 120.7 gives 120, -3 gives 0,
  // and 40000 gives the limit and sets the flag.
  v = Finite(v);
  if (v > limit) {
    *cut = true;
    return limit;
  }
  return v < 0.0 ? 0 : static_cast<std::int32_t>(v);
}

std::int32_t Position(double v) {
  // A double outside the 32-bit range must not reach the cast, so it is clamped first.
  return static_cast<std::int32_t>(std::clamp(Finite(v), -2147483647.0, 2147483647.0));
}

// Picks the smallest step that is not below the wanted resolution, whose fraction is dropped
// first. With steps 72, 144 and 300, a wanted 144.6 gives 144, 150 gives 300, and 500 gives the
// last step, 300. The steps must be ascending and not empty; ComputeScanResolution tests for the
// latter.
std::uint16_t StepFor(double wanted, std::span<const std::uint16_t> steps) {
  const double c = std::trunc(Finite(wanted));
  if (steps[0] >= c) {
    return steps[0];
  }
  for (std::size_t i = 1; i < steps.size(); ++i) {
    if (steps[i] >= c) {
      return steps[i];
    }
  }
  return steps.back();
}

// One axis's scale in percent, in three forms: as computed, as 16.16 fixed point, and as a whole
// percent on the device's scale grid.
struct AxisScale {
  double unrounded;
  std::int32_t fixed;
  std::int16_t rounded;
};

AxisScale ScaleFor(double wanted, std::uint16_t step, const ScanDevice& device) {
  const double lo = device.minScalePercent;
  // Keeps the upper bound from lying below the lower one, which std::clamp does not allow.
  const double hi = std::max(device.maxScalePercent, device.minScalePercent);
  // Wanting 141 from a step of 300 leaves 47 percent. With a scale step of 5 the whole percent
  // drops to 45, while the other two forms keep 47 (3080192 in fixed point).
  const double s = std::clamp(Finite(wanted * 100.0 / step), lo, hi);
  auto n = static_cast<std::int32_t>(s + 0.5);
  if (device.scaleStepPercent >= 1) {
    n -= n % device.scaleStepPercent;
  }
  // Snapping down can fall below the minimum, so the range is applied again: with a minimum of 12
  // and a step of 10, 12 becomes 10 and then 12 again.
  n = std::clamp(n, device.minScalePercent,
                 std::max(device.maxScalePercent, device.minScalePercent));
  return {s, static_cast<std::int32_t>(s * kFixedOne), static_cast<std::int16_t>(n)};
}

}  // namespace

OutputSizeResult ComputeScanResolution(FrameSettings* frame, const ScanDevice& device) {
  // Without steps the frame is left untouched and the result is marked as not valid.
  if (device.resolutionSteps.empty()) {
    return {frame->bitsPerSample, false, false};
  }
  double a = device.sourceResolution;
  double b = device.sourceResolution;
  // With the pixel dimension locked, both axes ask for the source's resolution. Otherwise 300 at
  // 50 percent asks for 150.
  if (frame->lockPixelDimension == 0) {
    const double r = frame->outputResolution;
    a = r * frame->scaleX / 100.0;
    b = r * frame->scaleY / 100.0;
  }
  frame->opticalResolutionX = StepFor(a, device.resolutionSteps);
  frame->opticalResolutionY = StepFor(b, device.resolutionSteps);
  const AxisScale x = ScaleFor(a, frame->opticalResolutionX, device);
  const AxisScale y = ScaleFor(b, frame->opticalResolutionY, device);
  frame->hardwareScaleUnroundedX = x.unrounded;
  frame->hardwareScaleUnroundedY = y.unrounded;
  frame->hardwareScaleFixedX = x.fixed;
  frame->hardwareScaleFixedY = y.fixed;
  frame->deviceScaleX = x.rounded;
  frame->deviceScaleY = y.rounded;
  // Only the low byte fits here: a scale of 300 is stored as 44, while deviceScaleX keeps the full
  // value.
  frame->hardwareScaleX = static_cast<std::uint8_t>(x.rounded & 0xFF);
  frame->hardwareScaleY = static_cast<std::uint8_t>(y.rounded & 0xFF);
  const RectD area{frame->areaLeft, frame->areaTop, frame->areaWidth, frame->areaHeight};
  return ComputeFrameOutputSize(area, frame, device);
}

OutputSizeResult ComputeFrameOutputSize(const RectD& area, FrameSettings* frame,
                                        const ScanDevice& device) {
  double fx = 0.0;
  double fy = 0.0;
  double largestW = 0.0;
  double largestH = 0.0;
  const PointD e = device.scanExtent;
  // In each branch fx and fy are resolution times percent, hence the division by 100 wherever they
  // are used. This branch uses the requested resolution and scale directly; the other two use the
  // chosen optical step with the rounded or the unrounded scale.
  if (device.scaleInPercent) {
    fx = static_cast<double>(frame->outputResolution) * frame->scaleX;
    fy = static_cast<double>(frame->outputResolution) * frame->scaleY;
    largestW = e.x * fx / 100.0 + 0.5;
    largestH = e.y * fy / 100.0 + 0.5;
  } else if (device.scaleStepPercent != 0) {
    fx = static_cast<double>(frame->opticalResolutionX) * frame->deviceScaleX;
    fy = static_cast<double>(frame->opticalResolutionY) * frame->deviceScaleY;
    largestW = e.x * fx / 100.0 + 0.5;
    largestH = e.y * fy / 100.0 + 0.5;
  } else {
    fx = frame->opticalResolutionX * frame->hardwareScaleUnroundedX;
    fy = frame->opticalResolutionY * frame->hardwareScaleUnroundedY;
    largestW =
        e.x * (frame->opticalResolutionX * (frame->hardwareScaleFixedX / kFixedOne)) / 100.0 + 0.5;
    largestH =
        e.y * (frame->opticalResolutionY * (frame->hardwareScaleFixedY / kFixedOne)) / 100.0 + 0.5;
  }
  OutputSizeResult result{frame->bitsPerSample, false, true};
  // The record's sizes are 16-bit and the host's extents end at 32,767: a larger output is
  // cut there and reported, never wrapped.
  bool cut = false;
  const std::int32_t w = Extent(largestW, kLargestOutputExtent, &cut);
  const std::int32_t h = Extent(largestH, kLargestOutputExtent, &cut);
  // An area 2.5 wide at 300 and 50 percent has fx 15000, which gives 375.5 and so 375 pixels. The
  // minimum keeps it within the size of the whole source.
  std::int32_t outW =
      std::min(Extent(area.width * fx / 100.0 + 0.5, kLargestOutputExtent, &cut), w);
  std::int32_t outH =
      std::min(Extent(area.height * fy / 100.0 + 0.5, kLargestOutputExtent, &cut), h);
  if (frame->bitsPerSample == 1) {
    // One-bit rows are cut to whole bytes, so 375 becomes 368. After a quarter turn the height
    // becomes the row length and is cut as well.
    outW -= outW % 8;
    if (frame->quarterTurns == 1 || frame->quarterTurns == 3) {
      outH -= outH % 8;
    }
  }
  frame->outputWidth = static_cast<std::uint16_t>(outW);
  frame->outputHeight = static_cast<std::uint16_t>(outH);
  // Pulls the area back so that it ends inside the whole source: with 1500 pixels in all and 375
  // in the area, the offset is at most 1125.
  frame->pixelOffsetLeft = std::min(Position(area.x * fx / 100.0), w - outW);
  frame->pixelOffsetTop = std::min(Position(area.y * fy / 100.0), h - outH);
  result.limited = cut;
  return result;
}

std::uint16_t GetFrameResolutionStep(const FrameSettings& frame, const ScanDevice& device) {
  FrameSettings copy = frame;
  (void)ComputeScanResolution(&copy, device);
  return copy.opticalResolutionX;
}

HostImageError SetHostImageMode(HostImageDescription* d, FrameColorMode colourKind, int bits,
                                bool alwaysRgb48, OutputColourModel model) {
  HostImageDescription r = *d;
  // The products are formed in 64 bits, so they can be compared with the 32-bit limit before they
  // are narrowed.
  const std::int64_t c = r.columns;
  const std::int64_t rows = r.rows;
  std::int64_t rowBytes = 0;
  std::int64_t planeBytes = 0;
  if (colourKind == FrameColorMode::Grey) {
    r.planes = 1;
    r.loPlane = r.hiPlane = 0;
    switch (bits) {
      case 1:
        r.mode = HostImageMode::Bitmap, r.depth = 1, r.colBytes = 1;
        rowBytes = (c + 7) / 8;
        break;
      case 8:
        r.mode = HostImageMode::Grayscale, r.depth = 8, r.colBytes = 1;
        rowBytes = c;
        break;
      case 16:
        r.mode = HostImageMode::Gray16, r.depth = 16, r.colBytes = 2;
        rowBytes = 2 * c;
        break;
      default:
        return HostImageError::UnsupportedMode;
    }
    // For grey, planeBytes covers the whole image. For colour it is one plane's share of a single
    // row: 100 columns of 16-bit CMYK give 200, and 800 for rowBytes.
    planeBytes = rows * rowBytes;
  } else if (colourKind == FrameColorMode::Color && (bits == 8 || bits == 16)) {
    const bool deep = bits == 16;
    if (deep && alwaysRgb48) {
      r.mode = HostImageMode::RGB48;
    } else if (model == OutputColourModel::Lab) {
      r.mode = deep ? HostImageMode::Lab48 : HostImageMode::Lab;
    } else if (model == OutputColourModel::Cmyk) {
      r.mode = deep ? HostImageMode::CMYK64 : HostImageMode::CMYK;
    } else {
      r.mode = deep ? HostImageMode::RGB48 : HostImageMode::RGB;
    }
    // Taken from the chosen mode, not from the model, because alwaysRgb48 can override a CMYK
    // model at 16 bits.
    const bool cmyk = r.mode == HostImageMode::CMYK || r.mode == HostImageMode::CMYK64;
    r.planes = cmyk ? 4 : 3;
    r.depth = static_cast<std::int16_t>(bits);
    r.colBytes = deep ? 2 : 1;
    planeBytes = c * r.colBytes;
    rowBytes = planeBytes * r.planes;
    r.loPlane = 0;
    r.hiPlane = static_cast<std::int16_t>(r.planes - 1);
  } else {
    return HostImageError::UnsupportedMode;
  }
  // An empty image is also reported as TooLarge, for instance a one-bit output whose width was cut
  // to 0.
  if (r.columns < 1 || r.rows < 1 || r.columns > kLargestOutputExtent ||
      r.rows > kLargestOutputExtent || rowBytes > INT32_MAX || planeBytes > INT32_MAX) {
    return HostImageError::TooLarge;
  }
  r.rowBytes = static_cast<std::int32_t>(rowBytes);
  r.planeBytes = static_cast<std::int32_t>(planeBytes);
  *d = r;
  return HostImageError::None;
}

HostImageError DescribeImageForHost(const FrameSettings& frame, OutputColourModel model,
                                    HostImageDescription* description) {
  HostImageDescription d;
  const bool turned = frame.quarterTurns == 1 || frame.quarterTurns == 3;
  d.columns = turned ? frame.outputHeight : frame.outputWidth;
  d.rows = turned ? frame.outputWidth : frame.outputHeight;
  const HostImageError error = SetHostImageMode(&d, frame.colorMode, frame.bitsPerSample,
                                                frame.highDynamicRange != 0, model);
  if (error != HostImageError::None) {
    return error;
  }
  // Negative resolutions count as 0; 300 becomes 19660800 in 16.16.
  d.resolutionFixed = static_cast<std::int32_t>(std::max<std::int32_t>(frame.outputResolution, 0))
                      << 16;
  if (frame.hasName != 0) {
    // The length is bounded by the field, so a name that fills it without a terminator is not read
    // past its end.
    d.name.assign(frame.name, strnlen(frame.name, sizeof frame.name));
  }
  *description = d;
  return HostImageError::None;
}

}  // namespace vq
