#include "jobs/job_entry_row.h"

#include <doctest/doctest.h>

#include <cstring>

#include "jobs/resource_ids.h"
#include "prefs/resource_ids.h"
#include "ui/message_ids.h"

namespace vq {
namespace {

std::string Text(int id) {
  switch (id) {
    case IDS_UNTITLED_FRAME:
      return "untitled frame";
    case IDS_LENGTH_INCH:
      return "inch";
    case IDS_LENGTH_CM:
      return "cm";
    case IDS_UNIT_PIXEL:
      return "pixel";
    case IDS_RESOLUTION_DPI:
      return "dpi";
    case IDS_RESOLUTION_DPCM:
      return "dpcm";
    case IDS_JOBS_FILTER_UNSHARP_MASK:
      return "Unsharp Masking";
    case IDS_JOBS_FILTER_ADAPTIVE:
      return "TOLV";
    default:
      return "#" + std::to_string(id);
  }
}

bool CmykProfile(const std::string& name) { return name != "Press CMYK"; }

// A 4 x 2 inch colour frame at 50 %, 300 dpi.
JobItem ColourEntry() {
  JobItem entry;
  entry.settings.colorMode = FrameColorMode::Color;
  entry.settings.bitsPerSample = 8;
  entry.settings.areaWidth = 4;
  entry.settings.areaHeight = 2;
  entry.settings.scaleX = 50;
  entry.settings.scaleY = 50;
  entry.settings.outputResolution = 300;
  return entry;
}

}  // namespace

TEST_CASE("a row names the frame, its filter, its output size and resolution") {
  JobItem entry = ColourEntry();
  entry.settings.filterType = FilterType::UnsharpMask;
  entry.settings.usmIntensity = 120;
  entry.settings.usmMatrixSize = UsmMatrixSize::FiveByFive;
  JobRowContent row = JobEntryRow(entry, {}, Text, CmykProfile);
  REQUIRE(row.lines.size() == 4);
  CHECK(row.lines[0] == "untitled frame");
  CHECK(row.lines[1] == "Unsharp Masking, 120%, 5x5");
  CHECK(row.lines[2] == "2.00 x 1.00 inch - 50.0%,50.0%");
  // 600 x 300 pixels of three bytes.
  CHECK(row.lines[3] == "300 dpi - 0.51 MB");

  entry.settings.hasName = 1;
  std::strcpy(entry.settings.name, "Harbour");
  entry.settings.filterType = FilterType::AdaptiveFilterVariant;
  row = JobEntryRow(entry, {MeasureUnit::Pixel, MeasureUnit::Centimetre}, Text, CmykProfile);
  CHECK(row.lines[0] == "Harbour");
  CHECK(row.lines[1] == "TOLV");
  CHECK(row.lines[2] == "600 x 300 pixel - 50.0%,50.0%");
  CHECK(row.lines[3] == "118 dpcm - 0.51 MB");
}

TEST_CASE("the written picture's size follows its depth and output colour space") {
  struct Case {
    FrameColorMode mode;
    std::uint8_t bits;
    std::int16_t outputMode;
    const char* profile;
    double megabytes;
  };
  // 600 x 300 pixels.
  const Case cases[] = {
      {FrameColorMode::Color, 8, 0, "", 0.515},
      {FrameColorMode::Color, 16, 0, "", 1.030},
      {FrameColorMode::Color, 8, 2, "Press CMYK", 0.687},
      {FrameColorMode::Color, 8, 2, "Monitor RGB", 0.515},
      {FrameColorMode::Color, 8, 5, "", 0.687},
      {FrameColorMode::Grey, 8, 0, "", 0.172},
      {FrameColorMode::Grey, 16, 0, "", 0.343},
      {FrameColorMode::Grey, 1, 0, "", 0.0215},
  };
  for (const Case& c : cases) {
    JobItem entry = ColourEntry();
    entry.settings.colorMode = c.mode;
    entry.settings.bitsPerSample = c.bits;
    entry.internalToOutputMode = c.outputMode;
    entry.printerProfile = c.profile;
    CAPTURE(c.bits);
    CAPTURE(c.outputMode);
    CHECK(JobEntryOutputMegabytes(entry, CmykProfile) ==
          doctest::Approx(c.megabytes).epsilon(0.01));
  }
}

TEST_CASE("a row's icons show the automatic steps, the changes, the output and the run state") {
  JobItem entry = ColourEntry();
  entry.automatic = 1;
  entry.settings.gradationInUse = 1;  // the automatic icon takes its place
  entry.settings.colourCorrectionInUse = 1;
  entry.internalToOutputMode = 2;
  entry.printerProfile = "Press CMYK";
  entry.SetRunState(JobRunState::Failed);
  JobRowContent row = JobEntryRow(entry, {}, Text, CmykProfile);
  CHECK(row.column == std::vector<JobRowIcon>{JobRowIcon::Automatic, JobRowIcon::ColourCorrection,
                                              JobRowIcon::OutputNotRgb});
  CHECK(row.state == JobRowIcon::Failed);

  entry.automaticFrame = 1;
  entry.internalToOutputMode = kOutputModeLab;
  entry.SetRunState(JobRunState::Waiting);
  row = JobEntryRow(entry, {}, Text, CmykProfile);
  CHECK(row.column == std::vector<JobRowIcon>{JobRowIcon::AutomaticFrame,
                                              JobRowIcon::ColourCorrection,
                                              JobRowIcon::LabOutputNotRgb});
  CHECK_FALSE(row.state.has_value());

  JobItem grey = ColourEntry();
  grey.settings.colorMode = FrameColorMode::Grey;
  grey.settings.gradationInUse = 1;
  grey.SetRunState(JobRunState::Done);
  row = JobEntryRow(grey, {}, Text, CmykProfile);
  CHECK(row.column == std::vector<JobRowIcon>{JobRowIcon::Gradation});
  CHECK(row.state == JobRowIcon::Done);
}

}  // namespace vq
