// The expert dialog as a user meets it under the stand-in host: the scan-control window's
// expert button opens it on the current frame, a typed value out of range is set right after
// a pause, the report button writes the frame as edited, and Cancel gives the frame back.
#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/resource_ids.h"
#include "pipeline/sample_image.h"
#include "testhost/driver.h"
#include "tone/resource_ids.h"

namespace {

using vq::testhost::Driver;
using namespace std::chrono_literals;

constexpr int kFileNameBox = 1148;  // the file name of the system's save dialog

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The line of the text that holds `needle`.
std::string LineWith(const std::string& text, const std::string& needle) {
  const std::size_t at = text.find(needle);
  if (at == std::string::npos) return {};
  const std::size_t from = text.rfind('\n', at) + 1;
  return text.substr(from, text.find('\r', at) - from);
}

struct Run {
  HWND window = nullptr;
  HWND scan = nullptr;
};

Run StartWithImage(Driver& driver) {
  Run run;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  run.window = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(run.window != nullptr, driver.Failure());
  const std::filesystem::path image = driver.SettingsRoot() / "sample.jpg";
  REQUIRE(vq::WriteSampleImage(image) == vq::Status::Ok());
  REQUIRE(driver.DropFile(run.window, image));
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  run.scan = driver.WaitForWindow([&](HWND w) {
    return GetWindow(w, GW_OWNER) == run.window &&
           Driver::Control(w, IDC_SCAN_TOOL_EXPERT) != nullptr;
  });
  REQUIRE(run.scan != nullptr);
  return run;
}

// The button is pressed again while the window is still busy with the new image.
HWND OpenExpertDialog(Driver& driver, const Run& run) {
  HWND button = Driver::Control(run.scan, IDC_SCAN_TOOL_EXPERT);
  REQUIRE(driver.WaitUntil([&] { return IsWindowEnabled(button) != FALSE; }));
  for (int attempt = 0; attempt < 4; ++attempt) {
    REQUIRE_MESSAGE(driver.Click(button), driver.Failure());
    HWND dialog = driver.WaitForWindow(
        [](HWND w) { return Driver::Text(w) == "Expert Dialogue" && IsWindowVisible(w); }, 5s);
    if (dialog != nullptr) return dialog;
  }
  FAIL("the expert dialog did not open: ", driver.Failure());
  return nullptr;
}

// Writes the report through the save dialog into `path`, replacing the file there.
void WriteReport(Driver& driver, HWND dialog, const std::filesystem::path& path) {
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_EXPERT_REPORT)));
  HWND save = driver.WaitForWindow([dialog](HWND w) {
    return w != dialog && IsWindowVisible(w) && Driver::ClassName(w) == "#32770" &&
           Driver::Control(w, kFileNameBox) != nullptr;
  });
  REQUIRE_MESSAGE(save != nullptr, driver.Failure());
  CHECK(Driver::Text(save) == "Select file name for output statistic");
  // The dialog proposes the report's own name.
  CHECK(Driver::Text(Driver::Control(save, kFileNameBox)).find("QZ Statistic.txt") !=
        std::string::npos);
  SendMessageA(Driver::Control(save, kFileNameBox), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(path.string().c_str()));
  REQUIRE(driver.Command(save, IDOK));
  // The file is there already: the dialog asks before it is replaced.
  REQUIRE(driver.WaitForMessageBox(5s, IDYES).has_value());
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(save); }));
}

}  // namespace

TEST_CASE(
    "the expert button opens the table on the frame; a value out of range is set right, the "
    "report lists the edit, and Cancel gives the frame back") {
  Driver driver;
  const Run run = StartWithImage(driver);
  HWND dialog = OpenExpertDialog(driver, run);
  HWND middle = Driver::Control(dialog, IDC_EXPERT_MASTER_MID_TONE_CORRECTION);
  HWND highlight = Driver::Control(dialog, IDC_EXPERT_MASTER_HIGHLIGHT);
  REQUIRE(middle != nullptr);
  // An untouched frame: its master curve from 0 to the top and no mid-tone correction.
  CHECK(Driver::Text(Driver::Control(dialog, IDC_EXPERT_MASTER_AT_0)) == "0");
  CHECK(Driver::Text(middle) == "0");
  const std::string highlightShown = Driver::Text(highlight);
  CHECK((highlightShown == "255" || highlightShown == "0"));
  // The neutral rows belong to the neutral mode.
  CHECK_FALSE(IsWindowVisible(Driver::Control(dialog, IDC_EXPERT_NEUTRAL_1_SOURCE)));

  // 25 is beyond the mid-tone limit of 20: after a pause the field shows 20, selected.
  REQUIRE(driver.Click(middle));
  SendMessageA(middle, EM_SETSEL, 0, -1);
  REQUIRE(driver.TypeText("25"));
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(middle) == "20"; }, 6s));
  DWORD from = 0;
  DWORD to = 0;
  CHECK_MESSAGE(driver.WaitUntil([&] {
    SendMessageA(middle, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return from == 0 && to == 2;
  }),
                "selected ", from, " to ", to);

  // The report lists the frame as edited: the master column (the last) holds 20.
  const std::filesystem::path report = driver.SettingsRoot() / "report.txt";
  { std::ofstream(report, std::ios::binary) << "an earlier report"; }
  WriteReport(driver, dialog, report);
  REQUIRE(
      driver.WaitUntil([&] { return FileText(report).find("Frame (1)") != std::string::npos; }));
  const std::string text = FileText(report);
  CHECK(text.find("an earlier report") == std::string::npos);
  const std::string line = LineWith(text, "Middle:");
  CHECK_MESSAGE(line.ends_with("       0       0       0      20"), line);

  // Cancel gives the frame back: opened again, the dialog shows no correction.
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_EXPERT_CANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  dialog = OpenExpertDialog(driver, run);
  CHECK(Driver::Text(Driver::Control(dialog, IDC_EXPERT_MASTER_MID_TONE_CORRECTION)) == "0");
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_EXPERT_OK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  REQUIRE(driver.Command(run.window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}
