/*
 * Computes where a frame's pixels fall on a printer page and checks the header of the rendered
 * file, without any GDI call or shared state. FitResolution can supply the resolution that
 * PlacePrint then uses. PlacePrint turns pixels into inches, and inches into device pixels for the
 * target and file pixels for the source.
 */
#include "print/printing/simple_print_layout.h"

#include <algorithm>
#include <utility>

#include "core/byte_order.h"

namespace vq {
namespace {

// The frame's pixels as they print, turned.
std::pair<double, double> Turned(const PrintedFrame& frame) {
  // An odd number of quarter turns swaps width and height.
  return frame.AxesExchanged() ? std::pair<double, double>{frame.height, frame.width}
                               : std::pair<double, double>{frame.width, frame.height};
}

}  // namespace

std::int32_t FitResolution(const PrintedFrame& frame, const DevicePage& page) {
  const auto [w, h] = Turned(frame);
  const double pageWidth = page.WidthInches();
  const double pageHeight = page.HeightInches();
  if (w <= 0 || h <= 0 || pageWidth <= 0 || pageHeight <= 0) return frame.resolution;
  // A picture slimmer than the page is limited by its height, any other by its width. 3000 x 2000
  // pixels on 8 x 10 inches are limited by width: 3000 / 8 = 375, returned as 376, which prints
  // 7.98 inches wide.
  const double exact = w / h < pageWidth / pageHeight ? h / pageHeight : w / pageWidth;
  return static_cast<std::int32_t>(exact + 1);
}

PrintPlacement PlacePrint(const PrintedFrame& pixels, std::int32_t resolution,
                          const DevicePage& page, bool centre, std::int32_t fileWidth,
                          std::int32_t fileHeight) {
  const auto [w, h] = Turned(pixels);
  // Keeps the divisions below from dividing by zero.
  const double res = std::max(resolution, 1);
  const double printedWidth = w / res;
  const double printedHeight = h / res;
  const double pageWidth = page.WidthInches();
  const double pageHeight = page.HeightInches();
  const bool narrower = printedWidth < pageWidth;
  const bool lower = printedHeight < pageHeight;
  // Half of the free space goes before the picture: 6 inches on an 8-inch page at 600 dpi move it
  // by 2 * 600 / 2 = 600 pixels.
  const std::int32_t dx =
      centre && narrower ? static_cast<std::int32_t>((pageWidth - printedWidth) * page.dpi / 2) : 0;
  const std::int32_t dy =
      centre && lower ? static_cast<std::int32_t>((pageHeight - printedHeight) * page.dpi / 2) : 0;
  PrintPlacement placed;
  IntRect& t = placed.target;
  t.left = page.offsetX + dx;
  t.top = page.offsetY + dy;
  // A picture too wide for the page ends at the page's edge, and the source below is cut to match,
  // so the scale stays the same.
  t.right = narrower ? t.left + static_cast<std::int32_t>(printedWidth * page.dpi) : page.horzRes;
  t.bottom = lower ? t.top + static_cast<std::int32_t>(printedHeight * page.dpi) : page.vertRes;
  IntRect& s = placed.source;
  // At resolution 300, an 8-inch page takes at most 2400 file pixels across.
  s.right = narrower ? fileWidth : std::min(fileWidth, static_cast<std::int32_t>(res * pageWidth));
  s.bottom = lower ? fileHeight : std::min(fileHeight, static_cast<std::int32_t>(res * pageHeight));
  return placed;
}

std::optional<IntermediateFileHeader> ReadIntermediateFileHeader(
    std::span<const std::uint8_t> header, std::uint64_t fileSize) {
  if (header.size() < IntermediateFileHeader::kSize) return std::nullopt;
  IntermediateFileHeader h;
  h.width = ReadLe16(header.data() + 4);
  h.height = ReadLe16(header.data() + 6);
  h.rowBytes = ReadLe32(header.data() + 8);
  if (h.width == 0 || h.height == 0 || h.rowBytes < std::uint64_t{h.width} * 3) return std::nullopt;
  // In 32 bits a large row length times the height could wrap to a small number and pass the test.
  // A 10 x 20 picture with 32-byte rows needs 96 + 640 = 736 bytes.
  const std::uint64_t needed = IntermediateFileHeader::kSize + std::uint64_t{h.rowBytes} * h.height;
  if (needed > fileSize) return std::nullopt;
  return h;
}

}  // namespace vq
