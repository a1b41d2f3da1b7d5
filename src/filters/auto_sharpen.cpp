/*
 * Turns a frame's filter choice into concrete numbers before a run. One path reads the sharpening
 * table at the frame's effective resolution; the other saves the frame's geometry and then
 * overwrites it with the descreening one. The screen ratio divides by the frame's output
 * resolution, so it depends on which geometry the frame holds at that moment.
 */
#include "filters/auto_sharpen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vq {
namespace {

constexpr std::int32_t kLeastDescreenResolution = 600;
constexpr std::int32_t kRetainEdgesResolution = 450;
constexpr float kFullScale = 100.0f;

}  // namespace

void ComputeAutoSharpen(FrameSettings& frame, std::span<const SharpenRow> table,
                        SourceResolutionRatio ratio) {
  if (!IsAutoSharpenType(frame.filterType) || table.empty()) return;
  const float scale = std::fabs(frame.scaleX + frame.scaleY) / 2.0f;
  const double resolution = frame.outputResolution;
  // Scales are percentages: 300 ppi at 200 percent gives key 600, and a ratio of 1 to 2 turns that
  // into 300. A zero in either number drops the ratio and so keeps the division off zero.
  const std::int64_t key = ratio.numerator != 0 && ratio.denominator != 0
                               ? static_cast<std::int64_t>(scale * resolution / 100.0 *
                                                           ratio.numerator / ratio.denominator)
                               : static_cast<std::int64_t>(resolution * scale / 100.0);
  const auto last = static_cast<std::ptrdiff_t>(table.size()) - 1;
  std::ptrdiff_t m = 0;
  while (m < last && table[static_cast<std::size_t>(m)].resolution < key) ++m;
  const SharpenRow& row = table[static_cast<std::size_t>(m)];
  std::ptrdiff_t n = m;
  // The loop stops at the first row at or above the key, so the key lies between that row and the
  // one before it. A key beyond either end of the table finds no neighbour, and the end row's
  // values apply unchanged.
  if (key < row.resolution && m > 0) n = m - 1;
  if (key > row.resolution && m < last) n = m + 1;
  const SharpenRow& other = table[static_cast<std::size_t>(n)];
  // The weight belongs to the neighbour: rows 300 and 600 with amounts 100 and 200 and key 400
  // give w = 200 / 300 and an intensity of 133. Equal resolutions, as when n is m, would divide by
  // zero.
  const double w = row.resolution == other.resolution
                       ? 1.0
                       : static_cast<double>(std::llabs(key - row.resolution)) /
                             std::abs(other.resolution - row.resolution);
  const double intensity = w * other.amount + (1.0 - w) * row.amount;
  const double size = w * other.matrixSize + (1.0 - w) * row.matrixSize;
  frame.usmMatrixSize = size < 4   ? UsmMatrixSize::ThreeByThree
                        : size < 6 ? UsmMatrixSize::FiveByFive
                                   : UsmMatrixSize::SevenBySeven;
  frame.usmIntensity = static_cast<std::int16_t>(intensity + 0.5);
}

void ChooseDescreenResolution(FrameSettings& frame, bool steps,
                              std::span<const std::int16_t> sourceResolutions,
                              DescreenState& state) {
  const double x = frame.outputResolution * static_cast<double>(frame.scaleX) / 100.0 + 0.5;
  const auto asked = static_cast<std::int32_t>(x);
  std::int32_t resolution = kLeastDescreenResolution;
  if (asked > kLeastDescreenResolution) {
    resolution = asked;
    if (steps) {
      if (x < 800) {
        resolution = 800;
      } else if (x < 1200) {
        resolution = 1200;
      } else if (x > 1200 && x <= 1600) {
        resolution = 1600;
      }
    }
  } else if (frame.retainEdges != 0 && x <= kRetainEdgesResolution + 0.5) {
    // A request up to 450 with edges retained takes the first listed resolution from 450 up, which
    // may be below 600; with none listed, 600 stays.
    const auto found = std::find_if(sourceResolutions.begin(), sourceResolutions.end(),
                                    [](std::int16_t r) { return r >= kRetainEdgesResolution; });
    if (found != sourceResolutions.end()) resolution = *found;
  }
  resolution = std::min<std::int32_t>(resolution, INT16_MAX);
  frame.outputResolution = static_cast<std::int16_t>(resolution);
  const bool normalMoire = frame.moirePreviewOff == 1;
  const std::int32_t window =
      normalMoire ? (resolution <= 798 ? 17 : 21) : (resolution <= 999 ? 25 : 33);
  frame.descreenWindow = window;
  state.filterWindow = window;
  frame.scaleX = kFullScale;
  frame.scaleY = kFullScale;
  frame.screenRuling = frame.outputResolution;
  frame.qFactor = 1.0;
}

void PrepareDescreenGeometry(FrameSettings& frame, std::uint16_t outputWidth,
                             std::uint16_t outputHeight,
                             std::span<const std::int16_t> sourceResolutions,
                             DescreenState& state) {
  SavedDescreenGeometry& saved = state.saved;
  saved.qFactor = frame.qFactor;
  saved.screenRuling = frame.screenRuling;
  saved.outputResolution = frame.outputResolution;
  saved.scaleX = frame.scaleX;
  saved.scaleY = frame.scaleY;
  saved.quarterTurns = frame.quarterTurns;
  saved.outputWidth = outputWidth;
  saved.outputHeight = outputHeight;
  // Has to follow the saving above, because it overwrites the resolution, scales, ruling and
  // qFactor. A second set-up without a restore in between would save the descreening values.
  ChooseDescreenResolution(frame, false, sourceResolutions, state);
  // The filter is applied to the written image afterwards, not during the scan.
  frame.filterType = FilterType::None;
}

void SetScreenRatio(FrameSettings& frame, double ruling, DescreenState& state) {
  state.lastScreenRuling = static_cast<std::int32_t>(ruling);
  // A ruling of 150 at 600 dpi gives 150 / 600 / 1.25 = 0.2.
  const double q = ruling / frame.outputResolution / 1.25;
  // A ratio that is not below 1 (a zero resolution among them) takes the largest one allowed.
  frame.filterParameter = q < 1.0 ? q : static_cast<double>(0.8f);
}

}  // namespace vq
