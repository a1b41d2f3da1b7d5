/*
 * Builds a plain-text report of the option record and of each frame's settings, one labelled value
 * to a line. StatisticsReport writes the options first through OptionsReport, then adds one
 * FrameReport per frame. Within a report a Section carries the output string, the text lookup and
 * the indent, and the helpers that write a group of lines take it by reference, so the text stands
 * in the order of the calls. Labels are looked up by string id through the caller's ReportTexts
 * and padded to a fixed width, which puts the colons of the values under each other. Values bring
 * their own line end, since the label functions add none.
 */
#include "tone/statistics_report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tone/resource_ids.h"
#include "tone/tone_curves.h"

namespace vq {
namespace {

// Both the padding and the cut of a label use this width: a shorter label is filled with spaces on
// its left, a longer one loses its end.
constexpr int kLabelColumns = 30;
constexpr int kSectionStep = 4;  // the section's lines stand this far in
// The label's 30 columns plus the 5 characters of the ":    " that opens the matrix, so later
// matrix rows start under the first. Change it together with either of them.
constexpr int kMatrixIndent = 35;
// Many format strings below spell the same two characters out, so a change here alone would leave
// mixed line ends.
constexpr char kLineEnd[] = "\r\n";

// The labels' string ids, in the order of the string table.
enum OptionsLabel : int {
  // The numbers have gaps (2707 is not used, for one), so each value is written out. An inserted
  // name must not shift those after it, or lines would get the wrong label.
  kGeneral = 2701,
  kColourModel = 2702,
  kUnits = 2703,
  kDensitometerRadius = 2704,
  kDefaultSetting = 2705,
  kInterpolation = 2706,
  kScratchDisk = 2708,
  kGammaGradation = 2709,
  kGammaForHdr = 2710,
  kGammaInHdrFiles = 2711,
  kQFactor = 2712,
  kRealtime = 2714,
  kAuto = 2715,
  kThresholdHighlight = 2716,
  kThresholdShadow = 2717,
  kThresholdHighlightLevels = 2718,
  kThresholdShadowLevels = 2719,
  kHighlightOffset = 2720,
  kShadowOffset = 2721,
  kCastRemoval = 2722,
  kMiddleFactorHighlight = 2723,
  kMiddleFactorShadow = 2724,
  kAutoContrast = 2725,
  kAutoWithAdf = 2726,
  kNeutralFixedTarget = 2727,
  kNeutralFixedActive = 2728,
  kCms = 2729,
  kColourManagement = 2730,
  kInputToInternal = 2731,
  kInternalToMonitor = 2732,
  kInternalToOutput = 2733,
  kProfilesForIcm = 2734,
  kScannerReflective = 2735,
  kScannerTransparency = 2736,
  kInternalProfile = 2737,
  kPrinterProfile = 2738,
  kRenderingIntent = 2739,
  kEmbeddedProfile = 2741,
  kEmbedProfile = 2742,
  kProfileToEmbed = 2743,
  kCalibrationProfile = 2744,
  kTableCmyk = 2745,
  kSpecial = 2747,
  kHalftoning = 2748,
  kColourFilter = 2749,
  kAperture = 2750,
  kLimitGammaSlope = 2752,
  kSingleFocus = 2753,
  kMaxAdfFrame = 2754,
  kPrescanDraft = 2756,
  kScanDraft = 2757,
  kLampLightness = 2758,
  kScanMode = 2759,
  kSuperFine = 2761,
  kOptionParameter = 2762,
  kOpenPxb = 2763,
  kPrescanWithoutAf = 2764,
  kMonochromePreview = 2766,
  kReopen = 2767,
  kLaunchViewer = 2768,
  kHighResolutionPreview = 2769,
  kAutoWhenOpening = 2770,
  kPreviewLight = 2773,
  kOrientationDetection = 2774,
  kLampOff = 2775,
  kLampOffMinutes = 2776,
  kFastvue = 2777,
  kAutoFrameWithAdf = 2778,
};

// String ids of the labels in a frame's report. The enums are unscoped so that their names pass as
// the plain int ids the section's functions take.
enum FrameLabel : int {
  kVersion = 1521,
  kScreen = 1522,
  kFrameQFactor = 1523,
  kResolution = 1524,
  kOffsetX = 1525,
  kOffsetY = 1526,
  kScanWidth = 1527,
  kScanHeight = 1528,
  kScaleX = 1529,
  kScaleY = 1530,
  kBitDepth = 1531,
  kMaskName = 1533,
  kFrameName = 1534,
  kOutputConversion = 1535,
  kUsmIntensity = 1536,
  kUsmThreshold = 1537,
  kUsmUpTo = 1538,
  kUsmLight = 1539,
  kUsmDark = 1540,
  kUsmMatrix = 1541,
  kUsmShadowSoft = 1542,
  kUnsharpMask = 1543,
  kDescreening = 1544,
  kInputScreen = 1545,
  kFlipH = 1546,
  kFlipV = 1547,
  kRotate = 1548,
  kInvert = 1549,
  kLockPixels = 1550,
  kSelective = 1551,
  kCurveVersion = 1552,
  kBasePoints = 1553,
  kCompression = 1554,
  kHighlightShadow = 1555,
  kMinMax = 1556,
  kShadows = 1557,
  kMiddle = 1558,
  kHighlight = 1559,
  kContrast = 1560,
  kBrightness = 1561,
  kLogMiddle = 1562,
  kGreySource = 1563,
  kGreyDestination = 1564,
  kGlobalCorrection = 1565,
  kGlobalBasePoints = 1566,
  kUsmOversharpen = 1567,
};

// The option strings of the prefs' choice lists that the report names.
enum ChoiceText : int {
  // Some of these are the first id of a run that callers reach by adding 1, 2 or 3: kFilterWhite
  // covers 802 to 805 and kIntentFirst 838 to 841. The strings of such a run must stay next to
  // each other and in the order of the stored option values.
  kLightDark = 565,
  kUnitPica = 656,
  kUnitPoint = 657,
  kUnitPixel = 658,
  kUnitInch = 800,
  kUnitCm = 801,
  kFilterWhite = 802,
  kNoDither = 806,
  kRadius1 = 807,
  kApertureAuto = 811,
  kCmsNone = 812,
  kCmsInputIcm = 813,
  kCmsOutRgb = 814,
  kCmsOutIcm = 815,
  kCmsOutLab = 817,
  kCmsOutCmyk = 818,
  kCmsInputCalibration = 825,
  kModelRgb = 826,
  kModelCmy = 827,
  kMonitorNone = 830,
  kCmsInputEmbedded = 835,
  kInterpolationStandard = 836,
  kIntentFirst = 838,
  kModeLineArt = 16100,
  kModeGray = 16101,
  kModeRgb = 16102,
  kModeCmyk = 16103,
  kModeLab = 16104,
};

// Printed where a stored value matches no known choice, so that an odd record still gives its line
// and the report goes on.
constexpr char kUnknown[] = "???";

// The attribute lets the compiler check the arguments against the format string, which matters
// here because the integer fields of a record have to be widened to long for %ld.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return {};
  // vsnprintf returns the length the full text would have had, not the length it wrote. A text of
  // 600 characters is therefore taken as the 511 that fit in front of the terminator; without the
  // limit the string would read past the buffer.
  return std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
}

// Right-aligns the text in the label column: "Auto" becomes 26 spaces and the four letters.
std::string Padded(std::string_view text) {
  // The width in %*s only pads and never shortens, so the cut has to be made beforehand. The copy
  // also gives the terminated string that %s needs, which a string_view does not promise.
  const std::string cut(text.substr(0, kLabelColumns));
  return Format("%*s", kLabelColumns, cut.c_str());
}

// The section writer: every line at the section's indent.
class Section {
 public:
  // Keeps references to the caller's string and lookup, so both must outlive the section. The
  // report functions also write to the same string directly between calls, which works because
  // nothing is buffered here.
  Section(std::string& out, const ReportTexts& texts, int indent)
      : out_(out), texts_(texts), indent_(indent) {}

