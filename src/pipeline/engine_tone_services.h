#pragma once
// The tone chain's neighbouring tools as the engines provide them: the film curves of the
// negative conversion and the IT8 calibration's grey-balance points. What belongs to the
// source file and the camera development is passed on to `others` when given.
#include "color/it8_calibration.h"
#include "tone/tone_context.h"
#include "tone/film_curves.h"

namespace vq {

class EngineToneServices final : public ToneServices {
 public:
  // Any of the three may be null: that tool is then absent.
  EngineToneServices(FilmCurves* film, const It8CalibrationData* calibration, bool limitGammaSlope,
                     ToneServices* others = nullptr)
      : film_(film),
        calibration_(calibration),
        limitGammaSlope_(limitGammaSlope),
        others_(others) {}

  [[nodiscard]] bool SourceTransferCurve(int plane, std::span<std::uint16_t> table) override;
  void AdjustTransferCurve(std::span<std::uint16_t> table, std::int32_t range) override;
  void ApplyFilmCurve16(std::span<std::uint16_t> table, const FrameSettings& frame,
                        int channel) override;
  void ApplyFilmCurve8(std::span<std::uint8_t> table, const FrameSettings& frame,
                       int channel) override;
  void FillFilmCurveSpan(std::span<std::uint16_t> table, std::int32_t first, std::int32_t last,
                         std::int32_t outLow, std::int32_t outHigh, int channel,
                         const FrameSettings& frame, double gamma) override;
  void ApplyToneResponse16(std::span<std::uint16_t> table, int channel, double exposure,
                           double secondExposure) override;
  void ApplyToneResponse8(std::span<std::uint8_t> table, int channel, double exposure,
                          double secondExposure) override;
  [[nodiscard]] std::vector<PointD> CalibrationPoints(int channelIndex, std::int32_t length,
                                                      std::int32_t maximum) override;

 private:
  FilmCurves* film_;
  const It8CalibrationData* calibration_;
  bool limitGammaSlope_;
  ToneServices* others_;
};

// The film fields of a frame as the film curves read them.
[[nodiscard]] FilmFrameChoice FilmChoiceOf(const FrameSettings& frame);

}  // namespace vq
