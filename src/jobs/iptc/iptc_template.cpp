#include "jobs/iptc/iptc_template.h"

#include <cstdio>
#include <vector>

#include "core/file_replacement.h"
#include "core/resource_file.h"

namespace vq {

namespace {

// Larger records are no IPTC data of one image.
constexpr std::uint32_t kLargestTemplate = 1u << 20;
constexpr const char* kDraftSuffix = ".~draft";

// The store's whole file, as it was built.
std::vector<unsigned char> StoreBytes(ResourceFile store) {
  std::uint64_t length = 0;
  if (!GetFileLength(store.file, &length) || length > kLargestTemplate * 2ull) return {};
  std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
  if (!ReadFileAt(store.file, 0, bytes.data(), bytes.size())) return {};
  return bytes;
}

}  // namespace

Status SaveIptcTemplate(const std::string& path, std::span<const std::uint8_t> stream) {
  if (stream.empty() || stream.size() > kLargestTemplate) return Status(StatusCode::BadData);
  const std::string draft = path + kDraftSuffix;
  std::remove(draft.c_str());
  std::vector<unsigned char> bytes;
  Status added;
  {
    const UniqueResourceFile store(OpenOrCreateFile(draft.c_str()), StoreKind::Own);
    if (!store) return Status(StatusCode::AccessDenied);
    added = AddRecord(store.Get(), kIptcTemplateRecordType, kIptcTemplateRecordId, stream.data(),
                      static_cast<std::uint32_t>(stream.size()), "");
    if (added) bytes = StoreBytes(store.Get());
  }
  // Only once the store has closed it: a file still open cannot be removed everywhere.
  std::remove(draft.c_str());
  if (!added) return added;
  if (bytes.empty()) return Status(StatusCode::WriteFailed);
  return ReplaceFileContents(path.c_str(), bytes);
}

IptcStream LoadIptcTemplate(const std::string& path) {
  const UniqueResourceFile store(OpenExistingFile(path.c_str()), StoreKind::UserChosen);
  std::uint32_t size = 0;
  if (!store ||
      !GetRecordSize(store.Get(), kIptcTemplateRecordType, kIptcTemplateRecordId, &size) ||
      size == 0 || size > kLargestTemplate) {
    return {};
  }
  IptcStream stream(size);
  if (!ReadRecord(store.Get(), kIptcTemplateRecordType, kIptcTemplateRecordId, stream.data(),
                  size)) {
    return {};
  }
  return stream;
}

}  // namespace vq
