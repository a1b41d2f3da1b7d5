/*
 * Adapts the tone chain's requests to the tools it was given. Film requests are turned into a film
 * choice, a channel and, for the two Apply calls, a tone range, all read from the frame's
 * settings; calibration requests become a list of points. Source, transfer and tone response
 * requests go on unchanged to the other services. A missing tool leaves the table as it was, or
 * gives false or an empty list.
 */
#include "pipeline/engine_tone_services.h"

#include <algorithm>
#include <cstring>

namespace vq {
namespace {

// The grey scale's 22 steps and the two end points.
constexpr int kMaxCalibrationPoints = 24;

FilmChannel ChannelOf(int channel) {
  // A channel outside the range takes the nearest valid one, so -1 becomes 0 and the cast cannot
  // give a value past the last tone channel.
  return static_cast<FilmChannel>(std::clamp(channel, 0, kToneChannels - 1));
}

FilmToneRange RangeOf(const FrameSettings& frame, int channel) {
  // Clamped in the same way as ChannelOf, so the tone range and the film channel passed together
  // belong to the same channel.
  const ToneBlock& block = frame.tone[std::clamp(channel, 0, kToneChannels - 1)];
  return {block.shadow, block.highlight};
}

}  // namespace

FilmFrameChoice FilmChoiceOf(const FrameSettings& frame) {
  FilmFrameChoice choice;
  choice.profileId = frame.filmProfile;
  choice.exposure = frame.filmProfileParameter;
  // The set code is stored with its first character in the most significant byte.
  std::uint32_t code = 0;
  // Copies the bytes as they lie, without swapping them; memcpy also makes the alignment of the
  // field irrelevant.
  std::memcpy(&code, frame.filmMakerCode, sizeof code);
  choice.setCode = code;
  return choice;
}

bool EngineToneServices::SourceTransferCurve(int plane, std::span<std::uint16_t> table) {
  // False without other services, and the table is then not written.
  return others_ != nullptr && others_->SourceTransferCurve(plane, table);
}

void EngineToneServices::AdjustTransferCurve(std::span<std::uint16_t> table, std::int32_t range) {
  if (others_ != nullptr) others_->AdjustTransferCurve(table, range);
}

void EngineToneServices::ApplyFilmCurve16(std::span<std::uint16_t> table,
                                          const FrameSettings& frame, int channel) {
  if (film_ == nullptr) return;
  // The choice is rebuilt from the frame for each call and lives only until the call returns, so
  // the film curves must not keep its address.
  const FilmFrameChoice choice = FilmChoiceOf(frame);
  film_->ApplyFilmCurve16(table, &choice, RangeOf(frame, channel), ChannelOf(channel));
}

void EngineToneServices::ApplyFilmCurve8(std::span<std::uint8_t> table, const FrameSettings& frame,
                                         int channel) {
  if (film_ == nullptr) return;
  const FilmFrameChoice choice = FilmChoiceOf(frame);
  film_->ApplyFilmCurve8(table, &choice, RangeOf(frame, channel), ChannelOf(channel));
}

void EngineToneServices::FillFilmCurveSpan(std::span<std::uint16_t> table, std::int32_t first,
                                           std::int32_t last, std::int32_t outLow,
                                           std::int32_t outHigh, int channel,
                                           const FrameSettings& frame, double gamma) {
  if (film_ == nullptr) return;
  const FilmFrameChoice choice = FilmChoiceOf(frame);
  // The span goes over as input first and last, then output low and high. Unlike the Apply calls,
  // this passes no shadow and highlight range, but the caller's gamma.
  film_->BuildFilmCurves(table, {double(first), double(last), double(outLow), double(outHigh)},
                         ChannelOf(channel), &choice, gamma);
}

void EngineToneServices::ApplyToneResponse16(std::span<std::uint16_t> table, int channel,
                                             double exposure, double secondExposure) {
  if (others_ != nullptr) others_->ApplyToneResponse16(table, channel, exposure, secondExposure);
}

void EngineToneServices::ApplyToneResponse8(std::span<std::uint8_t> table, int channel,
                                            double exposure, double secondExposure) {
  if (others_ != nullptr) others_->ApplyToneResponse8(table, channel, exposure, secondExposure);
}

std::vector<PointD> EngineToneServices::CalibrationPoints(int channelIndex, std::int32_t length,
                                                          std::int32_t maximum) {
  std::vector<PointD> points;
  if (calibration_ == nullptr) return points;
  // The scale passed is one above the largest value, so 65535 gives 65536.0. Adding 1.0 works in
  // double, which keeps the largest 32-bit maximum from overflowing. The channel index is passed
  // on unclamped.
  for (const GreyCurvePoint& p : GreyCurvePoints(*calibration_, kMaxCalibrationPoints, length,
                                                 maximum + 1.0, channelIndex, limitGammaSlope_)) {
    points.push_back({p.x, p.y});
  }
  return points;
}

}  // namespace vq
