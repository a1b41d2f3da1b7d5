#include "lighttable/light_table_records.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/paths.h"

namespace vq {

namespace {

constexpr std::array<BuiltInLayout, kBuiltInLayoutCount> kBuiltIns = {{
    {true, false, PreviewMode::Off},
    {false, true, PreviewMode::Off},
    {true, true, PreviewMode::Off},
    {true, true, PreviewMode::InAlbum},
    {true, true, PreviewMode::InOverview},
    {true, true, PreviewMode::Off},
}};

}  // namespace

std::optional<LayoutRecord> DecodeLayoutRecord(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != sizeof(LayoutRecord)) return std::nullopt;
  LayoutRecord record;
  std::memcpy(&record, bytes.data(), sizeof record);
  return record;
}

std::optional<LayoutRecord> ReadLayoutRecord(ResourceFile store, FourCC type, std::int32_t id) {
  std::uint32_t size = 0;
  if (!GetRecordSize(store, type, id, &size) || size != sizeof(LayoutRecord)) return std::nullopt;
  std::array<std::uint8_t, sizeof(LayoutRecord)> bytes{};
  if (!ReadRecord(store, type, id, bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {
    return std::nullopt;
  }
  return DecodeLayoutRecord(bytes);
}

Status WriteLayoutRecord(ResourceFile store, FourCC type, std::int32_t id,
                         const LayoutRecord& record, const std::string& name) {
  // No delete first: the store replaces a record only once the new one is written.
  return AddRecord(store, type, id, &record, sizeof record, name.c_str());
}

FullScreenSize ClampedFullScreenSize(std::int32_t stored) {
  return static_cast<FullScreenSize>(std::clamp(stored, 1, 3));
}

std::int32_t ClampedInfoKind(std::int32_t stored) { return std::clamp(stored, 5, 8); }

PreviewMode PreviewModeOf(std::int32_t stored) {
  return stored == 2 || stored == 3 ? static_cast<PreviewMode>(stored) : PreviewMode::Off;
}

PreviewBackground PreviewBackgroundOf(std::int32_t stored) {
  return stored >= 1 && stored <= 4 ? static_cast<PreviewBackground>(stored)
                                    : PreviewBackground::White;
}

LightTableTab TabOf(std::int32_t stored) {
  return stored >= 1 && stored <= 3 ? static_cast<LightTableTab>(stored) : LightTableTab::Navigator;
}

std::optional<std::string> TerminatedText(std::span<const char> field) {
  const auto end = std::find(field.begin(), field.end(), '\0');
  if (end == field.end()) return std::nullopt;
  return std::string(field.begin(), end);
}

std::string StoredFolder(const LayoutRecord& record) {
  return TerminatedText(record.folder).value_or(std::string());
}

std::string StoredAlbumName(const LayoutRecord& record) {
  std::string name = TerminatedText(record.albumName).value_or(std::string());
  return IsSafeLeafName(name) ? name : std::string();
}

bool SetTextField(std::span<char> field, std::string_view text) {
  std::fill(field.begin(), field.end(), '\0');
  if (text.size() >= field.size()) return false;
  std::copy(text.begin(), text.end(), field.begin());
  return true;
}

bool IsSafeLeafName(std::string_view name) {
  const bool control = std::any_of(name.begin(), name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  return !control && IsBareFileName(name);
}

std::vector<std::uint8_t> EncodeSelection(const std::vector<std::string>& names) {
  std::vector<std::uint8_t> bytes;
  for (const std::string& name : names) {
    if (!IsSafeLeafName(name) || name.size() >= kSelectionSlotBytes) continue;
    const std::size_t at = bytes.size();
    bytes.resize(at + kSelectionSlotBytes, 0);
    std::memcpy(bytes.data() + at, name.data(), name.size());
  }
  return bytes;
}

std::vector<std::string> DecodeSelection(std::span<const std::uint8_t> bytes) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at + kSelectionSlotBytes <= bytes.size(); at += kSelectionSlotBytes) {
    const auto* slot = reinterpret_cast<const char*>(bytes.data() + at);
    std::optional<std::string> name = TerminatedText({slot, kSelectionSlotBytes});
    if (name && IsSafeLeafName(*name)) names.push_back(std::move(*name));
  }
  return names;
}

std::int32_t UndoActionOf(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != kUndoActionBytes) return 1;
  std::int32_t action = 0;
  std::memcpy(&action, bytes.data(), sizeof action);
  return action;
}

LayoutMatchState MatchStateOf(const LayoutRecord& record) {
  LayoutMatchState s;
  s.previewMode = PreviewModeOf(record.previewMode);
  s.overviewVisible = record.overviewVisible != 0;
  s.albumVisible = record.albumVisible != 0;
  s.splitterPosition = record.splitterPosition;
  s.overviewSize = record.overviewSize;
  s.albumSize = record.albumSize;
  s.infoKind = ClampedInfoKind(record.infoKind);
  s.background = record.previewBackground;
  s.fullScreenSize = static_cast<std::int32_t>(ClampedFullScreenSize(record.fullScreenSize));
  return s;
}

BuiltInLayout BuiltInLayoutOf(int index) {
  return kBuiltIns[static_cast<std::size_t>(std::clamp(index, 1, kBuiltInLayoutCount) - 1)];
}

int MatchPreset(const LayoutMatchState& current, std::span<const LayoutMatchState> stored) {
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] == current) return static_cast<int>(i);
  }
  const bool defaults = current.overviewSize == kBuiltInOverviewSize &&
                        current.albumSize == kBuiltInAlbumSize &&
                        current.infoKind == kBuiltInInfoKind && current.background == 1 &&
                        current.fullScreenSize == 2;
  int found = -kCustomLayout;
  for (int index = 1; defaults && index < kCustomLayout; ++index) {
    const BuiltInLayout layout = BuiltInLayoutOf(index);
    if (layout.overviewVisible == current.overviewVisible &&
        layout.albumVisible == current.albumVisible && layout.previewMode == current.previewMode) {
      found = -index;
    }
  }
  return found;
}

std::string UntitledName(std::string_view prefix,
                         const std::function<bool(const std::string&)>& taken) {
  for (int n = 1; n < 99; ++n) {
    std::string name = std::string(prefix) + std::to_string(n);
    if (!taken(name)) return name;
  }
  return std::string(prefix) + "99";
}

}  // namespace vq
