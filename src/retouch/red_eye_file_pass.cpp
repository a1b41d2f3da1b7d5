/*
 * Corrects red eyes in a planar image file without loading it whole, and splits a region into
 * parts that can be corrected separately. The file pass builds a feathered mask, then reads,
 * corrects and writes back one band of rows at a time, carrying uncorrected rows from each band to
 * the next as context. A failure midway leaves the earlier bands already written.
 */
#include "retouch/red_eye_file_pass.h"

#include <algorithm>
#include <vector>

namespace vq {

bool ApplyRedEyeToPlanarFile(const PlanarImageFile& image, const Region& region,
                             std::int32_t featherWidth, const FeatherParameters& parameters) {
  const int sampleBytes = image.bits == 16 ? 2 : 1;
  // Rows must be packed without padding: 1000 pixels take 3000 bytes at 8 bits and 6000 at 16.
  if (image.width <= 0 || image.height <= 0 ||
      image.rowBytes != static_cast<std::uint32_t>(image.width) * 3 * sampleBytes) {
    return false;
  }
  const IntRect whole{0, 0, image.width, image.height};
  auto mask = CreateFeatheredSelectionMask(region, featherWidth, whole, parameters);
  if (!mask) return false;
  MaskRowLayout layout;
  layout.rowBytes = static_cast<std::int32_t>(image.rowBytes);
  layout.width = image.width;
  layout.pixelStride = 1;
  layout.channelStride = image.width;
  // The 8-bit rows start with the green plane, which puts red second.
  layout.redSecond = sampleBytes == 1;
  if (!mask->AllocateRows(layout)) return false;
  IntRect active{};
  // With nothing selected there is nothing to correct, which counts as success.
  if (!mask->GetBounds(&active) || active.IsEmpty()) return true;
  // Bands of rows with the window's rows around them, so that a band's edge rows see their
  // real neighbours: the rows above come from the previous band as they were read, before
  // it was corrected and written back; only the band itself is written.
  const std::int32_t f = std::max(parameters.radius, 0);
  // 9000-byte rows give bands of 55; a row longer than the band size still gives 1, so the loop
  // advances.
  const std::int32_t rows =
      std::max<std::int32_t>(1, static_cast<std::int32_t>(kRedEyeBandBytes / image.rowBytes));
  const std::size_t rowBytes = image.rowBytes;
  std::int32_t first = std::max(active.top - f, 0);
  std::vector<std::uint8_t> above((active.top - first) * rowBytes);
  if (!above.empty() &&
      !ReadFileAt(image.file, std::uint64_t{rowBytes} * first, above.data(), above.size())) {
    return false;
  }
  std::vector<std::uint8_t> buffer;
  // On each pass `above` holds the uncorrected rows from `first` up to `top`.
  for (std::int32_t top = active.top; top < active.bottom; top += rows) {
    const std::int32_t bottom = std::min(top + rows, active.bottom);
    const std::int32_t last = std::min(bottom + f, image.height);
    buffer.assign(above.begin(), above.end());
    buffer.resize(above.size() + static_cast<std::size_t>(last - top) * rowBytes);
    if (!ReadFileAt(image.file, std::uint64_t{rowBytes} * top, buffer.data() + above.size(),
                    static_cast<std::size_t>(last - top) * rowBytes)) {
      return false;
    }
    // With a radius of 10 and bands of 4 rows from row 20, the buffer starts at row 10 and the
    // next one at row 14. Rows 14 to 23 are kept, so the context may span several bands. It must
    // be copied here, since the correction below changes the buffer in place.
    const std::int32_t next = std::max(bottom - f, first);
    above.assign(buffer.begin() + static_cast<std::ptrdiff_t>((next - first) * rowBytes),
                 buffer.begin() + static_cast<std::ptrdiff_t>((bottom - first) * rowBytes));
    std::int32_t done = 0;
    const bool corrected =
        sampleBytes == 1 ? mask->ProcessRows8(buffer.data(), first, last - first, &done)
                         : mask->ProcessRows16(reinterpret_cast<std::uint16_t*>(buffer.data()),
                                               first, last - first, &done);
    if (!corrected) return false;
    // Steps over the context rows above the band. Those below are not written either, so the next
    // band reads them uncorrected.
    const std::size_t skip = static_cast<std::size_t>(top - first) * rowBytes;
    if (!WriteFileAt(image.file, std::uint64_t{rowBytes} * top, buffer.data() + skip,
                     static_cast<std::size_t>(bottom - top) * rowBytes)) {
      return false;
    }
    first = next;
  }
  return true;
}

std::vector<RedEyeRowGroup> RedEyeRowGroups(const Region& region, std::int32_t featherWidth,
                                            const FeatherParameters& parameters,
                                            std::int32_t height) {
  std::vector<IntRect> pieces = region.Rects();
  std::sort(pieces.begin(), pieces.end(),
            [](const IntRect& a, const IntRect& b) { return a.top < b.top; });
  // A pixel's correction sees the region up to the feather away and the rows up to the
  // detection window's radius away: parts more than twice that apart never meet.
  const std::int32_t reach = std::max(featherWidth, 0) + std::max(parameters.radius, 0) + 1;
  std::vector<RedEyeRowGroup> groups;
  std::vector<IntRect> members;
  std::int32_t top = 0, bottom = 0;
  // Does nothing without members, so the final call is harmless when no piece was usable.
  const auto close = [&] {
    if (members.empty()) return;
    groups.push_back(
        {std::max(top - reach, 0), std::min(bottom + reach, height), Region::FromRects(members)});
    members.clear();
  };
  for (const IntRect& piece : pieces) {
    if (piece.IsEmpty()) continue;
    // With a reach of 16, a part ending at 100 and one starting at 133 get the rows up to 116 and
    // from 117, which do not overlap.
    if (!members.empty() && piece.top - bottom > 2 * reach) close();
    if (members.empty()) {
      top = piece.top;
      bottom = piece.bottom;
    }
    // The pieces are sorted by top only, so a later one may end higher up.
    bottom = std::max(bottom, piece.bottom);
    members.push_back(piece);
  }
  close();
  // Parts wholly outside the image correct nothing.
  std::erase_if(groups, [](const RedEyeRowGroup& g) { return g.first >= g.end; });
  return groups;
}

}  // namespace vq