  // An empty lookup gives empty labels and choices instead of a failing call; the layout of the
  // lines stays.
  [[nodiscard]] std::string Text(int id) const { return texts_ ? texts_(id) : std::string(); }
  [[nodiscard]] std::string YesNo(bool yes) const {
    return Text(yes ? IDS_REPORT_YES : IDS_REPORT_NO);
  }
  // The line is blank but not of zero length: at an indent of 4 it holds four spaces before the
  // line end.
  void Empty() {
    AppendIndent(out_, indent_);
    out_ += kLineEnd;
  }
  // The value must start with its colon and end with its line end, unless the caller means to go
  // on writing on the same line.
  void Line(int label, std::string_view value) {
    AppendLabelLine(out_, texts_, indent_, value, label);
  }
  // The value is right-aligned in 8 columns, but a longer one, such as a profile name, is printed
  // past them and not cut to 8.
  void Text8(int label, std::string_view value) {
    const std::string text(value);
    Line(label, Format(": %8s\r\n", text.c_str()));
  }
  void Flag(int label, bool yes) { Text8(label, YesNo(yes)); }
  void Long(int label, long value) { Line(label, Format(": %8ld\r\n", value)); }
  void Fixed2(int label, double value) { Line(label, Format(": %8.2f\r\n", value)); }
  // Seven digits and the percent sign make up the same 8 columns as the other number lines.
  void Percent(int label, long value) { Line(label, Format(": %7ld%%\r\n", value)); }
  // A heading: its label line with a colon and its padded underline.
  void Heading(int label) {
    // Label and underline go through the same padding and indent, so the dashes come to stand
    // exactly under the label.
    Line(label, ":\r\n");
    AppendUnderline(out_, indent_, Text(label), true);
  }
  // Picks the string for a stored value out of a list that begins at value first. With first = 1,
  // value 1 takes the first id, while 0 gives index -1 and so the unknown mark; a value past the
  // end gives the mark as well.
  [[nodiscard]] std::string Choice(long value, std::initializer_list<int> ids, long first = 0) {
    const long index = value - first;
    if (index < 0 || index >= static_cast<long>(ids.size())) return kUnknown;
    return Text(*(ids.begin() + index));
  }
  // Indent and Out serve the lines that do not fit the label and value form, such as the base
  // points and the matrix rows.
  [[nodiscard]] int Indent() const { return indent_; }
  std::string& Out() { return out_; }

