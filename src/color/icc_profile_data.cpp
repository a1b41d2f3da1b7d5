/*
 * Turns the bytes of an ICC profile into a header and a list of owned tag elements, lets callers
 * edit them, and writes them back as a new file. Parse checks the declared size, the tag count and
 * each table entry before it copies an element. The edits work on elements in memory and leave the
 * header's size alone. Serialise then lays out the tags afresh, so offsets are never stored, and
 * writes the header last, when the total length is known.
 */
#include "color/icc_profile_data.h"

#include <algorithm>
#include <iterator>
#include <cstring>

namespace vq {

namespace {
constexpr std::uint32_t kMaxTagCount = 1024;
constexpr std::uint32_t kProfileMagic = 0x61637370;  // 'acsp'
}  // namespace

// `out` must have room for 128 bytes: the last field starts at 100 and takes 28.
// DecodeProfileHeader reads the same offsets, so the two must change together.
void EncodeProfileHeader(const ProfileHeader& h, std::uint8_t* out) {
  std::memset(out, 0, kIccHeaderSize);
  WriteBe32(out + 0, h.size);
  WriteBe32(out + 4, h.cmmType);
  WriteBe32(out + 8, h.version);
  WriteBe32(out + 12, h.deviceClass);
  WriteBe32(out + 16, h.colorSpace);
  WriteBe32(out + 20, h.connectionSpace);
  for (int i = 0; i < 6; ++i) WriteBe16(out + 24 + 2 * i, h.dateTime[i]);
  WriteBe32(out + 36, h.signature);
  WriteBe32(out + 40, h.platform);
  WriteBe32(out + 44, h.flags);
  WriteBe32(out + 48, h.manufacturer);
  WriteBe32(out + 52, h.model);
  WriteBe32(out + 56, h.attributes[0]);
  WriteBe32(out + 60, h.attributes[1]);
  WriteBe32(out + 64, h.renderingIntent);
  for (int i = 0; i < 3; ++i)
    WriteBe32(out + 68 + 4 * i, static_cast<std::uint32_t>(h.illuminant[i]));
  WriteBe32(out + 80, h.creator);
  std::memcpy(out + 84, h.profileId, sizeof h.profileId);
  std::memcpy(out + 100, h.reserved, sizeof h.reserved);
}

ProfileHeader DecodeProfileHeader(const std::uint8_t* in) {
  ProfileHeader h;
  h.size = ReadBe32(in + 0);
  h.cmmType = ReadBe32(in + 4);
  h.version = ReadBe32(in + 8);
  h.deviceClass = ReadBe32(in + 12);
  h.colorSpace = ReadBe32(in + 16);
  h.connectionSpace = ReadBe32(in + 20);
  for (int i = 0; i < 6; ++i) h.dateTime[i] = ReadBe16(in + 24 + 2 * i);
  h.signature = ReadBe32(in + 36);
  h.platform = ReadBe32(in + 40);
  h.flags = ReadBe32(in + 44);
  h.manufacturer = ReadBe32(in + 48);
  h.model = ReadBe32(in + 52);
  h.attributes[0] = ReadBe32(in + 56);
  h.attributes[1] = ReadBe32(in + 60);
  h.renderingIntent = ReadBe32(in + 64);
  for (int i = 0; i < 3; ++i)
    h.illuminant[i] = static_cast<std::int32_t>(ReadBe32(in + 68 + 4 * i));
  h.creator = ReadBe32(in + 80);
  std::memcpy(h.profileId, in + 84, sizeof h.profileId);
  std::memcpy(h.reserved, in + 100, sizeof h.reserved);
  return h;
}

std::optional<IccProfileData> IccProfileData::Parse(std::span<const std::uint8_t> bytes) {
  // The header and the four-byte tag count, 132 bytes, must be there before either is read.
  if (bytes.size() < kIccHeaderSize + 4) return std::nullopt;
  IccProfileData profile;
  profile.header_ = DecodeProfileHeader(bytes.data());
  if (profile.header_.signature != kProfileMagic) return std::nullopt;
  // The declared size may be shorter than the file (padding) but never longer.
  const std::size_t size = profile.header_.size;
  if (size < kIccHeaderSize + 4 || size > bytes.size()) return std::nullopt;
  const std::uint32_t count = ReadBe32(bytes.data() + kIccHeaderSize);
  // The cap comes before the multiplication, and the table must fit in the declared size: two tags
  // need 128 + 4 + 24 = 156 bytes.
  if (count > kMaxTagCount || kIccHeaderSize + 4 + std::size_t{count} * 12 > size)
    return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = bytes.data() + kIccHeaderSize + 4 + 12 * i;
    const std::uint32_t signature = ReadBe32(entry);
    // Held in 64 bits so the sum below cannot wrap: 0xFFFFFFF0 + 0x20 would be 0x10 in 32 bits and
    // pass the bound.
    const std::uint64_t offset = ReadBe32(entry + 4);
    const std::uint64_t length = ReadBe32(entry + 8);
    if (offset < kIccHeaderSize || offset + length > size) return std::nullopt;
    // The bounds are tested before this, so a damaged duplicate still refuses the whole profile.
    if (profile.FindTag(signature) != nullptr) continue;  // the first of duplicates stands
    profile.tags_.push_back(
        {signature,
         std::vector<std::uint8_t>(bytes.begin() + offset, bytes.begin() + offset + length)});
  }
  return profile;
}

