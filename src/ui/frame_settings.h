#pragma once
// The settings record of one image frame: where the frame lies on the source, how it is
// sampled and every correction the processing chain applies. It is a stored format (device
// store frames, named sets, job files, the clipboard), copied whole and never shared, so
// every field has a fixed width and an asserted offset, and unnamed bytes are carried along.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "ui/image_type.h"

namespace vq {

inline constexpr std::int32_t kFrameSettingsVersion = 8;
inline constexpr int kToneBasePoints = 7;
inline constexpr int kToneChannels = 4;  // master, red, green, blue
inline constexpr int kGreyPoints = 4;
inline constexpr int kDescratchSets = 4;
inline constexpr std::size_t kDescratchParamsSize = 156;

enum class ToneChannel : int { Master = 0, Red = 1, Green = 2, Blue = 3 };

// Tone settings of one channel, on the 8-bit scale 0..255 for every bit depth.
struct ToneBlock {
  std::int32_t curveVersion;                   // 0
  std::int16_t inputPoints[kToneBasePoints];   // 4
  std::int16_t outputPoints[kToneBasePoints];  // 18
  std::int16_t shadow;                         // 32
  std::int16_t highlight;                      // 34
  std::int16_t outputMinimum;                  // 36
  std::int16_t outputMaximum;                  // 38
  double gamma;                                // 40
  std::int16_t contrast;                       // 48
  std::int16_t brightness;                     // 50
  std::int16_t midtoneCorrection;              // 52
  std::int16_t highlightCorrection;            // 54
  std::int16_t shadowCorrection;               // 56
  std::uint8_t logarithmicMidtone;             // 58
  std::uint8_t reserved59;                     // 59
  std::int16_t compressionLow;                 // 60
  std::int16_t compressionHigh;                // 62
  std::int16_t greyBalance[kGreyPoints][2];    // 64: source value, target value
  std::uint8_t reserved80[40];                 // 80
};
static_assert(sizeof(ToneBlock) == 120);
static_assert(offsetof(ToneBlock, gamma) == 40);
static_assert(offsetof(ToneBlock, compressionLow) == 60);
static_assert(offsetof(ToneBlock, greyBalance) == 64);

// Filter types of the sharpening and descreening tools. The automatic sharpening types are the
// device's levels around its normal one, which is why their numbers are not in order.
enum class FilterType : std::uint8_t {
  None = 0,
  UnsharpMask = 1,
  Descreen = 2,
  DescreenAndSharpen = 3,
  AutoSharpenMinus1 = 4,
  AutoSharpen = 5,
  AutoSharpenPlus1 = 6,
  AdaptiveFilter = 7,
  AdaptiveFilterVariant = 8,
  AutoSharpenMinus2 = 9,
  AutoSharpenMinus3 = 10,
  AutoSharpenPlus2 = 11,
  AutoSharpenPlus3 = 12,
  AutoDescreen = 13,
  AutoDescreenSharpen = 14,
  AutoDescreenStrong = 15,
};

// Whether the filter is one of the device's automatic sharpening levels.
[[nodiscard]] constexpr bool IsAutoSharpenType(FilterType type) {
  switch (type) {
    case FilterType::AutoSharpenMinus1:
    case FilterType::AutoSharpen:
    case FilterType::AutoSharpenPlus1:
    case FilterType::AutoSharpenMinus2:
    case FilterType::AutoSharpenMinus3:
    case FilterType::AutoSharpenPlus2:
    case FilterType::AutoSharpenPlus3:
      return true;
    default:
      return false;
  }
}

// The modes and kinds below keep the record's own widths. A stored file may hold values no
// enumerator names; the loaders repair those that matter and carry the rest along.
enum class FrameColorMode : std::int32_t { Grey = 0, Color = 2 };

// The focus tool's mode, chosen from the main window's focus menu.
enum class FocusMode : std::uint8_t {
  Off = 0,
  AutoCentre = 1,
  AutoManual = 2,
  ManualSetting = 3,
  ManualControl = 4,
};

// Dust removal by software with the stored parameter sets, from the infrared channel, or by
// the source device's own infrared cleaning (carried through unchanged by the processing chain).
enum class DustRemovalMode : std::uint8_t {
  Off = 0,
  Software = 1,
  DeviceInfraredClean = 2,
  DeviceInfraredFine = 3,
  InfraredAutomatic = 4,  // the parameter sets replaced by one automatic set
  InfraredWithSets = 5,
  DeviceInfraredSix = 6,
};

// Which selective colour correction the frame carries.
enum class SelectiveCorrection : std::int32_t { SixColourMatrix = 1, TwelveSectorTable = 2 };

// The multiple exposure of the high-dynamic-range kind. The main window's toggle sets One and
// the frame-list check turns any set value into One; the tool palette has an icon for Two.
enum class HdrMultiExposure : std::uint8_t { Off = 0, One = 1, Two = 2 };

// The six-colour mode of colour frames, a two-state switch of the source device.
enum class SixColourMode : std::int16_t { Off = 0, On = 1 };

// Kernel size of the unsharp mask.
enum class UsmMatrixSize : std::uint8_t { ThreeByThree = 0, FiveByFive = 1, SevenBySeven = 2 };

// Stored dust-removal parameters; their fields belong to the dust-removal tool.
struct DescratchParamsBytes {
  std::uint8_t bytes[kDescratchParamsSize];
};

struct FrameSettings {
  std::int32_t version;                            // 0: exactly kFrameSettingsVersion
  std::int32_t globalBlockLength;                  // 4: 88, carried along
  std::int8_t globalCorrection[6];                 // 8
  std::int8_t globalCorrectionExtra[6];            // 14
  std::int16_t sixColourMatrix[6][6];              // 20: [group c][row r]
  std::uint8_t reserved92[770];                    // 92
  std::uint16_t opticalResolutionX;                // 862
  std::uint16_t opticalResolutionY;                // 864
  std::uint8_t hardwareScaleX;                     // 866
  std::uint8_t hardwareScaleY;                     // 867
  std::uint8_t reserved868[4];                     // 868
  std::uint16_t outputWidth;                       // 872: pixels
  std::uint16_t outputHeight;                      // 874
  std::uint8_t reserved876[4];                     // 876
  double areaLeft;                                 // 880: inches
  double areaTop;                                  // 888
  double areaWidth;                                // 896
  double areaHeight;                               // 904
  double qFactor;                                  // 912
  std::int16_t screenRuling;                       // 920: lines per inch
  std::int16_t outputResolution;                   // 922: dpi
  std::uint16_t legacyScaleX;                      // 924
  std::uint16_t legacyScaleY;                      // 926
  std::uint8_t bitsPerSample;                      // 928: 1, 8 or 16
  std::uint8_t reserved929[3];                     // 929
  FrameColorMode colorMode;                        // 932
  std::uint8_t halftoning;                         // 936
  std::uint8_t constant937;                        // 937: 0, carried along
  std::uint8_t constant938;                        // 938: 3, carried along
  std::uint8_t unnamed939;                         // 939: copied with 936..941
  FilterType filterType;                           // 940
  std::int8_t usmThreshold;                        // 941
  std::int16_t usmIntensity;                       // 942
  std::int16_t usmSharpenUpTo;                     // 944
  std::int16_t unnamed946;                         // 946: copied with the frame settings
  std::uint8_t usmShadowSoft;                      // 948
  std::uint8_t draftQuality;                       // 949
  std::uint8_t reserved950[2];                     // 950
  ToneBlock tone[kToneChannels];                   // 952
  std::int8_t negativeTable[9];                    // 1432: 3 x 3, 32 is unity
  std::uint8_t invert;                             // 1441
  std::uint8_t colourCorrectionInUse;              // 1442
  std::uint8_t gradationInUse;                     // 1443
  std::uint8_t toneRangeInUse;                     // 1444
  FocusMode focusMode;                             // 1445
  std::uint8_t reserved1446[2];                    // 1446
  double focusPoint[4];                            // 1448
  std::uint8_t flipHorizontal;                     // 1480
  std::uint8_t flipVertical;                       // 1481
  std::int16_t quarterTurns;                       // 1482: clockwise, 0..3
  std::uint8_t deviceToolSwitch;                   // 1484
  std::uint8_t channelCorrectionInUse;             // 1485
  UsmMatrixSize usmMatrixSize;                     // 1486
  ImageType imageType;                             // 1487
  std::int16_t usmLightContour;                    // 1488
  std::int16_t usmDarkContour;                     // 1490
  std::int16_t deviceScaleX;                       // 1492
  std::int16_t deviceScaleY;                       // 1494
  std::int32_t pixelOffsetLeft;                    // 1496
  std::int32_t pixelOffsetTop;                     // 1500
  std::uint8_t hasName;                            // 1504
  std::uint8_t lockPixelDimension;                 // 1505
  std::int16_t prescanFocusValue;                  // 1506
  char name[48];                                   // 1508: zero-terminated
  std::int16_t focusValue;                         // 1556
  DustRemovalMode descratchMode;                   // 1558
  std::uint8_t multiExposure;                      // 1559
  std::int32_t hardwareScaleFixedX;                // 1560: 16.16 percent
  std::int32_t hardwareScaleFixedY;                // 1564
  std::int16_t adaptiveFilterIntensity;            // 1568
  std::int16_t adaptiveFilterThreshold;            // 1570
  std::int16_t adaptiveFilterThird;                // 1572
  std::int16_t filmProfile;                        // 1574
  float filmProfileParameter;                      // 1576
  float scaleX;                                    // 1580: percent
  float scaleY;                                    // 1584
  std::int16_t hueCorrection[6];                   // 1588
  std::uint8_t grainSwitch;                        // 1600
  std::uint8_t reserved1601[9];                    // 1601
  std::uint8_t rawFilterSecondStage;               // 1610
  std::int8_t rawExposure;                         // 1611
  SelectiveCorrection selectiveCorrectionKind;     // 1612
  std::int16_t twelveSectorTable[12][6];           // 1616: [sector s][row r]
  char maskName[64];                               // 1760: zero-terminated
  std::int16_t inputScreen;                        // 1824
  std::int16_t globalCorrectionOffsets[4][7];      // 1826: per channel; points 1-5 at 1828
  std::int16_t globalCorrectionBase[4][7];         // 1882: output point changes
  std::uint8_t globalCorrectionZones;              // 1938: bit mask, 7 = all
  std::uint8_t colourCastRemoval;                  // 1939: percent
  std::int16_t rawExposureSecond;                  // 1940
  std::uint8_t reserved1942[10];                   // 1942
  double greyPoints[kGreyPoints][2];               // 1952
  float negativePairs[4][2];                       // 2016: (low, high)
  std::uint8_t keepNegativePairs;                  // 2048
  std::uint8_t highDynamicRange;                   // 2049
  std::uint8_t reserved2050[26];                   // 2050
  std::uint8_t correctionLayers[1924];             // 2076: selective-correction layers
  std::uint8_t reserved4000[452];                  // 4000
  char regionName[64];                             // 4452: zero-terminated, at most 63
  std::uint8_t maskParameterA;                     // 4516: percent
  std::uint8_t maskParameterB;                     // 4517: percent
  std::uint8_t reserved4518[2];                    // 4518
  std::int32_t iptcRecordId;                       // 4520
  std::int8_t rawSaturation;                       // 4524: -50..50
  std::int8_t rawFilterFirstStage;                 // 4525
  std::int16_t usmOversharpen;                     // 4526
  double it8Outline[4][2];                         // 4528
  std::uint8_t pixelCloningOn;                     // 4592
  std::uint8_t reserved4593[3];                    // 4593
  std::int32_t pixelCloningRecordId;               // 4596
  std::uint8_t adaptiveContrastOn;                 // 4600
  std::uint8_t adaptiveContrastStrength;           // 4601: percent
  std::uint8_t adaptiveContrastShadowWidth;        // 4602: percent of the range from black
  std::uint8_t adaptiveContrastSaturation;         // 4603: percent of the colour kept
  std::uint8_t filmMakerCode[4];                   // 4604: characters reversed
  std::int16_t descratchSetCount;                  // 4608: 1..4
  std::int16_t descratchSetCurrent;                // 4610: 1..count
  DescratchParamsBytes descratch[kDescratchSets];  // 4612
  std::uint8_t reserved5236[4];                    // 5236
  std::uint8_t descreenSetting;                    // 5240
  std::uint8_t moirePreviewOff;                    // 5241
  std::uint8_t reserved5242[6];                    // 5242
  double filterParameter;                          // 5248
  std::uint8_t autoDescreenSettingA;               // 5256
  std::uint8_t autoDescreenSettingB;               // 5257
  std::uint8_t reserved5258[2];                    // 5258
  std::int32_t filterDialogValue;                  // 5260
  std::int32_t descreenWindow;                     // 5264: 17, 21, 25 or 33
  std::uint8_t reserved5268[4];                    // 5268
  float autoDescreenSensitivity;                   // 5272
  float autoDescreenAdaptation;                    // 5276
  std::uint8_t retainEdges;                        // 5280
  std::uint8_t retainText;                         // 5281
  std::uint8_t reserved5282[2];                    // 5282
  float channelBalance[3];                         // 5284: red, green, blue
  std::int32_t autoChannelBalance;                 // 5296
  HdrMultiExposure hdrMultiExposure;               // 5300
  std::uint8_t reserved5301[137];                  // 5301: cleared at initialisation
  std::uint8_t reserved5438[2];                    // 5438
  double hardwareScaleUnroundedX;                  // 5440
  double hardwareScaleUnroundedY;                  // 5448
  double unrotatedRect[4];                         // 5456: left, top, width, height
  double areaCopy[4];                              // 5488
  float rotationAngle;                             // 5520: radians
  std::uint8_t infraredWithHdr;                    // 5524
  DustRemovalMode savedDescratchMode;              // 5525
  SixColourMode sixColourMode;                     // 5526
  std::uint8_t reserved5528[8];                    // 5528
};

static_assert(sizeof(FrameSettings) == 5536);
static_assert(std::is_trivially_copyable_v<FrameSettings>);
static_assert(std::is_standard_layout_v<FrameSettings>);
static_assert(offsetof(FrameSettings, opticalResolutionX) == 862);
static_assert(offsetof(FrameSettings, outputWidth) == 872);
static_assert(offsetof(FrameSettings, areaLeft) == 880);
static_assert(offsetof(FrameSettings, qFactor) == 912);
static_assert(offsetof(FrameSettings, screenRuling) == 920);
static_assert(offsetof(FrameSettings, bitsPerSample) == 928);
static_assert(offsetof(FrameSettings, colorMode) == 932);
static_assert(offsetof(FrameSettings, filterType) == 940);
static_assert(offsetof(FrameSettings, tone) == 952);
static_assert(offsetof(FrameSettings, negativeTable) == 1432);
static_assert(offsetof(FrameSettings, focusMode) == 1445);
static_assert(offsetof(FrameSettings, focusPoint) == 1448);
static_assert(offsetof(FrameSettings, flipHorizontal) == 1480);
static_assert(offsetof(FrameSettings, quarterTurns) == 1482);
static_assert(offsetof(FrameSettings, usmMatrixSize) == 1486);
static_assert(offsetof(FrameSettings, imageType) == 1487);
static_assert(offsetof(FrameSettings, pixelOffsetLeft) == 1496);
static_assert(offsetof(FrameSettings, name) == 1508);
static_assert(offsetof(FrameSettings, focusValue) == 1556);
static_assert(offsetof(FrameSettings, descratchMode) == 1558);
static_assert(offsetof(FrameSettings, hardwareScaleFixedX) == 1560);
static_assert(offsetof(FrameSettings, adaptiveFilterIntensity) == 1568);
static_assert(offsetof(FrameSettings, filmProfileParameter) == 1576);
static_assert(offsetof(FrameSettings, scaleX) == 1580);
static_assert(offsetof(FrameSettings, hueCorrection) == 1588);
static_assert(offsetof(FrameSettings, grainSwitch) == 1600);
static_assert(offsetof(FrameSettings, rawFilterSecondStage) == 1610);
static_assert(offsetof(FrameSettings, selectiveCorrectionKind) == 1612);
static_assert(offsetof(FrameSettings, twelveSectorTable) == 1616);
static_assert(offsetof(FrameSettings, maskName) == 1760);
static_assert(offsetof(FrameSettings, inputScreen) == 1824);
static_assert(offsetof(FrameSettings, globalCorrectionOffsets) == 1826);
static_assert(offsetof(FrameSettings, globalCorrectionBase) == 1882);
static_assert(offsetof(FrameSettings, globalCorrectionZones) == 1938);
static_assert(offsetof(FrameSettings, rawExposureSecond) == 1940);
static_assert(offsetof(FrameSettings, greyPoints) == 1952);
static_assert(offsetof(FrameSettings, negativePairs) == 2016);
static_assert(offsetof(FrameSettings, keepNegativePairs) == 2048);
static_assert(offsetof(FrameSettings, correctionLayers) == 2076);
static_assert(offsetof(FrameSettings, regionName) == 4452);
static_assert(offsetof(FrameSettings, iptcRecordId) == 4520);
static_assert(offsetof(FrameSettings, rawSaturation) == 4524);
static_assert(offsetof(FrameSettings, usmOversharpen) == 4526);
static_assert(offsetof(FrameSettings, it8Outline) == 4528);
static_assert(offsetof(FrameSettings, pixelCloningOn) == 4592);
static_assert(offsetof(FrameSettings, pixelCloningRecordId) == 4596);
static_assert(offsetof(FrameSettings, adaptiveContrastOn) == 4600);
static_assert(offsetof(FrameSettings, adaptiveContrastSaturation) == 4603);
static_assert(offsetof(FrameSettings, filmMakerCode) == 4604);
static_assert(offsetof(FrameSettings, descratchSetCount) == 4608);
static_assert(offsetof(FrameSettings, descratch) == 4612);
static_assert(offsetof(FrameSettings, descreenSetting) == 5240);
static_assert(offsetof(FrameSettings, filterParameter) == 5248);
static_assert(offsetof(FrameSettings, filterDialogValue) == 5260);
static_assert(offsetof(FrameSettings, descreenWindow) == 5264);
static_assert(offsetof(FrameSettings, autoDescreenSensitivity) == 5272);
static_assert(offsetof(FrameSettings, retainEdges) == 5280);
static_assert(offsetof(FrameSettings, channelBalance) == 5284);
static_assert(offsetof(FrameSettings, autoChannelBalance) == 5296);
static_assert(offsetof(FrameSettings, hdrMultiExposure) == 5300);
static_assert(offsetof(FrameSettings, hardwareScaleUnroundedX) == 5440);
static_assert(offsetof(FrameSettings, unrotatedRect) == 5456);
static_assert(offsetof(FrameSettings, areaCopy) == 5488);
static_assert(offsetof(FrameSettings, rotationAngle) == 5520);
static_assert(offsetof(FrameSettings, infraredWithHdr) == 5524);
static_assert(offsetof(FrameSettings, savedDescratchMode) == 5525);
static_assert(offsetof(FrameSettings, sixColourMode) == 5526);

}  // namespace vq
