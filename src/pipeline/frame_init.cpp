/*
 * Builds a new frame record in one long pass. The options are first reduced to a small value set
 * with fallbacks, so the later code need not ask whether there is an options record. The steps
 * depend on each other: the area comes before its copies, and the quality factor gives the output
 * resolution, which the device may round and from which ruling and scale follow. The small reset
 * functions can also be called on their own.
 */
#include "pipeline/frame_init.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vq {
namespace {

constexpr std::int16_t kBasePointLevels[kToneBasePoints] = {0, 32, 64, 128, 192, 224, 255};
constexpr std::int16_t kDefaultScreen = 152;
// 100 in 16.16 fixed point, 6,553,600.
constexpr std::int32_t kHundredPercentFixed = 100 << 16;

// The initialisers are what a frame gets without an options record, except for negativeTable,
// which ReadOptions fills itself. With a record they are all overwritten.
struct OptionValues {
  double qFactor = 1.0;
  std::int8_t globalCorrection[6] = {};
  std::int8_t sixColourMatrix[36] = {};
  std::int8_t negativeTable[9] = {};
  std::int16_t outputRange[2] = {0, 255};
  std::int16_t compression[2] = {0, 255};
  SelectiveCorrection selectiveKind = SelectiveCorrection::SixColourMatrix;
  std::int16_t twelveSector[72] = {};
  std::uint8_t halftoning = 0;
  std::uint8_t scanDraft = 0;
  std::uint8_t prescanDraft = 0;
  std::uint8_t castRemoval = 100;
};

OptionValues ReadOptions(const FrameInitContext& context) {
  OptionValues v;
  // Without an options record the table's diagonal follows the device, the rest is -2.
  std::fill(std::begin(v.negativeTable), std::end(v.negativeTable), std::int8_t{-2});
  // d * 4 gives 0, 4 and 8, the diagonal of a 3 x 3 table stored flat.
  for (int d = 0; d < 3; ++d)
    v.negativeTable[d * 4] = static_cast<std::int8_t>(context.device.negativeTableFlag);
  const OptionsRecord* o = context.options;
  if (o == nullptr) return v;
  v.qFactor = o->General_Q_Factor;
  std::memcpy(v.globalCorrection, o->Internal_Saturation, sizeof v.globalCorrection);
  std::memcpy(v.sixColourMatrix, o->Internal_CM6Matrix, sizeof v.sixColourMatrix);
  std::memcpy(v.negativeTable, o->Internal_Matrix, sizeof v.negativeTable);
  v.outputRange[0] = o->Internal_Target[0];
  v.outputRange[1] = o->Internal_Target[1];
  v.compression[0] = o->Internal_Range[0];
  v.compression[1] = o->Internal_Range[1];
  v.selectiveKind = SelectiveCorrectionOf(*o);
  std::memcpy(v.twelveSector, o->Internal_CM12Matrix, sizeof v.twelveSector);
  v.halftoning = o->Special_Half_Toning;
  v.scanDraft = o->Special_Fast_Scan;
  v.prescanDraft = o->Special_Fast_Prescan;
  v.castRemoval = o->Auto_ColourCase_Remove;
  return v;
}

// Call this after the area is set; both copies take left, top, width and height as four doubles in
// that order.
void CopyArea(FrameSettings* frame) {
  const double area[4] = {frame->areaLeft, frame->areaTop, frame->areaWidth, frame->areaHeight};
  std::memcpy(frame->unrotatedRect, area, sizeof area);
  std::memcpy(frame->areaCopy, area, sizeof area);
}

}  // namespace

// Equal input and output points make the curve a straight line. curveVersion is not touched, so
// whoever resets a block must set or keep it.
void ResetToneBlock(ToneBlock* block, std::int16_t outputMinimum, std::int16_t outputMaximum,
                    std::int16_t compressionLow, std::int16_t compressionHigh) {
  for (int i = 0; i < kToneBasePoints; ++i) {
    block->inputPoints[i] = kBasePointLevels[i];
    block->outputPoints[i] = kBasePointLevels[i];
  }
  block->shadow = 0;
  block->highlight = 255;
  block->outputMinimum = outputMinimum;
  block->outputMaximum = outputMaximum;
  block->compressionLow = compressionLow;
  block->compressionHigh = compressionHigh;
  block->gamma = 1.0;
  block->contrast = block->brightness = 0;
  block->midtoneCorrection = block->highlightCorrection = block->shadowCorrection = 0;
  std::memset(block->greyBalance, 0, sizeof block->greyBalance);
  block->logarithmicMidtone = 0;
}

