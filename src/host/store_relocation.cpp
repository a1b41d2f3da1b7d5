#include "host/store_relocation.h"

#include <optional>
#include <string>

#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/folder_walk.h"
#include "core/plain_text.h"
#include "host/device_entry.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/settings_stores.h"
#include "pipeline/store_names.h"
#include "ui/alerts.h"
#include "ui/message_dialogs.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

constexpr char kJobsFolderName[] = "Jobs\\";
constexpr char kIptcFolderName[] = "Iptc\\";
constexpr char kPrefsFolderName[] = "Prefs\\";
constexpr char kPreviewsFolderName[] = "Previews\\";
constexpr int kFeederSlots = 10;

// The product folder beside the module, as a path only: nothing is made there.
std::optional<std::string> ModuleProductFolder() {
  std::string folder;
  if (!GetModuleFolder(folder)) return std::nullopt;
  return folder + ProductName() + "\\";
}

std::optional<std::string> CurrentPrefsFolder() {
  std::string folder;
  if (!GetPrefsFolder(folder, FolderBase::ApplicationData)) return std::nullopt;
  return folder;
}

// The files of `from` go into `to` when both folders are there (`to` is made), without a
// question or an error message.
void CopyFolderFiles(const std::string& from, const std::string& to, HWND owner) {
  if (IsFolder(from) && CreateFolderPath(to)) (void)CopyFolderContents(from, to, owner);
}

// The older "Prefs\" folder beside the module gives up the preferences store, the jobs and
// the captions' presets.
void MigratePreferencesFolder(HWND owner, const std::string& current) {
  const std::optional<std::string> product = ModuleProductFolder();
  if (!IsWindowsNt5OrLater() || !product) return;
  const std::string name = AppPreferenceFileName();
  const std::string older = *product + kPrefsFolderName;
  if (PathExists(current + name) || !PathExists(older + name)) return;
  const std::string caption = LoadModuleString(IDS_OLD_PREFERENCES_CAPTION);
  const std::string text = LoadModuleString(IDS_OLD_PREFERENCES_MOVED);
  (void)RunMessageDialog(owner, MessageIcon::Note, caption.c_str(), text.c_str(),
                         MessageButtons::Ok);
  MoveFileToFolder(name, older, current);
  std::string data;
  if (!GetProductDataFolder(data, FolderBase::ApplicationData)) return;
  CopyFolderFiles(*product + kJobsFolderName, data + kJobsFolderName, owner);
  CopyFolderFiles(*product + kIptcFolderName, data + kIptcFolderName, owner);
}

// The preview caches the source can have kept, in both film modes, every feeder slot and
// the names without one, reflective and transparent; then the dust-removal work file.
void MoveDeviceCaches(const StoreDevice& device, const std::string& older,
                      const std::string& current) {
  const auto move = [&](const std::optional<std::string>& name) {
    if (name && PathExists(older + *name)) MoveFileToFolder(*name, older, current);
  };
  for (const bool negative : {false, true}) {
    for (int slot = -1; slot < kFeederSlots; ++slot) {
      for (const bool transparency : {false, true}) {
        StoreMode mode;
        mode.negative = negative;
        mode.feeder = slot >= 0;
        mode.feederPosition = slot >= 0 ? slot : 0;
        mode.transparency = transparency;
        move(PreviewCacheFileName(device, mode));
        move(LargePreviewCacheFileName(device, mode));
        move(ZoomCacheFileName(device, mode));
      }
    }
  }
  move(DustRemovalFileName(device, false));
}

void MigrateDeviceFiles(const StoreDevice& device, const std::string& name,
                        const std::string& current) {
  const std::optional<std::string> product = ModuleProductFolder();
  if (!IsWindowsNt5OrLater() || !product || PathExists(current + name)) return;
  const std::string older = *product + kPrefsFolderName;
  if (!PathExists(older + name)) return;
  MoveFileToFolder(name, older, current);
  std::string previews;
  if (GetPreviewsFolder(previews, FolderBase::ApplicationData)) {
    MoveDeviceCaches(device, *product + kPreviewsFolderName, previews);
  }
}

// The store directly in the product folder beside the module moves first.
void MoveFromModuleProductFolder(const std::string& name, const std::string& current) {
  const std::optional<std::string> product = ModuleProductFolder();
  if (product && !PathExists(current + name) && PathExists(*product + name)) {
    MoveFileToFolder(name, *product, current);
  }
}

}  // namespace

void RelocatePreferencesStore(HWND owner) {
  const std::optional<std::string> current = CurrentPrefsFolder();
  if (!current) return;
  MoveFromModuleProductFolder(AppPreferenceFileName(), *current);
  MigratePreferencesFolder(owner, *current);
}

void RelocateDeviceStore() {
  const PluginStateBlock& state = PluginState();
  const DeviceEntry* const entry = SelectedDeviceEntry();
  const std::optional<std::string> current = CurrentPrefsFolder();
  if (entry == nullptr || !current) return;
  const std::string name = DeviceStoreFileName(*entry);
  if (name.empty()) return;
  StoreDevice device{DeviceDisplayName(*entry), {}};
  if (state.deviceCount > 0) {
    device.firstVendorName =
        std::string(WithoutTrailingBlanks(DeviceNameText(state.deviceEntries[0].makerName)));
  }
  MoveFromModuleProductFolder(name, *current);
  MigrateDeviceFiles(device, name, *current);
}

}  // namespace vq
