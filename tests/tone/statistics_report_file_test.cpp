#include "tone/statistics_report_file.h"

#include <doctest/doctest.h>

#include <fstream>
#include <sstream>

#include "core/file_replacement.h"
#include "core/scratch_folder.h"
#include "core/write_fault.h"

namespace vq {
namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

StatisticsReportSource TwoFrames() {
  StatisticsReportSource source;
  source.frames.resize(2);
  for (FrameSettings& frame : source.frames) {
    frame.version = kFrameSettingsVersion;
    for (ToneBlock& block : frame.tone) block.highlight = block.outputMaximum = 255;
  }
  return source;
}

}  // namespace

TEST_CASE("the report replaces its file whole, and a failed write leaves the old one") {
  test::ScratchFolder folder;
  const std::string path = folder.File("QZ Statistic.txt");
  { std::ofstream(path, std::ios::binary) << "an earlier report"; }
  const StatisticsReportSource source = TwoFrames();

  // Every step of the replacement may fail: the old file stays as it was, nothing is left
  // beside it, and the caller hears of it.
  for (int step = 0;; ++step) {
    CAPTURE(step);
    REQUIRE(step < 100);
    ArmWriteFault(step);
    const Status result = ReplaceStatisticsReport(path.c_str(), source);
    const bool struck = WriteFaultStruck();
    DisarmWriteFault();
    if (!struck) {
      REQUIRE(step >= 3);  // the write, the flush and the rename at least
      CHECK(result.IsOk());
      break;
    }
    CHECK(result.Code() == StatusCode::WriteFailed);
    CHECK(FileText(path) == "an earlier report");
    CHECK_FALSE(std::ifstream(path + kReplacementSuffix).good());
  }

  REQUIRE(ReplaceStatisticsReport(path.c_str(), source).IsOk());
  const std::string text = FileText(path);
  CHECK(text == StatisticsReportText(source));
  // The labels come from the module's string table.
  CHECK(text.find("    Options\r\n") != std::string::npos);
  CHECK(text.find("    Frame (2)\r\n") != std::string::npos);
  CHECK(text.find("Selectiv colour corr.") == std::string::npos);  // no selective kind set
  CHECK(text.find("                 Scan width (inch):     0.00\r\n") != std::string::npos);
}

}  // namespace vq
