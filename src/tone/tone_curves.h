#pragma once
// Tone mathematics: gamma tables with their optional toe, the gradation curve that a
// `ToneBlock` describes (seven base points with contrast, brightness and shape corrections,
// a body between shadow and highlight and linear ramps outside it), the transfer curves that
// bring source data to the working gamma, and the editing copy of a block that the tone
// tools work on. Tone values are on the 8-bit scale for every bit depth; a table of N
// entries scales them by (N - 1) / 255. Builders that need work memory leave the
// destination unchanged when it cannot be had.
#include <array>
#include <cstdint>
#include <span>

#include "core/resource_file.h"
#include "ui/frame_settings.h"
#include "tone/tone_context.h"

namespace vq {

// entry 0 is 0; entry i = rounded((range - 1) x (i / (n - 1))^(1 / gamma)); with `toe` and
// a gamma of at least 1.1 the curve starts with a finite slope and joins the power curve.
void BuildGammaTable(std::span<std::uint16_t> table, std::int32_t range, double gamma, bool toe);

struct TonePointValue {
  std::int32_t output;  // 0..255
  std::int32_t level;   // where the point sits on the input axis
};
// The corrected output of base point i from its stored output and input.
[[nodiscard]] TonePointValue EvaluateTonePoint(int point, std::int32_t storedOutput,
                                               std::int32_t storedInput, const ToneBlock& block);
struct FittedTonePoint {
  std::int32_t storedOutput;
  std::int32_t storedInput;
};
// The inverse: the stored output and input that evaluate to `wanted` at `level`.
[[nodiscard]] FittedTonePoint FitTonePoint(int point, std::int32_t wanted, std::int32_t level,
                                           const ToneBlock& block);
// The spline through the seven evaluated base points into a byte table.
void BuildToneLutFromPoints(std::span<std::uint8_t> table, const ToneBlock& block);

// Transfer curve from source data to the working gamma; `variant` 1 selects the negative
// conversion when it is on.
void BuildTransferCurve(std::span<std::uint16_t> table, double gamma, int channel, int variant,
                        const FrameSettings& frame, const ToneContext& context);
void BuildCalibrationTransfer(std::span<std::uint16_t> table, double gamma, int channel,
                              const ToneContext& context);
// Linear between the calibration's points; `maximum` 0 means n - 1.
void BuildCalibrationPointCurve(std::span<std::uint16_t> table, int channel, std::int32_t maximum,
                                const ToneContext& context);
void BuildNegativeTransferCurve(std::span<std::uint16_t> table, double gamma, int channel,
                                const FrameSettings& frame, const ToneContext& context);

// The 16-bit gradation of the processing chain: n output entries from a curve of
// `workingSize` entries, applied after the transfer curve. `sourceGamma` <= 0 counts as 1.
void BuildGradationCurve16(std::span<std::uint16_t> table, const ToneBlock& block,
                           std::int32_t workingSize, int channel, int variant,
                           const FrameSettings& frame, double sourceGamma,
                           const ToneContext& context);
// The same reduced to bytes (working size 65,536).
void BuildGradationLut8(std::span<std::uint8_t> table, const ToneBlock& block, int channel,
                        int variant, const FrameSettings& frame, double sourceGamma,
                        const ToneContext& context);
// The 8-bit gradation without transfer curve, for the preview and the tools: 256 entries on
// the 0..255 scale, or for longer tables byte values at finer input levels.
void BuildGradationCurve(std::span<std::uint8_t> table, const ToneBlock& block, int channel,
                         const FrameSettings& frame, const ToneContext& context);
// A 256-entry `BuildGradationCurve` of the channel with its grey-balance pairs cleared.
void BuildChannelLutWithoutGreyBalance(std::span<std::uint8_t, 256> table,
                                       const FrameSettings& frame, int channel,
                                       const ToneContext& context);

// The editing copy of the tone tools.
// The curve point under the cursor when there is none.
inline constexpr std::int16_t kNoHoverPoint = -32000;
struct ToneEditState {
  ToneBlock edited{};
  std::uint8_t channelMask = 0;  // bits 1..3: red, green, blue
  std::uint8_t pointLocks[kToneBasePoints] = {};
  // The curve point under the cursor; a tool dialog keeps it while it runs.
  std::int16_t hoverPoint = kNoHoverPoint;
};
void LoadEditedToneBlock(ToneEditState* state, const FrameSettings& frame);
// Writes the edit back: the block itself for grey frames, the change against `old` added to
// each selected channel for colour frames, keeping every pair of limits apart.
void StoreEditedToneBlock(const ToneEditState& state, const ToneBlock& old, FrameSettings* frame);
void EvaluateEditedTonePoints(ToneEditState* state);
void RefitToneCurvePoints(ToneEditState* state);

// Four (low, high) level pairs: low above 249 gives (250, 255), else high at least low + 5.
void ClampLevelPairs(std::span<std::uint8_t, 8> pairs);

// The tone blocks of an old gradation preset: four channel blocks of 864 bytes.
inline constexpr std::size_t kGradChannelBlockSize = 864;
[[nodiscard]] ToneBlock ToneBlockFromGradRecord(
    std::span<const std::uint8_t, kGradChannelBlockSize> old);
[[nodiscard]] bool ConvertGradRecord(std::span<const std::uint8_t> record,
                                     std::array<ToneBlock, kToneChannels>* blocks);
// Every old 'GRAD' preset of the store becomes a 480-byte 'Grad' record with a new id and
// the same name; an old record is deleted only once its new one is stored, and one that
// cannot be converted stays. Returns the number converted.
std::int32_t ConvertGradRecords(ResourceFile preferences);

}  // namespace vq
