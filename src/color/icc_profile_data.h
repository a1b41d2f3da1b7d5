#pragma once
// An ICC profile held as its parsed header and tag elements, and its serialised bytes.
// Profiles read from files are checked before they are parsed: every length and offset is
// bounded by the data, so a damaged file is refused instead of read past its end.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/byte_order.h"

namespace vq {

// The 128-byte ICC header in host order (the file stores it big-endian).
struct ProfileHeader {
  std::uint32_t size = 0;
  std::uint32_t cmmType = 0;
  std::uint32_t version = 0;
  std::uint32_t deviceClass = 0;
  std::uint32_t colorSpace = 0;
  std::uint32_t connectionSpace = 0;
  std::uint16_t dateTime[6] = {};  // year, month, day, hour, minute, second
  std::uint32_t signature = 0;     // 'acsp'
  std::uint32_t platform = 0;
  std::uint32_t flags = 0;
  std::uint32_t manufacturer = 0;
  std::uint32_t model = 0;
  std::uint32_t attributes[2] = {};
  std::uint32_t renderingIntent = 0;
  std::int32_t illuminant[3] = {};  // s15Fixed16Number X, Y, Z
  std::uint32_t creator = 0;
  std::uint8_t profileId[16] = {};
  std::uint8_t reserved[28] = {};
};

inline constexpr std::size_t kIccHeaderSize = 128;

struct IccTag {
  std::uint32_t signature;
  std::vector<std::uint8_t> data;
};

class IccProfileData {
 public:
  // Parses a serialised profile; empty when the data is not a well-formed profile.
  [[nodiscard]] static std::optional<IccProfileData> Parse(std::span<const std::uint8_t> bytes);

  [[nodiscard]] ProfileHeader& header() { return header_; }
  [[nodiscard]] const ProfileHeader& header() const { return header_; }
  [[nodiscard]] const IccTag* FindTag(std::uint32_t signature) const;
  // Resizes the element, keeping its leading bytes (a new one is zeroed).
  void SetTagSize(std::uint32_t signature, std::uint32_t size);
  // Writes `data` at the start of the element, creating or growing it as needed.
  void SetTagData(std::uint32_t signature, std::span<const std::uint8_t> data);

  // The profile as a file: header, tag table, then each element on a 4-byte boundary. The
  // header's size field is set to the result's length.
  [[nodiscard]] std::vector<std::uint8_t> Serialise() const;

 private:
  ProfileHeader header_;
  std::vector<IccTag> tags_;
};

void EncodeProfileHeader(const ProfileHeader& header, std::uint8_t* out128);
[[nodiscard]] ProfileHeader DecodeProfileHeader(const std::uint8_t* in128);

}  // namespace vq
