#pragma once
// What the tone-curve builders read beyond the frame's record: the options and the state of
// the current source, passed in as plain values, and the operations of the neighbouring tools
// (film profiles, camera development, calibration) behind one small interface. A null
// `services` means none of them is present: no film curve, no camera tone response, no
// calibration points, no transfer curve of the source's own.
#include <cstdint>
#include <span>
#include <vector>

#include "core/short_rect.h"
#include "ui/frame_settings.h"
#include "prefs/options_record.h"

namespace vq {

class ToneServices {
 public:
  virtual ~ToneServices() = default;
  // The source file's own transfer curve for a plane (`range` = the table's length); false
  // when it has none.
  [[nodiscard]] virtual bool SourceTransferCurve(int plane, std::span<std::uint16_t> table) = 0;
  // The development engine's adjustment of a transfer curve for the current camera.
  virtual void AdjustTransferCurve(std::span<std::uint16_t> table, std::int32_t range) = 0;
  // Maps a table through the frame's film profile for the channel (negative conversion).
  virtual void ApplyFilmCurve16(std::span<std::uint16_t> table, const FrameSettings& frame,
                                int channel) = 0;
  virtual void ApplyFilmCurve8(std::span<std::uint8_t> table, const FrameSettings& frame,
                               int channel) = 0;
  // Fills entries first..last of the table from the film curve, from outLow to outHigh.
  virtual void FillFilmCurveSpan(std::span<std::uint16_t> table, std::int32_t first,
                                 std::int32_t last, std::int32_t outLow, std::int32_t outHigh,
                                 int channel, const FrameSettings& frame, double gamma) = 0;
  // The camera's tone response for the exposure settings (identity at 0, 0).
  virtual void ApplyToneResponse16(std::span<std::uint16_t> table, int channel, double exposure,
                                   double secondExposure) = 0;
  virtual void ApplyToneResponse8(std::span<std::uint8_t> table, int channel, double exposure,
                                  double secondExposure) = 0;
  // The IT8 calibration's tone points of a channel index (0..2), from (0, 0) to
  // (length, maximum + 1), x increasing; empty without a calibration.
  [[nodiscard]] virtual std::vector<PointD> CalibrationPoints(int channelIndex, std::int32_t length,
                                                              std::int32_t maximum) = 0;
};

struct ToneContext {
  double workingGamma = 2.2;      // of the current original type
  bool gammaToe = false;          // gamma tables get a toe
  bool internalNegative = false;  // negative conversion on
  bool negativeNikon = false;     // the scanner's own negative conversion
  InputColourMode inputMode = InputColourMode::None;
  bool inputTransformNotice = false;  // an input colour transform follows the curves
  bool sixteenBitPreview = false;     // the preview is held at 16 bits
  bool previewRun = false;
  bool matchedCameraRaw = false;      // a camera raw source with a matched camera profile
  bool deviceOffersNegative = false;  // the source offers negatives and their conversion
  // Per-channel film levels (lower, upper) of the options, for the negative transfer curve.
  std::uint8_t negativeLevels[kToneChannels][2] = {{0, 255}, {0, 255}, {0, 255}, {0, 255}};
  // The source's own preview is 8 bits deep: its negatives are read within the levels above,
  // never within the frame's expansion, which belongs to a 16-bit preview.
  bool deviceNegativeLevels = false;
  ToneServices* services = nullptr;
};

// Working gammas of the options, one per original type; the defaults are 2.2.
struct WorkingGammaOptions {
  double reflective = 2.2;    // "General_Gamma_R"
  double transparency = 2.2;  // "General_Gamma_T"
  double camera = 2.2;        // "General_Gamma_DC"
};

// The gamma that belongs to the current original type.
[[nodiscard]] double& SelectWorkingGamma(WorkingGammaOptions& options, bool transparency,
                                         bool cameraRaw);

}  // namespace vq
