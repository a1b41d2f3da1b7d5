/*
 * Builds requests, sends them to a library loaded for the occasion and turns the numeric answers
 * into messages or results. Each public request fills the common fields, sets its command and
 * passes through Send. Requests the user made go by way of SendUserRequest, which also reports
 * error answers; the welcome check and the reference download hand their outcome to the caller
 * without a message. CheckWelcomeShown adds a stored record, so that a welcome already handled
 * needs no further request.
 */
#include "host/web_services.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/module_instance.h"
#include "core/system_library.h"
#include "host/module_version.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/settings_stores.h"
#include "pipeline/store_names.h"
#include "ui/alerts.h"
#include "ui/module_resources.h"

namespace vq {

namespace {

using DispatchProc = std::int32_t(__cdecl*)(NetcourierRequest*);

const FourCC kWelcomeType = MakeFourCC("Welc");
constexpr std::int32_t kWelcomeId = 128;

// Only from the product folder beside the module: a search of the host's, the system's or
// the working folder would run any file of that name placed there.
SystemLibrary LoadNetcourier() {
  // Keeps the system from showing its own error box when the file is missing, since Send has its
  // own message. The mode belongs to the whole process, so the previous one is put back right
  // after loading.
  const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  std::string folder;
  HMODULE module = nullptr;
  if (GetProductDataFolder(folder, FolderBase::Module)) {
    // The name is appended without a separator, so the folder text has to end with one. With a
    // full path, this flag makes the library's own dependencies be looked for beside it.
    module = LoadLibraryExA((folder + kNetcourierFileName).c_str(), nullptr,
                            LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  SetErrorMode(previous);
  return SystemLibrary::Adopt(module);
}

[[nodiscard]] bool IsUserRequest(NetcourierCommand command) {
  return command == NetcourierCommand::UpdateCheck || command == NetcourierCommand::ProductInfo ||
         command == NetcourierCommand::AdditionalFunctions;
}

void FillCommonFields(NetcourierRequest& request) {
  const DeviceEntry* source = SelectedDeviceEntry();
  InitNetcourierRequest(request, EditionFromFileName(AppPreferenceFileName()),
                        GetModuleVersionNumber(),
                        source ? DeviceNameText(source->makerName) : std::string());
}

// Sends the request; a missing or outdated library counts as the answer 0, and is said
// only for the requests the user made.
std::int32_t Send(NetcourierRequest& request) {
  const auto command = static_cast<NetcourierCommand>(request.command);
  // Held until the function returns, so the library's code stays loaded while dispatch runs.
  const SystemLibrary library = LoadNetcourier();
  const auto dispatch = library.Find<DispatchProc>(kNetcourierEntryName);
  if (!dispatch) {
    if (IsUserRequest(command)) {
      (void)ShowAlert(ModuleInstance(), IDS_WEB_ERROR,
                      library ? IDS_WEB_WRONG_LIBRARY : IDS_WEB_NO_LIBRARY, false, nullptr);
    }
    return 0;
  }
  const std::int32_t answer = dispatch(&request);
  if (request.command == static_cast<std::uint32_t>(NetcourierCommand::UpdateCheck) &&
      answer == kNetcourierCloseMainWindow && PluginState().mainWindow) {
    // Posted rather than sent, so this call returns without waiting for the window to close.
    PostMessageA(PluginState().mainWindow, WM_CLOSE, 0, 0);
  }
  return answer;
}

std::int32_t SendUserRequest(NetcourierCommand command, NetcourierRequest& request) {
  request.command = static_cast<std::uint32_t>(command);
  const std::int32_t answer = Send(request);
  // Send answers 0 after its own alert about the library, so the user doesn't get a second message
  // here.
  ShowWebServiceError(answer);
  return answer;
}

}  // namespace

void RunUpdateCheck() {
  NetcourierRequest request;
  FillCommonFields(request);
  std::string folder;
  // Without a module folder the check still goes out, with secondText left as it was.
  if (GetModuleFolder(folder)) SetRequestText(request.secondText, folder);
  (void)SendUserRequest(NetcourierCommand::UpdateCheck, request);
  ShowProductInfo(NetcourierCommand::ProductInfo);
}

void ShowProductInfo(NetcourierCommand command) {
  NetcourierRequest request;
  FillCommonFields(request);
  (void)SendUserRequest(command, request);
}

void QueryWelcomeState(std::int32_t* flag) {
  NetcourierRequest request;
  FillCommonFields(request);
  request.command = static_cast<std::uint32_t>(NetcourierCommand::WelcomeCheck);
  request.welcomeFlag = flag ? *flag : 1;
  const std::int32_t answer = Send(request);
  if (!flag) return;
  // Just the first byte in memory counts, which is the lowest one on Windows: a flag of 256 reads
  // as 0. A non-zero answer gives 1 whatever the field holds.
  std::uint8_t firstByte = 0;
  std::memcpy(&firstByte, &request.welcomeFlag, 1);
  *flag = answer == 0 ? firstByte : 1;
}

bool DownloadReferenceFile(const std::string& firstText, const std::string& secondText) {
  NetcourierRequest request;
  FillCommonFields(request);
  request.command = static_cast<std::uint32_t>(NetcourierCommand::ReferenceDownload);
  SetRequestText(request.firstText, firstText);
  SetRequestText(request.secondText, secondText);
  return Send(request) == 0;
}

bool CheckWelcomeShown(ResourceFile preferences, bool reset) {
  // Looked up before the deletion below, because the flag sent depends on whether the record was
  // there at the start.
  const bool absent = !ReadRecord(preferences, kWelcomeType, kWelcomeId, nullptr, 1);
  if (reset) (void)DeleteRecord(preferences, kWelcomeType, kWelcomeId);
  if (!reset && !absent) return true;
  std::int32_t flag = absent ? 1 : 0;
  QueryWelcomeState(&flag);
  // A non-zero flag stores nothing, so the next call asks the library again.
  if (flag != 0) return true;
  // The record's presence is what counts on the next call; its single byte is not looked at.
  const std::uint8_t handled = 0;
  return AddRecord(preferences, kWelcomeType, kWelcomeId, &handled, sizeof handled, "").IsOk();
}

void ShowWebServiceError(std::int32_t result) {
  switch (result) {
    case 0:
    case kNetcourierCloseMainWindow:
    case 15:
      return;
    case 2:
      (void)ShowAlert(ModuleInstance(), IDS_WEB_ERROR, IDS_WEB_INVALID_SCANNER, false, nullptr);
      return;
    case 4:
      (void)ShowAlert(ModuleInstance(), IDS_WEB_ERROR, IDS_WEB_GENERIC_ERROR, false, nullptr);
      return;
    default: {
      // If the resource text can't be loaded, the number still appears: answer 7 gives "Error: 7".
      std::string text = LoadModuleString(IDS_WEB_UNKNOWN_ERROR);
      if (text.empty()) text = "Error: ";
      text += std::to_string(result);
      (void)ShowTextAlert(ModuleInstance(), IDS_WEB_ERROR, text.c_str(), false);
    }
  }
}

}  // namespace vq
