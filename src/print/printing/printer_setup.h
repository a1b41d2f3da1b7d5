#pragma once
// The printer setup as bytes: the names block (driver, device and output names behind four
// 16-bit offsets), the copy of the setup handed to callers, and the page geometry measured
// from a printer's device context or returned by page setup. Every offset and length read
// from a stored or returned block is checked against the block's size.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "print/page/page_geometry.h"

namespace vq {

struct PrinterNames {
  std::string driver;
  std::string device;
  std::string output;
};

inline constexpr std::size_t kPrinterNamesHeaderBytes = 8;

// The names of a names block; nothing when an offset points outside the block or into its
// header, or a name has no terminating NUL inside the block.
[[nodiscard]] std::optional<PrinterNames> ReadPrinterNames(std::span<const std::uint8_t> block);
// A names block: the header, then the three names each NUL-terminated (8 + lengths + 3
// bytes); nothing when the names do not fit 16-bit offsets.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> WritePrinterNames(const PrinterNames& names,
                                                                         bool isDefault);

// Whether a stored printer mode of `storedBytes` can serve the printer now: its own size
// fields must describe exactly that many bytes, and they must be the fixed part plus the
// driver's current extra bytes.
[[nodiscard]] bool StoredModeFits(std::size_t storedBytes, std::uint16_t ownSize,
                                  std::uint16_t ownExtra, std::size_t fixedBytes,
                                  std::size_t driverExtra);

// The setup copy handed out: four zero bytes, the offsets of the driver, device and output
// names and of the mode, the names, the mode, and three spare bytes.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> WritePrinterSetupCopy(
    const PrinterNames& names, std::span<const std::uint8_t> mode);

// What a printer context reports, in device pixels and pixels per inch.
struct DeviceMeasures {
  std::int32_t pixelsPerInchX = 0, pixelsPerInchY = 0;
  std::int32_t physicalWidth = 0, physicalHeight = 0;
  std::int32_t offsetX = 0, offsetY = 0;
  std::int32_t printableWidth = 0, printableHeight = 0;
};

// The paper in whole millimetres: its size, the margins the printer cannot print (each
// from its own edge) and the content rectangle chosen in page setup.
struct PrinterPage {
  std::int32_t width = 210, height = 297;
  std::int32_t marginLeft = 5, marginTop = 5, marginRight = 5, marginBottom = 5;
  PrintableArea content{5, 5, 205, 292};

  [[nodiscard]] PrintableArea Printable() const {
    return {marginLeft, marginTop, width - marginRight, height - marginBottom};
  }
  [[nodiscard]] PaperGeometry Paper() const {
    return {static_cast<double>(width), static_cast<double>(height), Printable()};
  }
};

// The page measured from a printer context: horizontal lengths at the horizontal
// resolution, vertical ones at the vertical; the content becomes the printable area.
// Nothing for a resolution or paper that is not positive.
[[nodiscard]] std::optional<PrinterPage> MeasurePrinterPage(const DeviceMeasures& device);

// Page setup's answer: paper size and margins in hundredths of millimetres, or in
// thousandths of inches.
struct PageSetupAnswer {
  std::int32_t paperWidth = 0, paperHeight = 0;
  std::int32_t marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
  bool thousandthsOfInch = false;
};

// The page after page setup: new paper size and content rectangle, the printer's margins
// kept. Sizes, left and top are rounded, right and bottom cut.
[[nodiscard]] PrinterPage ApplyPageSetup(const PrinterPage& page, const PageSetupAnswer& answer);

// The margins page setup starts from, in hundredths of millimetres: the least the printer
// allows, and for each side the larger of that and the content's distance from the edge.
struct PageSetupMargins {
  std::int32_t minimum[4] = {};  // left, top, right, bottom
  std::int32_t chosen[4] = {};
};
[[nodiscard]] PageSetupMargins PageSetupStartMargins(const PrinterPage& page);

// A list of names one after the other, each NUL-terminated, ending with an empty name.
[[nodiscard]] std::vector<std::string> SplitNameList(std::span<const char> list);

}  // namespace vq
