#include "tone/statistics_report.h"

#include <doctest/doctest.h>

#include <map>
#include <vector>

namespace vq {
namespace {

const ReportTexts kTexts = [](int id) -> std::string {
  static const std::map<int, std::string> texts = {
      {1510, "yes"},
      {1511, "no"},
      {1520, "Frame"},
      {1534, "Frame name"},
      {1548, "Rotate"},
      {1551, "Selectiv colour corr."},
      {1553, "Base points"},
      {2700, "Options"},
      {2701, "General"},
      {3000, "R"},
      {3001, "G"},
      {3002, "B"},
      {3016, "Gr"},
      {2775, "Lamp automatically off"},
      {2776, "Number of Min."},
  };
  const auto found = texts.find(id);
  return found == texts.end() ? std::string() : found->second;
};

FrameSettings PlainFrame() {
  FrameSettings frame{};
  frame.version = kFrameSettingsVersion;
  frame.colorMode = FrameColorMode::Color;
  for (ToneBlock& block : frame.tone) {
    for (int i = 0; i < kToneBasePoints; ++i) block.inputPoints[i] = block.outputPoints[i] = 0;
    block.highlight = 255;
    block.outputMaximum = 255;
    block.gamma = 1.0;
  }
  return frame;
}

// The line of the text that holds `needle`, without its line end.
std::string LineWith(const std::string& text, const std::string& needle) {
  const std::size_t at = text.find(needle);
  if (at == std::string::npos) return {};
  const std::size_t begin = text.rfind("\r\n", at);
  const std::size_t from = begin == std::string::npos ? 0 : begin + 2;
  return text.substr(from, text.find("\r\n", at) - from);
}

}  // namespace

TEST_CASE("label lines cut and right-align their labels, underlines follow the text") {
  std::string out;
  AppendLabelLine(out, kTexts, 2, ": x\r\n", 1551);
  CHECK(out == "           Selectiv colour corr.: x\r\n");
  out.clear();
  const ReportTexts longLabel = [](int) { return std::string(40, 'L'); };
  AppendLabelLine(out, longLabel, -5, ":\r\n", 1);
  CHECK(out == std::string(30, 'L') + ":\r\n");
  out.clear();
  AppendUnderline(out, 4, "Options", false);
  AppendUnderline(out, 0, "General", true);
  CHECK(out == "    -------\r\n" + std::string(23, ' ') + "-------\r\n");
}

TEST_CASE("a frame section names, turns and tabulates the frame as stored") {
  FrameSettings frame = PlainFrame();
  frame.quarterTurns = 2;
  frame.tone[1].inputPoints[6] = 255;
  frame.tone[1].outputPoints[6] = 128;
  frame.selectiveCorrectionKind = SelectiveCorrection::SixColourMatrix;
  for (int group = 0; group < 6; ++group)
    for (int row = 0; row < 6; ++row)
      frame.sixColourMatrix[group][row] = static_cast<std::int16_t>(10 * group + row);
  const std::string text = FrameReport(frame, 3, {}, kTexts, 0);

  CHECK(text.rfind("    \r\n    Frame (3)\r\n    ---------\r\n", 0) == 0);
  // No name: the label, a colon, a blank and nothing.
  CHECK(LineWith(text, "Frame name") == "    " + std::string(20, ' ') + "Frame name: ");
  CHECK(LineWith(text, "Rotate").ends_with(":      yes (180\xB0)"));
  // The matrix by columns: the first line holds the first entry of every group.
  CHECK(LineWith(text, "Selectiv").ends_with(":        0   10   20   30   40   50"));
  CHECK(text.find("\r\n" + std::string(39, ' ') + "    5   15   25   35   45   55\r\n") !=
        std::string::npos);
  // Point 100 %: red 255/128, the others 0/0; then the percent forms in the same widths.
  const std::string point = LineWith(text, "100 % (X/Y)");
  CHECK(
      point.ends_with(":  255/128   0/  0   0/  0   0/  0  ( 100/ 50   0/  0   0/  0   0/  0  )"));
  CHECK(LineWith(text, "Base points").ends_with(":        R       G       B      Gr"));
}

TEST_CASE("the report holds one options section and every frame, the current one first") {
  StatisticsReportSource source;
  source.frames.assign(3, PlainFrame());
  source.frames[0].screenRuling = 111;
  source.frames[2].screenRuling = 333;
  source.options.Auto_Lamp_Off_Active = 1;
  source.options.Auto_Lamp_Off_Min = 9;
  source.optionFacts.hasLampOff = true;
  const std::string text = StatisticsReport(source, kTexts);
  std::size_t count = 0;
  for (std::size_t at = text.find("Options\r\n"); at != std::string::npos;
       at = text.find("Options\r\n", at + 1))
    ++count;
  CHECK(count == 1);
  const std::size_t first = text.find("Frame (1)");
  const std::size_t second = text.find("Frame (2)");
  const std::size_t third = text.find("Frame (3)");
  REQUIRE(first != std::string::npos);
  CHECK(first < second);
  CHECK(second < third);
  CHECK(text.find("Frame (4)") == std::string::npos);
  CHECK(text.find(": 111\r\n") == std::string::npos);  // numbers keep their width
  CHECK(text.find("     111\r\n", first) < second);
  CHECK(text.find("     333\r\n", third) != std::string::npos);
  // The lamp's minutes share its line.
  CHECK(LineWith(text, "Lamp automatically off")
            .ends_with("Lamp automatically off:      yes" + std::string(16, ' ') +
                       "Number of Min.: 9"));
  // Every line ends in CR LF.
  CHECK(text.ends_with("\r\n"));
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    CHECK(text[at - 1] == '\r');
}

}  // namespace vq