 private:
  std::string& out_;
  const ReportTexts& texts_;
  int indent_;
};

// Puts a visible mark in place of an empty name, so the line does not look cut off.
std::string OrNone(const std::string& name) { return name.empty() ? "---" : name; }

// Reads the record for the stored options and the facts for what the caller has to work out, such
// as setting names and the working gamma.
void GeneralLines(Section& s, const OptionsRecord& o, const OptionsReportFacts& f) {
  s.Heading(kGeneral);
  s.Text8(kColourModel, s.Choice(o.General_Colour_Model_RGB, {kModelCmy, kModelRgb}));
  s.Text8(kUnits, s.Choice(o.General_Measure_Units,
                           {kUnitInch, kUnitCm, kUnitPica, kUnitPoint, kUnitPixel}));
  s.Text8(kDensitometerRadius,
          s.Choice(o.General_Densio_Radius, {kRadius1, kRadius1 + 1, kRadius1 + 2}));
  s.Text8(kDefaultSetting, OrNone(f.defaultSettingName));
  s.Text8(kOptionParameter, OrNone(f.optionParameterName));
  s.Text8(kInterpolation,
          s.Choice(o.General_Interpolation, {kInterpolationStandard, kInterpolationStandard + 1}));
  // Seven digits and the "x" keep the 8 columns of the neighbouring lines.
  s.Line(kHighResolutionPreview, Format(": %7ldx\r\n", static_cast<long>(o.General_Large_Prescan)));
  // The stored value counts from 1 here, unlike the other choices of this section.
  s.Text8(kPreviewLight,
          s.Choice(o.General_Preview_Light, {kLightDark, kLightDark + 1, kLightDark + 2}, 1));
  // The field may fill its whole array without a terminator, so the length is bounded by the
  // array's size.
  s.Text8(kScratchDisk,
          std::string(o.General_Scratch_Disk,
                      strnlen(o.General_Scratch_Disk, sizeof o.General_Scratch_Disk)));
  s.Fixed2(kGammaGradation, f.workingGamma);
  s.Flag(kGammaForHdr, o.General_GammaForHDR != 0);
  s.Fixed2(kGammaInHdrFiles, o.General_Gamma_48Bit);
  s.Line(kQFactor, Format(": %8.1f\r\n", o.General_Q_Factor));
  s.Flag(kReopen, o.General_Reopen_QZ != 0);
  s.Flag(kOpenPxb, o.General_Open_PXB_Start != 0);
  // Outside the own host application the line is left out altogether, not printed as "no".
  if (f.ownHostApplication) s.Flag(kLaunchViewer, o.General_Launch_Viewer != 0);
  // The option stores the negative, so the test is turned round: a stored 0 prints yes.
  s.Flag(kRealtime, o.General_No_Realtime == 0);
}

void AutoLines(Section& s, const OptionsRecord& o) {
  s.Heading(kAuto);
  s.Long(kThresholdHighlight, o.Auto_Threshold_White);
  s.Flag(kThresholdHighlightLevels, o.Auto_Use_Level_Thr_White != 0);
  s.Long(kThresholdShadow, o.Auto_Threshold_Black);
  s.Flag(kThresholdShadowLevels, o.Auto_Use_Level_Thr_Black != 0);
  s.Percent(kHighlightOffset, o.Auto_Light);
  s.Percent(kShadowOffset, o.Auto_Shadow);
  s.Percent(kCastRemoval, o.Auto_ColourCase_Remove);
  s.Long(kMiddleFactorHighlight, static_cast<long>(o.Auto_MiddleFactor_Light));
  s.Long(kMiddleFactorShadow, static_cast<long>(o.Auto_MiddleFactor_Shadow));
  s.Flag(kAutoWhenOpening, o.Auto_When_Opening_Image != 0);
  s.Flag(kAutoContrast, o.Auto_Contrast != 0);
  s.Flag(kAutoWithAdf, o.Auto_With_ADF != 0);
  s.Flag(kAutoFrameWithAdf, o.AutoFrame_With_ADF != 0);
  s.Percent(kNeutralFixedTarget, o.Auto_Neutral_Fixed_Val);
  s.Flag(kNeutralFixedActive, o.Auto_Neutral_Fixed_Use != 0);
}

// A switch and not Section::Choice, because the codes have a hole: 3, like 0 or 6, gives the
// unknown mark.
std::string OutputChoice(Section& s, long value) {
  switch (value) {
    case 1:
      return s.Text(kCmsOutRgb);
    case 2:
      return s.Text(kCmsOutIcm);
    case 4:
      return s.Text(kCmsOutLab);
    case 5:
      return s.Text(kCmsOutCmyk);
    default:
      return kUnknown;
  }
}

// Reads a fixed-size character field up to its terminator, or to its full size when there is none.
// Pass the array's own size, not that of a pointer to it.
std::string FieldText(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

// The lines whose value is only a colon act as small headings without an underline for the lines
// after them.
void CmsLines(Section& s, const OptionsRecord& o, const OptionsReportFacts& f) {
  s.Heading(kCms);
  s.Line(kColourManagement, ":\r\n");
  // Counted from 1, while the monitor choice below counts from 0; a stored 0 here gives the
  // unknown mark.
  s.Text8(kInputToInternal,
          s.Choice(o.CMS_Input_to_Internal,
                   {kCmsNone, kCmsInputIcm, kCmsInputCalibration, kCmsInputEmbedded}, 1));
  s.Text8(kInternalToMonitor,
          s.Choice(o.CMS_Internal_to_Monitor, {kMonitorNone, kMonitorNone + 1, kMonitorNone + 2}));
  s.Text8(kInternalToOutput, OutputChoice(s, o.CMS_Internal_to_Output));
  s.Line(kProfilesForIcm, ":\r\n");
  s.Text8(kScannerReflective, f.scannerReflectiveProfile);
  s.Text8(kScannerTransparency, f.scannerTransparencyProfile);
  s.Text8(kInternalProfile, f.internalProfile);
  s.Text8(kPrinterProfile, f.printerProfile);
  // The field is unsigned, and a huge value might not fit into long where that has 32 bits.
  // Limiting it to 99 keeps the conversion exact and still lies beyond the four intents, so
  // 0xFFFFFFFF ends as the unknown mark.
  s.Text8(kRenderingIntent,
          s.Choice(static_cast<long>(std::min<std::uint32_t>(o.CMS_Rendering_Intent, 99)),
                   {kIntentFirst, kIntentFirst + 1, kIntentFirst + 2, kIntentFirst + 3}));
  s.Line(kEmbedProfile, ":\r\n");
  s.Text8(kEmbeddedProfile, f.embeddedProfile);
  s.Flag(kEmbedProfile, o.CMS_Embed_Profile != 0);
  s.Text8(kProfileToEmbed, f.profileToEmbed);
  s.Text8(kCalibrationProfile,
          FieldText(o.CMS_Individual_Profile, sizeof o.CMS_Individual_Profile));
  s.Text8(kTableCmyk, FieldText(o.CMS_Table_CMYK, sizeof o.CMS_Table_CMYK));
}

// Takes the lookup besides the section, since the section does not hand its own out and the lamp
// line needs it for a second label.
void SpecialLines(Section& s, const OptionsRecord& o, const OptionsReportFacts& f,
                  const ReportTexts& texts) {
  s.Heading(kSpecial);
  // The dither name is shown only when halftoning is on and a name is there; either one missing
  // gives the "no dither" text.
  s.Text8(kHalftoning,
          o.Special_Half_Toning != 0 && !f.ditherName.empty() ? f.ditherName : s.Text(kNoDither));
  // Written without the 8-column padding. The temporary string behind c_str() lives until the
  // whole expression ends, so the pointer is still valid while Format runs.
  s.Line(kColourFilter,
         Format(": %s\r\n", s.Choice(o.Special_Colour_Filter, {kFilterWhite, kFilterWhite + 1,
                                                               kFilterWhite + 2, kFilterWhite + 3})
                                .c_str()));
  // Lines for abilities that the facts deny are skipped here and further down, so the report's
  // length depends on the device. A stored aperture of 0 means automatic; other values print as
  // the number.
  if (f.hasAperture) {
    s.Text8(kAperture,
            o.Special_Aperture == 0 ? s.Text(kApertureAuto) : std::to_string(o.Special_Aperture));
  }
  s.Line(kLampLightness, Format(": R:%d G:%d B:%d M:%d\r\n", o.Special_Lamp_Lighness_Red,
                                o.Special_Lamp_Lighness_Green, o.Special_Lamp_Lighness_Blue,
                                o.Special_Lamp_Lighness_Main));
  s.Flag(kMonochromePreview, o.Special_Prescan_Monochrome != 0);
  s.Flag(kPrescanDraft, o.Special_Fast_Prescan != 0);
  s.Flag(kScanDraft, o.Special_Fast_Scan != 0);
  s.Flag(kSuperFine, o.Special_Superfine_Scan != 0);
  s.Flag(kFastvue, o.Special_Use_Fastvue != 0);
  s.Flag(kLimitGammaSlope, o.Special_Limit_Gammaslope != 0);
  s.Flag(kSingleFocus, o.Special_Fast_ADF_Scan != 0);
  s.Flag(kMaxAdfFrame, o.Special_Auto_On_ADF != 0);
  if (f.hasPrescanWithoutFocus) s.Flag(kPrescanWithoutAf, o.Special_AF_Prescan_Off != 0);
  if (f.hasOrientationDetection) s.Flag(kOrientationDetection, o.Special_Detect_Orientation != 0);
  if (f.hasLampOff) {
    if (o.Auto_Lamp_Off_Active != 0) {
      // The minutes follow on the same line, as a label line of their own.
      s.Line(kLampOff, Format(": %8s", s.YesNo(true).c_str()));
      // Indent 0, because the text goes on behind "yes" on a line already indented. This value
      // brings the line end that the first half left out.
      AppendLabelLine(s.Out(), texts, 0, Format(": %d\r\n", o.Auto_Lamp_Off_Min), kLampOffMinutes);
    } else {
      s.Flag(kLampOff, false);
    }
  }
}

// Two independent flags give four texts: batch off and to-file on, for example, gives the normal
// file mode.
int ScanModeText(const OptionsRecord& o) {
  const bool batch = o.SaveFile_Batch != 0;
  if (o.SaveFile_To_File != 0)
    return batch ? IDS_REPORT_SCAN_MODE_BATCH_FILE : IDS_REPORT_SCAN_MODE_NORMAL_FILE;
  return batch ? IDS_REPORT_SCAN_MODE_BATCH : IDS_REPORT_SCAN_MODE_NORMAL;
}

// The report's columns: red, green, blue, then master.
constexpr int kColumnBlocks[kToneChannels] = {1, 2, 3, 0};
// These only label the rows; the levels printed beside them come from the frame. The eighths are
// written without their fraction, 12 for 12.5 and 87 for 87.5.
constexpr int kPointPercents[kToneBasePoints] = {0, 12, 25, 50, 75, 87, 100};

// Each head is right-aligned in 8 columns, the width of the "%4ld/%3ld" pairs and "%8ld" numbers
// below it. Widen one and the others must follow.
std::string ColumnHeads(const Section& s) {
  std::string heads;
  for (const int id :
       {IDS_REPORT_HEAD_RED, IDS_REPORT_HEAD_GREEN, IDS_REPORT_HEAD_BLUE, IDS_REPORT_HEAD_MASTER})
    heads += Format("%8s", s.Text(id).c_str());
  return Format(": %s\r\n", heads.c_str());
}

// Whole-number division drops the fraction: 255 gives 100 and 128 gives 50, but 127 gives 49.
long PercentOfLevel(long v) { return v * 100 / 255; }

// One line of seven-point pairs per base point: the pairs, then their percent forms.
template <typename PairOf>
void PointLines(Section& s, PairOf pairOf) {
  // A row reads, for example, "12 % (X/Y): " with its label right-aligned, then four level pairs,
  // then the same four as percentages in brackets. Both halves are gathered in one pass over the
  // blocks so that their columns agree.
  for (int i = 0; i < kToneBasePoints; ++i) {
    AppendIndent(s.Out(), s.Indent());
    s.Out() += Format("%*s: ", kLabelColumns, Format("%d %% (X/Y)", kPointPercents[i]).c_str());
    std::string levels;
    std::string percents;
    for (const int block : kColumnBlocks) {
      const auto [x, y] = pairOf(block, i);
      levels += Format("%4ld/%3ld", x, y);
      percents += Format("%4ld/%3ld", PercentOfLevel(x), PercentOfLevel(y));
    }
    std::string& out = s.Out();
    out += levels;
    out += "  (";
    out += percents;
    out += "  )\r\n";
  }
}

// Calls valueOf with a block index, not a column number: the first call gets 1 (red) and the last
// 0 (master). Each returned piece should be 8 characters wide to stay under its head.
template <typename ValueOf>
void ColumnLine(Section& s, int label, ValueOf valueOf) {
  std::string values = ": ";
  for (const int block : kColumnBlocks) values += valueOf(block);
  s.Line(label, values + kLineEnd);
}

void ToneLines(Section& s, const FrameSettings& frame, const FrameReportFacts& facts) {
  const ToneBlock* tone = frame.tone;
  // The curve version is taken from the master block alone.
  s.Long(kCurveVersion, tone[0].curveVersion);
  s.Line(kBasePoints, ColumnHeads(s));
  PointLines(s, [&](int b, int i) {
    return std::pair<long, long>(tone[b].inputPoints[i], tone[b].outputPoints[i]);
  });
  const auto pair = [](long a, long b) { return Format("%4ld/%3ld", a, b); };
  ColumnLine(s, kCompression,
             [&](int b) { return pair(tone[b].compressionLow, tone[b].compressionHigh); });
  ColumnLine(s, kHighlightShadow, [&](int b) { return pair(tone[b].highlight, tone[b].shadow); });
  // The output level of the shadow point is stored first ("Range-Max"), that of the
  // highlight after it.
  ColumnLine(s, kMinMax, [&](int b) { return pair(tone[b].outputMinimum, tone[b].outputMaximum); });
  const auto number = [](long v) { return Format("%8ld", v); };
  ColumnLine(s, kShadows, [&](int b) { return number(tone[b].shadowCorrection); });
  ColumnLine(s, kMiddle, [&](int b) { return number(tone[b].midtoneCorrection); });
  ColumnLine(s, kHighlight, [&](int b) { return number(tone[b].highlightCorrection); });
  ColumnLine(s, kContrast, [&](int b) { return number(tone[b].contrast); });
  ColumnLine(s, kBrightness, [&](int b) { return number(tone[b].brightness); });
  ColumnLine(s, kLogMiddle, [&](int b) {
    return Format("%8s", s.YesNo(tone[b].logarithmicMidtone != 0).c_str());
  });
  // One 256-entry curve per channel, numbered like the tone blocks. They must be built before the
  // grey lines, which look their destination levels up in them.
  std::array<std::array<std::uint8_t, 256>, kToneChannels> curves{};
  for (int c = 0; c < kToneChannels; ++c)
    BuildChannelLutWithoutGreyBalance(curves[c], frame, c, facts.tone);
  // Source and destination lines alternate, one pair for each grey point under the same two
  // labels. The source is printed as stored.
  for (int k = 0; k < kGreyPoints; ++k) {
    ColumnLine(s, kGreySource, [&](int b) { return number(tone[b].greyBalance[k][0]); });
    ColumnLine(s, kGreyDestination, [&](int b) {
      // The stored destination is an index into the curve, and what gets printed is the curve's
      // output there. The clamp keeps the index inside the 256 entries: a stored 300 reads entry
      // 255, a negative one entry 0.
      const int index = std::clamp<int>(tone[b].greyBalance[k][1], 0, 255);
      return number(curves[b][index]);
    });
  }
}

// X is the same input point as in the base-point table above; only Y comes from the global
// correction.
void GlobalCorrectionLines(Section& s, const FrameSettings& frame) {
  s.Line(kGlobalCorrection, ": \r\n");
  s.Line(kGlobalBasePoints, ColumnHeads(s));
  PointLines(s, [&](int b, int i) {
    return std::pair<long, long>(frame.tone[b].inputPoints[i], frame.globalCorrectionBase[b][i]);
  });
}

// Decides whether the frame report shows the sharpening values or a single "no". A pure descreen
// filter does not count, while the combined type does and so appears in both the sharpening and
// the descreening lines.
bool SharpeningFilter(FilterType type) {
  return type == FilterType::UnsharpMask || type == FilterType::DescreenAndSharpen ||
         IsAutoSharpenType(type);
}

// For colour frames labOutput is looked at only when rgbOrLabOutput is set; otherwise the result
// is CMYK. Every other colour mode is split by depth: 1 bit is line art, the rest is grey.
std::string OutputConversion(const Section& s, const FrameSettings& frame,
                             const FrameReportFacts& facts) {
  if (frame.colorMode == FrameColorMode::Color) {
    if (!facts.rgbOrLabOutput) return s.Text(kModeCmyk);
    return s.Text(facts.labOutput ? kModeLab : kModeRgb);
  }
  return s.Text(frame.bitsPerSample == 1 ? kModeLineArt : kModeGray);
}

// A correction matrix written by columns: line q holds entry q of every group.
template <std::size_t Groups>
void MatrixLines(Section& s, const std::int16_t (&matrix)[Groups][6]) {
  // No line end here: row 0 follows on the label's own line. Each later row first ends the line
  // before it, and the last is closed after the loop.
  s.Line(kSelective, ":    ");
  for (int q = 0; q < 6; ++q) {
    if (q > 0) {
      s.Out() += kLineEnd;
      // With the usual indent of 4 this gives 39 spaces, which is where row 0 began.
      AppendIndent(s.Out(), s.Indent() + kMatrixIndent);
    }
    for (std::size_t k = 0; k < Groups; ++k) s.Out() += Format(" %4ld", long{matrix[k][q]});
  }
  s.Out() += kLineEnd;
}

// Kinds 1 and 2 print their matrix and kind 3 prints only a dash mark. Any other kind writes no
// line at all, not even the label.
void SelectiveLine(Section& s, const FrameSettings& frame) {
  switch (static_cast<int>(frame.selectiveCorrectionKind)) {
    case 1:
      MatrixLines(s, frame.sixColourMatrix);
      break;
    case 2:
      MatrixLines(s, frame.twelveSectorTable);
      break;
    case 3:
      s.Text8(kSelective, "---");
      break;
    default:
      break;
  }
}

}  // namespace

// Writes one frame's settings in a fixed order and returns them as text. A negative indent counts
// as 0, and the number is printed in the title as given.
std::string FrameReport(const FrameSettings& frame, int number, const FrameReportFacts& facts,
                        const ReportTexts& texts, int indent) {
  std::string out;
  Section s(out, texts, std::max(indent, 0) + kSectionStep);
  s.Empty();
  // The title is built once and used for both the line and its underline, so the dashes match its
  // length, number included.
  const std::string title = s.Text(IDS_REPORT_FRAME) + Format(" (%ld)", long{number});
  AppendIndent(out, s.Indent());
  out += title + kLineEnd;
  AppendUnderline(out, s.Indent(), title, false);
  s.Long(kVersion, frame.version);
  s.Long(kScreen, frame.screenRuling);
  s.Fixed2(kFrameQFactor, frame.qFactor);
  s.Long(kResolution, frame.outputResolution);
  s.Fixed2(kOffsetX, frame.areaLeft);
  s.Fixed2(kOffsetY, frame.areaTop);
  s.Fixed2(kScanWidth, frame.areaWidth);
  s.Fixed2(kScanHeight, frame.areaHeight);
  s.Fixed2(kScaleX, frame.scaleX);
  s.Fixed2(kScaleY, frame.scaleY);
  // The output size, under the same labels as the scanned size.
  s.Fixed2(kScanWidth, frame.scaleX * frame.areaWidth / 100.0);
  // The scale is a percentage, hence the division: a height of 5 at a scale of 200 prints as
  // 10.00.
  s.Fixed2(kScanHeight, frame.scaleY * frame.areaHeight / 100.0);
  s.Long(kBitDepth, frame.bitsPerSample);
  s.Line(kMaskName, Format(": %s\r\n", FieldText(frame.maskName, sizeof frame.maskName).c_str()));
  // The name field is read only when hasName is set; otherwise the line stays with an empty value,
  // whatever the field holds.
  s.Line(kFrameName,
         Format(": %s\r\n",
                frame.hasName != 0 ? FieldText(frame.name, sizeof frame.name).c_str() : ""));
  s.Text8(kOutputConversion, OutputConversion(s, frame, facts));
  if (SharpeningFilter(frame.filterType)) {
    s.Long(kUsmIntensity, frame.usmIntensity);
    s.Long(kUsmThreshold, frame.usmThreshold);
    s.Long(kUsmOversharpen, frame.usmOversharpen);
    s.Long(kUsmUpTo, frame.usmSharpenUpTo);
    s.Long(kUsmLight, frame.usmLightContour);
    s.Long(kUsmDark, frame.usmDarkContour);
    static constexpr const char* kMatrices[] = {"3x3", "5x5", "7x7"};
    // The conversion to an unsigned type turns a negative size into a huge one, so the single
    // comparison below catches both ends. Size 1 prints "5x5", size 3 the unknown mark.
    const auto matrix = static_cast<std::size_t>(frame.usmMatrixSize);
    s.Text8(kUsmMatrix, matrix < std::size(kMatrices) ? kMatrices[matrix] : kUnknown);
    s.Flag(kUsmShadowSoft, frame.usmShadowSoft != 0);
  } else {
    s.Flag(kUnsharpMask, false);
  }
  if (frame.filterType == FilterType::Descreen ||
      frame.filterType == FilterType::DescreenAndSharpen) {
    s.Line(kDescreening, Format(": %8s (%s: %ld)\r\n", s.YesNo(true).c_str(),
                                s.Text(kInputScreen).c_str(), long{frame.inputScreen}));
  } else {
    s.Flag(kDescreening, false);
  }
  s.Flag(kFlipH, frame.flipHorizontal != 0);
  s.Flag(kFlipV, frame.flipVertical != 0);
  // The degree sign is one byte, as in Latin-1, so the report is text of a single-byte code page
  // and not UTF-8.
  static constexpr const char* kAngles[] = {"0\xB0", "90\xB0", "180\xB0", "270\xB0"};
  const int turns = frame.quarterTurns;
  // The yes and the angle are decided separately: 3 turns print yes with 270 degrees, while 5
  // print yes with the unknown mark.
  s.Line(kRotate, Format(": %8s (%s)\r\n", s.YesNo(turns != 0).c_str(),
                         turns >= 0 && turns < 4 ? kAngles[turns] : kUnknown));
  s.Flag(kInvert, frame.invert != 0);
  s.Flag(kLockPixels, frame.lockPixelDimension != 0);
  SelectiveLine(s, frame);
  ToneLines(s, frame, facts);
  GlobalCorrectionLines(s, frame);
  return out;
}

void AppendIndent(std::string& out, int indent) {
  // A negative indent converted to size_t would ask for an enormous string, so it becomes 0;
  // anything above 255 becomes 255.
  out.append(static_cast<std::size_t>(std::clamp(indent, 0, 255)), ' ');
}

// A label id of 0 leaves out the whole label column, padding included, so the value starts right
// at the indent.
void AppendLabelLine(std::string& out, const ReportTexts& texts, int indent, std::string_view value,
                     int labelId) {
  AppendIndent(out, indent);
  if (labelId != 0) out += Padded(texts ? texts(labelId) : std::string());
  out += value;
}

// Replaces everything from the first non-space on with dashes, spaces between words too, and keeps
// the leading padding: a padded "Auto" gives 26 spaces and four dashes. Blank text has nothing to
// replace and passes through as it is.
void AppendUnderline(std::string& out, int indent, std::string_view text, bool padded) {
  AppendIndent(out, indent);
  std::string line = padded ? Padded(text) : std::string(text);
  const std::size_t first = line.find_first_not_of(' ');
  if (first != std::string::npos) std::fill(line.begin() + first, line.end(), '-');
  out += line + kLineEnd;
}

// Sections are parted by a blank line each, written here and not by the section functions. The
// scan mode comes last, as a single line with no heading of its own.
std::string OptionsReport(const OptionsRecord& options, const OptionsReportFacts& facts,
                          const ReportTexts& texts, int indent) {
  std::string out;
  Section s(out, texts, std::max(indent, 0) + kSectionStep);
  s.Empty();
  AppendIndent(out, s.Indent());
  out += s.Text(IDS_REPORT_OPTIONS) + kLineEnd;
  AppendUnderline(out, s.Indent(), s.Text(IDS_REPORT_OPTIONS), false);
  s.Empty();
  GeneralLines(s, options, facts);
  s.Empty();
  AutoLines(s, options);
  s.Empty();
  CmsLines(s, options, facts);
  s.Empty();
  SpecialLines(s, options, facts, texts);
  s.Empty();
  s.Text8(kScanMode, s.Text(ScanModeText(options)));
  return out;
}

// The frames are numbered from 1 in the order of the source. With no frames the report is the
// options part alone.
std::string StatisticsReport(const StatisticsReportSource& source, const ReportTexts& texts) {
  std::string report = OptionsReport(source.options, source.optionFacts, texts, 0);
  int number = 1;
  for (const FrameSettings& frame : source.frames)
    report += FrameReport(frame, number++, source.frameFacts, texts, 0);
  return report;
}

}  // namespace vq