// Short names are padded with zeros before the reversal: "ABCDE" is stored as D, C, B, A and "AB"
// as 0, 0, B, A. There is no terminator.
void SetFilmMakerCode(FrameSettings* frame, const std::string& makerName) {
  std::uint8_t code[4] = {};
  const std::size_t n = std::min<std::size_t>(makerName.size(), 4);
  std::copy_n(makerName.begin(), n, code);
  for (int i = 0; i < 4; ++i) frame->filmMakerCode[i] = code[3 - i];
}

void ResetCorrectionLayers(FrameSettings* frame) {
  // Two int16 counts, then the layers; a fresh record has one layer switched on.
  std::uint8_t* layers = frame->correctionLayers;
  std::memset(layers, 0, sizeof frame->correctionLayers);
  const std::int16_t one16 = 1;
  const std::int32_t one32 = 1;
  // The layers are a raw byte array, so the values go in by memcpy, in the machine's byte order
  // and free of alignment rules.
  std::memcpy(layers + 0, &one16, 2);
  std::memcpy(layers + 2, &one16, 2);
  layers[4] = 1;                       // record byte 2080
  std::memcpy(layers + 8, &one32, 4);  // record 2084
}

void ResetDescratchSets(FrameSettings* frame, const DescratchParamsBytes& defaults) {
  // The current set is counted from 1, its data from 0: set 1 is descratch[0].
  frame->descratchSetCount = 1;
  frame->descratchSetCurrent = 1;
  std::memset(frame->descratch, 0, sizeof frame->descratch);
  frame->descratch[0] = defaults;
}

// In percent: a 300 dpi source put out at 152 dpi gives 197.4. A missing resolution gives 100 and
// never reaches the division.
float LockedPixelScale(double sourceResolution, std::int16_t outputResolution) {
  if (sourceResolution <= 0.0 || outputResolution <= 0) return 100.0f;
  return static_cast<float>(100.0 * sourceResolution / outputResolution);
}

