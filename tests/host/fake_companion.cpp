// A stand-in for the companion dialog library: reports the version in VQ_COMPANION_VERSION
// (2 when unset), runs a loop until asked to quit, and keeps what it was sent for the test to
// read through fakeCompanionState.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "host/companion_records.h"

namespace {

struct FakeCompanionState {
  int applicationRuns = 0;
  int quitCalls = 0;
  int basicCreated = 0;
  int messages = 0;
  vq::CompanionMessage lastMessage{};
  vq::BasicModeRecord lastBasic{};
  int wizardsCreated = 0;
  vq::PrinterWizardRecord lastWizard{};
  int labCount = -1;  // the count of the last patch block, -1 before any
  bool labZeroed = false;
};

FakeCompanionState state;
HANDLE quitEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
// A request the loop sends to the system as it ends, as a library closing its windows does.
vq::CompanionEntry requestOnQuit = nullptr;
vq::LibraryRequest pendingRequest{};

}  // namespace

extern "C" {

__declspec(dllexport) FakeCompanionState* __cdecl fakeCompanionState() { return &state; }

__declspec(dllexport) void __cdecl fakeCompanionRequestOnQuit(vq::CompanionEntry entry,
                                                              const vq::LibraryRequest* request) {
  requestOnQuit = entry;
  pendingRequest = *request;
}

__declspec(dllexport) int __cdecl getVersion() {
  char value[16];
  const DWORD length = GetEnvironmentVariableA("VQ_COMPANION_VERSION", value, sizeof value);
  return length > 0 && length < sizeof value ? std::atoi(value) : 2;
}

__declspec(dllexport) void __cdecl createApplication() {
  ++state.applicationRuns;
  WaitForSingleObject(quitEvent, INFINITE);
  ResetEvent(quitEvent);
  if (requestOnQuit) requestOnQuit(&pendingRequest);
}

__declspec(dllexport) void __cdecl quitApplication() {
  ++state.quitCalls;
  SetEvent(quitEvent);
}

__declspec(dllexport) void __cdecl createVVXQD(vq::BasicModeRecord* record) {
  ++state.basicCreated;
  state.lastBasic = *record;
}

__declspec(dllexport) void __cdecl initVVXQD(int) {}

__declspec(dllexport) void __cdecl signalToVVXQD(vq::CompanionMessage* message) {
  ++state.messages;
  state.lastMessage = *message;
  if (message->code == static_cast<std::int32_t>(vq::CompanionCode::BasicModeState)) {
    const vq::BasicModeRecord* record = nullptr;
    std::memcpy(&record, message->payload, sizeof record);
    state.lastBasic = *record;
  }
}

__declspec(dllexport) void __cdecl createHotFolderDialog(void*) {}
__declspec(dllexport) void __cdecl signalToHotFolderDialog(vq::CompanionMessage*) {}
__declspec(dllexport) void __cdecl signalImageToHotFolderDialog(void*) {}
__declspec(dllexport) std::uint8_t __cdecl VVXQSaveFileAsPSD(const void*, const void*) { return 0; }
__declspec(dllexport) void __cdecl createPrinterWizard(vq::PrinterWizardRecord* record) {
  ++state.wizardsCreated;
  state.lastWizard = *record;
}
__declspec(dllexport) void __cdecl signalAnswerIT8StatusToPrinterWizard(bool) {}
__declspec(dllexport) void __cdecl signalIT8CalibIsFinishedToPrinterWizard(int) {}
__declspec(dllexport) void __cdecl signalScanIsFinishedToPrinterWizard(int) {}
__declspec(dllexport) void __cdecl sentLabToPrinterWizard(void* entries, int count) {
  state.labCount = count;
  const auto* bytes = static_cast<const std::uint8_t*>(entries);
  state.labZeroed = true;
  for (int i = 0; i < count * 12; ++i) state.labZeroed = state.labZeroed && bytes[i] == 0;
}

}  // extern "C"