// The pointer refers into `tags_`, so adding a tag may invalidate it. The search is linear; null
// means the signature is absent.
const IccTag* IccProfileData::FindTag(std::uint32_t signature) const {
  auto it = std::find_if(tags_.begin(), tags_.end(),
                         [&](const IccTag& t) { return t.signature == signature; });
  return it == tags_.end() ? nullptr : &*it;
}

void IccProfileData::SetTagSize(std::uint32_t signature, std::uint32_t size) {
  auto it = std::find_if(tags_.begin(), tags_.end(),
                         [&](const IccTag& t) { return t.signature == signature; });
  if (it == tags_.end()) {
    tags_.push_back({signature, std::vector<std::uint8_t>(size)});
  } else {
    it->data.resize(size);
  }
}

// Never shrinks the element: 8 bytes written to one of 20 leave bytes 8 to 19 as they were. Call
// SetTagSize as well for an exact length.
void IccProfileData::SetTagData(std::uint32_t signature, std::span<const std::uint8_t> data) {
  auto it = std::find_if(tags_.begin(), tags_.end(),
                         [&](const IccTag& t) { return t.signature == signature; });
  if (it == tags_.end()) {
    tags_.push_back({signature, {}});
    // push_back may move the storage, so the iterator is taken anew.
    it = tags_.end() - 1;
  }
  if (it->data.size() < data.size()) it->data.resize(data.size());
  std::copy(data.begin(), data.end(), it->data.begin());
}

std::vector<std::uint8_t> IccProfileData::Serialise() const {
  std::size_t offset = kIccHeaderSize + 4 + 12 * tags_.size();
  std::vector<std::uint8_t> out(offset);
  WriteBe32(out.data() + kIccHeaderSize, static_cast<std::uint32_t>(tags_.size()));
  std::vector<std::size_t> offsets(tags_.size());
  for (std::size_t i = 0; i < tags_.size(); ++i) {
    // Tags with the same data (a profile's intents often share one table) share one copy.
    std::size_t same = 0;
    while (same < i && tags_[same].data != tags_[i].data) ++same;
    if (same < i) {
      offset = offsets[same];
    } else {
      // Rounds the end up to a multiple of four, 157 to 160 for example; resize fills the gap with
      // zeros.
      offset = (out.size() + 3) & ~std::size_t{3};
      out.resize(offset + tags_[i].data.size());
      std::copy(tags_[i].data.begin(), tags_[i].data.end(), out.begin() + offset);
    }
    offsets[i] = offset;
    // Taken only after the resize, which may move the buffer.
    std::uint8_t* entry = out.data() + kIccHeaderSize + 4 + 12 * i;
    WriteBe32(entry, tags_[i].signature);
    WriteBe32(entry + 4, static_cast<std::uint32_t>(offset));
    WriteBe32(entry + 8, static_cast<std::uint32_t>(tags_[i].data.size()));
  }
  out.resize((out.size() + 3) & ~std::size_t{3});
  // A copy, so that writing a file leaves the stored size and profile id as they were.
  ProfileHeader header = header_;
  header.size = static_cast<std::uint32_t>(out.size());
  // The layout differs from the original file's, so a stored checksum would be stale.
  std::fill(std::begin(header.profileId), std::end(header.profileId), std::uint8_t{0});
  EncodeProfileHeader(header, out.data());
  return out;
}

}  // namespace vq