// Fields that are skipped keep their old contents, so a brand-new record should be
// value-initialised first, as ResetCurrentFrame does.
void InitFrameSettings(FrameSettings* frame, bool prescanVariant, const FrameInitContext& context) {
  const OptionValues o = ReadOptions(context);
  for (ToneBlock& block : frame->tone) block.curveVersion = 1;
  frame->descreenSetting = 0;
  frame->autoDescreenSettingA = frame->autoDescreenSettingB = 0;
  frame->version = kFrameSettingsVersion;
  frame->globalCorrectionZones = 7;
  // Entries 1 to 5 are cleared; entry 0 of each slot is left alone.
  for (auto& slot : frame->globalCorrectionOffsets) std::fill(slot + 1, slot + 6, std::int16_t{0});
  frame->globalBlockLength = 88;

  for (int i = 0; i < 6; ++i) {
    frame->globalCorrection[i] = prescanVariant ? 0 : o.globalCorrection[i];
    frame->globalCorrectionExtra[i] = 0;
  }
  // The options hold the matrix flat, six values to each first index: entry 15 goes to [2][3].
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) frame->sixColourMatrix[c][r] = o.sixColourMatrix[c * 6 + r];

  frame->areaLeft = frame->areaTop = 0.0;
  frame->areaWidth = context.sourceWidth;
  frame->areaHeight = context.sourceHeight;
  // A factor that is zero, negative, infinite or not a number becomes 1, since it is multiplied
  // into the resolution and may divide it again below.
  const double q = o.qFactor > 0.0 && std::isfinite(o.qFactor) ? o.qFactor : 1.0;
  frame->qFactor = q;
  frame->screenRuling = kDefaultScreen;
  frame->outputResolution = static_cast<std::int16_t>(std::lround(q * kDefaultScreen));
  if (context.device.adjustsResolution && context.roundResolution != nullptr) {
    frame->outputResolution =
        static_cast<std::int16_t>(context.roundResolution(frame->outputResolution));
    // The ruling is derived back from the rounded resolution so that the two still differ by q.
    // With q = 1.5 the wanted resolution is 228; if the device makes 300 of it, the ruling becomes
    // 200 instead of 152.
    frame->screenRuling = static_cast<std::int16_t>(std::trunc(frame->outputResolution / q + 0.5));
  }

  // Provisional: both scales are set again further down, from the final output resolution.
  frame->scaleX = frame->scaleY = 100.0f;
  frame->adaptiveFilterIntensity = 50;
  frame->adaptiveFilterThreshold = 15;
  frame->inputScreen = frame->screenRuling;
  frame->bitsPerSample = 8;
  frame->colorMode = FrameColorMode::Color;
  frame->halftoning = o.halftoning;
  frame->constant937 = 0;
  frame->constant938 = 3;
  frame->invert = 0;
  frame->draftQuality = prescanVariant ? o.prescanDraft : o.scanDraft;

  CopyArea(frame);
  frame->imageType = ImageType::Standard;
  frame->hasName = 0;
  // Only the first byte is written; the rest of the buffer keeps its old bytes, so readers must
  // stop at the terminator.
  frame->name[0] = '\0';
  frame->descratchMode = DustRemovalMode::Off;
  frame->multiExposure = 0;
  frame->hdrMultiExposure = HdrMultiExposure::Off;
  frame->sixColourMode = SixColourMode::Off;
  frame->rotationAngle = 0.0f;
  frame->lockPixelDimension = 1;
  frame->autoDescreenSensitivity = frame->autoDescreenAdaptation = 50.0f;
  frame->grainSwitch = context.device.grainToolDefault;
  frame->filterType = FilterType::None;
  frame->usmThreshold = 10;
  frame->usmIntensity = 15;
  frame->usmOversharpen = 20;
  frame->usmSharpenUpTo = 100;
  frame->usmLightContour = frame->usmDarkContour = 50;
  frame->usmShadowSoft = 0;
  frame->usmMatrixSize = UsmMatrixSize::ThreeByThree;
  frame->retainEdges = frame->retainText = 0;
  frame->moirePreviewOff = 1;

  // The prescan variant gets the full range 0 to 255 whatever the options say, just as its global
  // corrections are zero.
  for (ToneBlock& block : frame->tone) {
    if (prescanVariant) {
      ResetToneBlock(&block, 0, 255, 0, 255);
    } else {
      ResetToneBlock(&block, o.outputRange[0], o.outputRange[1], o.compression[0],
                     o.compression[1]);
    }
  }

  frame->channelBalance[0] = frame->channelBalance[1] = frame->channelBalance[2] = 1.0f;
  frame->autoChannelBalance = 1;
  std::memset(frame->greyPoints, 0, sizeof frame->greyPoints);
  std::memcpy(frame->negativeTable, o.negativeTable, sizeof frame->negativeTable);
  frame->flipHorizontal = context.previewFlipHorizontal ? 1 : 0;
  frame->flipVertical = context.previewFlipVertical ? 1 : 0;
  frame->quarterTurns = context.previewQuarterTurns;
  frame->selectiveCorrectionKind = o.selectiveKind;
  for (int s = 0; s < 12; ++s)
    for (int r = 0; r < 6; ++r) frame->twelveSectorTable[s][r] = o.twelveSector[s * 6 + r];
  frame->filmProfileParameter = 0.5f;
  SetFilmMakerCode(frame, context.filmMakerName);

  if (!prescanVariant) {
    frame->opticalResolutionX = frame->opticalResolutionY = 200;
    frame->hardwareScaleX = frame->hardwareScaleY = 100;
    frame->deviceScaleX = frame->deviceScaleY = 100;
    frame->hardwareScaleFixedX = frame->hardwareScaleFixedY = kHundredPercentFixed;
    frame->focusMode = context.device.offersFocus ? FocusMode::AutoCentre : FocusMode::Off;
    frame->prescanFocusValue = 0;
    std::memcpy(frame->focusPoint, context.previewCentre.data(), sizeof frame->focusPoint);
    frame->deviceToolSwitch =
        context.device.offersInputCalibration ? context.device.calibrationToolDefault : 0;
  }

  // This must follow the device's rounding, or the scale would not match the output resolution in
  // the record.
  frame->scaleX = frame->scaleY =
      LockedPixelScale(context.sourceResolution, frame->outputResolution);

  frame->rawFilterSecondStage = 0;
  frame->rawExposure = 0;
  frame->rawExposureSecond = 0;
  frame->rawSaturation = 0;
  frame->rawFilterFirstStage = 0;
  frame->maskName[0] = '\0';
  frame->highDynamicRange = 0;
  frame->colourCastRemoval = o.castRemoval;
  std::memset(frame->hueCorrection, 0, sizeof frame->hueCorrection);
  frame->regionName[0] = '\0';
  frame->maskParameterA = 25;
  frame->maskParameterB = 30;
  // The next two calls are shared with ResetCorrectionsOfCurrent, but the raw and hue defaults
  // above are written out there a second time and have to be changed in both places.
  ResetCorrectionLayers(frame);
  ResetDescratchSets(frame, context.descratchDefaults);
  frame->iptcRecordId = 0;
  frame->pixelCloningRecordId = 0;
  frame->adaptiveContrastOn = 0;
  frame->adaptiveContrastStrength = 50;
  frame->adaptiveContrastShadowWidth = 25;
  frame->adaptiveContrastSaturation = 25;
  std::memset(frame->reserved5301, 0, sizeof frame->reserved5301);
  frame->infraredWithHdr = 0;
}

}  // namespace vq
