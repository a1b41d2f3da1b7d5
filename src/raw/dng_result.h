#pragma once
// What a step of DNG decoding reports: its result, and its progress as it goes.
#include <cstdint>
#include <functional>

namespace vq {

enum class DngError : std::uint8_t {
  None,
  NotDng,            // not a TIFF file with a DNG version
  NoRawImage,        // no full-resolution raw directory
  Unsupported,       // a valid layout or coding this decoder does not read
  UnsupportedDepth,  // integer samples of more than 16 bits, or floating point of another width
  Damaged,           // truncated or inconsistent data
  TooLarge,          // an image no buffer could sensibly hold
  Cancelled,
};

// Called now and then with the fraction done; false cancels the decoding.
using DngProgress = std::function<bool(double fraction)>;

}  // namespace vq
