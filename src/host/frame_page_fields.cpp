/*
 * Turns a frame's stored values, held in inches, percent and per-inch resolutions, into the
 * numbers and texts the page shows, and limits scales to what the source device reaches.
 * ComputeFramePageTexts gathers the texts: the Shown functions convert and limit each value, then
 * the Format functions round it. The limits rest on one quantity, resolution times scale in
 * percent, whose bounds come from the first and last entries of the device's step list, so that
 * list must be in ascending order. Nothing is kept between calls; the few functions that write do
 * so through the pointer they are given.
 */
#include "host/frame_page_fields.h"

#include <algorithm>
#include <cmath>

#include "core/counted_number.h"
#include "core/counted_string.h"
#include "core/fixed_point.h"
#include "host/resource_ids.h"
#include "prefs/resource_ids.h"
#include "ui/units.h"

namespace vq {
namespace {

constexpr double kMegabyte = 1048576.0;
constexpr double kTwoDecimalsBelow = 1000.0;

// An empty step list gives 0 here and in LargestStep. The scale limiters test for an empty list
// themselves first, as a highest product of 0 would otherwise force every scale down to nothing.
double SmallestStep(const ScanDevice& device) {
  return device.resolutionSteps.empty() ? 0.0 : device.resolutionSteps.front();
}
double LargestStep(const ScanDevice& device) {
  return device.resolutionSteps.empty() ? 0.0 : device.resolutionSteps.back();
}
// The smallest and largest product of output resolution and scale the device delivers.
double LowestProduct(const ScanDevice& device) {
  // The percent stays in the product: a first step of 100 with a minimum of 50 % gives 5000.
  // Dividing that by an output resolution of 200 yields the lowest scale directly in percent, 25.
  return SmallestStep(device) * device.minScalePercent;
}
double HighestProduct(const ScanDevice& device) {
  return LargestStep(device) * device.maxScalePercent;
}

// A length in the unit, limited to what the source holds at that scale (no limit while the
// source's extent is unknown).
double LimitedLength(double value, double limit, const FramePageUnits& units) {
  if (limit <= 0.0) {
    return value;
  }
  if (IsPixelUnit(units)) {
    // Pixel lengths are rounded when formatted, so a limit of 2550.6 would be shown as 2551, one
    // pixel more than the source holds. Cutting it to 2550 first prevents that.
    limit = std::trunc(limit);
  }
  return std::min(value, limit);
}

}  // namespace

bool IsPixelUnit(const FramePageUnits& units) {
  return ClampUnitIndex(units.length) == static_cast<int>(MeasureUnit::Pixel);
}

double PerInchFactor(MeasureUnit unit) {
  // Every unit other than centimetre counts as inch, so the result is a plain divisor for per-inch
  // values.
  const MeasureUnit per =
      unit == MeasureUnit::Centimetre ? MeasureUnit::Centimetre : MeasureUnit::Inch;
  return kDefaultUnitFactors[static_cast<std::size_t>(per)];
}

std::string FormatDecimal(double value, int decimals) {
  // Byte 0 of a counted string holds its length and the text starts at byte 1, hence the extra
  // byte in the array and the explicit length when the result is built.
  unsigned char counted[kCountedStringCapacity + 1]{};
  FixedToCounted(counted, value, static_cast<std::int16_t>(decimals));
  return std::string(reinterpret_cast<const char*>(counted + 1), counted[0]);
}

std::string FormatLength(double value, const FramePageUnits& units) {
  if (IsPixelUnit(units)) {
    return std::to_string(AddHalfAndTruncate(value));
  }
  return FormatDecimal(value, 1);
}

float FrameScale(const FrameSettings& frame, FrameAxis axis) {
  return axis == FrameAxis::Horizontal ? frame.scaleX : frame.scaleY;
}

void SetFrameScale(FrameSettings* frame, FrameAxis axis, float value) {
  (axis == FrameAxis::Horizontal ? frame->scaleX : frame->scaleY) = value;
}

double UnscaledExtent(const FrameSettings& frame, FrameAxis axis) {
  return axis == FrameAxis::Horizontal ? frame.unrotatedRect[2] : frame.unrotatedRect[3];
}

double AreaExtent(const FrameSettings& frame, FrameAxis axis) {
  return axis == FrameAxis::Horizontal ? frame.areaWidth : frame.areaHeight;
}

double SourceExtent(const FramePageContext& context, FrameAxis axis) {
  return axis == FrameAxis::Horizontal ? context.device.scanExtent.x : context.device.scanExtent.y;
}

double LengthResolution(const FrameSettings& frame, const FramePageContext& context) {
  return IsPixelUnit(context.units) ? context.device.sourceResolution : frame.outputResolution;
}

double ShownScale(const FrameSettings& frame, const FramePageContext& context, FrameAxis axis) {
  const double scale = FrameScale(frame, axis);
  // In the pixel unit the scale compares output pixels with source pixels: 200 % at an output
  // resolution of 150 from a 300 source shows as 100 %. While the source resolution is unknown (0)
  // the stored scale is shown, which also avoids dividing by zero.
  if (IsPixelUnit(context.units) && context.device.sourceResolution > 0) {
    return scale * (static_cast<double>(frame.outputResolution) / context.device.sourceResolution);
  }
  return scale;
}

double ShownUnscaledSize(const FrameSettings& frame, const FramePageContext& context,
                         FrameAxis axis) {
  const int unit = context.units.length;
  const double value =
      ConvertToUnit(UnscaledExtent(frame, axis), unit, LengthResolution(frame, context));
  const double limit = ConvertToUnit(SourceExtent(context, axis), unit, frame.outputResolution);
  return LimitedLength(value, limit, context.units);
}

double ShownOutputSize(const FrameSettings& frame, const FramePageContext& context,
                       FrameAxis axis) {
  const int unit = context.units.length;
  // The same factor is applied to the frame and to the source extent, so the limit grows with the
  // scale: at 150 % a 4 inch side shows 6.0, and a source 8 inches wide allows up to 12.
  const double factor = FrameScale(frame, axis) / 100.0;
  const double value =
      ConvertToUnit(factor * UnscaledExtent(frame, axis), unit, frame.outputResolution);
  const double limit =
      ConvertToUnit(factor * SourceExtent(context, axis), unit, frame.outputResolution);
  return LimitedLength(value, limit, context.units);
}

// Position i + 1 stands for step i, and one more position at the end stands for a resolution above
// the last step. With steps 100, 200 and 400 the maximum is 4: 100 or less gives 1, 250 gives 3,
// 500 gives 4. Without steps, both the maximum and the position are 1.
ResolutionSlider ResolutionSliderFor(double outputResolution, const ScanDevice& device) {
  const auto& steps = device.resolutionSteps;
  const int count = static_cast<int>(steps.size());
  ResolutionSlider slider{count + 1, 1};
  if (count == 0 || outputResolution <= steps.front()) {
    return slider;
  }
  slider.position = count + 1;
  for (int i = 0; i < count; ++i) {
    if (steps[static_cast<std::size_t>(i)] >= outputResolution) {
      slider.position = i + 1;
      break;
    }
  }
  return slider;
}

std::string ShownResolution(const FrameSettings& frame, const FramePageUnits& units) {
  // Rounded to a whole number: 300 per inch is shown as 118 per centimetre (300 / 2.54 = 118.1).
  return std::to_string(
      AddHalfAndTruncate(frame.outputResolution / PerInchFactor(units.resolution)));
}

std::string ShownScreenRuling(const FrameSettings& frame, const FramePageUnits& units) {
  return std::to_string(AddHalfAndTruncate(frame.screenRuling / PerInchFactor(units.screen)));
}

double EstimateFileSizeMegabytes(const FrameSettings& frame, const FramePageContext& context) {
  // The scan resolution is worked out on the copy, so an estimate made just to show a text leaves
  // the frame's own fields untouched.
  FrameSettings copy = frame;
  copy.filterType = FilterType::None;
  (void)ComputeScanResolution(&copy, context.device);
  // Pixels divided by 1048576, which is the size in megabytes at one byte per pixel; the branches
  // below multiply it by the bytes per pixel. The cast comes before the multiplication so that a
  // large frame cannot overflow integer arithmetic. Combinations without a branch, such as 8-bit
  // grey, keep one byte.
  const double m = static_cast<double>(copy.outputWidth) * copy.outputHeight / kMegabyte;
  const bool infrared = copy.infraredWithHdr != 0;
  const bool fourChannel = context.output.fourChannelOutput && !context.output.forceRgbOutput;
  double size = m;
  if (copy.colorMode == FrameColorMode::Grey) {
    if (copy.bitsPerSample == 1) {
      size = m / 8.0;
    } else if (copy.bitsPerSample == 16) {
      size = infrared ? m * 4.0 : m * 2.0;
    }
  } else if (copy.colorMode == FrameColorMode::Color) {
    if (copy.bitsPerSample == 16) {
      // Infrared makes it four 16-bit channels, 8 bytes, whatever the output settings. Otherwise
      // four-channel output counts only while highDynamicRange is 0; the remaining cases are three
      // channels, 6 bytes.
      size = (copy.highDynamicRange == 0 && fourChannel) || infrared ? m * 8.0 : m * 6.0;
    } else {
      size = fourChannel ? m * 4.0 : m * 3.0;
    }
  }
  // A turned frame's area is the bounding box of the turned rectangle.
  const double area = copy.areaWidth * copy.areaHeight;
  // Only the turned rectangle's share of the box is counted. A 2 by 2 inch frame turned by 45
  // degrees has a box of about 8 square inches, so the size is halved. An empty area skips the
  // step, which would divide by zero.
  if (area > 0.0) {
    size = size * (copy.unrotatedRect[2] * copy.unrotatedRect[3]) / area;
  }
  return size;
}

std::string FormatFileSize(double megabytes) {
  return FormatDecimal(megabytes, megabytes >= kTwoDecimalsBelow ? 1 : 2);
}

FramePageTexts ComputeFramePageTexts(const FrameSettings& frame, const FramePageContext& context) {
  FramePageTexts texts;
  const auto axisTexts = [&](FrameAxis axis) {
    AxisTexts t;
    t.unscaled = FormatLength(ShownUnscaledSize(frame, context, axis), context.units);
    t.scale = FormatDecimal(ShownScale(frame, context, axis), 1);
    t.output = FormatLength(ShownOutputSize(frame, context, axis), context.units);
    const FrameSizeLocks& locks = context.locks;
    const bool thisFixed =
        axis == FrameAxis::Horizontal ? locks.outputWidthFixed : locks.outputHeightFixed;
    const bool otherFixed =
        axis == FrameAxis::Horizontal ? locks.outputHeightFixed : locks.outputWidthFixed;
    t.outputFixed = thisFixed;
    // A fixed output size determines the scale of its axis, so that scale cannot be edited. With
    // linked scales the other axis follows, so one fixed side disables both scale fields.
    t.scaleEnabled = !(thisFixed || (otherFixed && locks.scalesLinked));
    return t;
  };
  texts.width = axisTexts(FrameAxis::Horizontal);
  texts.height = axisTexts(FrameAxis::Vertical);
  // With the pixel unit and lockPixelDimension together, the output size fields are disabled on
  // both axes.
  texts.outputEnabled = !(IsPixelUnit(context.units) && frame.lockPixelDimension != 0);
  texts.qFactor = FormatDecimal(frame.qFactor, 1);
  texts.resolution = ShownResolution(frame, context.units);
  texts.screen = ShownScreenRuling(frame, context.units);
  texts.slider = ResolutionSliderFor(frame.outputResolution, context.device);
  texts.fileSize = FormatFileSize(EstimateFileSizeMegabytes(frame, context));
  return texts;
}

FramePageLabels ComputeFramePageLabels(const FrameSettings* frame,
                                       const FramePageContext& context) {
  static constexpr int kLengthStrings[] = {IDS_LENGTH_INCH, IDS_LENGTH_CM, IDS_UNIT_PICA,
                                           IDS_UNIT_POINT, IDS_UNIT_PIXEL};
  FramePageLabels labels;
  // The table is indexed by the length unit, so its order must stay inch, centimetre, pica, point,
  // pixel. The index is clamped before the lookup.
  labels.lengthUnitString = kLengthStrings[ClampUnitIndex(context.units.length)];
  labels.screenUnitString =
      context.units.screen == MeasureUnit::Centimetre ? IDS_SCREEN_LPCM : IDS_SCREEN_LPI;
  labels.resolutionUnitString = context.units.resolution == MeasureUnit::Centimetre
                                    ? IDS_RESOLUTION_DPCM
                                    : IDS_RESOLUTION_DPI;
  labels.linkBitmap = context.locks.scalesLinked ? IDB_SCALES_LINKED : IDB_SCALES_FREE;
  labels.widthLockBitmap = context.locks.outputWidthFixed ? IDB_SIZE_FIXED : IDB_SIZE_FREE;
  labels.heightLockBitmap = context.locks.outputHeightFixed ? IDB_SIZE_FIXED : IDB_SIZE_FREE;
  // The frame may be null here; the icon then shows the off state.
  labels.nativeResolutionBitmap = frame != nullptr && frame->lockPixelDimension != 0
                                      ? IDB_NATIVE_RESOLUTION_ON
                                      : IDB_NATIVE_RESOLUTION_OFF;
  return labels;
}

bool ClampScaleToResolutionRange(float* scale, double resolution, const ScanDevice& device) {
  if (resolution <= 0.0 || device.resolutionSteps.empty()) {
    return false;
  }
  // With products from 5000 to 240000, a resolution of 300 allows about 16.7 % to 800 %. The floor
  // of 1 % applies only here; the two Limit functions below have none.
  const float lower = std::max(1.0f, static_cast<float>(LowestProduct(device) / resolution));
  const float upper = static_cast<float>(HighestProduct(device) / resolution);
  const float before = *scale;
  if (*scale < lower) {
    *scale = lower;
  } else if (*scale > upper) {
    *scale = upper;
  }
  return *scale != before;
}

// Returns the new scale for the edited axis only and changes nothing in the frame; the caller has
// to bring the other axis along by the same ratio. Without usable scales, resolution or steps the
// value comes back unlimited.
double LimitLinkedScale(double value, FrameAxis axis, const FrameSettings& frame,
                        const ScanDevice& device) {
  const double sx = frame.scaleX;
  const double sy = frame.scaleY;
  const double current = axis == FrameAxis::Horizontal ? sx : sy;
  const double r = frame.outputResolution;
  if (current <= 0.0 || r <= 0.0 || device.resolutionSteps.empty()) {
    return value;
  }
  // The edit multiplies both scales by q. When enlarging, the larger scale reaches the device
  // maximum first, and when reducing, the smaller one reaches the minimum, so only that one is
  // tested. An unchanged value (q = 1) is returned as it is.
  const double q = value / current;
  // On a tie the vertical axis counts as the one that holds the extreme scale.
  const bool holdsLarger = axis == FrameAxis::Horizontal ? sx > sy : sy >= sx;
  const bool holdsSmaller = axis == FrameAxis::Horizontal ? sx < sy : sy <= sx;
  if (q > 1.0) {
    const double m = r * std::max(sx, sy);
    const double limit = HighestProduct(device);
    if (limit < q * m) {
      // Example: scales of 100 and 200 at resolution 300, with a highest product of 120000. Typing
      // 300 for the first gives q = 3 and 3 x 60000 = 180000, which is too much, so the result is
      // 120000 / 60000 x 100 = 200. The other axis then lands on 400, exactly its maximum.
      return holdsLarger ? limit / r : (limit / m) * current;
    }
  } else if (q < 1.0) {
    const double m = r * std::min(sx, sy);
    const double limit = LowestProduct(device);
    if (limit > q * m) {
      // A typed zero or negative value makes q zero or negative and also ends here, so it is
      // raised to the lowest scale the device allows.
      return holdsSmaller ? limit / r : (limit / m) * current;
    }
  }
  return value;
}

// Each axis is judged alone, since the other one does not move with it.
double LimitUnlinkedScale(double value, const FrameSettings& frame, const ScanDevice& device) {
  const double r = frame.outputResolution;
  if (r <= 0.0 || device.resolutionSteps.empty()) {
    return value;
  }
  const double g = r * value;
  if (g > HighestProduct(device)) {
    return HighestProduct(device) / r;
  }
  if (g < LowestProduct(device)) {
    return LowestProduct(device) / r;
  }
  return value;
}

void SelectDeviceResolutionStep(FrameSettings* record, const PreviewRequest& request,
                                const ScanDevice& device) {
  const auto& steps = device.resolutionSteps;
  // Without steps or a source height no resolution can be derived, and the record stays as it was.
  if (steps.empty() || request.sourceHeight <= 0.0) {
    return;
  }
  std::int32_t width = request.width;
  std::int32_t height = request.height;
  // With the preview turned a quarter, the source's height runs along the control's width, so the
  // sides are exchanged before the needed resolution is taken from the height.
  if (request.swapAxes) {
    std::swap(width, height);
  }
  const double need =
      static_cast<double>(height) * request.previewScaleFactor / request.sourceHeight;
  std::size_t i = 0;
  if (steps[0] < need) {
    // Takes the first step that reaches the needed resolution, so the device scales down rather
    // than up. If none does, the last step is kept and the scale goes above 100 %, up to the
    // device maximum.
    while (steps[i] < need && i < steps.size() - 1) {
      ++i;
    }
  }
  const std::uint16_t step = steps[i];
  // Example: 500 pixels for a 12 inch source need 41.67 per inch. With a step of 100 the scale is
  // 41.67 %, kept as a fraction in sc and rounded to 42 in si.
  const double s = need * 100.0 / step;
  const double sc = std::clamp(s, static_cast<double>(device.minScalePercent),
                               static_cast<double>(device.maxScalePercent));
  const std::int32_t si =
      std::clamp(TruncateToInt32(s + 0.5), device.minScalePercent, device.maxScalePercent);
  // A device with a scale step gets the whole percent, another the fractional one. The offsets
  // must use the same scale as the scan, or the area would be shifted against the image.
  const double used = device.scaleStepPercent != 0 ? si : sc;
  record->outputWidth = static_cast<std::uint16_t>(std::clamp(width, 0, 65535));
  record->outputHeight = static_cast<std::uint16_t>(std::clamp(height, 0, 65535));
  // The area's origin is read in inches from the record, so it must be set before this call. An
  // origin at 1.5 inches with step 100 and 42 % gives pixel 63.
  record->pixelOffsetLeft = TruncateToInt32(step * record->areaLeft * used / 100.0 + 0.5);
  record->pixelOffsetTop = TruncateToInt32(step * record->areaTop * used / 100.0 + 0.5);
  record->hardwareScaleX = static_cast<std::uint8_t>(si & 0xFF);
  record->hardwareScaleY = static_cast<std::uint8_t>(si & 0xFF);
  record->deviceScaleX = static_cast<std::int16_t>(si);
  record->deviceScaleY = static_cast<std::int16_t>(si);
  record->hardwareScaleFixedX = DoubleToFixed(sc);
  record->hardwareScaleFixedY = DoubleToFixed(sc);
  record->opticalResolutionX = step;
  record->opticalResolutionY = step;
}

}  // namespace vq
