#pragma once
// The output options of a job as they are stored with it: the naming of its files and the
// option record of its output format.
#include <cstddef>
#include <cstdint>

namespace vq {

struct JobOutputOptions {
  std::uint8_t resetCounterPerBatch;
  std::uint8_t unused1;
  std::int16_t startIndex;
  std::uint8_t padIndexWithZeros;
  std::uint8_t useImageNumber;
  std::uint8_t ignoreFrameNames;
  std::uint8_t unused7;
  std::uint8_t formatOptions[20];  // the output format's option record; the rest zero
};
static_assert(sizeof(JobOutputOptions) == 28);
static_assert(offsetof(JobOutputOptions, startIndex) == 2 &&
              offsetof(JobOutputOptions, padIndexWithZeros) == 4 &&
              offsetof(JobOutputOptions, ignoreFrameNames) == 6 &&
              offsetof(JobOutputOptions, formatOptions) == 8);

}  // namespace vq
