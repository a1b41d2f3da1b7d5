// What a job entry takes from the running application and gives back: capturing the state,
// comparing it, and copying groups of settings from the current frame.
#include <algorithm>
#include <cmath>
#include <memory>
#include <cstring>
#include <span>
#include <string>

#include "jobs/job_entry.h"
#include "formats/image_info.h"
#include "formats/image_reader_factory.h"
#include "pipeline/resolution_steps.h"
#include "prefs/options_record.h"

namespace vq {

namespace {

// A run of bytes of the stored frame record.
struct Bytes {
  // Offset from the start of the record, in bytes.
  std::size_t at;
  std::size_t size;
};

// Works on raw bytes, so the offsets in the tables below hold only while FrameSettings keeps its
// layout: moving a field means changing each table that covers it. Bytes outside the ranges keep
// what the target had.
void CopyRanges(FrameSettings& to, const FrameSettings& from, std::span<const Bytes> ranges) {
  auto* target = reinterpret_cast<std::uint8_t*>(&to);
  const auto* source = reinterpret_cast<const std::uint8_t*>(&from);
  for (const Bytes& range : ranges) std::memcpy(target + range.at, source + range.at, range.size);
}

// Compares bytes, not values: a float 0.0 and a -0.0 count as different. Stops at the first range
// that differs.
bool SameRanges(const FrameSettings& a, const FrameSettings& b, std::span<const Bytes> ranges) {
  const auto* left = reinterpret_cast<const std::uint8_t*>(&a);
  const auto* right = reinterpret_cast<const std::uint8_t*>(&b);
  for (const Bytes& range : ranges) {
    if (std::memcmp(left + range.at, right + range.at, range.size) != 0) return false;
  }
  return true;
}

// The frame as compared: all but the three flags from 1,442 and the last eight bytes.
constexpr Bytes kComparedFrame[] = {{0, 1442}, {1445, 5528 - 1445}};

// The groups that are plain runs of the frame record.
constexpr Bytes kColourModeBytes[] = {{932, 4}, {928, 1}, {2049, 1}};
// These two runs are also part of the geometry group, so copying either group replaces the entry's
// scales.
constexpr Bytes kScaleBytes[] = {{1580, 4}, {1584, 4}};
constexpr Bytes kResolutionBytes[] = {{922, 2}, {912, 8}, {920, 2}};
// Each pair is a start and a length, not a start and an end: the last run covers bytes 2,076 to
// 3,999.
constexpr Bytes kColourMatrixBytes[] = {{20, 72}, {1612, 4}, {1616, 144}, {2076, 1924}};
constexpr Bytes kToneBytes[] = {{952, 480}};
constexpr Bytes kImageTypeBytes[] = {{1487, 1}};
constexpr Bytes kDeviceToolBytes[] = {{1484, 1}};
constexpr Bytes kFocusBytes[] = {{1445, 1}, {1556, 2}};
constexpr Bytes kDustBytes[] = {{1558, 1}, {4608, 628}};
// Overlaps other groups on purpose of content: it holds both scale runs, two of the three
// resolution runs and the last orientation run. The eight bytes at 912 are not part of it and come
// only with the resolution group.
constexpr Bytes kGeometryBytes[] = {{880, 32}, {5520, 4}, {5456, 32}, {5488, 32}, {1580, 4},
                                    {1584, 4}, {922, 2},  {920, 2},   {862, 2},   {864, 2},
                                    {872, 2},  {874, 2},  {1482, 2}};
constexpr Bytes kFilmBytes[] = {{4604, 4}, {1574, 2}, {1576, 4}, {5292, 4}, {5296, 4}};
// The runs at 5,292 and 5,296 also belong to the film group, so whichever of the two groups is
// copied last decides them.
constexpr Bytes kNegativeBytes[] = {{2016, 32}, {2048, 1}, {5292, 4}, {5296, 4}};
constexpr Bytes kSharpenBytes[] = {{941, 1},  {942, 2},  {944, 2},  {948, 1},
                                   {1486, 1}, {4526, 2}, {1488, 2}, {1490, 2}};
constexpr Bytes kSecondMultiScanBytes[] = {{5300, 4}};
constexpr Bytes kOrientationBytes[] = {{1480, 1}, {1481, 1}, {1482, 2}};
// The raw development's fields of the frame: two bytes at 1,610, as the record has them.
constexpr Bytes kRawFrameBytes[] = {{4524, 1}, {4525, 1}, {1610, 2}};

// A scale that keeps the current frame's output size for the entry's own area; none when
// either area or the old scale gives nothing to divide by.
bool KeepOutputSize(float& scale, float currentScale, double currentSide, double entrySide) {
  // On false the scale has not been written, so a caller may ignore the result and the entry keeps
  // its old scale.
  if (entrySide == 0 || currentSide == 0) return false;
  // Scales are percentages. A current scale of 200 on a side of 4 gives an output side of 8; an
  // entry side of 2 then needs 200 / 100 * 4 / 2 * 100 = 400.
  scale = static_cast<float>(currentScale / 100.0 * currentSide / entrySide * 100.0);
  return true;
}

// Moves the second scale by the same factor as the first: when the first goes from 100 to 400, a
// second of 50 becomes 200. A first scale of 0 has no factor, and the second stays as it is.
void KeepRatio(float& other, float before, float after) {
  if (before != 0) other = other * (after / before);
}

// The array reference lets the compiler supply N, so the search for the terminator stops at the
// end of the field even when the text fills it completely.
template <std::size_t N>
std::string TextOf(const char (&field)[N]) {
  return {field, strnlen(field, N)};
}

// Returns true when the field was written, which ApplyColourState turns into its change flags.
template <std::size_t N>
bool SetTextIfDifferent(char (&field)[N], const std::string& text) {
  if (TextOf(field) == text) return false;
  // One byte is kept for the terminator: a field of 260 takes at most 259 characters, and longer
  // text is cut.
  const std::size_t length = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), length);
  // Clears the whole rest of the field, which ends the text and leaves nothing of a longer old one
  // behind it.
  std::memset(field + length, 0, N - length);
  return true;
}

}  // namespace

