/*
 * Keeps one file path in a fixed-size record of a resource store and can point that record at
 * another file for a limited time. Reading and writing both find the record by position, as the
 * first of its type. The swap saves the record's id, bytes and name before it writes, and its
 * destructor puts them back or deletes the record it added. The swap object must therefore live
 * until the work that reads the borrowed path is over.
 */
#include "host/output_location.h"

#include <array>
#include <cstring>

#include "core/four_cc.h"

namespace vq {
namespace {

constexpr FourCC kOutputLocationType = MakeFourCC("TIFL");
constexpr std::int32_t kOutputLocationId = 16000;
constexpr std::uint32_t kOutputLocationBytes = 256;
constexpr const char* kOutputLocationName = "OutputLocation";
}  // namespace

std::optional<std::string> ReadOutputLocation(ResourceFile store) {
  std::array<char, kOutputLocationBytes> location{};
  if (!ReadIndRecord(store, kOutputLocationType, 1, location.data(), kOutputLocationBytes)) {
    return std::nullopt;
  }
  // The length is capped at 256 bytes, so a record without a zero terminator still gives a bounded
  // string.
  const std::string path(location.data(), strnlen(location.data(), location.size()));
  if (path.empty()) return std::nullopt;
  return path;
}

bool WriteOutputLocation(ResourceFile store, const std::string& path) {
  // 255 characters leave one zero byte as terminator; 256 would leave none and are refused.
  if (path.size() >= kOutputLocationBytes) return false;
  std::array<char, kOutputLocationBytes> location{};
  std::memcpy(location.data(), path.data(), path.size());
  // An existing first record keeps its own id; 16000 serves a store that has none yet.
  std::int32_t id = kOutputLocationId;
  (void)GetIndRecordId(store, kOutputLocationType, 1, &id);
  return AddRecord(store, kOutputLocationType, id, location.data(), kOutputLocationBytes,
                   kOutputLocationName)
      .IsOk();
}

OutputLocationSwap::OutputLocationSwap(ResourceFile store, const std::string& path)
    : store_(store) {
  std::int32_t id = kOutputLocationId;
  hadRecord_ = GetIndRecordId(store, kOutputLocationType, 1, &id) &&
               ReadRecord(store, kOutputLocationType, id, saved_.data(), kOutputLocationBytes);
  id_ = hadRecord_ ? id : kOutputLocationId;
  if (!hadRecord_ || !GetRecordName(store, kOutputLocationType, id_, savedName_.data())) {
    std::memcpy(savedName_.data(), kOutputLocationName, std::strlen(kOutputLocationName) + 1);
  }
  // Comes last, since it overwrites what was just saved.
  pointed_ = WriteOutputLocation(store, path);
}

// One failed write of the store is tried once more: the user's location is worth it.
OutputLocationSwap::~OutputLocationSwap() {
  constexpr int kTries = 2;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const Status restored = hadRecord_ ? AddRecord(store_, kOutputLocationType, id_, saved_.data(),
                                                   kOutputLocationBytes, savedName_.data())
                                       : DeleteRecord(store_, kOutputLocationType, id_);
    // Where there was no record, a failed delete also counts as done once no record of the type is
    // left.
    if (restored.IsOk() || (!hadRecord_ && CountRecords(store_, kOutputLocationType) == 0)) return;
  }
}

}  // namespace vq
