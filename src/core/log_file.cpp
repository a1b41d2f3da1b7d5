#include "core/log_file.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/win32_handles.h"
#include "core/paths.h"

namespace vq {
namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr char kSupportFolder[] = "QZ_Support_Files\\";
constexpr char kEndMarker[] = "*** END ***";
constexpr std::size_t kSeparatorLength = 73;
constexpr DWORD kPipeChunk = 1023;
constexpr DWORD kPollMs = 100;
constexpr double kBytesPerMegabyte = 1'048'576.0;
constexpr DWORDLONG kMemoryRounding = 655'360;

// String-table ids of the log's texts.
enum LogString : unsigned {
  kErrorCaption = 100,
  kOpenFailedText = 5000,
  kNoDeviceText = 5001,
  kSupportContact1 = 5002,
  kSupportContact2 = 5003,
  kSupportContact3 = 5004,
  kReadFirst1 = 5005,
  kReadFirst2 = 5006,
  kReadFirst3 = 5007,
  kSupportContact4 = 43304,
};

// The module's one log file. Every part of the system writes to it, between start calls too,
// and its placement is remembered from one opening to the next, so it lives for the process.
struct LogState {
  KernelHandle file;
  std::string path;
  bool supportPlacement = false;  // remembered from the last fresh opening
  bool openFailureShown = false;
  bool settingsDumped = false;
  LogServices services;
};

LogState& State() {
  static LogState state;
  return state;
}

bool KeyDown(int virtualKey) {
  const LogState& state = State();
  if (state.services.isKeyDown) return state.services.isKeyDown(virtualKey);
  return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

void Write(std::string_view text) {
  const LogState& state = State();
  if (!state.file || text.empty()) return;
  DWORD written = 0;
  WriteFile(state.file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void EmptyLine() { Write(kLineEnd); }

void Line(std::string_view text) {
  Write(text);
  Write(kLineEnd);
}

std::string Formatted(const char* format, auto... values) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

std::string HostName(std::uint32_t signature) {
  struct Known {
    const char* code;
    const char* name;
  };
  static constexpr Known kHosts[] = {
      {"8BIM", "Adobe PhotoShop"},
      {"PPUB", "Micrografix PicturePublisher"},
      {"RIZi", "QZ_Launcher"},
      {"KWAp", "QZ_Launcher for Hotfolder"},
  };
  for (const Known& host : kHosts) {
    const std::uint32_t code = std::uint32_t(std::uint8_t(host.code[0])) << 24 |
                               std::uint32_t(std::uint8_t(host.code[1])) << 16 |
                               std::uint32_t(std::uint8_t(host.code[2])) << 8 |
                               std::uint8_t(host.code[3]);
    if (code == signature) return host.name;
  }
  return {};
}

void WriteHost() {
  const std::uint32_t signature = State().services.hostSignature;
  WriteLogNumber("Host         : ", static_cast<std::int32_t>(signature), true, false);
  Write(" (");
  if (const std::string name = HostName(signature); !name.empty()) {
    Write(name);
  } else {
    WriteLogFourCC(signature, false);
  }
  Line(")");
  EmptyLine();
}

// The module's file and each folder above it, up to the drive.
void WritePermissions(const std::string& modulePath) {
  std::string path = modulePath;
  while (!path.empty()) {
    const bool root = path.size() <= 3 && path.size() >= 2 && path[1] == ':';
    std::string element = path;
    if (!root) {
      const auto separator = path.find_last_of("\\/");
      element = separator == std::string::npos ? path : path.substr(separator + 1);
    }
    const std::string query = (root && !EndsInBackslash(path)) ? path + "\\" : path;
    const DWORD attributes = GetFileAttributesA(query.c_str());
    const char* state = attributes == INVALID_FILE_ATTRIBUTES         ? "????"
                        : (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? "LOCKED"
                                                                      : "unlocked";
    Line("Permissions  : <" + (root ? query : element) + ">: " + state);
    if (root) break;
    GetFolderPart(path);
  }
  EmptyLine();
}

void WriteVolumes() {
  char drives[512] = {};
  const DWORD length = GetLogicalDriveStringsA(sizeof drives - 1, drives);
  if (length == 0 || length >= sizeof drives) return;
  for (const char* root = drives; *root != '\0'; root += std::strlen(root) + 1) {
    if (GetDriveTypeA(root) == DRIVE_REMOVABLE) continue;
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExA(root, &available, nullptr, nullptr)) continue;
    const double megabytes = static_cast<double>(available.QuadPart) / kBytesPerMegabyte;
    std::string line = std::string("Volume       : ") + root;
    if (megabytes > 1024.0) {
      line += Formatted(" (%4.2f GB free)", megabytes / 1024.0);
    } else if (megabytes > 1.0) {
      line += Formatted(" (%4.f MB free)", megabytes);
    } else {
      line += Formatted(" (%4.f KB free)", megabytes * 1024.0);
    }
    Line(line);
  }
  EmptyLine();
}

std::string SystemName(const OSVERSIONINFOA& version) {
  const char service = version.szCSDVersion[0] != '\0' ? version.szCSDVersion[1] : '\0';
  if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && version.dwMajorVersion == 4) {
    switch (version.dwMinorVersion) {
      case 0:
        return std::string("Microsoft Windows 95 ") +
               (service == 'B' || service == 'C' ? "OSR2 " : "");
      case 10:
        return std::string("Microsoft Windows 98 ") + (service == 'A' ? "SE " : "");
      case 90:
        return "Microsoft Windows Millennium Edition ";
      default:
        return {};
    }
  }
  if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
    if (version.dwMajorVersion == 5 && version.dwMinorVersion == 0)
      return "Microsoft Windows 2000 ";
    if (version.dwMajorVersion == 5 && version.dwMinorVersion == 1) return "Microsoft Windows XP ";
    if (version.dwMajorVersion <= 4) return "Microsoft Windows NT ";
  }
  return {};
}

void WriteSystem() {
  OSVERSIONINFOEXA extended{};
  extended.dwOSVersionInfoSize = sizeof extended;
  auto& version = reinterpret_cast<OSVERSIONINFOA&>(extended);
  if (!GetVersionExA(&version)) {
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    if (!GetVersionExA(&version)) return;
  }
  Line("System       : " + SystemName(version) +
       Formatted("(Version %d.%d, %s, Build %d)", static_cast<int>(version.dwMajorVersion),
                 static_cast<int>(version.dwMinorVersion), version.szCSDVersion,
                 static_cast<int>(version.dwBuildNumber & 0xffff)));
}

void WriteMemory() {
  MEMORYSTATUSEX memory{};
  memory.dwLength = sizeof memory;
  if (GlobalMemoryStatusEx(&memory)) {
    Line(Formatted("Memory       : %3.f MB RAM",
                   static_cast<double>(memory.ullTotalPhys + kMemoryRounding) / kBytesPerMegabyte));
  }
  EmptyLine();
  EmptyLine();
}

void WriteProbe() {
  std::string probe;
  if (GetProbekitPath(probe) && PathExists(probe)) {
    LogCommandOutput(probe);
    EmptyLine();
  } else {
    Line("Probekit: Inspect Failed");
  }
}

}  // namespace

void SetLogServices(LogServices services) { State().services = std::move(services); }

bool OpenLogFile(LogOpening opening, LogPlacement placement) {
  LogState& state = State();
  state.file.Reset();
  if (opening == LogOpening::Fresh)
    state.supportPlacement = placement == LogPlacement::SupportFolder;

  std::string folder;
  if (GetMakerDataFolder(folder)) {
    std::string desktop;
    if (KeyDown(VK_LCONTROL) || KeyDown(VK_RCONTROL)) {
      if (GetDesktopFolderPath(desktop)) folder = desktop;
    } else if (state.supportPlacement && GetDesktopFolderPath(desktop)) {
      folder = desktop + kSupportFolder;
      (void)CreateFolderPath(folder);
    }
  }
  state.path = folder + kLogFileName;
  if (opening == LogOpening::Fresh) DeleteFileA(state.path.c_str());
  state.file.Reset(CreateFileA(state.path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!state.file) {
    if (!state.openFailureShown && state.services.alert) {
      state.openFailureShown = true;
      state.services.alert(kErrorCaption, kOpenFailedText);
    }
    return false;
  }
  SetFilePointer(state.file.Get(), 0, nullptr, FILE_END);
  return true;
}

bool IsLogFileOpen() { return static_cast<bool>(State().file); }

void* LogFileHandle() { return IsLogFileOpen() ? State().file.Get() : nullptr; }

std::string LogFilePath() { return State().path; }

void CloseLogFile(LogEnd end) {
  LogState& state = State();
  if (!state.file) return;
  if (end == LogEnd::WithEndMarker) {
    if (!state.settingsDumped && state.services.settingsDump) {
      state.settingsDumped = true;
      state.services.settingsDump(state.file.Get());
    }
    Write(kLineEnd);
    Line(kEndMarker);
  }
  state.file.Reset();
}

void WriteLogText(std::string_view text, bool lineEnd) {
  Write(text);
  if (lineEnd) Write(kLineEnd);
}

void WriteLogNumber(std::string_view label, std::int32_t value, bool hexadecimal, bool lineEnd) {
  Write(label);
  WriteLogText(
      hexadecimal
          ? Formatted("0x%lx", static_cast<unsigned long>(static_cast<std::uint32_t>(value)))
          : Formatted("%ld", static_cast<long>(value)),
      lineEnd);
}

void WriteLogFourCC(std::uint32_t code, bool lineEnd) {
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<unsigned char>(code >> shift);
    text += (c >= 32 && c <= 127) ? static_cast<char>(c) : '?';
  }
  text += "'";
  WriteLogText(text, lineEnd);
}

void WriteLogString(unsigned stringId, bool lineEnd) {
  const std::string text = ModuleString(stringId);
  if (!text.empty()) WriteLogText(text, lineEnd);
}

void WriteLogHeader() {
  if (!IsLogFileOpen()) return;
  Line("*** Vornaquill LOGFILE ***");
  EmptyLine();
  for (unsigned id : {kSupportContact1, kSupportContact2, kSupportContact3, kSupportContact4}) {
    WriteLogString(id, true);
  }
  EmptyLine();
  for (unsigned id : {kReadFirst1, kReadFirst2, kReadFirst3}) WriteLogString(id, true);
  EmptyLine();
  EmptyLine();

  const std::time_t now = std::time(nullptr);
  if (const std::tm* local = std::localtime(&now)) {
    Line(Formatted("Date and time: %ld.%ld.%ld  %ld:%ld:%ld", long{local->tm_mday},
                   long{local->tm_mon + 1}, long{local->tm_year + 1900}, long{local->tm_hour},
                   long{local->tm_min}, long{local->tm_sec}));
  }
  EmptyLine();
  Line("Platform     : PC");
  Line("Plugin       : PhotoShop");
  WriteHost();

  std::string modulePath;
  (void)GetModulePath(modulePath);
  Line("Path         : " + modulePath);
  EmptyLine();
  WritePermissions(modulePath);
  if (KeyDown(VK_SHIFT)) WriteVolumes();

  std::string version = State().services.versionText;
  for (char& c : version) {
    if (c == '\n') c = ' ';
  }
  Line("Version      : " + version);
  EmptyLine();
  WriteSystem();
  WriteMemory();
  WriteProbe();
  WriteCpuFeatures();
}

void WriteCpuFeatures() {
  if (!IsLogFileOpen()) return;
  const CpuFeatures& cpu = State().services.cpuFeatures;
  const std::string separator(kSeparatorLength, '-');
  EmptyLine();
  Line(separator);
  Line("Supported CPU features:");
  Line(separator);
  auto feature = [](const char* name, bool present) {
    Line(std::string("\t") + name + "\t\t" + (present ? "yes" : "no"));
  };
  feature("MMX", cpu.mmx);
  feature("SSE", cpu.sse);
  feature("SSE2", cpu.sse2);
  feature("3DNOW!", cpu.amd3dNow);
  EmptyLine();
  EmptyLine();
}

bool LogCommandOutput(const std::string& programPath) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  KernelHandle readEnd;
  KernelHandle writeEnd;
  if (!CreatePipe(readEnd.Out(), writeEnd.Out(), &inherit, 0)) {
    Line("Probekit: Pipe Creation Failed");
    return false;
  }
  SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);  // only the child's end is passed

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  startup.hStdOutput = writeEnd.Get();
  startup.hStdError = writeEnd.Get();
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  std::string commandLine = "\"" + programPath + "\"";
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                      nullptr, nullptr, &startup, &process)) {
    Line("Probekit: Process Creation Failed");
    return true;
  }
  const KernelHandle processHandle(process.hProcess);
  const KernelHandle threadHandle(process.hThread);
  writeEnd.Reset();  // the pipe breaks when the child is done with it

  const ULONGLONG deadline = GetTickCount64() + State().services.commandTimeLimitMs;
  for (;;) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(readEnd.Get(), nullptr, 0, nullptr, &waiting, nullptr)) break;
    if (waiting > 0) {
      char buffer[kPipeChunk + 1];
      DWORD read = 0;
      if (!ReadFile(readEnd.Get(), buffer, kPipeChunk, &read, nullptr)) break;
      Write(std::string_view(buffer, read));
      continue;
    }
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) break;
    if (GetTickCount64() >= deadline) {
      // A tool that hangs must not hold up the start of the run.
      TerminateProcess(process.hProcess, 1);
      Line("Probekit: Inspect Timed Out");
      break;
    }
    WaitForSingleObject(process.hProcess, kPollMs);
  }
  return true;
}

void ShowNoDeviceAlert() {
  const LogServices& services = State().services;
  if (!services.textAlert) return;
  // The message names the log file where its text asks for it.
  std::string text = ModuleString(kNoDeviceText);
  if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, kLogFileName);
  services.textAlert(text);
}

}  // namespace vq
