/*
 * Turns a job entry into the text lines and icon choices of its list row; nothing is drawn here.
 * JobEntryRow works everything out afresh from the entry's frame settings, so no state is kept
 * between calls. The caller passes in the units, the string lookup and the profile question, and a
 * missing profile question counts as RGB. The size estimate and the colour-management icon use
 * separate RGB tests, which can differ in the Lab output mode.
 */
#include "jobs/job_entry_row.h"

#include <cmath>
#include <cstdio>

#include "jobs/resource_ids.h"
#include "prefs/resource_ids.h"
#include "ui/message_ids.h"

namespace vq {
namespace {

// Internal-to-output modes: through a printer profile, and into separations.
constexpr std::int16_t kOutputModePrinterProfile = 2;
constexpr std::int16_t kOutputModeSeparation = 5;
constexpr double kCentimetresPerInch = 2.54;

// A value outside the enumerators gives 0, which FilterLine passes to the string lookup like any
// other id.
int FilterTextId(FilterType filter) {
  switch (filter) {
    case FilterType::None:
      return IDS_JOBS_FILTER_NONE;
    case FilterType::UnsharpMask:
      return IDS_JOBS_FILTER_UNSHARP_MASK;
    case FilterType::Descreen:
      return IDS_JOBS_FILTER_DESCREEN;
    case FilterType::DescreenAndSharpen:
      return IDS_JOBS_FILTER_DESCREEN_SHARPEN;
    case FilterType::AutoSharpenMinus1:
      return IDS_JOBS_FILTER_AUTO_SHARPEN_LESS;
    case FilterType::AutoSharpen:
      return IDS_JOBS_FILTER_AUTO_SHARPEN;
    case FilterType::AutoSharpenPlus1:
      return IDS_JOBS_FILTER_AUTO_SHARPEN_MORE;
    case FilterType::AdaptiveFilter:
    case FilterType::AdaptiveFilterVariant:
      return IDS_JOBS_FILTER_ADAPTIVE;
    case FilterType::AutoSharpenMinus2:
      return IDS_JOBS_FILTER_AUTO_SHARPEN_LESS_1;
    case FilterType::AutoSharpenMinus3:
      return IDS_JOBS_FILTER_AUTO_SHARPEN_LESS_2;
    case FilterType::AutoSharpenPlus2:
      return IDS_JOBS_FILTER_AUTO_SHARPEN_MORE_1;
    case FilterType::AutoSharpenPlus3:
      return IDS_JOBS_FILTER_AUTO_SHARPEN_MORE_2;
    case FilterType::AutoDescreen:
      return IDS_JOBS_FILTER_AUTO_DESCREEN;
    case FilterType::AutoDescreenSharpen:
      return IDS_JOBS_FILTER_AUTO_DESCREEN_SHARPEN;
    case FilterType::AutoDescreenStrong:
      return IDS_JOBS_FILTER_AUTO_DESCREEN_TEXT;
  }
  return 0;
}

// The buffer cuts the text after 127 characters. Strings must come in as c_str(), since %s needs a
// character pointer.
std::string Printed(const char* format, auto... values) {
  char text[128] = {};
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string FilterLine(const FrameSettings& frame, const RowText& text) {
  std::string line = text(FilterTextId(frame.filterType));
  if (frame.filterType != FilterType::UnsharpMask) return line;
  static constexpr const char* kKernels[] = {"3x3", "5x5", "7x7"};
  // The cast makes a negative size huge, so the one comparison below rejects it along with sizes
  // past the table, and the line ends after the intensity. Intensity 120 with size 1 appends ",
  // 120%, 5x5".
  const auto kernel = static_cast<std::size_t>(frame.usmMatrixSize);
  line += Printed(", %d%%", frame.usmIntensity);
  if (kernel < std::size(kKernels)) line += std::string(", ") + kKernels[kernel];
  return line;
}

int LengthUnitTextId(MeasureUnit unit) {
  switch (unit) {
    case MeasureUnit::Centimetre:
      return IDS_LENGTH_CM;
    case MeasureUnit::Pica:
      return IDS_UNIT_PICA;
    case MeasureUnit::Point:
      return IDS_UNIT_POINT;
    case MeasureUnit::Pixel:
      return IDS_UNIT_PIXEL;
    case MeasureUnit::Inch:
      break;
  }
  return IDS_LENGTH_INCH;
}

std::string ShownLength(double inches, const FrameSettings& frame, MeasureUnit unit) {
  // A length in pixels depends on the output resolution, so the frame is needed here as well as
  // the unit.
  const double value = ConvertToUnit(inches, static_cast<int>(unit), frame.outputResolution);
  return unit == MeasureUnit::Pixel ? Printed("%.0f", value) : Printed("%.2f", value);
}

std::string SizeLine(const FrameSettings& frame, const JobRowUnits& units, const RowText& text) {
  // The scales are percentages of the area's size in inches: 4 inches at 250 percent come to 10
  // inches.
  const double width = frame.scaleX * frame.areaWidth / 100;
  const double height = frame.scaleY * frame.areaHeight / 100;
  return Printed("%s x %s %s - %.1f%%,%.1f%%", ShownLength(width, frame, units.length).c_str(),
                 ShownLength(height, frame, units.length).c_str(),
                 text(LengthUnitTextId(units.length)).c_str(), frame.scaleX, frame.scaleY);
}

double BytesPerPixel(const JobItem& entry, const ProfileIsRgb& isRgb) {
  const FrameSettings& frame = entry.settings;
  if (frame.colorMode != FrameColorMode::Color) {
    if (frame.bitsPerSample == 1) return 1.0 / 8;
    return frame.bitsPerSample == 16 ? 2 : 1;
  }
  // Depth is settled before the output mode: 16-bit colour counts 6 bytes in every mode, and only
  // the other colour depths distinguish four channels from three.
  if (frame.bitsPerSample == 16) return 6;
  const bool cmyk = entry.internalToOutputMode == kOutputModeSeparation ||
                    (entry.internalToOutputMode == kOutputModePrinterProfile &&
                     !IsRgbPrinterProfile(entry, isRgb));
  return cmyk ? 4 : 3;
}

std::string ResolutionLine(const JobItem& entry, const JobRowUnits& units, const RowText& text,
                           const ProfileIsRgb& isRgb) {
  const bool perCentimetre = units.resolution == MeasureUnit::Centimetre;
  // The stored resolution is per inch: 300 becomes 300 / 2.54 = 118.11 per centimetre and is shown
  // as 118.
  const double resolution =
      entry.settings.outputResolution / (perCentimetre ? kCentimetresPerInch : 1.0);
  return Printed("%s %s - %s MB", Printed("%.0f", std::round(resolution)).c_str(),
                 text(perCentimetre ? IDS_RESOLUTION_DPCM : IDS_RESOLUTION_DPI).c_str(),
                 Printed("%.2f", JobEntryOutputMegabytes(entry, isRgb)).c_str());
}

// The colour-management icon asks the profile itself also when the output goes through the
// output tables, to tell that case apart.
bool OutputProfileIsRgb(const JobItem& entry, const ProfileIsRgb& isRgb) {
  if (entry.internalToOutputMode == kOutputModeSeparation) return false;
  const bool throughProfile = entry.internalToOutputMode == kOutputModePrinterProfile ||
                              entry.internalToOutputMode == kOutputModeLab;
  // With no profile involved, no profile name or no way to ask, the icon falls back to RGB.
  if (!throughProfile || entry.printerProfile.empty() || !isRgb) return true;
  return isRgb(entry.printerProfile);
}

}  // namespace

// Only mode 2 with a named profile puts the question to the profile. Mode 5 is false outright, and
// the other modes, Lab included, are true without asking.
bool IsRgbPrinterProfile(const JobItem& entry, const ProfileIsRgb& isRgb) {
  if (entry.internalToOutputMode == kOutputModeSeparation) return false;
  if (entry.internalToOutputMode != kOutputModePrinterProfile || entry.printerProfile.empty()) {
    return true;
  }
  return !isRgb || isRgb(entry.printerProfile);
}

double JobEntryOutputMegabytes(const JobItem& entry, const ProfileIsRgb& isRgb) {
  const FrameSettings& frame = entry.settings;
  // Each 102400 is 100 for the percent scale times 1024, so the product of both sides is in units
  // of 1048576 bytes. An 8 by 10 inch area at 100 percent, 300 per inch and 3 bytes a pixel has
  // 2400 x 3000 pixels, or 20.60 MB.
  const double width = frame.scaleX * frame.areaWidth * frame.outputResolution / 102400;
  const double height = frame.scaleY * frame.areaHeight * frame.outputResolution / 102400;
  return width * height * BytesPerPixel(entry, isRgb);
}

JobRowContent JobEntryRow(const JobItem& entry, const JobRowUnits& units, const RowText& text,
                          const ProfileIsRgb& isRgb) {
  const FrameSettings& frame = entry.settings;
  JobRowContent row;
  const std::string name = entry.GetFrameName();
  row.lines.push_back(name.empty() ? text(IDS_UNTITLED_FRAME) : name);
  row.lines.push_back(FilterLine(frame, text));
  row.lines.push_back(SizeLine(frame, units, text));
  row.lines.push_back(ResolutionLine(entry, units, text, isRgb));

  // These three share one place in the column, the first that applies winning: an entry with
  // automatic steps does not show its gradation icon. The order of the calls is the order from top
  // to bottom on screen.
  if (entry.automaticFrame != 0) {
    row.column.push_back(JobRowIcon::AutomaticFrame);
  } else if (entry.automatic != 0) {
    row.column.push_back(JobRowIcon::Automatic);
  } else if (frame.gradationInUse != 0) {
    row.column.push_back(JobRowIcon::Gradation);
  }
  if (frame.colourCorrectionInUse != 0) row.column.push_back(JobRowIcon::ColourCorrection);
  if (frame.colorMode == FrameColorMode::Color) {
    if (OutputProfileIsRgb(entry, isRgb)) {
      row.column.push_back(JobRowIcon::OutputRgb);
    } else {
      row.column.push_back(entry.internalToOutputMode == kOutputModeLab
                               ? JobRowIcon::LabOutputNotRgb
                               : JobRowIcon::OutputNotRgb);
    }
  }
  // A waiting entry leaves the state empty, and the drawing then gives the icon's room to the
  // text.
  switch (entry.GetRunState()) {
    case JobRunState::Running:
      row.state = JobRowIcon::Running;
      break;
    case JobRunState::Done:
      row.state = JobRowIcon::Done;
      break;
    case JobRunState::Failed:
      row.state = JobRowIcon::Failed;
      break;
    case JobRunState::Waiting:
      break;
  }
  return row;
}

}  // namespace vq
