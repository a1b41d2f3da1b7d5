#include "image_reading.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vq::fuzz {
namespace {

// Larger images are read only in part: the first and last lines are where offsets and
// lengths go wrong, and a few bytes of a compressed file can describe a gigapixel image
// that would only slow the fuzzer down. The last line is read when decoding up to it
// stays within the larger budget.
constexpr std::uint32_t kFirstLinesRead = 64;
constexpr std::uint64_t kSamplesReadFromTop = 1u << 22;
constexpr std::uint64_t kSamplesDecodedToLastLine = 1u << 24;

bool ReadLines(ImageReader& reader, const ImageInfo& info) {
  if (!reader.StartLineReading().IsOk()) return false;
  std::vector<std::uint16_t> line(info.width + 1);
  const auto readLine = [&](std::uint32_t y) {
    for (int plane = 0; plane < info.planes; ++plane) {
      std::uint32_t count = info.width;
      if (!reader.ReadLine(y, 0, plane, line.data(), count).IsOk()) return false;
    }
    return true;
  };
  const std::uint64_t lineSamples =
      std::max<std::uint64_t>(1, std::uint64_t{info.width} * info.planes);
  const std::uint64_t firstLines =
      std::min<std::uint64_t>({info.height, kFirstLinesRead,
                               std::max<std::uint64_t>(1, kSamplesReadFromTop / lineSamples)});
  bool ok = true;
  for (std::uint32_t y = 1; ok && y <= firstLines; ++y) ok = readLine(y);
  if (ok && info.height > firstLines && lineSamples * info.height <= kSamplesDecodedToLastLine)
    ok = readLine(info.height);
  reader.CloseLines();
  return ok;
}

}  // namespace

void ReadWholeImage(std::unique_ptr<ImageReader> reader) {
  if (!reader) return;
  ImageInfo info;
  if (!reader->ReadInfo(info).IsOk()) return;
  (void)reader->IccDescription();
  (void)reader->IptcBlock();
  (void)reader->ImageResourceData(0);
  if (info.width > (1u << 20)) return;  // the line buffer alone would be too large to fuzz

  if (!ReadLines(*reader, info)) return;
  reader->SetDeliveredBits(16);
  reader->SetToneGamma(2.2);
  if (!ReadLines(*reader, info)) return;

  constexpr int kThumbWidth = 7, kThumbHeight = 5;
  std::vector<std::uint8_t> thumbnail(kThumbWidth * kThumbHeight * 4);
  (void)reader->DrawThumbnail(thumbnail.data(), kThumbWidth, kThumbHeight, kThumbWidth * 4);
}

}  // namespace vq::fuzz
