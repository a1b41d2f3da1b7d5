#pragma once
// Writing the current frame to a file and the save-to-file run over the frames. The writing
// renders the frame through the processing chain, so it is carried out by the shell; this
// header is what every caller includes.
#include <cstdint>

#include "formats/image_writer.h"

namespace vq {

// The kinds of file the writing makes.
enum class WriterType : std::int32_t {
  Tiff = 1,
  EpsOrDcs = 2,  // DCS or EPSF, as the chosen output format says
  Jpeg = 3,
  PlainRows = 4,  // the run's planar rows, oriented, without header or output conversion
  RawCache = 5,   // the intermediate file with its 96-byte header and blue-green-red rows
};

// Size hints of the callers: the bytes they expect of a whole image and of a display image.
// For the cache file the display hint is the most pixels its display image may have.
inline constexpr std::int32_t kImageSizeHint = 10'000'000;
inline constexpr std::int32_t kDisplaySizeHint = 1'500'000;

// Renders the current frame and writes it to the path of the first 'TIFL' record of the
// preferences store. `sequenceNumber` and `imageCount` place the image in a batch (1 of 1
// for a single image); `cancelled` is set when the user stopped the writing; the cache flag
// is for the dust pass's caches. Ok on success; nothing is left behind on failure and an
// existing file of that name is kept.
[[nodiscard]] Status WriteImageFile(WriterType type, std::int32_t sequenceNumber,
                                    std::int32_t imageCount, bool* cancelled, std::int32_t sizeHint,
                                    std::int32_t displaySizeHint, bool cacheMode);

// The save-to-file run: writes every stored frame (or, with batch saving off, the current
// one) in the chosen output format, each under its own name. False when a frame could not
// be written or the user cancelled.
[[nodiscard]] bool SaveAllFrames();

}  // namespace vq
