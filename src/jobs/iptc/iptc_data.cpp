/*
 * Reads and writes the IPTC stream of an image across the device store, the preset file and the
 * image file. The device store serves just the current source, which CurrentFrameOf checks through
 * the installed host, and the frame's iptcRecordId links to the record there. ReadIptcData tries
 * the requested sources in a fixed order, and WriteIptcData writes the preset file for either
 * target. AdoptSourceIptcData copies existing data into the store for a single frame that has no
 * record yet.
 */
#include "jobs/iptc/iptc_data.h"

#include <utility>

#include "jobs/iptc/iptc_storage.h"
#include "jobs/iptc/iptc_store_host.h"
#include "pipeline/source_metadata.h"

namespace vq {

namespace {

IptcStoreHost& InstalledHost() {
  static IptcStoreHost host;
  return host;
}

// The current frame, when `path` is the current source exactly and its store is open.
FrameSettings* CurrentFrameOf(const std::string& path, ResourceFile& store) {
  const IptcStoreHost& host = IptcStoreHostOf();
  // The paths are compared as plain strings, so another spelling of the same file does not match.
  if (path.empty() || !host.currentSourcePath || !host.deviceStore || !host.currentFrame ||
      host.currentSourcePath() != path) {
    return nullptr;
  }
  // The caller's store is filled in once the path has matched; on a null result it must not be
  // used.
  store = host.deviceStore();
  return store.IsNull() ? nullptr : host.currentFrame();
}

std::string PresetFile() {
  const IptcStoreHost& host = IptcStoreHostOf();
  return host.presetFilePath ? host.presetFilePath() : std::string();
}

std::vector<std::uint8_t> ReadFromPresetFile(const std::string& path) {
  const std::string presets = PresetFile();
  return presets.empty() ? std::vector<std::uint8_t>{} : ReadIptcFromPresetFile(presets, path);
}

// Serves the thumbnail-cache source in the table below, reading the metadata of the image file
// itself.
std::vector<std::uint8_t> ReadFromImageFile(const std::string& path) {
  return ReadSourceMetadata(path).iptc;
}

}  // namespace

void SetIptcStoreHost(IptcStoreHost host) { InstalledHost() = std::move(host); }
const IptcStoreHost& IptcStoreHostOf() { return InstalledHost(); }

std::vector<std::uint8_t> ReadIptcFromDeviceStore(const std::string& path) {
  ResourceFile store;
  const FrameSettings* frame = CurrentFrameOf(path, store);
  return frame == nullptr ? std::vector<std::uint8_t>{}
                          : ReadIptcFromStore(store, frame->iptcRecordId);
}

Status WriteIptcToDeviceStore(const std::string& path, std::span<const std::uint8_t> stream) {
  ResourceFile store;
  FrameSettings* frame = CurrentFrameOf(path, store);
  // NotFound also covers a path that is not the current source, so WriteIptcData stops there for
  // the DeviceStore target.
  if (frame == nullptr) return Status(StatusCode::NotFound);
  return WriteIptcToStore(store, frame->iptcRecordId, stream);
}

std::vector<std::uint8_t> ReadIptcData(const std::string& path, std::uint32_t sources,
                                       IptcSource& source) {
  // Zero stays in place when no source has data.
  source = IptcSource{0};
  if (path.empty()) return {};
  using Reader = std::vector<std::uint8_t> (*)(const std::string&);
  // The image store of recently opened images is not kept by this system: that source
  // never has data.
  const std::pair<IptcSource, Reader> readers[] = {
      {kIptcFromDeviceStore, &ReadIptcFromDeviceStore},
      {kIptcFromPresetFile, &ReadFromPresetFile},
      {kIptcFromThumbnailCache, &ReadFromImageFile},
  };
  // The table order is the priority: if both the device store and the preset file are requested
  // and hold data, the device store wins.
  for (const auto& [code, read] : readers) {
    if ((sources & code) == 0) continue;
    std::vector<std::uint8_t> stream = read(path);
    if (!stream.empty()) {
      source = code;
      return stream;
    }
  }
  return {};
}

std::vector<std::uint8_t> ReadIptcData(const std::string& path, std::uint32_t sources) {
  IptcSource source{};
  return ReadIptcData(path, sources, source);
}

Status WriteIptcData(const std::string& path, std::span<const std::uint8_t> stream,
                     IptcWriteTarget target) {
  if (target == IptcWriteTarget::DeviceStore) {
    // The store comes first, and its failure returns before the preset file is touched.
    if (Status stored = WriteIptcToDeviceStore(path, stream); !stored) return stored;
  }
  const std::string presets = PresetFile();
  if (presets.empty()) return Status(StatusCode::NotFound);
  return WriteIptcToPresetFile(presets, path, stream);
}

void AdoptSourceIptcData() {
  const IptcStoreHost& host = IptcStoreHostOf();
  // With several frames, or none, nothing is adopted.
  if (!host.frameCount || host.frameCount() != 1 || !host.currentSourcePath) return;
  const std::string path = host.currentSourcePath();
  ResourceFile store;
  FrameSettings* frame = CurrentFrameOf(path, store);
  // An id from kFirstIptcStoreId upwards means the frame already has a record, which is kept.
  if (frame == nullptr || frame->iptcRecordId >= kFirstIptcStoreId) return;
  const std::vector<std::uint8_t> stream =
      ReadIptcData(path, kIptcFromPresetFile | kIptcFromThumbnailCache);
  if (stream.empty()) return;
  std::int32_t id = 0;  // always a new record
  // The frame receives the id only after a successful write, so a failure leaves its old value.
  if (WriteIptcToStore(store, id, stream)) frame->iptcRecordId = id;
}

}  // namespace vq
