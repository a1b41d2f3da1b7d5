#include "jobs/iptc/iptc_storage.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "jobs/file_stamp.h"

namespace vq {

namespace {

// A key longer than a record name could be stored but never found again.
constexpr std::size_t kLongestKey = kRecordNameCapacity;
// Larger records are not IPTC data of one image.
constexpr std::uint32_t kLargestStream = 1u << 20;

std::uint64_t Joined(const std::uint32_t (&halves)[2]) {
  return std::uint64_t{halves[1]} << 32 | halves[0];
}

void Split(std::uint64_t value, std::uint32_t (&halves)[2]) {
  halves[0] = static_cast<std::uint32_t>(value);
  halves[1] = static_cast<std::uint32_t>(value >> 32);
}

std::vector<std::uint8_t> ReadWholeRecord(ResourceFile store, std::int32_t id) {
  std::uint32_t size = 0;
  if (!GetRecordSize(store, kIptcRecordType, id, &size) || size == 0 || size > kLargestStream) {
    return {};
  }
  std::vector<std::uint8_t> data(size);
  if (!ReadRecord(store, kIptcRecordType, id, data.data(), size)) return {};
  return data;
}

std::optional<IptcPresetHeader> HeaderOf(std::span<const std::uint8_t> record) {
  if (record.size() < sizeof(IptcPresetHeader)) return std::nullopt;
  IptcPresetHeader header;
  std::memcpy(&header, record.data(), sizeof header);
  if (header.streamLength < 0 ||
      static_cast<std::size_t>(header.streamLength) > record.size() - sizeof header) {
    return std::nullopt;
  }
  return header;
}

bool SameStamp(const IptcPresetHeader& header, const FileStamp& stamp) {
  return Joined(header.imageWriteTime) == stamp.lastWriteTime &&
         header.imageSizeHigh == static_cast<std::uint32_t>(stamp.size >> 32) &&
         header.imageSizeLow == static_cast<std::uint32_t>(stamp.size);
}

// The record name as it is stored: cut to the name field.
std::string StoredName(const std::string& key) { return key.substr(0, kRecordNameCapacity); }

}  // namespace

IptcStream ReadIptcFromStore(ResourceFile store, std::int32_t recordId) {
  if (recordId < kFirstIptcStoreId) return {};
  return ReadWholeRecord(store, recordId);
}

Status WriteIptcToStore(ResourceFile store, std::int32_t& recordId,
                        std::span<const std::uint8_t> stream) {
  std::int32_t id = recordId;
  char name[kRecordNameFieldBytes] = {};
  if (id < kFirstIptcStoreId || !GetRecordName(store, kIptcRecordType, id, name)) {
    if (id < kFirstIptcStoreId &&
        !FindFreeRecordId(store, kIptcRecordType, &id, kFirstIptcStoreId, kIptcIdLimit)) {
      return Status(StatusCode::Full);
    }
    std::snprintf(name, sizeof name, "IPTC_%ld", static_cast<long>(id));
  }
  const Status added = AddRecord(store, kIptcRecordType, id, stream.data(),
                                 static_cast<std::uint32_t>(stream.size()), name);
  if (added) recordId = id;
  return added;
}

std::string MakeIptcPresetKey(const std::string& imagePath) {
  const std::size_t folderEnd = imagePath.find_last_of("\\/:");
  const std::string fileName =
      folderEnd == std::string::npos ? imagePath : imagePath.substr(folderEnd + 1);
  const std::size_t dot = fileName.rfind('.');
  std::string name = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot);
  while (name.size() + extension.size() > kLongestKey) {
    if (!name.empty()) {
      name.pop_back();
    } else {
      extension.pop_back();
    }
  }
  return name + extension;
}

std::int32_t FindIptcPresetEntry(ResourceFile presets, const std::string& imagePath) {
  const std::optional<FileStamp> stamp = ReadFileStamp(imagePath);
  std::vector<RecordSummary> records;
  if (!stamp || !ListRecords(presets, kIptcRecordType, &records)) return 0;
  const std::string key = StoredName(MakeIptcPresetKey(imagePath));
  for (const RecordSummary& record : records) {
    if (key != record.name) continue;
    const std::optional<IptcPresetHeader> header = HeaderOf(ReadWholeRecord(presets, record.id));
    if (header && SameStamp(*header, *stamp)) return record.id;
  }
  return 0;
}

