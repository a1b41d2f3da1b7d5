#include "print/printing/simple_print_layout.h"

#include <algorithm>
#include <utility>

namespace vq {
namespace {

// The frame's pixels as they print, turned.
std::pair<double, double> Turned(const PrintedFrame& frame) {
  return frame.AxesExchanged() ? std::pair<double, double>{frame.height, frame.width}
                               : std::pair<double, double>{frame.width, frame.height};
}

std::uint32_t Little32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

std::uint16_t Little16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

std::int32_t FitResolution(const PrintedFrame& frame, const DevicePage& page) {
  const auto [w, h] = Turned(frame);
  const double pageWidth = page.WidthInches();
  const double pageHeight = page.HeightInches();
  if (w <= 0 || h <= 0 || pageWidth <= 0 || pageHeight <= 0) return frame.resolution;
  const double exact = w / h < pageWidth / pageHeight ? h / pageHeight : w / pageWidth;
  return static_cast<std::int32_t>(exact + 1);
}

PrintPlacement PlacePrint(const PrintedFrame& pixels, std::int32_t resolution,
                          const DevicePage& page, bool centre, std::int32_t fileWidth,
                          std::int32_t fileHeight) {
  const auto [w, h] = Turned(pixels);
  const double res = std::max(resolution, 1);
  const double printedWidth = w / res;
  const double printedHeight = h / res;
  const double pageWidth = page.WidthInches();
  const double pageHeight = page.HeightInches();
  const bool narrower = printedWidth < pageWidth;
  const bool lower = printedHeight < pageHeight;
  const std::int32_t dx =
      centre && narrower ? static_cast<std::int32_t>((pageWidth - printedWidth) * page.dpi / 2) : 0;
  const std::int32_t dy =
      centre && lower ? static_cast<std::int32_t>((pageHeight - printedHeight) * page.dpi / 2) : 0;
  PrintPlacement placed;
  IntRect& t = placed.target;
  t.left = page.offsetX + dx;
  t.top = page.offsetY + dy;
  t.right = narrower ? t.left + static_cast<std::int32_t>(printedWidth * page.dpi) : page.horzRes;
  t.bottom = lower ? t.top + static_cast<std::int32_t>(printedHeight * page.dpi) : page.vertRes;
  IntRect& s = placed.source;
  s.right = narrower ? fileWidth : std::min(fileWidth, static_cast<std::int32_t>(res * pageWidth));
  s.bottom = lower ? fileHeight : std::min(fileHeight, static_cast<std::int32_t>(res * pageHeight));
  return placed;
}

std::optional<IntermediateFileHeader> ReadIntermediateFileHeader(
    std::span<const std::uint8_t> header, std::uint64_t fileSize) {
  if (header.size() < IntermediateFileHeader::kSize) return std::nullopt;
  IntermediateFileHeader h;
  h.width = Little16(header, 4);
  h.height = Little16(header, 6);
  h.rowBytes = Little32(header, 8);
  if (h.width == 0 || h.height == 0 || h.rowBytes < std::uint64_t{h.width} * 3) return std::nullopt;
  const std::uint64_t needed = IntermediateFileHeader::kSize + std::uint64_t{h.rowBytes} * h.height;
  if (needed > fileSize) return std::nullopt;
  return h;
}

}  // namespace vq
