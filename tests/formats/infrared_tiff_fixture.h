/*
 * Turns a plain description of a scan into the bytes of a TIFF, and writes them to disk. The
 * directory is first built as a list, then every offset is worked out from the list's length, and
 * only then are the bytes laid down in that same order. The vectors must match width and height,
 * as nothing here checks them.
 */
#pragma once
// A scan file with an infrared plane, written byte by byte: an uncompressed 8-bit RGB TIFF
// in Intel order with the infrared plane's three tags, optionally the scanner note's codes,
// and the plane's 16-bit samples behind the picture.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "formats/infrared_plane.h"
#include "formats/scanner_note.h"

namespace vq::testing {

struct InfraredTiff {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;        // interleaved, width * height * 3
  std::vector<std::uint16_t> infrared;  // width * height
  std::uint32_t resolution = 100;
  std::uint32_t scannerKind = 0;  // 0: no scanner note
  std::uint32_t scannerModel = 0;
  bool planeTags = true;
  // In bytes, added to the offset tag alone; the samples themselves stay where they are.
  std::int64_t planeOffsetShift = 0;  // moves the stored offset off the plane
};

inline std::vector<std::uint8_t> InfraredTiffBytes(const InfraredTiff& t) {
  struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
  };
  constexpr std::uint16_t kShort = 3, kLong = 4, kRational = 5;
  const std::uint32_t pixelBytes = t.width * t.height * 3;
  std::vector<Entry> entries = {
      {256, kLong, 1, t.width}, {257, kLong, 1, t.height}, {258, kShort, 3, 0},
      {259, kShort, 1, 1},      {262, kShort, 1, 2},       {273, kLong, 1, 0},
      {277, kShort, 1, 3},      {278, kLong, 1, t.height}, {279, kLong, 1, pixelBytes},
      {282, kRational, 1, 0},   {283, kRational, 1, 0},    {284, kShort, 1, 1},
      {296, kShort, 1, 2}};
  // The optional entries must be in the list before its size is measured, because all later
  // offsets depend on it.
  if (t.scannerKind != 0) {
    entries.push_back({kScannerDeviceKindTag, kLong, 1, t.scannerKind});
    entries.push_back({kScannerModelTag, kLong, 1, t.scannerModel});
  }
  if (t.planeTags) {
    entries.push_back({kInfraredPlaneOffsetTag, kLong, 1, 0});
    entries.push_back({kInfraredPlaneColumnsTag, kLong, 1, t.width});
    entries.push_back({kInfraredPlaneRowsTag, kLong, 1, t.height});
  }
  // Entry count, 12 bytes per entry, and the offset of the next directory. With 13 basic entries
  // and three plane tags that is 2 + 192 + 4 = 198, so the bit depths start at 206, the pixels at
  // 228, and a 5 x 4 picture's plane at 288.
  const std::uint32_t ifdBytes = 2 + static_cast<std::uint32_t>(entries.size()) * 12 + 4;
  const std::uint32_t bitsAt = 8 + ifdBytes;
  const std::uint32_t xAt = bitsAt + 6;
  const std::uint32_t yAt = xAt + 8;
  const std::uint32_t pixelsAt = yAt + 8;
  const std::uint32_t planeAt = pixelsAt + pixelBytes;
  for (Entry& e : entries) {
    if (e.tag == 258) e.value = bitsAt;
    if (e.tag == 273) e.value = pixelsAt;
    if (e.tag == 282) e.value = xAt;
    if (e.tag == 283) e.value = yAt;
    if (e.tag == kInfraredPlaneOffsetTag)
      e.value = static_cast<std::uint32_t>(planeAt + t.planeOffsetShift);
  }
  std::vector<std::uint8_t> out;
  auto u16 = [&](std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  out = {'I', 'I', 42, 0};
  u32(8);
  u16(static_cast<std::uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    u16(e.tag);
    u16(e.type);
    u32(e.count);
    // A single short fills the first half of the four-byte value field. The bit depths are three
    // shorts, too long for the field, so they take the other branch and store an offset.
    if (e.type == kShort && e.count == 1) {
      u16(e.value);
      u16(0);
    } else {
      u32(e.value);
    }
  }
  // No further directory follows. From here on the order must match the offsets above: bit depths,
  // two resolutions, pixels, plane.
  u32(0);
  for (int k = 0; k < 3; ++k) u16(8);
  for (int k = 0; k < 2; ++k) {
    u32(t.resolution);
    u32(1);
  }
  out.insert(out.end(), t.rgb.begin(), t.rgb.end());
  for (std::uint16_t sample : t.infrared) u16(sample);
  return out;
}

// The stream is a temporary, so the file is flushed and closed before the caller opens it.
inline void WriteInfraredTiff(const std::filesystem::path& path, const InfraredTiff& t) {
  const std::vector<std::uint8_t> bytes = InfraredTiffBytes(t);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vq::testing
