#pragma once
// The statistics report: a plain-text listing of the application options and of every
// frame's settings for support and comparison, CR LF line ends, in the system's code page.
// The same sections go into the report file the user chooses and into the log when it is
// closed. The text is built here from plain values; labels come from the string table
// through `ReportTexts`, and what only the shell knows arrives filled in.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "prefs/options_record.h"
#include "tone/tone_context.h"
#include "ui/frame_settings.h"

namespace vq {

// A string-table text by id; empty when missing.
using ReportTexts = std::function<std::string(int stringId)>;

// Line writers. The indent is a number of blanks, 0 to 255; a negative one counts as 0.
void AppendIndent(std::string& out, int indent);
// The indent, the label (when its id is not 0) cut to 30 characters and right-aligned in 30
// columns, then the value text as it stands (it carries its own colon and line end).
void AppendLabelLine(std::string& out, const ReportTexts& texts, int indent, std::string_view value,
                     int labelId);
// The indent and the text (with `padded`, cut and right-aligned as a label) with every
// character from its first non-blank one on turned into '-', then CR LF.
void AppendUnderline(std::string& out, int indent, std::string_view text, bool padded);

// What the options section shows beyond the options record.
struct OptionsReportFacts {
  std::string defaultSettingName;        // the default named set; "---" when none
  std::string optionParameterName;       // the saved option set; "---" when none
  double workingGamma = 2.2;             // of the current original type
  bool ownHostApplication = false;       // the host is one of the family's own
  std::string scannerReflectiveProfile;  // display names of the chosen profiles
  std::string scannerTransparencyProfile;
  std::string internalProfile;
  std::string printerProfile;
  std::string embeddedProfile;  // the profile embedded in the current image
  std::string profileToEmbed;   // the description of the profile that would be embedded
  std::string ditherName;       // the source's dither for the halftoning; empty: none
  bool hasAperture = false;     // the source has an aperture setting
  bool hasPrescanWithoutFocus = false;
  bool hasOrientationDetection = false;
  bool hasLampOff = false;
};

// The options section. Every line is written at the indent plus 4.
[[nodiscard]] std::string OptionsReport(const OptionsRecord& options,
                                        const OptionsReportFacts& facts, const ReportTexts& texts,
                                        int indent);

struct FrameReportFacts {
  bool rgbOrLabOutput = true;  // the options' output colour is RGB or Lab, not CMYK
  bool labOutput = false;      // the output conversion goes to Lab
  ToneContext tone;            // for the curves the grey-balance destinations are read through
};

// One frame section with its tone and global-correction tables; `number` counts from 1.
[[nodiscard]] std::string FrameReport(const FrameSettings& frame, int number,
                                      const FrameReportFacts& facts, const ReportTexts& texts,
                                      int indent);

// What the report lists: the options and every frame, the current one first.
struct StatisticsReportSource {
  OptionsRecord options{};
  OptionsReportFacts optionFacts;
  std::vector<FrameSettings> frames;
  FrameReportFacts frameFacts;
};

// The options section and one section per frame, numbered from 1.
[[nodiscard]] std::string StatisticsReport(const StatisticsReportSource& source,
                                           const ReportTexts& texts);

}  // namespace vq
