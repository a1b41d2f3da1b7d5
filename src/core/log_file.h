#pragma once
// The log file "QZ_LogFile.txt": a header describing the machine, the host and the
// installation when a run starts, the settings of the run and "*** END ***" when it ends.
// The user sends it to support. Written from the user-interface thread only; every writer
// does nothing while the log is closed, and write failures are ignored.
//
// Run order for the host: at start OpenLogFile(Fresh), WriteLogHeader, CloseLogFile(
// NoEndMarker); after the run, before the frames are freed, OpenLogFile(Append) and
// CloseLogFile(WithEndMarker), which writes the settings dump once per process.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vq {

inline constexpr char kLogFileName[] = "QZ_LogFile.txt";

enum class LogOpening { Append, Fresh };
// Fresh openings choose whether this and later openings go to "QZ_Support_Files\" on the
// desktop (the service dialog's support log) or to the maker data folder.
enum class LogPlacement { DataFolder, SupportFolder };
enum class LogEnd { NoEndMarker, WithEndMarker };

// Opens (creating) the log for appending; a fresh opening deletes it first. Held Ctrl puts
// it on the desktop. The first failure in the process shows an alert. False when not open.
bool OpenLogFile(LogOpening opening, LogPlacement placement);
[[nodiscard]] bool IsLogFileOpen();
// The platform file handle of the open log (null when closed), for report writers.
[[nodiscard]] void* LogFileHandle();
// The path of the last opening.
[[nodiscard]] std::string LogFilePath();

// Closing with the end marker first writes the settings dump, once per process, then CR LF
// "*** END ***" CR LF.
void CloseLogFile(LogEnd end);

// Writes the text (nothing when empty) and, when asked, CR LF.
void WriteLogText(std::string_view text, bool lineEnd);
// The label, then the value as "0x%lx" or "%ld".
void WriteLogNumber(std::string_view label, std::int32_t value, bool hexadecimal, bool lineEnd);
// "'%c%c%c%c'", most significant byte first; bytes outside 32..127 as '?'.
void WriteLogFourCC(std::uint32_t code, bool lineEnd);
// The string-table text of `stringId` when it is not empty.
void WriteLogString(unsigned stringId, bool lineEnd);

// The header: banner, support texts, time, platform, host, module path and permissions,
// free space (while Shift is held), versions, memory, the probe tool and CPU features.
void WriteLogHeader();
// The processor-feature table from the flags set by SetLogCpuFeatures.
void WriteCpuFeatures();
// Runs a program with its output piped into the log; it is waited for at most the time
// limit of the services (kCommandTimeLimitMs by default) and then ended. True once the
// pipe existed.
inline constexpr std::uint32_t kCommandTimeLimitMs = 15000;
bool LogCommandOutput(const std::string& programPath);

// Message 5001 naming the log file, as an alert with an empty caption.
void ShowNoDeviceAlert();

struct CpuFeatures {
  bool mmx = false;
  bool sse = false;
  bool sse2 = false;
  bool amd3dNow = false;
};

// Writes the options and every frame's settings into the open log (its platform file
// handle given), stopping at the first that fails.
using SettingsDumpWriter = std::function<void(void* logFile)>;

// What the log needs from the layers above it; the host installs it at start. Any entry
// may stay unset: the header then shows that item empty, no dump is written, no alert is
// shown.
struct LogServices {
  CpuFeatures cpuFeatures;          // the processor probe of the start call
  std::uint32_t hostSignature = 0;  // from the host's parameter record
  std::string versionText;          // the module's version text
  SettingsDumpWriter settingsDump;
  // Alerts: caption and text string ids, or an empty caption and a literal text.
  std::function<void(unsigned captionId, unsigned textId)> alert;
  std::function<void(const std::string& text)> textAlert;
  // The key state at the moment of the call; the platform's when unset.
  std::function<bool(int virtualKey)> isKeyDown;
  std::uint32_t commandTimeLimitMs = kCommandTimeLimitMs;
};
void SetLogServices(LogServices services);

}  // namespace vq
