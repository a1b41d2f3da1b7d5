#include "host/print_pictures.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "host/frame_chain_rows.h"
#include "host/frame_contexts.h"
#include "host/main_window_preview.h"
#include "host/plugin_state_block.h"
#include "host/saved_processing_state.h"
#include "host/source_entry_selection.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_init.h"
#include "print/resource_ids.h"
#include "ui/alerts.h"
#include "ui/owner_window.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

// Rows asked of the chain at a time.
constexpr std::uint32_t kChainRows = 100;
// The colour-management mode a print runs in.
constexpr int kPrintColourManagement = 1;

constexpr Status kUnread{StatusCode::ReadFailed, IDS_PRINT_RUN_UNREAD};

// The defaults of a new frame over the current source, as printed: 8 bits at most,
// upright (the layout turns and mirrors the picture itself).
FrameSettings PrintDefaults() {
  FrameSettings frame{};
  InitFrameSettings(&frame, false, CurrentFrameInitContext());
  frame.bitsPerSample = std::min<std::uint8_t>(frame.bitsPerSample, 8);
  frame.flipHorizontal = frame.flipVertical = 0;
  frame.quarterTurns = 0;
  frame.rotationAngle = 0;
  frame.hasName = 0;
  return frame;
}

// The frame over `part` of the current source at the resolution that gives `columns` x
// `rows` pixels, within the source's resolution limits.
FrameSettings PrintFrame(const PrintPictureRequest& request) {
  const SourceImageState& source = CurrentSourceImage();
  FrameSettings frame = PrintDefaults();
  const PointD extent = source.ScanExtent();
  const PictureFraction& part = request.part;
  frame.areaLeft = part.left * extent.x;
  frame.areaTop = part.top * extent.y;
  frame.areaWidth = (part.right - part.left) * extent.x;
  frame.areaHeight = (part.bottom - part.top) * extent.y;
  const ScanDevice device = source.ScanDeviceValues();
  const double wanted = (request.columns / frame.areaWidth + request.rows / frame.areaHeight) / 2;
  const double highest = device.sourceResolution * device.maxScalePercent / 100.0;
  const double lowest = device.sourceResolution * device.minScalePercent / 100.0;
  const double resolution = std::clamp(wanted, std::min(lowest, highest), highest);
  frame.outputResolution =
      static_cast<std::int16_t>(std::clamp(std::lround(resolution), 1L, 32767L));
  frame.screenRuling = frame.outputResolution;
  frame.qFactor = 1.0;
  frame.lockPixelDimension = 0;
  // The scales make the pixel counts exact; beyond the limits both shrink alike.
  const double within = resolution / wanted;
  frame.scaleX = static_cast<float>(100.0 * request.columns * within /
                                    (frame.areaWidth * frame.outputResolution));
  frame.scaleY = static_cast<float>(100.0 * request.rows * within /
                                    (frame.areaHeight * frame.outputResolution));
  (void)ComputeScanResolution(&frame, device);
  return frame;
}

// One row of the chain's interleaved 8-bit output (RGB, grey or packed line art) as
// blue, green, red and an unused byte.
void ToDeviceRow(std::span<const std::uint8_t> in, const BandFormat& format,
                 std::span<std::uint32_t> out) {
  for (std::size_t x = 0; x < out.size(); ++x) {
    std::uint32_t r = 0, g = 0, b = 0;
    if (format.depth == 1) {
      // A set bit is black.
      r = g = b = (in[x / 8] & (0x80u >> (x % 8))) != 0 ? 0 : 255;
    } else if (format.planes == 1) {
      r = g = b = in[x];
    } else {
      r = in[x * 3];
      g = in[x * 3 + 1];
      b = in[x * 3 + 2];
    }
    out[x] = (r << 16) | (g << 8) | b;
  }
}

