#include "core/line_planes.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace vq {
namespace {

// Copies one plane or the grey mix of every line into `out` (lines x width samples).
template <typename Sample, typename Mix>
void CollectPlane(const Sample* source, Sample* out, int lineCount, int width, LinePlane plane,
                  Mix grey) {
  const std::size_t w = static_cast<std::size_t>(width);
  for (int line = 0; line < lineCount; ++line) {
    const Sample* red = source + static_cast<std::size_t>(line) * 3 * w;
    Sample* row = out + static_cast<std::size_t>(line) * w;
    if (plane == LinePlane::Grey) {
      for (std::size_t x = 0; x < w; ++x) row[x] = grey(red[x], red[x + w], red[x + 2 * w]);
    } else {
      std::memcpy(row, red + (static_cast<int>(plane) - 1) * w, w * sizeof(Sample));
    }
  }
}

// Sets bit x of each mask row where the sample is below half scale.
template <typename Sample>
void PackMask(const Sample* samples, unsigned char* mask, int lineCount, int width, Sample half) {
  const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
  std::memset(mask, 0, rowBytes * static_cast<std::size_t>(lineCount));
  for (int line = 0; line < lineCount; ++line) {
    const Sample* row = samples + static_cast<std::size_t>(line) * width;
    unsigned char* bits = mask + static_cast<std::size_t>(line) * rowBytes;
    for (int x = 0; x < width; ++x) {
      if (row[x] < half) bits[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
    }
  }
}

template <typename Sample, typename Mix>
bool Extract(const Sample* source, void* destination, int lineCount, int width, LinePlane plane,
             bool mask, Mix grey, Sample half) {
  if (!source || !destination || lineCount < 0 || width < 0) return false;
  if (plane != LinePlane::Grey && plane != LinePlane::Red && plane != LinePlane::Green &&
      plane != LinePlane::Blue)
    return false;
  if (plane == LinePlane::Grey && !grey) return false;
  if (!mask) {
    CollectPlane(source, static_cast<Sample*>(destination), lineCount, width, plane, grey);
    return true;
  }
  std::vector<Sample> work;
  try {
    work.resize(static_cast<std::size_t>(lineCount) * static_cast<std::size_t>(width));
  } catch (const std::bad_alloc&) {
    return false;
  }
  CollectPlane(source, work.data(), lineCount, width, plane, grey);
  PackMask(work.data(), static_cast<unsigned char*>(destination), lineCount, width, half);
  return true;
}

}  // namespace

bool ExtractLinePlane16(const std::uint16_t* source, void* destination, int lineCount, int width,
                        LinePlane plane, bool mask, GreyMix16 grey) {
  return Extract<std::uint16_t>(source, destination, lineCount, width, plane, mask, grey, 32768);
}

bool ExtractLinePlane8(const std::uint8_t* source, void* destination, int lineCount, int width,
                       LinePlane plane, bool mask, GreyMix8 grey) {
  return Extract<std::uint8_t>(source, destination, lineCount, width, plane, mask, grey, 128);
}

}  // namespace vq
