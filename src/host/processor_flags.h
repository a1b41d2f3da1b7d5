#pragma once
// Processor features usable at run time, each 0 or 1; refreshed at every start.
#include <cstdint>

namespace vq {

struct ProcessorFlags {
  std::uint8_t mmx;
  std::uint8_t sse;
  std::uint8_t sse2;
  std::uint8_t amd3dNow;
};

}  // namespace vq
