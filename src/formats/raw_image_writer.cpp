/*
 * Writes two kinds of intermediate file, both by pulling rows from an ImageRowSource and passing
 * each on as it arrives. The plain form stores the rows untouched. The cache form goes through
 * WriteCache, which takes the display image ready-made or has DisplayBlocks average it from the
 * same rows. The display size must be settled before the header is written, since the header comes
 * first and the means are known only after the last row. Both forms commit the file only when
 * every step has succeeded.
 */
#include "formats/raw_image_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
#include <vector>

#include "formats/output_file.h"

namespace vq {
namespace {

// The argument's type decides how many bytes are stored, so a value must have the field's width
// before it is passed. Floating-point values go out as their bit patterns, not converted to
// integers.
template <typename T>
void PutLittle(std::span<std::uint8_t> out, std::size_t at, T value) {
  using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t,
                                  std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>>;
  const auto bits = std::bit_cast<Bits>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i)
    out[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void ToBgrRow(std::span<const std::uint8_t> pixels, int channels, std::uint32_t width,
              std::span<std::uint8_t> out) {
  // The loop below does not reach the padding bytes behind the last pixel, so they are set to zero
  // here.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  for (std::size_t x = 0; x < width; ++x) {
    const std::uint8_t* p = pixels.data() + x * static_cast<std::size_t>(channels);
    out[3 * x] = channels >= 3 ? p[2] : p[0];
    out[3 * x + 1] = channels >= 3 ? p[1] : p[0];
    out[3 * x + 2] = p[0];
  }
}

}  // namespace

RawFileHeader RawFileHeaderOf(const FrameSettings& frame) {
  RawFileHeader header;
  header.area[0] = frame.areaLeft;
  header.area[1] = frame.areaTop;
  header.area[2] = frame.areaWidth;
  header.area[3] = frame.areaHeight;
  header.scalePercent[0] = frame.scaleX;
  header.scalePercent[1] = frame.scaleY;
  // The header's output resolution takes the frame's screen ruling, and its input resolution the
  // frame's output resolution. The display size and camera-raw values keep their zero defaults.
  header.outputResolution = static_cast<std::uint16_t>(frame.screenRuling);
  header.inputResolution = static_cast<std::uint16_t>(frame.outputResolution);
  header.scale = frame.qFactor;
  return header;
}

// Rounds up to a multiple of 4: width 5 gives 15 bytes, stored as 16; width 4 gives 12, which
// stays 12.
std::size_t PaddedBgrRowBytes(std::uint32_t width) {
  return (std::size_t{width} * 3 + 3) & ~std::size_t{3};
}

std::array<std::uint8_t, RawFileHeader::kSize> EncodeRawFileHeader(const RawFileHeader& header,
                                                                   std::uint32_t width,
                                                                   std::uint32_t height,
                                                                   std::uint32_t rowBytes) {
  // Zeroed first because bytes 60 to 63 and 92 to 95 are not written below.
  std::array<std::uint8_t, RawFileHeader::kSize> out{};
  PutLittle(out, 0, RawFileHeader::kSize);
  PutLittle(out, 4, static_cast<std::uint16_t>(width));
  PutLittle(out, 6, static_cast<std::uint16_t>(height));
  PutLittle(out, 8, rowBytes);
  PutLittle(out, 12, header.displayWidth);
  PutLittle(out, 14, header.displayHeight);
  for (std::size_t i = 0; i < 4; ++i) PutLittle(out, 16 + 8 * i, header.area[i]);
  PutLittle(out, 48, header.scalePercent[0]);
  PutLittle(out, 52, header.scalePercent[1]);
  PutLittle(out, 56, header.outputResolution);
  PutLittle(out, 58, header.inputResolution);
  PutLittle(out, 64, header.scale);
  for (std::size_t i = 0; i < 5; ++i) PutLittle(out, 72 + 4 * i, header.cameraRaw[i]);
  return out;
}

Status WritePlainRowsFile(const std::filesystem::path& target, const OutputImage& image,
                          ImageRowSource& source) {
  if (image.width == 0 || image.height == 0) return kLayoutUnwritable;
  // Only the whole-image scan writes plain rows, as its temporary image.
  OutputFile file(target, OutputDurability::Scratch);
  if (!file.Ok()) return kWriteFailed;
  Status code = PullRows(image, source, [&](std::span<const std::uint8_t> row) {
    return file.Write(row) ? Status::Ok() : kWriteFailed;
  });
  if (code.IsOk() && !file.Commit()) code = kWriteFailed;
  return code;
}

namespace {

// Sums of the display image's blocks, gathered from the blue-green-red rows as they pass.
class DisplayBlocks {
 public:
  // The factor in `size` must not be 0, as Add divides by it; the sums start at zero.
  DisplayBlocks(const CacheDisplaySize& size, std::uint32_t width, std::uint32_t height)
      : size_(size),
        width_(width),
        height_(height),
        sums_(std::size_t{size.width} * size.height * 3) {}

  void Add(std::uint32_t y, std::span<const std::uint8_t> bgr) {
    // With a factor of 4, row 9 falls in block row 2. The sums are 64-bit since one block may
    // cover a whole 65535 x 65535 image.
    std::uint64_t* row = sums_.data() + std::size_t{y / size_.factor} * size_.width * 3;
    for (std::uint32_t x = 0; x < width_; ++x) {
      std::uint64_t* block = row + std::size_t{x / size_.factor} * 3;
      // Stored as red, green, blue, as the display image is handed to the writer.
      block[0] += bgr[3 * x + 2];
      block[1] += bgr[3 * x + 1];
      block[2] += bgr[3 * x];
    }
  }

