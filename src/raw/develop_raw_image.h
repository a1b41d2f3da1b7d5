#pragma once
// Development of a whole decoded raw image into 8-bit rows for display, with the session's
// development settings: what the light table's zoom preview shows of a raw file.
#include <cstdint>
#include <functional>
#include <span>

#include "raw/raw_develop_state.h"
#include "raw/raw_image.h"

namespace vq {

// Receives each developed row, top first: width x 3 bytes in blue, green, red order; false
// stops the development.
using DevelopedRowSink = std::function<bool(std::uint32_t row, std::span<const std::uint8_t> bgr)>;
// Called now and then with the fraction done; false cancels.
using DevelopProgress = std::function<bool(double fraction)>;

// `pixels` holds rows of whole R, G, B pixels `rowStride` samples apart. The camera is the
// summary's, its colour description `colour`. False when the buffer is short, the sink or
// the progress stops it.
[[nodiscard]] bool DevelopRawImage(const RawDevelopState& summary, const RawColourInfo& colour,
                                   std::span<const std::uint16_t> pixels, std::uint32_t width,
                                   std::uint32_t height, std::size_t rowStride,
                                   const DevelopProgress& progress, const DevelopedRowSink& sink);

}  // namespace vq
