/*
 * Extracts a readable name from an ICC profile and rebuilds a profile that was split over several
 * JPEG segments. The description path goes from the tag table to the tag's bytes and then to one
 * of two text decoders, which both produce UTF-8. The assembler files each chunk under its
 * sequence number, so Add may be called in any order before Profile joins them. Malformed input
 * gives an empty result in both halves.
 */
#include "formats/icc_profile.h"

#include <cstring>

#include "core/byte_order.h"

namespace vq {
namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kTagEntryBytes = 12;
constexpr std::uint32_t kDescriptionTag = 0x64657363;  // 'desc'
constexpr std::uint32_t kTextDescriptionType = 0x64657363;
constexpr std::uint32_t kMultiLocalizedType = 0x6D6C7563;  // 'mluc'
constexpr std::uint32_t kTextType = 0x74657874;            // 'text'
constexpr char kIccSignature[] = "ICC_PROFILE";            // with its NUL: 12 bytes
// The array size counts the terminating NUL, so this is 12 + 2 = 14 bytes: signature, sequence
// number, chunk count.
constexpr std::size_t kChunkHeaderBytes = sizeof kIccSignature + 2;

// Each byte is taken as the code point of the same value and stops at a NUL. 0xE9 becomes the two
// bytes C3 A9.
std::string Latin(std::span<const std::uint8_t> text) {
  std::string out;
  for (std::uint8_t c : text) {
    if (c == 0) break;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Utf16BigEndian(std::span<const std::uint8_t> text) {
  std::string out;
  // An odd byte at the end is ignored. 0x20AC takes the three-byte branch and becomes E2 82 AC.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    std::uint32_t c = std::uint32_t{text[i]} << 8 | text[i + 1];
    if (c == 0) break;
    if (c >= 0xD800 && c <= 0xDFFF) c = '?';  // surrogate pairs do not occur in names
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string DescriptionText(std::span<const std::uint8_t> tag) {
  if (tag.size() < 12) return {};
  const std::uint32_t type = ReadBe32(tag.data());
  if (type == kTextDescriptionType) {
    const std::uint32_t length = ReadBe32(tag.data() + 8);
    // The size test above guarantees 12 bytes, so this subtraction cannot wrap.
    if (length > tag.size() - 12) return {};
    return Latin(tag.subspan(12, length));
  }
  if (type == kTextType) return Latin(tag.subspan(8));
  if (type == kMultiLocalizedType && tag.size() >= 16) {
    const std::uint32_t records = ReadBe32(tag.data() + 8);
    const std::uint32_t recordSize = ReadBe32(tag.data() + 12);
    // A record of at least 12 bytes that fits after the 16-byte header covers the two reads below.
    // The sum is made in 64 bits because a huge record size would wrap in 32.
    if (records == 0 || recordSize < 12 || 16 + std::uint64_t{recordSize} > tag.size()) return {};
    // The first record; profiles list their main language first.
    const std::uint32_t length = ReadBe32(tag.data() + 16 + 4);
    const std::uint32_t offset = ReadBe32(tag.data() + 16 + 8);
    // The text offset counts from the start of the tag, not from the record.
    if (offset > tag.size() || length > tag.size() - offset) return {};
    return Utf16BigEndian(tag.subspan(offset, length));
  }
  return {};
}

}  // namespace

std::string IccProfileDescription(std::span<const std::uint8_t> profile) {
  if (profile.size() < kHeaderBytes + 4) return {};
  const std::uint32_t tags = ReadBe32(profile.data() + kHeaderBytes);
  // Dividing the space left avoids a product that could overflow. A 156-byte profile has room for
  // (156 - 132) / 12 = 2 entries.
  if (tags > (profile.size() - kHeaderBytes - 4) / kTagEntryBytes) return {};
  for (std::uint32_t i = 0; i < tags; ++i) {
    const std::size_t at = kHeaderBytes + 4 + i * kTagEntryBytes;
    if (ReadBe32(profile.data() + at) != kDescriptionTag) continue;
    const std::uint32_t offset = ReadBe32(profile.data() + at + 4);
    const std::uint32_t size = ReadBe32(profile.data() + at + 8);
    if (offset > profile.size() || size > profile.size() - offset) return {};
    return DescriptionText(profile.subspan(offset, size));
  }
  return {};
}

void IccChunkAssembler::Add(std::span<const std::uint8_t> segment) {
  if (segment.size() < kChunkHeaderBytes ||
      std::memcmp(segment.data(), kIccSignature, sizeof kIccSignature) != 0) {
    return;
  }
  const int sequence = segment[sizeof kIccSignature];
  const int count = segment[sizeof kIccSignature + 1];
  // The first valid chunk fixes the count for the whole set. A chunk that disagrees breaks the set
  // for good, since broken_ is not cleared again.
  if (count == 0 || sequence == 0 || sequence > count || (count_ != 0 && count != count_)) {
    broken_ = true;
    return;
  }
  if (count_ == 0) {
    count_ = count;
    chunks_.resize(static_cast<std::size_t>(count));
  }
  auto& chunk = chunks_[static_cast<std::size_t>(sequence - 1)];
  if (!chunk.empty()) {
    broken_ = true;
    return;
  }
  chunk.assign(segment.begin() + kChunkHeaderBytes, segment.end());
  // An empty slot means "not arrived yet", so a chunk without data cannot be stored as present and
  // breaks the set instead.
  if (chunk.empty()) broken_ = true;
}

std::vector<std::uint8_t> IccChunkAssembler::Profile() const {
  std::vector<std::uint8_t> profile;
  if (broken_ || count_ == 0) return profile;
  for (const auto& chunk : chunks_) {
    if (chunk.empty()) return {};
    profile.insert(profile.end(), chunk.begin(), chunk.end());
  }
  return profile;
}

}  // namespace vq