  [[nodiscard]] std::vector<std::uint8_t> Means() const {
    std::vector<std::uint8_t> rgb(sums_.size());
    for (std::uint32_t by = 0; by < size_.height; ++by) {
      const std::uint32_t rows = std::min(size_.factor, height_ - by * size_.factor);
      for (std::uint32_t bx = 0; bx < size_.width; ++bx) {
        // Blocks at the right and bottom edges can be smaller: width 10 with factor 4 makes three
        // blocks, the last 2 columns wide. Dividing by the pixels really summed keeps those edges
        // from turning dark.
        const std::uint32_t columns = std::min(size_.factor, width_ - bx * size_.factor);
        const std::size_t at = (std::size_t{by} * size_.width + bx) * 3;
        for (std::size_t c = 0; c < 3; ++c)
          rgb[at + c] = static_cast<std::uint8_t>(sums_[at + c] / (std::uint64_t{rows} * columns));
      }
    }
    return rgb;
  }

 private:
  CacheDisplaySize size_;
  std::uint32_t width_;
  std::uint32_t height_;
  std::vector<std::uint64_t> sums_;
};

// The header, the rows and the display image, which `blocks` (when given) makes from the
// rows instead of `displayRgb`.
Status WriteCache(const std::filesystem::path& target, const OutputImage& image,
                  ImageRowSource& source, const RawFileHeader& header,
                  std::span<const std::uint8_t> displayRgb, DisplayBlocks* blocks) {
  // The header keeps sizes in 16 bits.
  if (image.width == 0 || image.height == 0 || image.width > 0xFFFF || image.height > 0xFFFF ||
      image.bitsPerSample != 8 || image.colour == OutputColour::Cmyk)
    return kLayoutUnwritable;
  // A display image handed in must match the header's size exactly, which keeps the subspan calls
  // below in range; an empty one needs a display size of zero pixels.
  if (blocks == nullptr &&
      displayRgb.size() != std::size_t{header.displayWidth} * header.displayHeight * 3)
    return kLayoutUnwritable;
  const std::size_t rowBytes = PaddedBgrRowBytes(image.width);
  // Opened after the layout checks, so a refused image never touches the target.
  OutputFile file(target);
  if (!file.Ok()) return kWriteFailed;
  if (!file.Write(EncodeRawFileHeader(header, image.width, image.height,
                                      static_cast<std::uint32_t>(rowBytes))))
    return kWriteFailed;
  std::vector<std::uint8_t> bgr(rowBytes);
  std::uint32_t y = 0;
  Status code = PullRows(image, source, [&](std::span<const std::uint8_t> row) {
    ToBgrRow(row, image.Channels(), image.width, bgr);
    if (blocks != nullptr) blocks->Add(y++, bgr);
    return file.Write(bgr) ? Status::Ok() : kWriteFailed;
  });
  // Declared out here because `displayRgb` views it until the last display row is written.
  std::vector<std::uint8_t> made;
  if (code.IsOk() && blocks != nullptr) {
    made = blocks->Means();
    displayRgb = made;
  }
  if (code.IsOk() && header.displayWidth > 0) {
    std::vector<std::uint8_t> displayRow(PaddedBgrRowBytes(header.displayWidth));
    const std::size_t displayBytes = std::size_t{header.displayWidth} * 3;
    for (std::size_t row = 0; row < header.displayHeight && code.IsOk(); ++row) {
      ToBgrRow(displayRgb.subspan(row * displayBytes, displayBytes), 3, header.displayWidth,
               displayRow);
      if (!file.Write(displayRow)) code = kWriteFailed;
    }
  }
  if (code.IsOk() && !file.Commit()) code = kWriteFailed;
  return code;
}

}  // namespace

Status WriteRawCacheFile(const std::filesystem::path& target, const OutputImage& image,
                         ImageRowSource& source, const RawFileHeader& header,
                         std::span<const std::uint8_t> displayRgb) {
  return WriteCache(target, image, source, header, displayRgb, nullptr);
}

CacheDisplaySize CacheDisplaySizeFor(std::uint32_t width, std::uint32_t height,
                                     std::uint64_t pixels) {
  if (pixels == 0 || width == 0 || height == 0) return {};
  // Sizes round up, so no edge row or column is dropped. For 1000 x 800 and at most 100000 pixels,
  // factor 2 gives 500 x 400 = 200000, too many, and factor 3 gives 334 x 267 = 89178, which fits.
  std::uint32_t factor = 1;
  while (std::uint64_t{(width + factor - 1) / factor} * ((height + factor - 1) / factor) > pixels)
    ++factor;
  return {factor, static_cast<std::uint16_t>((width + factor - 1) / factor),
          static_cast<std::uint16_t>((height + factor - 1) / factor)};
}

Status WriteRawCacheFileWithDisplay(const std::filesystem::path& target, const OutputImage& image,
                                    ImageRowSource& source, RawFileHeader header,
                                    std::uint64_t displayPixels) {
  const CacheDisplaySize size = CacheDisplaySizeFor(image.width, image.height, displayPixels);
  // `header` is passed by value, so the caller's copy keeps its own display size.
  header.displayWidth = size.width;
  header.displayHeight = size.height;
  // Factor 0 leaves the display size at 0 x 0, which matches the empty span; it must not reach
  // DisplayBlocks.
  if (size.factor == 0) return WriteCache(target, image, source, header, {}, nullptr);
  DisplayBlocks blocks(size, image.width, image.height);
  return WriteCache(target, image, source, header, {}, &blocks);
}

}  // namespace vq
