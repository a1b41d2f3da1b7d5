/*
 * Converts between arrays of light-table entries and the bytes of a one-record store, and between
 * caption text and IPTC datasets. Writing goes from WriteLightTableFile through
 * EncodeLightTableFile to a replacement of the whole file. Reading goes from ReadLightTableFile
 * through the record store to DecodeLightTableEntries. An empty optional means failure and an
 * empty vector means no entries, and callers have to keep the two apart. The functions share no
 * state.
 */
#include "lighttable/album_file.h"

#include <algorithm>
#include <cstring>

#include "core/file_handle.h"
#include "core/file_replacement.h"
#include "core/resource_file.h"
#include "formats/image_resources.h"
#include "lighttable/light_table_records.h"

namespace vq {

namespace {

constexpr std::uint8_t kIptcRecord = 2;
constexpr std::uint8_t kCaptionDataset = 120;
// Fits the single length byte that CaptionDataset fills, and leaves room for the closing zero in a
// 256-byte entry field.
constexpr std::size_t kCaptionCharacters = 255;

}  // namespace

std::optional<std::vector<LightTableEntry>> DecodeLightTableEntries(
    std::span<const std::uint8_t> bytes) {
  // 1640 bytes give two entries and 1641 give nothing. Zero bytes pass and give an empty list, not
  // a failure.
  if (bytes.size() % sizeof(LightTableEntry) != 0) return std::nullopt;
  std::vector<LightTableEntry> entries(bytes.size() / sizeof(LightTableEntry));
  // The copy is bytewise, so the struct's layout is the file format; the size and offset
  // assertions in the header guard it.
  if (!entries.empty()) std::memcpy(entries.data(), bytes.data(), bytes.size());
  return entries;
}

// The store as the record-store layer lays it out: the directory with one used entry, then
// the record's empty name field and its data.
std::vector<std::uint8_t> EncodeLightTableFile(std::span<const LightTableEntry> entries) {
  if (entries.empty()) return {};
  const std::size_t dataBytes = entries.size() * sizeof(LightTableEntry);
  StoreDirectory directory;
  InitDirectory(&directory);
  StoreDirEntry& entry = directory.entries[0];
  entry.used = 1;
  entry.type = kLightTableEntriesRecordType;
  entry.id = kLightTableEntriesRecordId;
  // The offset points at the name field, not at the entries, so the size below counts the name
  // field as well as the data.
  entry.offset = kStoreDirectoryBytes;
  entry.size = static_cast<std::uint32_t>(kRecordNameFieldBytes + dataBytes);
  // The vector starts zeroed, which is what makes the name field empty without writing it.
  std::vector<std::uint8_t> file(kStoreDirectoryBytes + kRecordNameFieldBytes + dataBytes);
  std::memcpy(file.data(), &directory, sizeof directory);
  std::memcpy(file.data() + kStoreDirectoryBytes + kRecordNameFieldBytes, entries.data(),
              dataBytes);
  return file;
}

Status WriteLightTableFile(const std::string& path, std::span<const LightTableEntry> entries) {
  if (entries.size() > (UINT32_MAX - kStoreDirectoryBytes) / sizeof(LightTableEntry)) {
    return Status(StatusCode::TooLarge);
  }
  const std::vector<std::uint8_t> bytes = EncodeLightTableFile(entries);
  return ReplaceFileContents(path.c_str(), bytes);
}

std::optional<std::vector<LightTableEntry>> ReadLightTableFile(const std::string& path) {
  const UniqueFileHandle file(OpenExistingFile(path.c_str()));
  if (!file) return std::nullopt;
  std::uint64_t length = 0;
  if (!GetFileLength(file.Get(), &length)) return std::nullopt;
  // An empty file is an album without entries; a shorter one than a store's directory is
  // no store. Both are told apart here, so that reading never writes to the file.
  if (length == 0) return std::vector<LightTableEntry>{};
  if (length < kStoreDirectoryBytes) return std::nullopt;
  const ResourceFile store{file.Get(), StoreKind::UserChosen};
  std::uint32_t size = 0;
  // A failed lookup does not tell a store without the record from one that cannot be read. Reading
  // the directory settles it: success means an empty album, failure means no result.
  if (!GetRecordSize(store, kLightTableEntriesRecordType, kLightTableEntriesRecordId, &size)) {
    StoreDirectory directory;
    if (!ReadDirectory(store, &directory)) return std::nullopt;
    return std::vector<LightTableEntry>{};
  }
  std::vector<std::uint8_t> bytes(size);
  // A record of size zero is not read at all and decodes to an empty list.
  if (size != 0 && !ReadRecord(store, kLightTableEntriesRecordType, kLightTableEntriesRecordId,
                               bytes.data(), size)) {
    return std::nullopt;
  }
  return DecodeLightTableEntries(bytes);
}

bool AlbumFilePathIn(const std::string& albumsFolder, const std::string& album, std::string* path) {
  // On false the caller's path is left unchanged.
  if (!IsSafeLeafName(album)) return false;
  *path = albumsFolder + album + "\\" + kAlbumFileName;
  return true;
}

std::optional<std::string> IptcCaption(std::span<const std::uint8_t> iptc) {
  const auto dataset = FindIptcDataset(iptc, kIptcRecord, kCaptionDataset);
  // The head is five bytes: marker, record, dataset number and two length bytes. Bytes 3 and 4 are
  // read next, so anything shorter is refused.
  if (!dataset || dataset->size() < 5) return std::nullopt;
  // An extended dataset's longer length field is part of its head.
  const std::size_t lengthField =
      ((*dataset)[3] & 0x80) ? 5 + ((((*dataset)[3] & 0x7F) << 8) | (*dataset)[4]) : 5;
  // With length bytes 00 0C the text starts at 5. With 80 04 the high bit marks four more length
  // bytes, so it starts at 9. The minimum keeps a damaged length from pointing past the end.
  const auto text = dataset->subspan(std::min(lengthField, dataset->size()));
  const std::size_t taken = std::min(text.size(), kCaptionCharacters);
  std::string caption(reinterpret_cast<const char*>(text.data()), taken);
  // The text also ends at its first zero byte, so a padded caption loses its padding.
  caption.erase(std::find(caption.begin(), caption.end(), '\0'), caption.end());
  return caption;
}

std::vector<std::uint8_t> CaptionDataset(std::string_view text) {
  const std::size_t length = std::min(text.size(), kCaptionCharacters);
  std::vector<std::uint8_t> dataset(5 + length);
  dataset[0] = 0x1C;
  dataset[1] = kIptcRecord;
  dataset[2] = kCaptionDataset;
  // Byte 3 stays zero because the length is at most 255. "Sky" becomes 1C 02 78 00 03 followed by
  // its three letters.
  dataset[4] = static_cast<std::uint8_t>(length);
  std::copy_n(text.data(), length, dataset.begin() + 5);
  return dataset;
}

}  // namespace vq
