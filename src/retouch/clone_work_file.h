#pragma once
// The whole picture at full size beside the preview: an intermediate file of 8-bit
// blue-green-red rows after a 96-byte head, from which the cloning tool takes the source
// pixels that the preview does not show. The file stays between sessions and is made anew
// when its picture no longer matches the one shown.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "retouch/clone_blend.h"

namespace vq {

inline constexpr std::uint32_t kCloneWorkFileHeadBytes = 96;

// What the picture in the file must be: its size in inches and the camera-raw development
// it was made with.
struct CloneWorkFilePicture {
  double widthInches = 0;
  double heightInches = 0;
  std::array<std::int32_t, 5> develop{};
};

struct CloneWorkFileHead {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int64_t rowBytes = 0;
  CloneWorkFilePicture picture;
};

// The head of a file; none when fewer than 96 bytes are given, the head's own size is not 96,
// or the rows cannot hold three bytes a pixel.
[[nodiscard]] std::optional<CloneWorkFileHead> ReadCloneWorkFileHead(
    std::span<const std::uint8_t> bytes);

// Whether a file of `fileSize` bytes with this head holds all its rows and shows `picture`.
[[nodiscard]] bool CloneWorkFileShows(const CloneWorkFileHead& head, std::uint64_t fileSize,
                                      const CloneWorkFilePicture& picture);

// The file's rows and where its picture lies on the display image (display pixels; the
// rectangle may pass the display image's sides).
struct CloneWorkPixels {
  const std::uint8_t* rows = nullptr;  // the first row, blue, green, red a pixel
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::ptrdiff_t rowBytes = 0;
  double shownLeft = 0;
  double shownTop = 0;
  double shownWidth = 0;
  double shownHeight = 0;
  [[nodiscard]] bool Usable() const;
};

// A dab's source cells within `reach`: those inside `shown` as the display holds them now,
// the others from the file's pixel under each. The copy holds its channels one after
// another.
[[nodiscard]] CloneImageView<const std::uint8_t> CopyCloneSourceWithWorkPixels(
    const CloneImageView<std::uint8_t>& display, const CloneBounds& shown, const CloneBounds& reach,
    const CloneWorkPixels& work, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
    std::vector<std::uint8_t>& scratch);

}  // namespace vq
