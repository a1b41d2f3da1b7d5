/*
 * Loads, edits and stores the choice of settings groups and turns it into the list of groups to
 * copy. Flags are reached through a table of member pointers indexed by CopyParameter, so the
 * table and the enum must keep the same order. A choice starts in LoadCopyScanParameters, is
 * changed box by box in ChooseCopyParameter, which clears the flags that contradict a new tick,
 * and ends in CopyParameterGroups and StoreCopyScanParameters.
 */
#include "jobs/copy_scan_parameters.h"

#include <array>

#include "core/four_cc.h"

namespace vq {
namespace {

constexpr FourCC kRecordType = MakeFourCC("cSPa");
constexpr std::int32_t kRecordId = 128;
constexpr const char* kRecordName = "CopyScanParameters_Preferences";

using Flag = std::uint8_t CopyScanParameters::*;

// The flag of each box, in the order of CopyParameter.
constexpr std::array<Flag, kCopyParameterCount> kFlags = {
    &CopyScanParameters::scanType,
    &CopyScanParameters::filter,
    &CopyScanParameters::scale,
    &CopyScanParameters::outputWidth,
    &CopyScanParameters::outputHeight,
    &CopyScanParameters::outputResolution,
    &CopyScanParameters::outputConversion,
    &CopyScanParameters::selectiveColour,
    &CopyScanParameters::gradation,
    &CopyScanParameters::autoAdjust,
    &CopyScanParameters::imageType,
    &CopyScanParameters::flipRotate,
    &CopyScanParameters::inputConversion,
    &CopyScanParameters::automaticExposure,
    &CopyScanParameters::focus,
    &CopyScanParameters::dustRemoval,
    &CopyScanParameters::multipleScans,
    &CopyScanParameters::pictureSettings,
    &CopyScanParameters::allSizes,
    &CopyScanParameters::filmCurve,
    &CopyScanParameters::filmMask,
};

std::uint8_t& FlagOf(CopyScanParameters& choice, CopyParameter parameter) {
  return choice.*kFlags[static_cast<std::size_t>(parameter)];
}

// autoAdjustSecond has no box of its own, so it is kept in step here; a direct write through
// FlagOf would leave it behind.
void Set(CopyScanParameters& choice, CopyParameter parameter, bool chosen) {
  FlagOf(choice, parameter) = chosen ? 1 : 0;
  if (parameter == CopyParameter::AutoAdjust) choice.autoAdjustSecond = chosen ? 1 : 0;
}

// The parts of "All sizes and position".
constexpr std::array<CopyParameter, 5> kSizeParts = {
    CopyParameter::OutputWidth, CopyParameter::OutputHeight, CopyParameter::Scale,
    CopyParameter::OutputResolution, CopyParameter::FlipRotate};

bool IsSizePart(CopyParameter parameter) {
  for (const CopyParameter part : kSizeParts) {
    if (part == parameter) return true;
  }
  return false;
}

}  // namespace

CopyScanParameters EmptyCopyScanParameters() {
  CopyScanParameters choice{};
  choice.version = kCopyScanParametersVersion;
  return choice;
}

CopyScanParameters LoadCopyScanParameters(ResourceFile store) {
  CopyScanParameters choice = EmptyCopyScanParameters();
  std::uint32_t size = 0;
  CopyScanParameters stored{};
  // The record is the raw bytes of the struct, so its size has to match before it is read. The
  // version can be checked only afterwards, which is why the bytes go into a separate variable
  // first.
  if (GetRecordSize(store, kRecordType, kRecordId, &size) && size == sizeof stored &&
      ReadRecord(store, kRecordType, kRecordId, &stored, sizeof stored) &&
      stored.version == kCopyScanParametersVersion) {
    choice = stored;
    // A stored byte other than 0 or 1 counts as chosen, as the box shows it.
    for (const Flag flag : kFlags) choice.*flag = choice.*flag != 0 ? 1 : 0;
    choice.autoAdjustSecond = choice.autoAdjustSecond != 0 ? 1 : 0;
  }
  choice.pictureSettings = 0;
  return choice;
}

// Writes the record first, so a failed write returns false before any deletion is tried. The other
// records of this type are then removed in two steps, and the second, from id 129, runs only if
// the first succeeded.
bool StoreCopyScanParameters(ResourceFile store, const CopyScanParameters& choice) {
  if (!AddRecord(store, kRecordType, kRecordId, &choice, sizeof choice, kRecordName).IsOk()) {
    return false;
  }
  return DeleteRecordsInRange(store, kRecordType, 0, kRecordId - 1).IsOk() &&
         DeleteRecordsInRange(store, kRecordType, kRecordId + 1, 0).IsOk();
}

bool IsChosen(const CopyScanParameters& choice, CopyParameter parameter) {
  return choice.*kFlags[static_cast<std::size_t>(parameter)] != 0;
}

void ChooseCopyParameter(CopyScanParameters& choice, CopyParameter parameter, bool chosen) {
  Set(choice, parameter, chosen);
  if (chosen && parameter == CopyParameter::Scale) {
    Set(choice, CopyParameter::OutputWidth, false);
    Set(choice, CopyParameter::OutputHeight, false);
  }
  if (chosen &&
      (parameter == CopyParameter::OutputWidth || parameter == CopyParameter::OutputHeight)) {
    Set(choice, CopyParameter::Scale, false);
  }
  // AllSizes stands for all five parts, so clearing one of them ends it while the other four keep
  // their state.
  if (!chosen && IsSizePart(parameter)) Set(choice, CopyParameter::AllSizes, false);
  if (parameter == CopyParameter::AllSizes) {
    // Uses Set, not this function, because the parts include Scale together with width and height,
    // which would otherwise clear each other.
    for (const CopyParameter part : kSizeParts) Set(choice, part, chosen);
  }
  if (chosen && parameter == CopyParameter::AutoAdjust)
    Set(choice, CopyParameter::Gradation, false);
  if (chosen && parameter == CopyParameter::Gradation)
    Set(choice, CopyParameter::AutoAdjust, false);
}

std::vector<int> CopyParameterGroups(const CopyScanParameters& choice) {
  std::vector<int> groups;
  const auto add = [&](std::uint8_t flag, int group) {
    if (flag != 0) groups.push_back(group);
  };
  add(choice.scanType, 0);
  add(choice.filter, 1);
  add(choice.scale, 2);
  // Group 5 replaces 3 and 4. With only AllSizes ticked, its parts come along and the result is 2,
  // 5, 6, 13, 20.
  if (choice.outputWidth != 0 && choice.outputHeight != 0) {
    groups.push_back(5);  // width and height together
  } else {
    add(choice.outputWidth, 3);
    add(choice.outputHeight, 4);
  }
  add(choice.outputResolution, 6);
  add(choice.outputConversion, 7);
  add(choice.selectiveColour, 8);
  add(choice.gradation, 9);
  add(choice.autoAdjust, 10);
  add(choice.imageType, 12);
  add(choice.flipRotate, 13);
  add(choice.inputConversion, 14);
  add(choice.automaticExposure, 15);
  add(choice.focus, 16);
  add(choice.dustRemoval, 17);
  add(choice.multipleScans, 18);
  add(choice.pictureSettings, 19);
  add(choice.allSizes, 20);
  add(choice.filmCurve, 21);
  add(choice.filmMask, 22);
  // Added last although its number is 11: automatic adjustment with the film mask gives 10, 22,
  // 11.
  add(choice.autoAdjustSecond, 11);
  return groups;
}

}  // namespace vq