// Reads transparency to choose between the two scanner profiles, so that member must be set before
// the call. Shared by CaptureState and settings group 14.
void JobItem::CaptureColourState(const JobCurrentState& current) {
  const OptionsRecord& options = *current.options;
  colour.inputToInternalMode = options.CMS_Input_to_Internal;
  colour.scannerProfile =
      transparency != 0 ? TextOf(options.CMS_Profile_Scan_T) : TextOf(options.CMS_Profile_Scan_R);
  colour.calibrationName = TextOf(options.CMS_Individual_Profile);
}

// Takes the colour management, orientation and option values, but neither the frame settings nor
// the negative flag; UpdateFromCurrent and DiffersFromCurrent handle those two themselves.
void JobItem::CaptureState(const JobCurrentState& current) {
  const OptionsRecord& options = *current.options;
  rgbColourModel = options.General_Colour_Model_RGBModel;
  internalToOutputMode = options.CMS_Internal_to_Output;
  internalProfile = TextOf(options.CMS_Profile_Internal);
  printerProfile = TextOf(options.CMS_Profile_Printer);
  cmykTable = TextOf(options.CMS_Table_CMYK);
  CaptureColourState(current);
  // The orientation and the option value are optional in the current state. Without them the entry
  // keeps the values it already has.
  if (current.previewOrientation != nullptr) previewOrientation = *current.previewOrientation;
  if (current.optionValue != nullptr) optionValue = *current.optionValue;
  tdemMode = current.tdemMode;
}

