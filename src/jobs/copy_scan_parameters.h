#pragma once
// The choice of settings groups that "Copy scan parameters" takes from the edited entry into
// the other selected entries, its stored record and the rules that keep the choice sound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/resource_file.h"

namespace vq {

// Record 'cSPa' id 128 of the preferences store; every flag is 0 or 1.
struct CopyScanParameters {
  std::int16_t version;
  std::uint8_t scanType;
  std::uint8_t filter;
  std::uint8_t scale;
  std::uint8_t outputWidth;
  std::uint8_t outputHeight;
  std::uint8_t outputResolution;
  std::uint8_t outputConversion;
  std::uint8_t selectiveColour;
  std::uint8_t gradation;
  std::uint8_t autoAdjust;
  std::uint8_t imageType;
  std::uint8_t flipRotate;
  std::uint8_t inputConversion;
  std::uint8_t automaticExposure;
  std::uint8_t focus;
  std::uint8_t dustRemoval;
  std::uint8_t multipleScans;
  std::uint8_t pictureSettings;  // never kept from one opening to the next
  std::uint8_t allSizes;
  std::uint8_t filmCurve;
  std::uint8_t filmMask;
  std::uint8_t autoAdjustSecond;  // goes with autoAdjust
};
static_assert(sizeof(CopyScanParameters) == 24);
static_assert(offsetof(CopyScanParameters, scanType) == 2 &&
              offsetof(CopyScanParameters, outputWidth) == 5 &&
              offsetof(CopyScanParameters, autoAdjust) == 11 &&
              offsetof(CopyScanParameters, pictureSettings) == 19 &&
              offsetof(CopyScanParameters, autoAdjustSecond) == 23);

inline constexpr std::int16_t kCopyScanParametersVersion = 5;

// The check boxes of the choice, one per flag the user sets.
enum class CopyParameter {
  ScanType,
  Filter,
  Scale,
  OutputWidth,
  OutputHeight,
  OutputResolution,
  OutputConversion,
  SelectiveColour,
  Gradation,
  AutoAdjust,
  ImageType,
  FlipRotate,
  InputConversion,
  AutomaticExposure,
  Focus,
  DustRemoval,
  MultipleScans,
  PictureSettings,
  AllSizes,
  FilmCurve,
  FilmMask,
};
inline constexpr int kCopyParameterCount = 21;

// Nothing chosen, of the current version.
[[nodiscard]] CopyScanParameters EmptyCopyScanParameters();
// The stored choice, or nothing chosen for a record of another version or size; the picture
// settings are never taken over.
[[nodiscard]] CopyScanParameters LoadCopyScanParameters(ResourceFile store);
[[nodiscard]] bool StoreCopyScanParameters(ResourceFile store, const CopyScanParameters& choice);

[[nodiscard]] bool IsChosen(const CopyScanParameters& choice, CopyParameter parameter);
// The user ticks or clears a box: the flag follows, and the boxes that contradict it follow
// too (scale against width and height, the whole size against its parts, automatic
// adjustment against gradation).
void ChooseCopyParameter(CopyScanParameters& choice, CopyParameter parameter, bool chosen);

// The settings groups to copy, in the order they are copied.
[[nodiscard]] std::vector<int> CopyParameterGroups(const CopyScanParameters& choice);

}  // namespace vq
