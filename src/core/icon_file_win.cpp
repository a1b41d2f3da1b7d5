#include <windows.h>

#include <cstring>

#include "core/file_replacement.h"
#include "core/icon_file.h"

namespace vq {
namespace {

#pragma pack(push, 2)
// One entry of an icon-group resource.
struct GroupIconEntry {
  BYTE width;
  BYTE height;
  BYTE colourCount;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytesInResource;
  WORD id;
};
struct GroupIconHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
#pragma pack(pop)
static_assert(sizeof(GroupIconEntry) == 14);
static_assert(sizeof(GroupIconHeader) == 6);

std::span<const std::uint8_t> ResourceBytes(HMODULE module, unsigned id, LPCSTR type) {
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  if (resource == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, resource);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return {};
  return {static_cast<const std::uint8_t*>(data), SizeofResource(module, resource)};
}

}  // namespace

IconGroup LoadIconGroup(void* module, unsigned groupId) {
  const auto instance = static_cast<HMODULE>(module);
  const std::span<const std::uint8_t> group = ResourceBytes(instance, groupId, RT_GROUP_ICON);
  if (group.size() < sizeof(GroupIconHeader)) return {};
  GroupIconHeader header;
  std::memcpy(&header, group.data(), sizeof header);
  if (group.size() < sizeof header + std::size_t{header.count} * sizeof(GroupIconEntry)) return {};
  IconGroup icons;
  for (std::size_t i = 0; i < header.count; ++i) {
    GroupIconEntry entry;
    std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
    const std::span<const std::uint8_t> bytes = ResourceBytes(instance, entry.id, RT_ICON);
    IconImage image;
    image.data.assign(bytes.begin(), bytes.end());
    if (bytes.empty() || !ParseIconImage(image)) return {};
    icons.push_back(std::move(image));
  }
  return icons;
}

bool WriteIconFile(const IconGroup& group, const std::string& path) {
  const std::vector<std::uint8_t> bytes = IconFileBytes(group);
  if (bytes.empty()) return false;
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);  // an old hidden copy is replaced
  return ReplaceFileContents(path.c_str(), bytes).IsOk();
}

}  // namespace vq