// Captures the current state into a scratch entry through CaptureState and compares member by
// member. A member added to CaptureState must therefore be added to the comparison too, or its
// changes go unnoticed.
bool JobItem::DiffersFromCurrent(const JobCurrentState& current) const {
  const OptionsRecord& options = *current.options;
  JobItem captured;
  // Must come before the capture, which picks the scanner profile by this member. Otherwise a
  // transparency entry could be compared with the reflective profile.
  captured.transparency = transparency;
  captured.CaptureState(current);
  return !SameRanges(settings, *current.frame, kComparedFrame) ||
         negative != options.Internal_Negative || rgbColourModel != captured.rgbColourModel ||
         internalToOutputMode != captured.internalToOutputMode ||
         internalProfile != captured.internalProfile || printerProfile != captured.printerProfile ||
         cmykTable != captured.cmykTable ||
         colour.inputToInternalMode != captured.colour.inputToInternalMode ||
         colour.scannerProfile != captured.colour.scannerProfile ||
         colour.calibrationName != captured.colour.calibrationName ||
         previewOrientation.flipHorizontal != captured.previewOrientation.flipHorizontal ||
         previewOrientation.flipVertical != captured.previewOrientation.flipVertical ||
         previewOrientation.quarterTurns != captured.previewOrientation.quarterTurns ||
         optionValue != captured.optionValue || tdemMode != captured.tdemMode;
}

// Replaces the whole frame record, including the bytes that DiffersFromCurrent leaves out. The
// entry's transparency is not touched and still decides which scanner profile is captured.
void JobItem::UpdateFromCurrent(const JobCurrentState& current) {
  settings = *current.frame;
  negative = current.options->Internal_Negative;
  CaptureState(current);
}

// Copies one group and leaves the rest of the entry alone; an unknown number changes nothing.
// Values that depend on the copied ones, such as the screen ruling, are not brought up to date
// here but in RecomputeAfterCopy.
void JobItem::CopySettingsGroup(int group, const JobCurrentState& current) {
  const FrameSettings& from = *current.frame;
  const OptionsRecord& options = *current.options;
  switch (group) {
    case 0:
      CopyRanges(settings, from, kColourModeBytes);
      break;
    case 1:
      // The filter type is taken in any case, its parameters only when the current filter is one
      // of the two that sharpen. With another filter the entry keeps its own sharpening values.
      settings.filterType = from.filterType;
      if (from.filterType == FilterType::UnsharpMask ||
          from.filterType == FilterType::DescreenAndSharpen) {
        CopyRanges(settings, from, kSharpenBytes);
      }
      break;
    case 2:
      CopyRanges(settings, from, kScaleBytes);
      break;
    case 3: {
      // Must be saved first, because KeepOutputSize overwrites scaleX and KeepRatio needs the old
      // value to find the factor.
      const float before = settings.scaleX;
      if (KeepOutputSize(settings.scaleX, from.scaleX, from.areaWidth, settings.areaWidth)) {
        KeepRatio(settings.scaleY, before, settings.scaleX);
      }
      break;
    }
    // The mirror of group 3: here the height sets the scale and the width follows in proportion.
    case 4: {
      const float before = settings.scaleY;
      if (KeepOutputSize(settings.scaleY, from.scaleY, from.areaHeight, settings.areaHeight)) {
        KeepRatio(settings.scaleX, before, settings.scaleY);
      }
      break;
    }
    // Each axis keeps its own output size, so the ratio between the two scales may change. An axis
    // that cannot be computed keeps its scale.
    case 5:
      (void)KeepOutputSize(settings.scaleX, from.scaleX, from.areaWidth, settings.areaWidth);
      (void)KeepOutputSize(settings.scaleY, from.scaleY, from.areaHeight, settings.areaHeight);
      break;
    case 6:
      CopyRanges(settings, from, kResolutionBytes);
      break;
    // The output side of colour management. The internal profile also comes with group 14, which
    // takes the input side.
    case 7:
      rgbColourModel = options.General_Colour_Model_RGBModel;
      internalToOutputMode = options.CMS_Internal_to_Output;
      internalProfile = TextOf(options.CMS_Profile_Internal);
      printerProfile = TextOf(options.CMS_Profile_Printer);
      cmykTable = TextOf(options.CMS_Table_CMYK);
      break;
    case 8:
      CopyRanges(settings, from, kColourMatrixBytes);
      break;
    case 9:
      CopyRanges(settings, from, kToneBytes);
      break;
    case 10:
      automatic = options.Auto_With_ADF;
      break;
    case 11:
      automaticFrame = options.AutoFrame_With_ADF;
      break;
    case 12:
      CopyRanges(settings, from, kImageTypeBytes);
      break;
    case 13:
      // The orientation is held in two places, the frame bytes and the preview orientation, and
      // both have to be copied together.
      CopyRanges(settings, from, kOrientationBytes);
      if (current.previewOrientation != nullptr) previewOrientation = *current.previewOrientation;
      break;
    case 14:
      // The scanner profile is chosen by this entry's transparency, not by what the current frame
      // is.
      CaptureColourState(current);
      internalProfile = TextOf(options.CMS_Profile_Internal);
      break;
    case 15:
      CopyRanges(settings, from, kDeviceToolBytes);
      break;
    case 16:
      CopyRanges(settings, from, kFocusBytes);
      break;
    case 17:
      CopyRanges(settings, from, kDustBytes);
      break;
    case 18:
      // The two tests are independent: both values, one or none may be copied, depending on what
      // the current state reports.
      if (current.firstMultiScan) settings.multiExposure = from.multiExposure;
      if (current.secondMultiScan) CopyRanges(settings, from, kSecondMultiScanBytes);
      break;
    case 20:
      CopyRanges(settings, from, kGeometryBytes);
      break;
    case 21:
      CopyRanges(settings, from, kFilmBytes);
      break;
    case 22:
      CopyRanges(settings, from, kNegativeBytes);
      break;
    default:  // group 19 belongs to the image-file kinds
      break;
  }
}

