#include "core/log_file.h"

#include <windows.h>

#include <doctest/doctest.h>

#include <sstream>
#include <vector>

#include "core/app_folders.h"
#include "core/error_log.h"
#include "core/file_system.h"
#include "settings_root.h"

using namespace vq;
using vq::test::ReadText;
using vq::test::SettingsRoot;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));  // a line without CR LF
  return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line) return true;
  }
  return false;
}

bool StartsWithLine(const std::vector<std::string>& lines, const std::string& prefix) {
  for (const std::string& l : lines) {
    if (l.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

struct LogFixture {
  SettingsRoot root;
  int dumps = 0;
  bool shiftDown = false;

  LogFixture() {
    LogServices services;
    services.cpuFeatures = {true, true, false, false};
    services.hostSignature = SignatureOf("ABCD");
    services.versionText = "Vornaquill\nv1.0";
    services.settingsDump = [this](void* file) {
      ++dumps;
      CHECK(file == LogFileHandle());
      WriteLogText("Options dump", true);
    };
    services.isKeyDown = [this](int key) { return key == VK_SHIFT && shiftDown; };
    SetLogServices(std::move(services));
  }
  ~LogFixture() { SetLogServices({}); }

  static constexpr std::uint32_t SignatureOf(const char (&c)[5]) {
    return std::uint32_t(c[0]) << 24 | std::uint32_t(c[1]) << 16 | std::uint32_t(c[2]) << 8 |
           std::uint32_t(c[3]);
  }
};

std::string ProbeStubPath() {
  std::string folder;
  REQUIRE(GetModuleFolder(folder));
  return folder + "probe_stub.exe";
}

}  // namespace

TEST_CASE_FIXTURE(LogFixture, "a first run writes the log header into the maker folder") {
  std::string maker;
  REQUIRE(GetMakerDataFolder(maker));
  REQUIRE(OpenLogFile(LogOpening::Fresh, LogPlacement::DataFolder));
  CHECK(LogFilePath() == maker + kLogFileName);
  WriteLogHeader();
  CloseLogFile(LogEnd::NoEndMarker);
  CHECK_FALSE(IsLogFileOpen());

  const std::string text = ReadText(LogFilePath());
  const std::vector<std::string> lines = Lines(text);
  REQUIRE(lines.size() > 20);
  CHECK(text.size() >= 2);
  CHECK(text.substr(text.size() - 2) == "\r\n");
  CHECK(lines[0] == "*** Vornaquill LOGFILE ***");
  CHECK(lines[1].empty());
  CHECK(StartsWithLine(lines, "Date and time: "));
  CHECK(Contains(lines, "Platform     : PC"));
  CHECK(Contains(lines, "Plugin       : PhotoShop"));
  CHECK(Contains(lines, "Host         : 0x41424344 ('ABCD')"));
  std::string modulePath;
  REQUIRE(GetModulePath(modulePath));
  CHECK(Contains(lines, "Path         : " + modulePath));
  CHECK(Contains(lines, "Permissions  : <test_core_log.exe>: unlocked"));
  CHECK(Contains(lines, "Permissions  : <" + modulePath.substr(0, 3) + ">: unlocked"));
  CHECK_FALSE(StartsWithLine(lines, "Volume"));
  CHECK(Contains(lines, "Version      : Vornaquill v1.0"));
  CHECK(StartsWithLine(lines, "System       : "));
  CHECK(StartsWithLine(lines, "Memory       : "));
  // The probe tool is not installed: one line, no alert, no wait.
  CHECK(Contains(lines, "Probekit: Inspect Failed"));
  CHECK(Contains(lines, std::string(73, '-')));
  CHECK(Contains(lines, "Supported CPU features:"));
  CHECK(Contains(lines, "\tMMX\t\tyes"));
  CHECK(Contains(lines, "\tSSE\t\tyes"));
  CHECK(Contains(lines, "\tSSE2\t\tno"));
  CHECK(Contains(lines, "\t3DNOW!\t\tno"));
  // The settings are dumped at the end of the run, not with the header.
  CHECK(dumps == 0);
}

TEST_CASE_FIXTURE(LogFixture, "the end of the run adds the settings once and the end marker") {
  REQUIRE(OpenLogFile(LogOpening::Fresh, LogPlacement::DataFolder));
  WriteLogText("header", true);
  CloseLogFile(LogEnd::NoEndMarker);
  REQUIRE(OpenLogFile(LogOpening::Append, LogPlacement::DataFolder));
  CloseLogFile(LogEnd::WithEndMarker);
  REQUIRE(OpenLogFile(LogOpening::Append, LogPlacement::DataFolder));
  CloseLogFile(LogEnd::WithEndMarker);
  CHECK(ReadText(LogFilePath()) ==
        "header\r\nOptions dump\r\n\r\n*** END ***\r\n\r\n*** END ***\r\n");
  // At most once per process, whatever later runs do.
  CHECK(dumps == 1);

  // A fresh opening starts a new file.
  REQUIRE(OpenLogFile(LogOpening::Fresh, LogPlacement::DataFolder));
  CloseLogFile(LogEnd::NoEndMarker);
  CHECK(ReadText(LogFilePath()).empty());
}

TEST_CASE_FIXTURE(LogFixture, "log writers format numbers and codes and do nothing while closed") {
  WriteLogText("lost", true);
  REQUIRE(OpenLogFile(LogOpening::Fresh, LogPlacement::DataFolder));
  WriteLogNumber("n: ", -42, false, true);
  WriteLogNumber("h: ", 0x1F, true, false);
  WriteLogText("", true);
  WriteLogFourCC(0x38424900u | 0x07u, true);  // '8BI' and a control byte
  CloseLogFile(LogEnd::NoEndMarker);
  CHECK(ReadText(LogFilePath()) == "n: -42\r\nh: 0x1f\r\n'8BI?'\r\n");
}

TEST_CASE_FIXTURE(LogFixture, "held Shift adds the free space of the fixed drives") {
  shiftDown = true;
  REQUIRE(OpenLogFile(LogOpening::Fresh, LogPlacement::DataFolder));
  WriteLogHeader();
  CloseLogFile(LogEnd::NoEndMarker);
  const std::vector<std::string> lines = Lines(ReadText(LogFilePath()));
  bool volume = false;
  for (const std::string& line : lines) {
    if (line.rfind("Volume       : ", 0) == 0) {
      volume = true;
      CHECK(line.find(" free)") != std::string::npos);
    }
  }
  CHECK(volume);
}

TEST_CASE_FIXTURE(LogFixture, "the probe's output is piped into the log, with a time limit") {
  const std::string probe = ProbeStubPath();
  REQUIRE(PathExists(probe));

  SetEnvironmentVariableA("PROBE_TEXT", "probe says hello");
  REQUIRE(OpenLogFile(LogOpening::Fresh, LogPlacement::DataFolder));
  CHECK(LogCommandOutput(probe));
  CloseLogFile(LogEnd::NoEndMarker);
  const std::string said = ReadText(LogFilePath());
  CHECK(said.find("probe says hello") != std::string::npos);
  CHECK(said.find("Probekit:") == std::string::npos);

  SetEnvironmentVariableA("PROBE_TEXT", nullptr);
  REQUIRE(OpenLogFile(LogOpening::Fresh, LogPlacement::DataFolder));
  CHECK(LogCommandOutput(probe));
  CloseLogFile(LogEnd::NoEndMarker);
  CHECK(ReadText(LogFilePath()).empty());

  REQUIRE(OpenLogFile(LogOpening::Fresh, LogPlacement::DataFolder));
  CHECK(LogCommandOutput(probe + ".missing"));
  CloseLogFile(LogEnd::NoEndMarker);
  CHECK(ReadText(LogFilePath()) == "Probekit: Process Creation Failed\r\n");

  LogServices quick;
  quick.commandTimeLimitMs = 300;
  SetLogServices(quick);
  SetEnvironmentVariableA("PROBE_HANG", "1");
  REQUIRE(OpenLogFile(LogOpening::Fresh, LogPlacement::DataFolder));
  CHECK(LogCommandOutput(probe));
  CloseLogFile(LogEnd::NoEndMarker);
  SetEnvironmentVariableA("PROBE_HANG", nullptr);
  CHECK(ReadText(LogFilePath()) == "Probekit: Inspect Timed Out\r\n");
}

TEST_CASE("a log that cannot be opened alerts once per process") {
  const SettingsRoot root;
  int alerts = 0;
  LogServices services;
  services.alert = [&](unsigned caption, unsigned text) {
    ++alerts;
    CHECK(caption == 100);
    CHECK(text == 5000);
  };
  SetLogServices(services);
  std::string maker;
  REQUIRE(GetMakerDataFolder(maker));
  // A folder in the file's place keeps it from being opened.
  REQUIRE(CreateDirectoryA((maker + kLogFileName).c_str(), nullptr));
  CHECK_FALSE(OpenLogFile(LogOpening::Append, LogPlacement::DataFolder));
  CHECK_FALSE(OpenLogFile(LogOpening::Append, LogPlacement::DataFolder));
  CHECK(alerts == 1);
  WriteLogHeader();  // nothing happens while closed
  RemoveDirectoryA((maker + kLogFileName).c_str());
  SetLogServices({});
}

TEST_CASE("the error log appends dated entries in the maker folder") {
  const SettingsRoot root;
  std::string maker;
  REQUIRE(GetMakerDataFolder(maker));
  ErrorLogger& logger = ErrorLogInstance();
  CHECK(&logger == &ErrorLogInstance());
  WriteErrorLog(logger, "ImageOps DescreenAdap step1 failed");
  WriteErrorLog(logger, "");
  const std::string text = ReadText(maker + kErrorLogFileName);
  // Text mode: each line end is CR LF on disk.
  const std::string prefix = "\r\nFailure date and time: ";
  REQUIRE(text.rfind(prefix, 0) == 0);
  const std::string date = text.substr(prefix.size(), 24);
  CHECK(date[3] == ' ');
  CHECK(date[19] == ' ');
  CHECK(text.substr(prefix.size() + 24, 6) == "\r\n\r\nIm");
  CHECK(text.find("ImageOps DescreenAdap step1 failed\r\n\r\nFailure date and time: ") !=
        std::string::npos);
  CHECK(text.substr(text.size() - 6) == "\r\n\r\n\r\n");
}
