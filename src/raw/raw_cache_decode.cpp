/*
 * Decodes one raw file in memory and then stores it as a cache entry stamped with the source's
 * size and time. The shared abort flag and the caller's own cancel function are polled together
 * through the decoder's progress callback, so either can stop a running decoding. Nothing here
 * clears the flag: after AbortRawDecoding(true) each further decoding ends as Cancelled or failed
 * until AbortRawDecoding(false) is called.
 */
#include "raw/raw_cache_decode.h"

#include <atomic>

#include "formats/byte_source.h"
#include "raw/raw_cache_file.h"

namespace vq {
namespace {

// The decoder's abort flag is the module's: whoever stops a decoding thread from outside (the
// zoom preview's and the cache builder's owners) raises it without knowing which decoding runs.
std::atomic<bool>& AbortFlag() {
  static std::atomic<bool> flag{false};
  return flag;
}

}  // namespace

void AbortRawDecoding(bool abort) { AbortFlag().store(abort); }

bool RawDecodingAborted() { return AbortFlag().load(); }

RawCacheResult DecodeRawFileToCache(const std::filesystem::path& rawPath,
                                    const std::filesystem::path& cachePath,
                                    const RawCacheDecodeControl& control, DngError* error) {
  const auto stop = [&] {
    return RawDecodingAborted() || (control.cancelled && control.cancelled());
  };
  const std::unique_ptr<ByteSource> source = ByteSource::OpenFile(rawPath);
  RawImage image;
  const DngError e = source ? DecodeDng(*source, image,
                                        [&](double fraction) {
                                          if (control.progress) control.progress(fraction);
                                          return !stop();
                                        })
                            : DngError::NotDng;
  if (error != nullptr) *error = e;
  if (e == DngError::Cancelled) return RawCacheResult::Cancelled;
  if (e != DngError::None) return RawCacheResult::DecodeFailed;
  // Catches a stop raised after the decoder's last progress call. Once the writing below has
  // begun, neither flag is polled again.
  if (stop()) return RawCacheResult::Cancelled;
  const RawSourceStamp stamp = StampOfSource(rawPath);
  return WriteRawCacheFile(cachePath, image, control.profileApplied, stamp.size, stamp.time)
             ? RawCacheResult::Written
             : RawCacheResult::WriteFailed;
}

}  // namespace vq
