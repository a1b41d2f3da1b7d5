#pragma once
// Defaults of a new frame record. What the defaults depend on beyond the options (the
// source's size and resolution, the device's flags, the preview centre, the current film
// maker) is passed in as plain values, so the record can be built without any window or
// global state.
#include <array>
#include <cstdint>
#include <string>

#include "ui/frame_settings.h"
#include "prefs/options_record.h"

namespace vq {

// The kind of selective correction that new frames and converted sets take from the options
// (Internal_CM_Type_Used, stored at its 32-bit width).
[[nodiscard]] constexpr SelectiveCorrection SelectiveCorrectionOf(const OptionsRecord& o) {
  return static_cast<SelectiveCorrection>(o.Internal_CM_Type_Used);
}
constexpr void SetSelectiveCorrection(OptionsRecord& o, SelectiveCorrection kind) {
  o.Internal_CM_Type_Used = static_cast<std::int32_t>(kind);
}

struct SourceDeviceFlags {
  bool offersFocus = false;  // focus mode defaults to 1
  bool offersInputCalibration = false;
  std::uint8_t calibrationToolDefault = 0;  // byte 1484 when calibration is offered
  std::uint8_t grainToolDefault = 0;        // byte 1600
  std::uint8_t negativeTableFlag = 0;       // diagonal of the 3 x 3 negative table
  bool adjustsResolution = false;           // the device rounds resolutions to its own steps
  bool infraredChannel = false;
  bool negativesSupported = false;
  bool multiExposureTool = false;
  bool hdrMultiExposureTool = false;
  bool cameraRaw = false;
};

struct FrameInitContext {
  const OptionsRecord* options = nullptr;  // null: the options' built-in values are 0
  double sourceWidth = 0.0;                // inches
  double sourceHeight = 0.0;
  double sourceResolution = 0.0;  // dpi, the larger of the two; 0 keeps 100 %
  // The resolution the device makes of a wanted one, when it adjusts to its own steps.
  std::int32_t (*roundResolution)(std::int32_t wanted) = nullptr;
  SourceDeviceFlags device;
  std::array<double, 4> previewCentre{0.0, 0.0, 1.0, 1.0};  // rectangle 0, 0, 1, 1 without a window
  bool previewFlipHorizontal = false;
  bool previewFlipVertical = false;
  std::int16_t previewQuarterTurns = 0;
  std::string filmMakerName;                 // current maker of the film-profile list
  DescratchParamsBytes descratchDefaults{};  // first dust-removal set, from that tool
};

// Fills the record with its defaults; the prescan variant leaves the device fields (optical
// resolution, hardware scales, focus, calibration switch, preview point) as they were.
void InitFrameSettings(FrameSettings* frame, bool prescanVariant, const FrameInitContext& context);

// The maker code of a film maker: the first four characters of its name, stored reversed.
void SetFilmMakerCode(FrameSettings* frame, const std::string& makerName);

// The selective-correction layers, the dust-removal sets and the cleared tail as a new
// frame has them; also used by the resets and the upgrade of old records.
void ResetCorrectionLayers(FrameSettings* frame);
void ResetDescratchSets(FrameSettings* frame, const DescratchParamsBytes& defaults);

// The base points, limits and corrections of a new tone block.
void ResetToneBlock(ToneBlock* block, std::int16_t outputMinimum, std::int16_t outputMaximum,
                    std::int16_t compressionLow, std::int16_t compressionHigh);

// Scale of a frame whose output keeps the source's pixels.
[[nodiscard]] float LockedPixelScale(double sourceResolution, std::int16_t outputResolution);

}  // namespace vq
