/*
 * Turns 16-bit camera RGB rows into gamma-encoded 8-bit rows, one pixel at a time. Tables, matrix
 * and clip limits are prepared once from a private copy of the session engine, so the pixel loop
 * takes no session lock and later settings changes do not reach a run under way. Each finished row
 * goes to the sink before the next is begun, and the sink or the progress callback can end the
 * run.
 */
#include "raw/develop_raw_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "raw/develop_session.h"

namespace vq {
namespace {

constexpr double kDisplayGamma = 2.2;
constexpr double kBlendStart = 0.75;  // of the clip level: highlights above turn to grey
constexpr std::uint32_t kProgressRows = 64;

// The development of one pixel: curves, matrix and the blend of clipped highlights.
struct PixelDevelopment {
  std::vector<std::uint16_t> curves[3];
  RawColourData data{};
  std::vector<std::uint8_t> encode;  // linear 16-bit to display bytes
  double top = 65535.0;
  double knee = 0.0;

  void Develop(const std::uint16_t* in, std::uint8_t* bgr) const {
    const double c[3] = {static_cast<double>(curves[0][in[0]]),
                         static_cast<double>(curves[1][in[1]]),
                         static_cast<double>(curves[2][in[2]])};
    double o[3];
    for (int i = 0; i < 3; ++i) {
      o[i] =
          data.matrix[i * 3] * c[0] + data.matrix[i * 3 + 1] * c[1] + data.matrix[i * 3 + 2] * c[2];
    }
    // Clipping is judged on the curve outputs, before the matrix mixes the channels and hides
    // which of them came near the limit.
    const double largest = std::max({c[0], c[1], c[2]});
    if (!data.noHighlightBlend && largest > knee) {
      // With top 65535 and knee 49151, a largest value of 57343 gives t = 8192 / 16384 = 0.5, half
      // colour and half grey. The blend leaves the mean of the three outputs as it was.
      const double t = top > knee ? std::min((largest - knee) / (top - knee), 1.0) : 1.0;
      const double mean = (o[0] + o[1] + o[2]) / 3.0;
      for (double& v : o) v = v * (1.0 - t) + mean * t;
    }
    // The matrix can give results below 0 or above 65535, so they are clamped before they serve as
    // table indices.
    for (int i = 0; i < 3; ++i) {
      const auto v = static_cast<std::size_t>(std::clamp(std::lround(o[i]), 0L, 65535L));
      bgr[2 - i] = encode[v];
    }
  }
};

bool Prepare(const RawDevelopState& summary, const RawColourInfo& colour, PixelDevelopment* d) {
  RawDevelopEngine engine = CopyRawDevelopEngine().value_or(RawDevelopEngine{});
  // A balance picked on the open image's camera says nothing about another camera's light.
  if (std::strncmp(engine.State().make, summary.make, sizeof summary.make) != 0 ||
      std::strncmp(engine.State().model, summary.model, sizeof summary.model) != 0) {
    // This has to happen before SetState below, while the copy still names the open image's
    // camera.
    RawDevelopSettings settings = engine.Settings();
    if (settings.whiteBalanceMode == WhiteBalanceMode::Picked) {
      settings.whiteBalanceMode = WhiteBalanceMode::AsShot;
      engine.ApplySettings(settings);
    }
  }
  engine.SetState(summary);
  engine.SetImageColour(colour);
  (void)engine.SelectCameraProfile(summary.make, summary.model, true);
  for (auto& curve : d->curves) curve.resize(kRawCurveEntries);
  if (!engine.BuildCurveTables(d->curves[0], d->curves[1], d->curves[2])) {
    return false;
  }
  d->data = engine.ColourData();
  // A clip level that is not finite or not positive counts as 1, and one above 1 is cut to 1.
  const double clip = std::isfinite(d->data.clipLevel) && d->data.clipLevel > 0.0
                          ? std::min(d->data.clipLevel, 1.0)
                          : 1.0;
  d->top = std::trunc(clip * 65535.0);
  d->knee = std::trunc(d->top * kBlendStart);
  d->encode.resize(kRawCurveEntries);
  // Entry 32768, for example, is about 0.5 of full scale; 0.5 to the power 1 / 2.2 is about 0.73,
  // which gives byte 186.
  for (std::size_t i = 0; i < kRawCurveEntries; ++i) {
    d->encode[i] = static_cast<std::uint8_t>(
        std::lround(std::pow(static_cast<double>(i) / 65535.0, 1.0 / kDisplayGamma) * 255.0));
  }
  return true;
}

}  // namespace

bool DevelopRawImage(const RawDevelopState& summary, const RawColourInfo& colour,
                     std::span<const std::uint16_t> pixels, std::uint32_t width,
                     std::uint32_t height, std::size_t rowStride, const DevelopProgress& progress,
                     const DevelopedRowSink& sink) {
  // The last row needs only its own pixels, not a full stride: width 100, height 10 and stride 320
  // need 9 * 320 + 300 = 3180 samples. Testing height for zero first keeps height - 1 from
  // wrapping.
  if (width == 0 || height == 0 || rowStride < std::size_t{width} * 3 || !sink ||
      pixels.size() < (height - 1) * rowStride + std::size_t{width} * 3) {
    return false;
  }
  PixelDevelopment d;
  if (!Prepare(summary, colour, &d)) {
    return false;
  }
  // One buffer serves all rows, so a sink that wants to keep a row must copy it.
  std::vector<std::uint8_t> row(std::size_t{width} * 3);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint16_t* in = pixels.data() + y * rowStride;
    for (std::uint32_t x = 0; x < width; ++x) {
      d.Develop(in + std::size_t{x} * 3, row.data() + std::size_t{x} * 3);
    }
    if (!sink(y, row)) {
      return false;
    }
    // With 130 rows this reports after rows 0, 64, 128 and 129. A false answer after the last row
    // still makes the result false, though the sink has had every row.
    if (progress && (y % kProgressRows == 0 || y + 1 == height) &&
        !progress(static_cast<double>(y + 1) / height)) {
      return false;
    }
  }
  return true;
}

}  // namespace vq