// The way back from CaptureState for the colour management options: writes the entry's values into
// the application's options and reports what really changed. The RGB colour model is not written.
JobItem::ColourChanges JobItem::ApplyColourState(OptionsRecord& options) const {
  ColourChanges changed;
  // A reference to the array, not a pointer, so that SetTextIfDifferent still sees the size of
  // 260.
  char(&scanner)[260] = transparency != 0 ? options.CMS_Profile_Scan_T : options.CMS_Profile_Scan_R;
  if (options.CMS_Input_to_Internal != colour.inputToInternalMode ||
      options.CMS_Internal_to_Output != internalToOutputMode) {
    options.CMS_Input_to_Internal = colour.inputToInternalMode;
    options.CMS_Internal_to_Output = internalToOutputMode;
    changed.profiles = true;
  }
  // With |= the right side runs even when the flag is already true. A short-circuiting || would
  // skip the remaining profiles after the first change.
  changed.profiles |= SetTextIfDifferent(scanner, colour.scannerProfile);
  changed.profiles |= SetTextIfDifferent(options.CMS_Profile_Internal, internalProfile);
  changed.profiles |= SetTextIfDifferent(options.CMS_Profile_Printer, printerProfile);
  changed.calibration = SetTextIfDifferent(options.CMS_Individual_Profile, colour.calibrationName);
  changed.outputTables = SetTextIfDifferent(options.CMS_Table_CMYK, cmykTable);
  return changed;
}

