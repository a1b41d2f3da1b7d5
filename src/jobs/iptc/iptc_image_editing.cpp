#include "jobs/iptc/iptc_image_editing.h"

#include <filesystem>
#include <vector>

#include "formats/iptc_embedding.h"
#include "jobs/iptc/iptc_data.h"
#include "jobs/iptc/iptc_editor.h"
#include "jobs/iptc/iptc_store_host.h"

namespace vq {

namespace {

std::string CurrentSourcePath() {
  const IptcStoreHost& host = IptcStoreHostOf();
  return host.currentSourcePath ? host.currentSourcePath() : std::string();
}

}  // namespace

bool EditFrameIptc(HWND owner) {
  const std::string path = CurrentSourcePath();
  if (path.empty()) return false;
  IptcEditorEntry entry;
  entry.path = path;
  entry.given = ReadIptcData(path, kIptcFromDeviceStore | kIptcFromThumbnailCache);
  entry.owner = owner;
  if (!RunIptcEditor({&entry, 1}, false) || !entry.edited) return false;
  return WriteIptcToDeviceStore(path, *entry.edited).IsOk();
}

bool EditIptcOfFiles(HWND owner, std::span<const std::string> paths) {
  if (paths.empty()) return false;
  std::vector<IptcEditorEntry> entries(paths.size());
  for (std::size_t n = 0; n < paths.size(); ++n) {
    IptcEditorEntry& entry = entries[n];
    entry.path = paths[n];
    entry.displayName = std::filesystem::path(paths[n]).filename().string();
    entry.given = ReadIptcData(paths[n], kIptcFromAnySource);
    entry.owner = owner;
  }
  if (!RunIptcEditor(entries, entries.size() > 1)) return false;
  const std::string current = CurrentSourcePath();
  for (const IptcEditorEntry& entry : entries) {
    if (!entry.edited) continue;
    const IptcWriteTarget target =
        entry.path == current ? IptcWriteTarget::DeviceStore : IptcWriteTarget::PresetOnly;
    (void)WriteIptcData(entry.path, *entry.edited, target);
    // JPEG and TIFF files take the data themselves; camera raw files keep it remembered.
    AddIptcToFile(entry.path, *entry.edited).IgnoreError();
  }
  return true;
}

bool EditIptcBlock(HWND owner, std::vector<std::uint8_t>& block) {
  IptcEditorEntry entry;
  entry.given = block;
  entry.owner = owner;
  if (!RunIptcEditor(std::span<IptcEditorEntry>(&entry, 1), false)) return false;
  if (entry.edited) block = *entry.edited;
  return true;
}

}  // namespace vq
