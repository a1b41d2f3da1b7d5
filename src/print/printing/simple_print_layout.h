#pragma once
// Where a single picture lands on a printer page: the resolution that fits it, its offsets
// when centred, and the rectangles of the one stretch from the rendered file onto the page.
// Also the header of that rendered file, checked against the file's size.
#include <cstdint>
#include <optional>
#include <span>

#include "core/short_rect.h"

namespace vq {

// The printer's page in device pixels, as the context reports it. The printable rectangle
// runs from the physical offsets to the printable extents.
struct DevicePage {
  std::int32_t dpi = 0;  // used for both axes
  std::int32_t offsetX = 0;
  std::int32_t offsetY = 0;
  std::int32_t horzRes = 0;
  std::int32_t vertRes = 0;

  [[nodiscard]] double WidthInches() const { return double(horzRes - offsetX) / dpi; }
  [[nodiscard]] double HeightInches() const { return double(vertRes - offsetY) / dpi; }
};

// The frame's output: its pixels before any turn, its quarter turns and resolution.
struct PrintedFrame {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t quarterTurns = 0;
  std::int32_t resolution = 0;  // pixels per inch of the output

  [[nodiscard]] bool AxesExchanged() const { return quarterTurns % 2 != 0; }
};

// The output resolution at which the frame's pixels fill the page across the side that
// decides, one more than the exact fit so that the print stays inside.
[[nodiscard]] std::int32_t FitResolution(const PrintedFrame& frame, const DevicePage& page);

// The stretch: `source` in the rendered file's pixels onto `target` on the page. A picture
// larger than the page is cut at its right and bottom instead of being scaled down.
struct PrintPlacement {
  IntRect target;
  IntRect source;
};

// `pixels` is the frame whose printed size counts (its pixels over `resolution`); the file
// rendered for it is `fileWidth` x `fileHeight`, already turned.
[[nodiscard]] PrintPlacement PlacePrint(const PrintedFrame& pixels, std::int32_t resolution,
                                        const DevicePage& page, bool centre, std::int32_t fileWidth,
                                        std::int32_t fileHeight);

// The rendered file's rows: 96 header bytes, then rows of blue-green-red pixels.
struct IntermediateFileHeader {
  static constexpr std::uint32_t kSize = 96;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t rowBytes = 0;
};

// Nothing when the header is short, names no pixels, rows too short for their pixels or
// more rows than the file holds.
[[nodiscard]] std::optional<IntermediateFileHeader> ReadIntermediateFileHeader(
    std::span<const std::uint8_t> header, std::uint64_t fileSize);

}  // namespace vq
