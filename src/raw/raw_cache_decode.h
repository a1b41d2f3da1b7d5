#pragma once
// Decoding a camera raw file straight into its cache entry, as the light table's cache
// builder does ahead of use, with the decoder's abort flag that stops it from outside.
#include <filesystem>
#include <functional>

#include "raw/dng_decoder.h"

namespace vq {

// Sets or clears the abort flag that every cache decoding polls.
void AbortRawDecoding(bool abort);
[[nodiscard]] bool RawDecodingAborted();

struct RawCacheDecodeControl {
  std::function<void(double fraction)> progress;  // now and then, from 0 to 1
  std::function<bool()> cancelled;                // the builder's cancel flag
  bool profileApplied = false;                    // a camera profile applies to the source
};

enum class RawCacheResult : std::int32_t { Written = 0, DecodeFailed, WriteFailed, Cancelled };

// Decodes the file and writes its entry at `cachePath` (beside it first, so that a failure
// or an abort leaves nothing). `error` tells why a decoding failed.
[[nodiscard]] RawCacheResult DecodeRawFileToCache(const std::filesystem::path& rawPath,
                                                  const std::filesystem::path& cachePath,
                                                  const RawCacheDecodeControl& control = {},
                                                  DngError* error = nullptr);

}  // namespace vq
