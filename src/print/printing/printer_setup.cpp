/*
 * Turns printer names and a mode into byte blocks and back, and turns device measures and
 * page-setup answers into whole millimetres. The functions share no state and make no Windows
 * call. Both block writers start with a zeroed header, append the names while noting where each
 * starts, and fill the offsets in last; the reader follows those offsets only after checking them.
 * On the page side, MeasurePrinterPage builds a page, ApplyPageSetup replaces its size and
 * content, and PageSetupStartMargins derives dialog margins from it.
 */
#include "print/printing/printer_setup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/byte_order.h"

namespace vq {
namespace {

// The names block's header: a word for the offset of each name, then the default flag.
constexpr std::size_t kNamesDriverAt = 0;
constexpr std::size_t kNamesDeviceAt = 2;
constexpr std::size_t kNamesOutputAt = 4;
constexpr std::size_t kNamesDefaultAt = 6;
// The setup copy's header: four zero bytes, a word for the offset of each name, then the
// mode's.
constexpr std::size_t kCopyHeaderBytes = 12;
constexpr std::size_t kCopyDriverAt = 4;
constexpr std::size_t kCopyDeviceAt = 6;
constexpr std::size_t kCopyOutputAt = 8;
constexpr std::size_t kCopyModeAt = 10;

// The NUL-terminated text at `at`, which must lie behind the header and end inside.
std::optional<std::string> TextAt(std::span<const std::uint8_t> block, std::size_t at) {
  // An offset below 8 would read the header as text. One past the end would make the length given
  // to memchr wrap around.
  if (at < kPrinterNamesHeaderBytes || at >= block.size()) return std::nullopt;
  const auto* begin = reinterpret_cast<const char*>(block.data() + at);
  const void* end = std::memchr(begin, 0, block.size() - at);
  if (end == nullptr) return std::nullopt;
  return std::string(begin, static_cast<const char*>(end));
}

// An empty text still adds its NUL, so every name has an offset of its own.
void Append(std::vector<std::uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// Where each of the three names starts in a block.
struct NameOffsets {
  std::size_t driver = 0;
  std::size_t device = 0;
  std::size_t output = 0;
};

// Appends the three names, each NUL-terminated.
NameOffsets AppendNames(std::vector<std::uint8_t>& out, const PrinterNames& names) {
  // The offsets are taken from the vector's size, so they count from the start of the block only
  // because callers pass it with the header already in place. Behind 8 header bytes, the names
  // "a", "bc" and "d" start at 8, 10 and 13.
  NameOffsets at;
  at.driver = out.size();
  Append(out, names.driver);
  at.device = out.size();
  Append(out, names.device);
  at.output = out.size();
  Append(out, names.output);
  return at;
}

// Device pixels to whole millimetres, rounded half up.
std::int32_t PixelsToMm(std::int32_t pixels, std::int32_t perInch) {
  // Floor after adding a half also sends negative halves up, where a cast alone would go towards
  // zero. 4960 pixels at 600 per inch are 209.97 mm and become 210. The caller must rule out a
  // zero `perInch`.
  return static_cast<std::int32_t>(std::floor(pixels * kMmPerInch / perInch + 0.5));
}

}  // namespace

std::optional<PrinterNames> ReadPrinterNames(std::span<const std::uint8_t> block) {
  if (block.size() < kPrinterNamesHeaderBytes) return std::nullopt;
  auto driver = TextAt(block, ReadLe16(block.data() + kNamesDriverAt));
  auto device = TextAt(block, ReadLe16(block.data() + kNamesDeviceAt));
  auto output = TextAt(block, ReadLe16(block.data() + kNamesOutputAt));
  if (!driver || !device || !output) return std::nullopt;
  return PrinterNames{std::move(*driver), std::move(*device), std::move(*output)};
}

std::optional<std::vector<std::uint8_t>> WritePrinterNames(const PrinterNames& names,
                                                           bool isDefault) {
  std::vector<std::uint8_t> out(kPrinterNamesHeaderBytes, 0);
  const NameOffsets at = AppendNames(out, names);
  // The output name comes last, so its offset is the largest, and this one test covers all three
  // before they are narrowed to 16 bits.
  if (at.output > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
  WriteLe16(out.data() + kNamesDriverAt, static_cast<std::uint16_t>(at.driver));
  WriteLe16(out.data() + kNamesDeviceAt, static_cast<std::uint16_t>(at.device));
  WriteLe16(out.data() + kNamesOutputAt, static_cast<std::uint16_t>(at.output));
  WriteLe16(out.data() + kNamesDefaultAt, static_cast<std::uint16_t>(isDefault ? 1 : 0));
  return out;
}

bool StoredModeFits(std::size_t storedBytes, std::uint16_t ownSize, std::uint16_t ownExtra,
                    std::size_t fixedBytes, std::size_t driverExtra) {
  // With a fixed part of 156 bytes and 100 driver bytes, only a mode of 256 bytes that states 156
  // and 100 passes. If the driver now wants 120 extra bytes, the same mode is refused.
  return storedBytes == fixedBytes + driverExtra && ownSize == fixedBytes &&
         ownExtra == driverExtra;
}

std::optional<std::vector<std::uint8_t>> WritePrinterSetupCopy(const PrinterNames& names,
                                                               std::span<const std::uint8_t> mode) {
  std::vector<std::uint8_t> out(kCopyHeaderBytes, 0);
  const NameOffsets at = AppendNames(out, names);
  const std::size_t modeAt = out.size();
  // The mode follows the names, so its offset is the largest of the four. The length of the mode
  // itself is not limited here.
  if (modeAt > std::numeric_limits<std::uint16_t>::max()) return std::nullopt;
  out.insert(out.end(), mode.begin(), mode.end());
  out.resize(out.size() + 3, 0);
  // The header is filled in only after the last growth, because inserting can move the vector's
  // buffer.
  WriteLe16(out.data() + kCopyDriverAt, static_cast<std::uint16_t>(at.driver));
  WriteLe16(out.data() + kCopyDeviceAt, static_cast<std::uint16_t>(at.device));
  WriteLe16(out.data() + kCopyOutputAt, static_cast<std::uint16_t>(at.output));
  WriteLe16(out.data() + kCopyModeAt, static_cast<std::uint16_t>(modeAt));
  return out;
}

std::optional<PrinterPage> MeasurePrinterPage(const DeviceMeasures& d) {
  // The resolutions are divisors below. The offsets and printable extents are taken as reported.
  if (d.pixelsPerInchX <= 0 || d.pixelsPerInchY <= 0 || d.physicalWidth <= 0 ||
      d.physicalHeight <= 0) {
    return std::nullopt;
  }
  PrinterPage page;
  page.width = PixelsToMm(d.physicalWidth, d.pixelsPerInchX);
  page.height = PixelsToMm(d.physicalHeight, d.pixelsPerInchY);
  page.marginLeft = PixelsToMm(d.offsetX, d.pixelsPerInchX);
  page.marginTop = PixelsToMm(d.offsetY, d.pixelsPerInchY);
  // The right margin is the remainder after the other lengths are rounded, so left margin,
  // printable width and right margin add up to the page width exactly. At 600 per inch, 4960
  // physical, 4724 printable and 118 offset pixels give 210 - 200 - 5 = 5.
  page.marginRight = page.width - PixelsToMm(d.printableWidth, d.pixelsPerInchX) - page.marginLeft;
  page.marginBottom =
      page.height - PixelsToMm(d.printableHeight, d.pixelsPerInchY) - page.marginTop;
  // Printable() is computed from the size and margins, so this has to come after them.
  page.content = page.Printable();
  return page;
}

PrinterPage ApplyPageSetup(const PrinterPage& page, const PageSetupAnswer& answer) {
  // The integer division by 100 in the lambdas gives whole millimetres, or whole tenths of an
  // inch, each of which is 2.54 mm. A paper width of 8500 thousandths becomes 85, then 215.9, then
  // 216.
  const double toMm = answer.thousandthsOfInch ? 2.54 : 1.0;
  const auto rounded = [&](std::int32_t v) {
    return static_cast<std::int32_t>(std::floor((v / 100) * toMm + 0.5));
  };
  // Cutting drops the fraction: a margin of 500 thousandths is 12.7 mm and gives 12 here, where
  // `rounded` gives 13.
  const auto cut = [&](std::int32_t v) { return static_cast<std::int32_t>((v / 100) * toMm); };
  PrinterPage result = page;
  result.width = rounded(answer.paperWidth);
  result.height = rounded(answer.paperHeight);
  result.content.left = rounded(answer.marginLeft);
  result.content.top = rounded(answer.marginTop);
  // Right and bottom are stored as positions, not distances, so the new width and height must be
  // set first.
  result.content.right = result.width - cut(answer.marginRight);
  result.content.bottom = result.height - cut(answer.marginBottom);
  return result;
}

PageSetupMargins PageSetupStartMargins(const PrinterPage& page) {
  PageSetupMargins m;
  const std::int32_t device[4] = {page.marginLeft, page.marginTop, page.marginRight,
                                  page.marginBottom};
  // The content's right and bottom are turned back into distances from their own edges, to compare
  // with the device margins. On 210 mm paper with the content ending at 195 and a right margin of
  // 5, the minimum is 500 and the chosen value 1500.
  const std::int32_t content[4] = {page.content.left, page.content.top,
                                   page.width - page.content.right,
                                   page.height - page.content.bottom};
  for (int i = 0; i < 4; ++i) {
    m.minimum[i] = device[i] * 100;
    m.chosen[i] = std::max(device[i], content[i]) * 100;
  }
  return m;
}

std::vector<std::string> SplitNameList(std::span<const char> list) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < list.size()) {
    const auto* begin = list.data() + at;
    const void* end = std::memchr(begin, 0, list.size() - at);
    if (end == nullptr || end == begin) break;  // unterminated, or the closing empty name
    names.emplace_back(begin, static_cast<const char*>(end));
    // The extra one steps over the NUL. For "A", "BC" and the closing empty name, `at` takes the
    // values 0, 2 and 5, and the loop ends at 5.
    at += names.back().size() + 1;
  }
  return names;
}

}  // namespace vq
