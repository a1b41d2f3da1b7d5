#pragma once
// A debugging aid: writes 16-bit sample rows to "<prefix><w>x<h>c<channels>W.raw".
#include <cstdint>

namespace vq {

struct RawSampleLayout {
  int width = 0;
  int height = 0;
  std::int32_t rowBytes = 0;  // distance between lines; taken down to an even number
  int channels = 1;
  int skip = 0;          // samples passed over at the start of each line (and after each pixel)
  int gap = 0;           // further samples after each interleaved pixel
  bool reverse = false;  // channels last to first
  bool planar = false;   // lines hold `channels` planes of `width` samples
};

// Nothing happens without a prefix or when the file cannot be made.
void DumpRawSamples(const char* prefix, const std::uint16_t* samples,
                    const RawSampleLayout& layout);

}  // namespace vq
