/*
 * Repacks 16-bit samples row by row into tight, interleaved lines and writes them to a headerless
 * file whose name carries the dimensions.
 */
#include "core/raw_sample_dump.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <vector>

namespace vq {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

}  // namespace

void DumpRawSamples(const char* prefix, const std::uint16_t* samples,
                    const RawSampleLayout& layout) {
  if (!prefix || !samples || layout.width <= 0 || layout.height <= 0 || layout.channels <= 0)
    return;
  char name[512];
  // snprintf returns the length the whole name needs, so 512 or more means it was cut, and no file
  // is made.
  if (std::snprintf(name, sizeof name, "%s%dx%dc%dW.raw", prefix, layout.width, layout.height,
                    layout.channels) >= static_cast<int>(sizeof name))
    return;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name, "wb"));
  if (!file) return;
  // An odd rowBytes loses its last byte: 4001 gives 2000 samples.
  const std::size_t lineSamples = static_cast<std::size_t>(layout.rowBytes & ~1) / 2;
  const auto channels = static_cast<std::size_t>(layout.channels);
  const auto width = static_cast<std::size_t>(layout.width);
  std::vector<std::uint16_t> row(width * channels);
  for (int k = 0; k < layout.height; ++k) {
    const std::uint16_t* line = samples + static_cast<std::size_t>(k) * lineSamples + layout.skip;
    for (std::size_t x = 0; x < width; ++x) {
      for (std::size_t c = 0; c < channels; ++c) {
        const std::size_t from = layout.reverse ? channels - 1 - c : c;
        // With width 100, x 5 and from 2, planar reads line[205]; interleaved with 3 channels,
        // skip 0 and gap 1 reads line[22].
        row[x * channels + c] = layout.planar
                                    ? line[from * width + x]
                                    : line[x * (channels + layout.skip + layout.gap) + from];
      }
    }
    // Rows follow one another without padding, in the machine's byte order.
    std::fwrite(row.data(), sizeof(std::uint16_t), row.size(), file.get());
  }
}

}  // namespace vq