// Brings dependent values back into line after groups were copied. The order matters: the filter
// and the scale factor are settled first, then the output resolution is limited, then the ruling
// is derived from it, and the scan resolution is computed last from all of them. False means there
// is no valid scan resolution.
bool JobItem::RecomputeAfterCopy(const ScanDevice& device) {
  // front() and back() below need at least one step.
  if (device.resolutionSteps.empty()) return false;
  const bool grey = settings.colorMode == FrameColorMode::Grey;
  constexpr int kDeepBits = 16;
  constexpr int kPlainBits = 8;
  // Grey data with neither 8 nor 16 bits per sample are treated as line art.
  if (grey && settings.bitsPerSample != kPlainBits && settings.bitsPerSample != kDeepBits) {
    // Line art has no scale factor and no filter.
    settings.qFactor = 1;
    settings.filterType = FilterType::None;
  } else if (settings.bitsPerSample == kDeepBits && settings.highDynamicRange != 0) {
    settings.filterType = FilterType::None;
  }
  // Rounded up so that the whole-number result does not fall below the limit: a first step of 75
  // at 50 percent gives 37.5, hence 38. The steps must be in ascending order for front() and
  // back() to be the limits.
  const double smallest =
      std::ceil(device.resolutionSteps.front() * device.minScalePercent / 100.0);
  const double largest = device.resolutionSteps.back() * device.maxScalePercent / 100.0;
  // std::clamp needs a lower bound no greater than the upper. Rounding up can push the smallest
  // past the largest, and then the smallest wins.
  settings.outputResolution = static_cast<std::int16_t>(
      std::clamp<double>(settings.outputResolution, smallest, std::max(smallest, largest)));
  // Prevents a division by zero; without a factor the old ruling stays. An output resolution of
  // 300 with a factor of 2 gives a ruling of 150.
  if (settings.qFactor > 0) {
    settings.screenRuling =
        static_cast<std::int16_t>(settings.outputResolution / settings.qFactor + 0.5);
  }
  return ComputeScanResolution(&settings, device).valid;
}

// Ignores the device it is given and lets the image file play that part: the file's resolution
// supplies the steps, and the shared computation runs on them. False when the file cannot be
// opened or its information cannot be read.
bool ImageFileJobItem::RecomputeAfterCopy(const ScanDevice&) {
  const std::unique_ptr<ImageReader> reader = OpenImageFile(imagePath).ValueOr(nullptr);
  ImageInfo info;
  if (!reader || !reader->ReadInfo(info).IsOk()) return false;
  const ResolutionSteps steps =
      BuildResolutionSteps(info.xResolution, info.yResolution, info.width, info.height);
  ScanDevice file;
  // A negative count would become a huge size, so it is raised to 0; the empty list then makes the
  // shared computation return false. The span only views `steps`, which must live until that call
  // is over.
  file.resolutionSteps =
      std::span(steps.entries).first(static_cast<std::size_t>(std::max(steps.count, 0)));
  file.sourceResolution = info.xResolution;
  file.scanExtent = ComputeScanExtent(steps);
  return JobItem::RecomputeAfterCopy(file);
}

// Gathers the entry's own depth, colour mode and colour management values for TestOutputFormat,
// which decides. Only the page saver's availability comes from the caller.
Status JobItem::CheckOutputFormat(OutputFormat format, bool pageSaverAvailable) const {
  OutputDataKind data;
  data.bitsPerSample = settings.bitsPerSample;
  data.grey = settings.colorMode == FrameColorMode::Grey;
  data.colourModelRgb = rgbColourModel != 0;
  data.outputModeLab = internalToOutputMode == kOutputModeLab;
  data.pageSaverAvailable = pageSaverAvailable;
  return TestOutputFormat(format, data);
}

// Raw development values missing from the current state count as no difference.
bool ImageFileJobItem::DiffersFromCurrent(const JobCurrentState& current) const {
  return JobItem::DiffersFromCurrent(current) ||
         (current.develop && !(develop == *current.develop)) ||
         (current.rawDevelopFlag && rawDevelopFlag != *current.rawDevelopFlag);
}

void ImageFileJobItem::UpdateFromCurrent(const JobCurrentState& current) {
  JobItem::UpdateFromCurrent(current);
  if (current.develop) develop = *current.develop;
  if (current.rawDevelopFlag) rawDevelopFlag = *current.rawDevelopFlag;
}

// Group 19 exists only for this kind; the shared method ignores it and handles all the others.
void ImageFileJobItem::CopySettingsGroup(int group, const JobCurrentState& current) {
  constexpr int kRawDevelopmentGroup = 19;
  if (group != kRawDevelopmentGroup) {
    JobItem::CopySettingsGroup(group, current);
    return;
  }
  if (current.develop) develop = *current.develop;
  if (current.rawDevelopFlag) rawDevelopFlag = *current.rawDevelopFlag;
  // Copied even when the current state has no development values, since these bytes come from the
  // frame.
  CopyRanges(settings, *current.frame, kRawFrameBytes);
}

}  // namespace vq