// The chain's rows, 100 at a time, handed over as device pixels.
Status DeliverRows(FrameChainRows& chain, const PrintPictureSize& size,
                   const PrintPictureRows& deliver) {
  FinalImageRows& rows = chain.Rows();
  const BandFormat& format = chain.Format();
  const auto width = static_cast<std::int32_t>(rows.Width());
  const auto height = static_cast<std::int32_t>(rows.Height());
  if (width <= 0 || height <= 0 || format.depth > 8) return kUnread;
  if (!size(width, height)) return Status(StatusCode::TooLarge);
  std::vector<std::uint8_t> band(rows.RowBytes() * kChainRows);
  std::vector<std::uint32_t> device(static_cast<std::size_t>(width) * kChainRows);
  for (std::int32_t first = 0; first < height;) {
    std::uint32_t delivered = 0;
    const std::uint32_t asked = std::min(kChainRows, static_cast<std::uint32_t>(height - first));
    const Status read = chain.ReadBand(static_cast<std::uint32_t>(first), asked, band, delivered);
    if (!read.IsOk()) return read.Code() == StatusCode::Cancelled ? read : kUnread;
    if (delivered == 0) return kUnread;
    const auto count = static_cast<std::int32_t>(std::min(delivered, asked));
    for (std::int32_t y = 0; y < count; ++y) {
      ToDeviceRow(std::span(band).subspan(y * rows.RowBytes(), rows.RowBytes()), format,
                  std::span(device).subspan(static_cast<std::size_t>(y) * width, width));
    }
    if (!deliver(first, count, std::span(device).first(static_cast<std::size_t>(count) * width))) {
      return Status(StatusCode::Cancelled);
    }
    first += count;
  }
  return Status::Ok();
}

class ChainPrintPictures final : public PrintPictureSource {
 public:
  ChainPrintPictures() : saved_(std::in_place) {}
  ~ChainPrintPictures() override {
    saved_.reset();
    // The picture current before is back; the preview shows it as read afresh.
    if (opened_) {
      if (const HWND main = MainWindowHandle()) (void)ReadShownPreviewAgain(main);
    }
  }
  ChainPrintPictures(const ChainPrintPictures&) = delete;
  ChainPrintPictures& operator=(const ChainPrintPictures&) = delete;

  Status Render(const PrintPictureRequest& request, const PrintPictureSize& size,
                const PrintPictureRows& deliver) override {
    const PictureFraction& part = request.part;
    if (request.columns <= 0 || request.rows <= 0 ||
        !(part.left >= 0 && part.top >= 0 && part.right <= 1 && part.bottom <= 1 &&
          part.right > part.left && part.bottom > part.top)) {
      return kUnread;
    }
    if (!MakeCurrent(request.path)) return kUnread;
    if (CurrentSourceImage().ScanExtent().x <= 0 || CurrentSourceImage().ScanExtent().y <= 0)
      return kUnread;
    const FrameSettings frame = PrintFrame(request);
    OptionsRecord options = PluginState().settings.options;
    // The printer takes RGB, whatever the files are written in.
    options.General_Colour_Model_RGBModel = 1;
    SetOutputMode(options, OutputColourMode::Rgb);
    options.SaveFile_Batch = 0;
    Status failure;
    const std::unique_ptr<FrameChainRows> chain =
        FrameChainRows::Open(frame, options, false, WriterRowLayout::Interleaved, {}, &failure);
    if (chain == nullptr) return kUnread;
    return DeliverRows(*chain, size, deliver);
  }

  int PrintResolution() const override {
    const FrameSettings& defaults = PluginState().settings.defaultSettings;
    const bool lineArt = PrintsLineArt();
    return std::clamp<int>(defaults.outputResolution, lineArt ? 720 : 360, lineArt ? 1000 : 500);
  }

  bool PrintsLineArt() const override {
    return PluginState().settings.defaultSettings.bitsPerSample == 1;
  }

  int ColourModeNameId() const override {
    const FrameSettings& defaults = PluginState().settings.defaultSettings;
    return vq::ColorModeNameId(defaults.colorMode == FrameColorMode::Color,
                               std::min<int>(defaults.bitsPerSample, 8), kPrintColourManagement);
  }

 private:
  // The picture's file as the current source; a picture cut into bands is opened once.
  bool MakeCurrent(const std::string& path) {
    const SourceImageState& source = CurrentSourceImage();
    if (source.HasSource() && source.SourcePath() == std::filesystem::path(path)) return true;
    opened_ = true;
    return OpenSourceImage(path, false, MainWindowHandle());
  }

  std::optional<SavedProcessingState> saved_;
  bool opened_ = false;
  // A file that cannot be opened is reported after the run, not in a box per picture.
  AlertsSilenced quiet_;
};

}  // namespace

std::unique_ptr<PrintPictureSource> MakePrintPictureSource() {
  return std::make_unique<ChainPrintPictures>();
}

}  // namespace vq
