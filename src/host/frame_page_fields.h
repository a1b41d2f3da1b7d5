#pragma once
// What the Frame page of the scan-control window shows for a frame: sizes, scales, Q-factor,
// screen ruling, resolution and the file-size estimate in the user's units, and the limits
// that keep scales within what the source device can deliver. Plain data in and out; the
// page itself only copies the texts into its controls.
#include <cstdint>
#include <string>

#include "core/short_rect.h"
#include "ui/frame_settings.h"
#include "pipeline/output_size.h"
#include "ui/units.h"

namespace vq {

enum class FrameAxis { Horizontal, Vertical };

// The units the page shows; lengths are held in inches, resolutions per inch.
struct FramePageUnits {
  int length = 0;                              // 0 inch, 1 cm, 2 pica, 3 point, 4 pixel
  MeasureUnit resolution = MeasureUnit::Inch;  // per inch or per centimetre
  MeasureUnit screen = MeasureUnit::Inch;      // per inch or per centimetre
};

// The three options shown by the link and lock icons.
struct FrameSizeLocks {
  bool scalesLinked = true;
  bool outputWidthFixed = false;
  bool outputHeightFixed = false;
};

// What the output will be written as, for the file-size estimate.
struct OutputChannels {
  bool fourChannelOutput = false;  // the colour-managed output has four channels
  bool forceRgbOutput = false;     // plain RGB output is forced
};

// Everything besides the frame that the page's values depend on.
struct FramePageContext {
  ScanDevice device;
  FramePageUnits units;
  FrameSizeLocks locks;
  OutputChannels output;
  bool swapAxes = false;       // the preview shows the image turned a quarter
  bool previewZoomed = false;  // only the zoom box is shown
  RectD zoomBox{0.0, 0.0, 0.0, 0.0};
};

[[nodiscard]] bool IsPixelUnit(const FramePageUnits& units);
// Units per inch of a resolution or screen unit (1 or 2.54).
[[nodiscard]] double PerInchFactor(MeasureUnit unit);

// One decimal for lengths; whole numbers in the pixel unit.
[[nodiscard]] std::string FormatLength(double value, const FramePageUnits& units);
[[nodiscard]] std::string FormatDecimal(double value, int decimals);

[[nodiscard]] float FrameScale(const FrameSettings& frame, FrameAxis axis);
void SetFrameScale(FrameSettings* frame, FrameAxis axis, float value);
// Width or height of the unrotated frame, inches.
[[nodiscard]] double UnscaledExtent(const FrameSettings& frame, FrameAxis axis);
// Width or height of the frame's area, the bounding box of the turned frame, inches.
[[nodiscard]] double AreaExtent(const FrameSettings& frame, FrameAxis axis);
[[nodiscard]] double SourceExtent(const FramePageContext& context, FrameAxis axis);
// The resolution a length is converted with: the source's in the pixel unit, else the output's.
[[nodiscard]] double LengthResolution(const FrameSettings& frame, const FramePageContext& context);

// The values as shown, in the page's units.
[[nodiscard]] double ShownScale(const FrameSettings& frame, const FramePageContext& context,
                                FrameAxis axis);
[[nodiscard]] double ShownUnscaledSize(const FrameSettings& frame, const FramePageContext& context,
                                       FrameAxis axis);
[[nodiscard]] double ShownOutputSize(const FrameSettings& frame, const FramePageContext& context,
                                     FrameAxis axis);

struct AxisTexts {
  std::string unscaled;
  std::string scale;
  std::string output;
  bool scaleEnabled = true;
  bool outputFixed = false;
};

struct ResolutionSlider {
  int maximum = 1;  // range 1..maximum
  int position = 1;
};

struct FramePageTexts {
  AxisTexts width;  // the frame's width; the page puts it in the second row with swapAxes
  AxisTexts height;
  bool outputEnabled = true;
  std::string qFactor;
  std::string screen;
  std::string resolution;
  std::string fileSize;
  ResolutionSlider slider;
};

[[nodiscard]] ResolutionSlider ResolutionSliderFor(double outputResolution,
                                                   const ScanDevice& device);
[[nodiscard]] std::string ShownResolution(const FrameSettings& frame, const FramePageUnits& units);
[[nodiscard]] std::string ShownScreenRuling(const FrameSettings& frame,
                                            const FramePageUnits& units);

// Estimated megabytes of the frame's output, computed on a copy without its filter.
[[nodiscard]] double EstimateFileSizeMegabytes(const FrameSettings& frame,
                                               const FramePageContext& context);
// Two decimals below 1000, one from there on.
[[nodiscard]] std::string FormatFileSize(double megabytes);

[[nodiscard]] FramePageTexts ComputeFramePageTexts(const FrameSettings& frame,
                                                   const FramePageContext& context);

// Which bitmap each icon shows and which string each unit label.
struct FramePageLabels {
  int lengthUnitString = 0;
  int screenUnitString = 0;
  int resolutionUnitString = 0;
  int linkBitmap = 0;
  int widthLockBitmap = 0;
  int heightLockBitmap = 0;
  int nativeResolutionBitmap = 0;
};
[[nodiscard]] FramePageLabels ComputeFramePageLabels(const FrameSettings* frame,
                                                     const FramePageContext& context);

// Device limits of a scale.
// Raises the scale to step[0] x minimum / resolution (at least 1 %) or cuts it to
// step[last] x maximum / resolution; true when it changed.
bool ClampScaleToResolutionRange(float* scale, double resolution, const ScanDevice& device);
// The allowed value for a new scale of one axis while the scales are linked: the other axis
// keeps the ratio, so the axis that would cross a device limit first decides.
[[nodiscard]] double LimitLinkedScale(double value, FrameAxis axis, const FrameSettings& frame,
                                      const ScanDevice& device);
[[nodiscard]] double LimitUnlinkedScale(double value, const FrameSettings& frame,
                                        const ScanDevice& device);

// Sets the resolution fields of a prescan record for a preview control rectangle.
struct PreviewRequest {
  std::int32_t width = 0;  // of the control, pixels
  std::int32_t height = 0;
  std::int32_t previewScaleFactor = 1;
  double sourceHeight = 0.0;  // the source's full height, inches
  bool swapAxes = false;
};
void SelectDeviceResolutionStep(FrameSettings* record, const PreviewRequest& request,
                                const ScanDevice& device);

}  // namespace vq
