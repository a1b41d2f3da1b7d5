/*
 * Opens, closes and fills the two settings stores whose handles live in the state block. A null
 * handle means closed, and both opening functions rely on this to leave an open store alone and to
 * try again after a failure. The device store's name comes from the selected entry of the device
 * list, so a source must be selected before OpenDeviceStore can succeed. The record functions
 * below work on a store that the caller has already opened.
 */
#include "host/settings_stores.h"

#include "core/app_folders.h"
#include "core/file_handle.h"
#include "host/plugin_state_block.h"
#include "pipeline/store_names.h"

namespace vq {
namespace {

ResourceFile OpenStoreInPrefsFolder(const std::string& fileName) {
  std::string folder;
  if (fileName.empty() || !GetPrefsFolder(folder, FolderBase::ApplicationData)) {
    return {};
  }
  return ResourceFile{OpenFileInFolder(fileName.c_str(), folder.c_str()), StoreKind::Own};
}

// Takes the handle by reference and sets it to null, so a later open call does not mistake it for
// an open store.
void CloseStore(ResourceFile& store) {
  CloseFileHandle(store.file);
  store = {};
}

}  // namespace

std::string DeviceStoreFileName(const DeviceEntry& entry) {
  return DevicePreferenceFileName(StoreDevice{DeviceDisplayName(entry), {}})
      .value_or(std::string{});
}

// Type and index must both match. The result points into the state block's list, so the caller
// must not free it.
const DeviceEntry* SelectedDeviceEntry() {
  const PluginStateBlock& state = PluginState();
  // Bounded by the array size as well, in case the count exceeds it.
  for (int i = 0; i < state.deviceCount && i < kMaxDeviceEntries; ++i) {
    const DeviceEntry& entry = state.deviceEntries[i];
    if (entry.deviceType == state.selectedDeviceType &&
        entry.deviceIndex == state.selectedDeviceIndex) {
      return &entry;
    }
  }
  return nullptr;
}

void OpenPreferencesStore() {
  PluginStateBlock& state = PluginState();
  if (state.preferencesStore.IsNull()) {
    state.preferencesStore = OpenStoreInPrefsFolder(AppPreferenceFileName());
  }
}

void ClosePreferencesStore() { CloseStore(PluginState().preferencesStore); }

bool OpenDeviceStore() {
  PluginStateBlock& state = PluginState();
  if (state.deviceStore.IsNull()) {
    const DeviceEntry* entry = SelectedDeviceEntry();
    if (entry != nullptr) {
      state.deviceStore = OpenStoreInPrefsFolder(DeviceStoreFileName(*entry));
    }
  }
  return state.deviceStore.IsNull();
}

void CloseDeviceStore() { CloseStore(PluginState().deviceStore); }

void SaveDeviceEntry() {
  // The old record goes first, so that no earlier source remains when nothing is selected. The
  // entry is stored as its raw bytes, which ties the record to the layout of DeviceEntry.
  const ResourceFile store = PluginState().preferencesStore;
  (void)DeleteRecord(store, kLastSourceRecordType, kLastSourceRecordId);
  if (const DeviceEntry* entry = SelectedDeviceEntry()) {
    (void)AddRecord(store, kLastSourceRecordType, kLastSourceRecordId, entry, sizeof *entry, "");
  }
}

std::optional<FrameCount> ReadFrameCount(ResourceFile device) {
  // The order decides when both records exist: 16000 is returned and 17000 is not looked at.
  for (const bool transparency : {false, true}) {
    std::int16_t value = 0;
    const std::int32_t id = transparency ? kTransparencyFrameCountId : kFrameCountId;
    if (ReadRecord(device, kFrameCountRecordType, id, &value, sizeof value)) {
      return FrameCount{value, transparency};
    }
  }
  return std::nullopt;
}

bool WriteFrameCount(ResourceFile device, const FrameCount& count) {
  // The record holds 16 bits, so the frame id must not exceed 32767.
  const auto value = static_cast<std::int16_t>(count.nextFrameId);
  return AddRecord(device, kFrameCountRecordType,
                   count.transparency ? kTransparencyFrameCountId : kFrameCountId, &value,
                   sizeof value, kFrameCountRecordName)
      .IsOk();
}

bool DeleteFirstFrameCount(ResourceFile device) {
  // Index 1 is the first record of this type, whichever of the two ids it has.
  return DeleteIndRecord(device, kFrameCountRecordType, 1).IsOk();
}

}  // namespace vq
