#include "host/source_device_list.h"

#include <algorithm>

namespace vq {

DeviceEntry RecentImageDeviceEntry(std::int16_t index, std::string_view name) {
  DeviceEntry entry = ImageFileDeviceEntry(name);
  // Recent images carry their record's name as it is, without the padding of the first entry.
  SetDeviceName(entry.modelName, name.substr(0, kRecentImageNameChars));
  entry.deviceIndex = index;
  return entry;
}

int BuildSourceDeviceList(std::span<DeviceEntry> entries, RecentImages& recent,
                          std::string_view openImageText,
                          const std::function<bool(const std::string&)>& fileExists) {
  if (entries.empty()) return 0;
  entries[0] = ImageFileDeviceEntry(openImageText);
  int count = 1;
  recent.Refresh(fileExists);
  for (const RecentImage& image : recent.List()) {
    if (count >= static_cast<int>(entries.size()) || count > kMaxRecentImages) break;
    entries[static_cast<std::size_t>(count)] =
        RecentImageDeviceEntry(static_cast<std::int16_t>(count), image.name);
    ++count;
  }
  return count;
}

}  // namespace vq
