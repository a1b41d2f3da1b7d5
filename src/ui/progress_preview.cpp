#include "ui/progress_preview.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "ui/drawing_helpers.h"
#include "ui/gdi_handles.h"
#include "ui/message_ids.h"
#include "ui/preview_display_path.h"
#include "ui/progress_window.h"
#include "ui/quarter_turns.h"

namespace vq {

namespace {

constexpr int kMaxPreviewLevels = 10;
constexpr std::int64_t kDisplayBudget = 25000;
constexpr std::int64_t kMaxRowBytes = 16383;
constexpr int kDisplayPixelBytes = 4;

struct PictureSize {
  std::int32_t factor = 1;
  std::int32_t width = 1;
  std::int32_t height = 1;
};

// The subsampling that brings the picture nearest to its budget within the limits.
PictureSize SizeFor(std::int32_t width, std::int32_t height, std::int64_t budget, int pixelBytes,
                    std::int32_t limitWidth, std::int32_t limitHeight) {
  auto fits = [&](std::int32_t n, bool withBudget) {
    const std::int64_t w = width / n;
    const std::int64_t h = height / n;
    return (!withBudget || w * h <= budget) && w * pixelBytes <= kMaxRowBytes && w <= limitWidth &&
           h <= limitHeight;
  };
  std::int32_t n = 1;
  while (n < std::max(width, height) && !fits(n, true)) ++n;
  if (n > 1 && fits(n - 1, false)) {
    const auto pixels = [&](std::int32_t k) { return std::int64_t{width / k} * (height / k); };
    if (std::llabs(pixels(n - 1) - budget) < std::llabs(pixels(n) - budget)) --n;
  }
  return {n, std::max(width / n, 1), std::max(height / n, 1)};
}

struct PreviewLevel {
  PictureSize display;
  PictureSize samples;
  bool sideways = false;
  PackedDib picture;
  std::vector<std::uint8_t> sampleBuffer;
  int sampleChannels = 0;
  int sampleBytes = 0;
  std::int32_t displayRows = 0;
  std::int32_t shownRows = 0;  // display rows on screen
  std::int32_t sampleRows = 0;
  bool firstBand = true;
};

// The picture is put on screen again once it has grown by this part of its height, and at
// its last row: drawing it whole for every band of a large image costs more than the band.
constexpr std::int32_t kShowingSteps = 32;

HWND PreviewItem() {
  HWND window = ProgressWindow();
  return window ? GetDlgItem(window, IDC_PROGRESS_PREVIEW) : nullptr;
}

RECT ItemClient() {
  RECT rect{0, 0, 0, 0};
  if (HWND item = PreviewItem()) GetClientRect(item, &rect);
  return rect;
}

std::uint8_t LightenedFace(int c) { return static_cast<std::uint8_t>(255 - 0.3 * (255 - c)); }

int Channels(PreviewSampleFormat format) {
  return format == PreviewSampleFormat::Rgb8 || format == PreviewSampleFormat::Rgb16 ? 3 : 1;
}
int SampleBytes(PreviewSampleFormat format) {
  return format == PreviewSampleFormat::Grey16 || format == PreviewSampleFormat::Rgb16 ? 2 : 1;
}

// Sample c of pixel x of a row whose channels follow one another.
std::uint16_t Sample(const ProgressPreviewBand& band, const std::uint8_t* row, int channel,
                     std::int32_t x) {
  if (band.format == PreviewSampleFormat::Bilevel) {
    const bool set = (row[x / 8] >> (x % 8)) & 1;
    return set != band.invert ? 0 : 0xFFFF;
  }
  const int bytes = SampleBytes(band.format);
  const std::uint8_t* at =
      row + (static_cast<std::size_t>(channel) * band.pixelsPerRow + x) * bytes;
  std::uint16_t v = bytes == 2 ? static_cast<std::uint16_t>(at[0] | (at[1] << 8)) : at[0];
  if (band.invert) v = static_cast<std::uint16_t>(bytes == 2 ? 0xFFFF - v : 0xFF - v);
  return v;
}

std::uint8_t DisplayByte(const ProgressPreviewBand& band, std::uint16_t v) {
  if (band.format == PreviewSampleFormat::Bilevel) return static_cast<std::uint8_t>(v >> 8);
  if (SampleBytes(band.format) != 2) return static_cast<std::uint8_t>(v);
  return band.highBitTable ? band.highBitTable[v >> 8] : static_cast<std::uint8_t>(v >> 8);
}

std::size_t RowBytes(const ProgressPreviewBand& band) {
  if (band.rowBytes != 0) return band.rowBytes;
  if (band.format == PreviewSampleFormat::Bilevel)
    return (static_cast<std::size_t>(band.pixelsPerRow) + 7) / 8;
  return static_cast<std::size_t>(band.pixelsPerRow) * Channels(band.format) *
         SampleBytes(band.format);
}

void AddDisplayRow(PreviewLevel& level, const ProgressPreviewBand& band, const std::uint8_t* row) {
  DibLock lock(level.picture);
  if (!lock || level.displayRows >= level.display.height) return;
  std::uint8_t* out = lock.View().Row(level.displayRows);
  const int n = level.display.factor;
  for (std::int32_t i = 0; i < level.display.width; ++i) {
    const std::int32_t x = i * n;
    if (x >= band.pixelsPerRow) break;
    std::uint8_t rgb[3];
    if (band.layout == PreviewChannelLayout::Grey || Channels(band.format) == 1) {
      rgb[0] = rgb[1] = rgb[2] = DisplayByte(band, Sample(band, row, 0, x));
    } else {
      const bool swap = band.layout == PreviewChannelLayout::Grb;
      rgb[0] = DisplayByte(band, Sample(band, row, swap ? 1 : 0, x));
      rgb[1] = DisplayByte(band, Sample(band, row, swap ? 0 : 1, x));
      rgb[2] = DisplayByte(band, Sample(band, row, 2, x));
    }
    out[i * 4] = rgb[2];
    out[i * 4 + 1] = rgb[1];
    out[i * 4 + 2] = rgb[0];
    out[i * 4 + 3] = 0;
  }
  ++level.displayRows;
}

void AddSampleRow(PreviewLevel& level, const ProgressPreviewBand& band, const std::uint8_t* row) {
  if (level.sampleBuffer.empty() || level.sampleRows >= level.samples.height) return;
  const int channels = level.sampleChannels;
  const int bytes = level.sampleBytes;
  std::uint8_t* out = level.sampleBuffer.data() + static_cast<std::size_t>(level.sampleRows) *
                                                      level.samples.width * channels * bytes;
  for (std::int32_t i = 0; i < level.samples.width; ++i) {
    const std::int32_t x = i * level.samples.factor;
    if (x >= band.pixelsPerRow) break;
    for (int c = 0; c < channels; ++c) {
      const std::uint16_t v = Sample(band, row, c, x);
      std::uint8_t* at = out + (static_cast<std::size_t>(i) * channels + c) * bytes;
      at[0] = static_cast<std::uint8_t>(v & 0xFF);
      if (bytes == 2) at[1] = static_cast<std::uint8_t>(v >> 8);
    }
  }
  ++level.sampleRows;
}

void ShowPicture(const PreviewLevel& level, const ProgressPreviewBand& band) {
  HWND item = PreviewItem();
  if (item == nullptr) return;
  const BitsOnBackground drawing{
      &level.picture, DibRect{0, 0, level.display.width, level.display.height},
      item,           nullptr,
      ItemClient(),   band.mirror,
      band.flip,      band.quarterTurn != level.sideways};
  if (!DrawBitsOnBackgroundPath(drawing)) {
    // Without the preview's display path the picture is stretched plainly.
    DibLock lock(level.picture);
    const WindowDc dc(item, nullptr);
    if (lock && dc.Get()) {
      const RECT r = ItemClient();
      SetStretchBltMode(dc.Get(), COLORONCOLOR);
      StretchDIBits(dc.Get(), 0, 0, r.right, r.bottom, 0, 0, lock.View().width, lock.View().height,
                    lock.View().pixels, lock.Info(), DIB_RGB_COLORS, SRCCOPY);
    }
  }
  if (ProgressPreviewCallback callback = CurrentProgressPreviewCallback()) {
    DibLock lock(level.picture);
    if (lock) callback(lock.View().pixels, level.display.height, level.display.width);
  }
}

// A top-down 32-bit picture mirrored, flipped and turned as asked.
PackedDib Oriented(const PackedDib& picture, const PictureOrientation& o) {
  DibLock lock(picture);
  if (!lock) return {};
  const DibView& in = lock.View();
  PackedDib plain = CreateDib(in.height, in.width, 32, true);
  DibLock out(plain);
  if (!out) return {};
  for (std::int32_t y = 0; y < in.height; ++y) {
    const std::uint8_t* from = in.Row(o.flip ? in.height - 1 - y : y);
    std::uint8_t* to = out.View().Row(y);
    for (std::int32_t x = 0; x < in.width; ++x) {
      std::copy_n(from + static_cast<std::ptrdiff_t>(o.mirror ? in.width - 1 - x : x) * 4, 4,
                  to + x * 4);
    }
  }
  if (!o.quarterTurn) return plain;
  PackedDib turned = CreateDib(in.width, in.height, 32, true);
  DibLock target(turned);
  if (!target) return {};
  TurnRowsClockwise(
      {out.View().pixels, static_cast<std::ptrdiff_t>(out.View().stride), in.width, in.height},
      {target.View().pixels, static_cast<std::ptrdiff_t>(target.View().stride), in.height,
       in.width});
  return turned;
}

}  // namespace

struct ProgressPreview::Levels {
  PreviewLevel levels[kMaxPreviewLevels];
  int count = 0;
  int ignored = 0;
};

ProgressPreview::ProgressPreview() : levels_(std::make_unique<Levels>()) {}
ProgressPreview::~ProgressPreview() = default;

int ProgressPreview::Begin(std::int32_t width, std::int32_t height, bool sideways, bool wantSamples,
                           std::int64_t minimumPixels, std::int64_t sampleBudget) {
  Levels& all = *levels_;
  if (all.count >= kMaxPreviewLevels) {
    ++all.ignored;
    return 0;
  }
  PreviewLevel& level = all.levels[all.count];
  level = PreviewLevel{};
  level.sideways = sideways;
  const RECT item = ItemClient();
  const std::int32_t limitW = std::max<std::int32_t>(2 * (item.right - item.left), 1);
  const std::int32_t limitH = std::max<std::int32_t>(2 * (item.bottom - item.top), 1);
  width = std::max(width, 1);
  height = std::max(height, 1);
  level.display = SizeFor(width, height, kDisplayBudget, kDisplayPixelBytes, limitW, limitH);
  level.picture = CreateDib(level.display.height, level.display.width, 32, true);
  if (!level.picture) return kProgressPreviewNoMemory;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  FillDibColor(level.picture,
               MakeColourRef(LightenedFace(GetRValue(face)), LightenedFace(GetGValue(face)),
                             LightenedFace(GetBValue(face))));
  ++all.count;
  if (wantSamples && std::int64_t{width} * height > minimumPixels) {
    // The sample buffer's own layout is fixed by the first band; size it for 16-bit colour.
    level.samples = SizeFor(width, height, sampleBudget, 6, width, height);
    if (level.samples.factor > 1) {
      try {
        level.sampleBuffer.assign(
            static_cast<std::size_t>(level.samples.width) * level.samples.height * 6, 0);
      } catch (const std::bad_alloc&) {
        level.sampleBuffer.clear();
      }
    }
  }
  return 0;
}

void ProgressPreview::Draw(const ProgressPreviewBand& band) {
  Levels& all = *levels_;
  if (all.count == 0 || band.rows == nullptr || band.rowCount <= 0) return;
  PreviewLevel& level = all.levels[all.count - 1];
  HWND item = PreviewItem();
  if (item == nullptr) return;
  if (level.firstBand) {
    level.firstBand = false;
    level.sampleChannels = Channels(band.format);
    level.sampleBytes = SampleBytes(band.format);
    const RECT r = ItemClient();
    FillItemRect(item, 0, nullptr, &r, GetSysColor(COLOR_BTNFACE));
  }
  const std::size_t rowBytes = RowBytes(band);
  bool added = false;
  for (std::int32_t i = 0; i < band.rowCount; ++i) {
    const std::int32_t imageRow = band.firstRow + i;
    const std::uint8_t* row = band.rows + rowBytes * i;
    if (imageRow % level.display.factor == 0) {
      AddDisplayRow(level, band, row);
      added = true;
    }
    if (level.samples.factor > 0 && imageRow % level.samples.factor == 0)
      AddSampleRow(level, band, row);
  }
  const std::int32_t step = std::max(level.display.height / kShowingSteps, std::int32_t{1});
  if (added &&
      (level.displayRows - level.shownRows >= step || level.displayRows >= level.display.height)) {
    level.shownRows = level.displayRows;
    ShowPicture(level, band);
  }
}

void ProgressPreview::End(ProgressPreviewPictures* pictures, bool redraw,
                          const PictureOrientation& orientation) {
  Levels& all = *levels_;
  if (all.ignored > 0) {
    --all.ignored;
    return;
  }
  if (all.count == 0) return;
  PreviewLevel& level = all.levels[all.count - 1];
  if (pictures != nullptr) {
    level.sampleBuffer.resize(static_cast<std::size_t>(level.samples.width) * level.samples.height *
                              level.sampleChannels * level.sampleBytes);
    pictures->samples = std::move(level.sampleBuffer);
    pictures->sampleWidth = level.samples.width;
    pictures->sampleHeight = level.samples.height;
    pictures->display = orientation.mirror || orientation.flip || orientation.quarterTurn
                            ? Oriented(level.picture, orientation)
                            : std::move(level.picture);
  }
  level = PreviewLevel{};
  --all.count;
  if (redraw) {
    if (HWND item = PreviewItem()) InvalidateRect(item, nullptr, TRUE);
  }
}

ProgressPreviewSizes ProgressPreview::Sizes() const {
  const Levels& all = *levels_;
  if (all.count == 0) return {};
  const PreviewLevel& level = all.levels[all.count - 1];
  return {level.display.width, level.display.height,
          level.sampleBuffer.empty() ? 0 : level.samples.width,
          level.sampleBuffer.empty() ? 0 : level.samples.height, level.display.factor};
}

}  // namespace vq
