// Loading the companion library, its thread and the messages sent to its Basic dialog.
#include "host/companion_bridge.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <utility>

#include "core/file_system.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "host/companion_entry_points.h"
#include "host/plugin_state_block.h"

namespace vq {

namespace {

constexpr char kCompanionFileName[] = "vvxqd.dll";
constexpr int kCompanionVersion = 2;
constexpr DWORD kStopPollMs = 100;

CompanionEntryPoints& Binding() { return PluginState().companion; }

template <class Fn>
void Bind(HMODULE library, const char* name, Fn& entry) {
  entry = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

void ClearEntries(CompanionEntryPoints& binding) {
  const std::uint8_t posNeg = binding.posNegRequests;
  const std::uint8_t calibration = binding.calibrationRequested;
  const std::uint8_t wizardScan = binding.scanRequestedByWizard;
  const std::uint32_t target = binding.targetLayoutWord;
  binding = CompanionEntryPoints{};
  binding.posNegRequests = posNeg;
  binding.calibrationRequested = calibration;
  binding.scanRequestedByWizard = wizardScan;
  binding.targetLayoutWord = target;
}

// Only the plug-in's own folder: a library of that name elsewhere on the search path is
// never run.
HMODULE LoadFromModuleFolder() {
  std::string folder;
  if (!GetModuleFolder(folder)) return nullptr;
  const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE library =
      LoadLibraryExA((folder + kCompanionFileName).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  SetErrorMode(previous);
  return library;
}

void BindFullSet(HMODULE library, CompanionEntryPoints& b) {
  Bind(library, "createApplication", b.createApplication);
  Bind(library, "quitApplication", b.quitApplication);
  Bind(library, "createVVXQD", b.createVVXQD);
  Bind(library, "initVVXQD", b.initVVXQD);
  Bind(library, "signalToVVXQD", b.signalToVVXQD);
  Bind(library, "createHotFolderDialog", b.createHotFolderDialog);
  Bind(library, "signalToHotFolderDialog", b.signalToHotFolderDialog);
  Bind(library, "signalImageToHotFolderDialog", b.signalImageToHotFolderDialog);
  Bind(library, "VVXQSaveFileAsPSD", b.VVXQSaveFileAsPSD);
  Bind(library, "createPrinterWizard", b.createPrinterWizard);
  Bind(library, "signalAnswerIT8StatusToPrinterWizard", b.signalAnswerIT8StatusToPrinterWizard);
  Bind(library, "signalIT8CalibIsFinishedToPrinterWizard",
       b.signalIT8CalibIsFinishedToPrinterWizard);
  Bind(library, "signalScanIsFinishedToPrinterWizard", b.signalScanIsFinishedToPrinterWizard);
  Bind(library, "sentLabToPrinterWizard", b.sentLabToPrinterWizard);
}

DWORD CompanionThread(void*) {
  if (CompanionRunLoop run = Binding().createApplication) run();
  return 0;
}

// Messages that the companion thread sends to windows of this thread are served while we
// wait, so that its callback can finish and its loop can end.
void ServeSentMessages() {
  MSG message;
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

[[nodiscard]] bool ThreadStillRuns(HANDLE thread) {
  DWORD exitCode = 0;
  return GetExitCodeThread(thread, &exitCode) && exitCode == STILL_ACTIVE;
}

}  // namespace

int LoadCompanionLibrary() {
  CompanionEntryPoints& binding = Binding();
  // A library whose loop still runs must not be unloaded under it.
  if (binding.companionThread) StopCompanionThread();
  // The block holds the library as plain data; an owner takes it here to free it.
  UniqueModule(std::exchange(binding.library, nullptr)).Reset();
  ClearEntries(binding);
  binding.library = LoadFromModuleFolder();
  if (!binding.library) return 0;
  Bind(binding.library, "getVersion", binding.getVersion);
  if (!binding.getVersion) return 0;
  bool answered = false;
  const int version = GuardCallback("CompanionLibrary::getVersion", 0, [&] {
    const int given = binding.getVersion();
    answered = true;
    return given;
  });
  if (!answered) return 0;
  if (version != kCompanionVersion) return version - kCompanionVersion;
  BindFullSet(binding.library, binding);
  // Callers only test for a binding; an address would not fit the result on 64-bit builds.
  return binding.sentLabToPrinterWizard ? 1 : 0;
}

void StartCompanionThread() {
  CompanionEntryPoints& binding = Binding();
  if (!binding.createApplication || binding.companionThread) return;
  // The thread keeps the module loaded: a host may unload it after a prepare with no finish.
  KernelHandle thread =
      StartModuleThread<"CompanionThreadProc", CompanionThread>(nullptr, CREATE_SUSPENDED);
  if (!thread) return;
  binding.companionThread = thread.Release();
  ResumeThread(binding.companionThread);
}

void StopCompanionThread() {
  CompanionEntryPoints& binding = Binding();
  HANDLE thread = binding.companionThread;
  if (!thread) return;
  if (CompanionRunLoop quit = binding.quitApplication) {
    GuardCallback("CompanionLibrary::quitApplication", quit);
  }
  do {
    MsgWaitForMultipleObjects(1, &thread, FALSE, kStopPollMs, QS_SENDMESSAGE);
    ServeSentMessages();
  } while (ThreadStillRuns(thread));
  KernelHandle(std::exchange(binding.companionThread, nullptr)).Reset();
}

void SendCompanionMessage(const CompanionMessage& message) {
  CompanionSignal signal = Binding().signalToVVXQD;
  if (!signal) return;
  // The library gets a copy of its own, valid for the call; it copies what it keeps.
  auto copy = std::make_unique<CompanionMessage>(message);
  GuardCallback("CompanionLibrary::signalToVVXQD", [&] { signal(copy.get()); });
}

void SendCompanionSignal(CompanionCode code) {
  SendCompanionMessage(MakeCompanionSignal(static_cast<std::int32_t>(code)));
}

void SendCompanionShort(CompanionCode code, std::int16_t value) {
  SendCompanionMessage(MakeCompanionShort(static_cast<std::int32_t>(code), value));
}

void SendCompanionDouble(CompanionCode code, double value) {
  SendCompanionMessage(MakeCompanionDouble(static_cast<std::int32_t>(code), value));
}

void SendCompanionText(CompanionCode code, std::string_view text) {
  SendCompanionMessage(MakeCompanionText(static_cast<std::int32_t>(code), text));
}

void SendCompanionPointer(CompanionCode code, const void* address) {
  CompanionMessage message = MakeCompanionSignal(static_cast<std::int32_t>(code));
  std::memcpy(message.payload, &address, sizeof address);
  SendCompanionMessage(message);
}

bool IsPrinterWizardAvailable() {
  const CompanionEntryPoints& b = Binding();
  return b.createPrinterWizard && b.signalAnswerIT8StatusToPrinterWizard &&
         b.signalIT8CalibIsFinishedToPrinterWizard && b.signalScanIsFinishedToPrinterWizard &&
         b.sentLabToPrinterWizard;
}

}  // namespace vq
