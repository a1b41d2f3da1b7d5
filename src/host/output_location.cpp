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
  const std::string path(location.data(), strnlen(location.data(), location.size()));
  if (path.empty()) return std::nullopt;
  return path;
}

bool WriteOutputLocation(ResourceFile store, const std::string& path) {
  if (path.size() >= kOutputLocationBytes) return false;
  std::array<char, kOutputLocationBytes> location{};
  std::memcpy(location.data(), path.data(), path.size());
  std::int32_t id = kOutputLocationId;
  (void)GetIndRecordId(store, kOutputLocationType, 1, &id);
  return AddRecord(store, kOutputLocationType, id, location.data(), kOutputLocationBytes,
                   kOutputLocationName)
      .IsOk();
}

OutputLocationSwap::OutputLocationSwap(ResourceFile store, const std::string& path)
    : store_(store) {
  hadRecord_ =
      ReadIndRecord(store, kOutputLocationType, 1, saved_.data(), kOutputLocationBytes);
  while (CountRecords(store, kOutputLocationType) > 0) {
    if (!DeleteIndRecord(store, kOutputLocationType, 1).IsOk()) break;
  }
  pointed_ = CountRecords(store, kOutputLocationType) == 0 && WriteOutputLocation(store, path);
}

OutputLocationSwap::~OutputLocationSwap() {
  while (CountRecords(store_, kOutputLocationType) > 0) {
    if (!DeleteIndRecord(store_, kOutputLocationType, 1).IsOk()) break;
  }
  if (hadRecord_) {
    (void)AddRecord(store_, kOutputLocationType, kOutputLocationId, saved_.data(),
                    kOutputLocationBytes, kOutputLocationName);
  }
}

}  // namespace vq