Status EvictOldestIptcPreset(ResourceFile presets) {
  std::vector<RecordSummary> records;
  if (!ListRecords(presets, kIptcRecordType, &records)) return Status(StatusCode::ReadFailed);
  std::optional<std::int32_t> oldest;
  std::uint64_t oldestTime = UINT64_MAX;
  for (const RecordSummary& record : records) {
    const std::optional<IptcPresetHeader> read = HeaderOf(ReadWholeRecord(presets, record.id));
    // An unreadable entry is the first to go.
    const std::uint64_t written = read ? Joined(read->writtenTime) : 0;
    if (!oldest || written < oldestTime) {
      oldest = record.id;
      oldestTime = written;
    }
  }
  if (!oldest) return Status(StatusCode::NotFound);
  return DeleteRecord(presets, kIptcRecordType, *oldest);
}

IptcStream ReadIptcFromPresets(ResourceFile presets, const std::string& imagePath) {
  const std::int32_t id = FindIptcPresetEntry(presets, imagePath);
  if (id == 0) return {};
  const std::vector<std::uint8_t> record = ReadWholeRecord(presets, id);
  const std::optional<IptcPresetHeader> header = HeaderOf(record);
  if (!header) return {};
  const auto stream = std::span(record).subspan(sizeof(IptcPresetHeader),
                                                static_cast<std::size_t>(header->streamLength));
  return {stream.begin(), stream.end()};
}

Status WriteIptcToPresets(ResourceFile presets, const std::string& imagePath,
                          std::span<const std::uint8_t> stream) {
  const std::optional<FileStamp> stamp = ReadFileStamp(imagePath);
  if (!stamp) return Status(StatusCode::NotFound);
  IptcPresetHeader header{};
  if (imagePath.size() >= sizeof header.imagePath || stream.size() > kLargestStream) {
    return Status(StatusCode::TooLarge);
  }
  if (const std::int32_t old = FindIptcPresetEntry(presets, imagePath); old != 0) {
    if (Status deleted = DeleteRecord(presets, kIptcRecordType, old); !deleted) return deleted;
  }
  if (CountRecords(presets, kIptcRecordType) >= kMostIptcPresets) {
    if (Status evicted = EvictOldestIptcPreset(presets); !evicted) return evicted;
  }
  std::int32_t id = 0;
  if (!FindFreeRecordId(presets, kIptcRecordType, &id, 1, kIptcIdLimit)) {
    return Status(StatusCode::Full);
  }
  header.version = kIptcPresetVersion;
  Split(LocalFileTimeNow(), header.writtenTime);
  std::memcpy(header.imagePath, imagePath.data(), imagePath.size());
  Split(stamp->lastWriteTime, header.imageWriteTime);
  header.imageSizeHigh = static_cast<std::uint32_t>(stamp->size >> 32);
  header.imageSizeLow = static_cast<std::uint32_t>(stamp->size);
  header.streamLength = static_cast<std::int32_t>(stream.size());
  std::vector<std::uint8_t> record(sizeof header);
  std::memcpy(record.data(), &header, sizeof header);
  record.insert(record.end(), stream.begin(), stream.end());
  return AddRecord(presets, kIptcRecordType, id, record.data(),
                   static_cast<std::uint32_t>(record.size()),
                   StoredName(MakeIptcPresetKey(imagePath)).c_str());
}

IptcStream ReadIptcFromPresetFile(const std::string& presetFile, const std::string& imagePath) {
  const UniqueResourceFile presets(OpenExistingFile(presetFile.c_str()), StoreKind::Own);
  if (!presets) return {};
  return ReadIptcFromPresets(presets.Get(), imagePath);
}

Status WriteIptcToPresetFile(const std::string& presetFile, const std::string& imagePath,
                             std::span<const std::uint8_t> stream) {
  const UniqueResourceFile presets(OpenOrCreateFile(presetFile.c_str()), StoreKind::Own);
  if (!presets) return Status(StatusCode::AccessDenied);
  return WriteIptcToPresets(presets.Get(), imagePath, stream);
}

}  // namespace vq
