/*
 * Renders a frame by borrowing the host's acquire record: the frame is put in as the current one,
 * the final image is opened as if for the host, and each band left in the record is copied into a
 * bitmap block. Since the record and the current settings are shared plugin state, both are saved
 * first and put back once the bands and transforms have been released. The block goes to the
 * caller only after a complete run.
 */
#include "host/frame_dib.h"

#include <cstring>
#include <optional>

#include "core/win32_handles.h"
#include "host/band_delivery.h"
#include "host/final_image.h"
#include "host/plugin_state_block.h"
#include "host/settings_stores.h"
#include "pipeline/host_image_mode.h"
#include "ui/dib_layout.h"
#include "ui/packed_dib.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

constexpr int kGreyTableEntries = 256;
constexpr double kCentimetresPerInch = 2.54;
constexpr std::int32_t kFixedOne = 65536;

// Pixels per metre of a 16.16 pixels-per-inch resolution.
LONG PixelsPerMetre(std::int32_t fixedPerInch) {
  // 300 pixels per inch arrive as 19660800, which gives 300 * 100 / 2.54, cut to 11811.
  return static_cast<LONG>(static_cast<double>(fixedPerInch) / kFixedOne * 100.0 /
                           kCentimetresPerInch);
}

struct FrameDibLayout {
  int bitsPerPixel = 8;
  std::size_t rowBytes = 0;
  std::size_t tableBytes = 0;
  std::size_t pixelBytes = 0;
};

std::optional<FrameDibLayout> LayoutOf(const AcquireRecord& host) {
  FrameDibLayout layout;
  // Three planes of 8 bits make 24 bits a pixel; a single 1-bit plane makes 1 and is raised to 8.
  const int bits = host.depth * host.planes;
  layout.bitsPerPixel = bits >= 8 ? bits : 8;  // line art becomes grey
  // In the host's record imageSize[0] is the height and imageSize[1] the width. A stride that
  // cannot be formed or an image without rows ends the rendering before any memory is asked for.
  const std::optional<std::uint32_t> stride = DibStride(host.imageSize[1], layout.bitsPerPixel);
  if (!stride || host.imageSize[0] < 1) return std::nullopt;
  layout.rowBytes = *stride;
  // Only 8-bit pixels are indices into a table, here 256 entries of 4 bytes, 1024 in all.
  layout.tableBytes = layout.bitsPerPixel == 8 ? kGreyTableEntries * sizeof(RGBQUAD) : 0;
  layout.pixelBytes = layout.rowBytes * static_cast<std::size_t>(host.imageSize[0]);
  return layout;
}

void WriteHeader(std::uint8_t* block, const AcquireRecord& host, const FrameDibLayout& layout) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = host.imageSize[1];
  header.biHeight = host.imageSize[0];  // bottom-up
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(layout.bitsPerPixel);
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(layout.pixelBytes);
  header.biXPelsPerMeter = PixelsPerMetre(host.imageHRes);
  header.biYPelsPerMeter = PixelsPerMetre(host.imageVRes);
  header.biClrUsed = layout.tableBytes != 0 ? kGreyTableEntries : 0;
  std::memcpy(block, &header, sizeof header);
  // Entry i is the grey of level i, so the pixel bytes can hold grey levels directly. Without a
  // table the loop does not run.
  for (int i = 0; i < static_cast<int>(layout.tableBytes / sizeof(RGBQUAD)); ++i) {
    const auto level = static_cast<BYTE>(i);
    const RGBQUAD entry{level, level, level, 0};
    std::memcpy(block + sizeof header + i * sizeof entry, &entry, sizeof entry);
  }
}

// One band of the host's record into the bitmap's rows (bottom-up), by the host's mode.
void TakeBand(const AcquireRecord& host, const FrameDibLayout& layout, std::uint8_t* pixels) {
  const ShortRect& rect = host.theRect;
  const auto* data = static_cast<const std::uint8_t*>(host.data);
  const auto mode = static_cast<HostImageMode>(host.imageMode);
  const int pixelBytes = layout.bitsPerPixel / 8;
  for (int row = rect.top; row < rect.bottom; ++row) {
    // The bitmap's first stored row is the picture's lowest: with a height of 100, row 0 lands 99
    // strides in and row 99 at the start.
    std::uint8_t* out = pixels +
                        static_cast<std::size_t>(host.imageSize[0] - row - 1) * layout.rowBytes +
                        static_cast<std::size_t>(pixelBytes) * rect.left;
    // The host's data begins at the band's own top left corner, so the source counts from rect.top
    // while the target counts from the top of the image.
    const std::uint8_t* in = data + std::ptrdiff_t(row - rect.top) * host.rowBytes;
    for (int column = 0; column < rect.right - rect.left; ++column) {
      if (mode == HostImageMode::Bitmap) {
        // Eight pixels share a byte, the leftmost in the highest bit: column 10 is bit 0x20 of
        // byte 1. A set bit is black.
        const bool black = (in[column >> 3] & (0x80u >> (column & 7))) != 0;
        out[column] = black ? 0 : 255;
      } else if (mode == HostImageMode::Grayscale) {
        out[column] = in[std::ptrdiff_t(column) * host.colBytes];
      } else if (mode == HostImageMode::RGB) {
        // The plane and column steps come from the record, so interleaved and planar data are both
        // read correctly. Plane 0, red, goes to the third byte of the pixel.
        for (int plane = 0; plane < 3; ++plane) {
          // Blue, green, red in the bitmap.
          out[column * 3 + 2 - plane] =
              in[std::ptrdiff_t(plane) * host.planeBytes + std::ptrdiff_t(column) * host.colBytes];
        }
      }
    }
  }
}

// Asked before any shared state is touched, so a refusal needs no restoring.
bool Renderable(const FrameSettings& frame, const SettingsArea& settings) {
  return frame.bitsPerSample != 16 && settings.options.General_Colour_Model_RGBModel != 0 &&
         OutputModeOf(settings.options) != OutputColourMode::Lab;
}

// Delivers the prepared image band by band into the bitmap; false when a band failed or
// the user cancelled.
bool Gather(AcquireRecord& host, const FrameDibLayout& layout, std::uint8_t* pixels) {
  PluginStateBlock& state = PluginState();
  state.resultCode = 0;
  for (;;) {
    // Each pass looks for a band in the record after this call. Missing data or an empty rectangle
    // ends the loop, and so does a cancelled result, whose band is not copied.
    AcquireContinue();
    if (state.resultCode == kResultCancelled || host.data == nullptr ||
        host.theRect.bottom <= host.theRect.top) {
      break;
    }
    TakeBand(host, layout, pixels);
  }
  // Bands may also stop because the user cancelled, so the progress state is asked before the
  // picture counts as complete.
  const bool cancelled = ProgressCancelled();
  return state.resultCode != kResultCancelled && !cancelled;
}

}  // namespace

bool RenderFrameAsDib(const FrameSettings* frame, HGLOBAL* dib) {
  if (dib == nullptr) return false;
  *dib = nullptr;
  PluginStateBlock& state = PluginState();
  if (frame == nullptr || state.host == nullptr || !Renderable(*frame, state.settings))
    return false;
  SaveDeviceEntry();
  // The copy is one picture: no multi-frame run is recorded for it, and the host's record
  // and the current frame are as they were afterwards.
  const AcquireRecord savedHost = *state.host;
  const FrameSettings savedFrame = state.settings.currentSettings;
  state.batchFrameNumber = 0;
  state.batchFrameCount = 0;
  state.settings.currentSettings = *frame;
  AcquireRecord& host = *state.host;
  bool rendered = false;
  // Mode and depth are checked on the opened image, because TakeBand has no branch for CMYK or Lab
  // and reads one byte per sample.
  if (OpenFinalImageForHost() && host.imageMode != static_cast<std::int16_t>(HostImageMode::CMYK) &&
      host.imageMode != static_cast<std::int16_t>(HostImageMode::Lab) && host.depth != 16) {
    if (const std::optional<FrameDibLayout> layout = LayoutOf(host)) {
      // Header, table and pixels follow one another in a single block, so grey pixels start at
      // byte 40 + 1024 = 1064 and 24-bit ones at byte 40.
      const std::size_t headerBytes = sizeof(BITMAPINFOHEADER) + layout->tableBytes;
      // The zero fill also settles the padding at the end of each row, which TakeBand does not
      // write.
      PackedDib block(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, headerBytes + layout->pixelBytes));
      if (const UniqueGlobalLock lock = LockGlobal(block ? block.Handle() : nullptr)) {
        auto* bytes = static_cast<std::uint8_t*>(lock.Get().bytes);
        WriteHeader(bytes, host, *layout);
        rendered = Gather(host, *layout, bytes + headerBytes);
      }
      // The lock has ended with the block above, so the caller receives an unlocked handle. After
      // a failed or cancelled run the memory stays with `block` and the caller's handle stays
      // null.
      if (rendered) *dib = block.Release();
    }
  }
  (void)AllocBandBuffers(false);
  // Reached after success and failure alike, while the record is still the one the rendering used.
  FreeTransforms();
  state.endOfImage = 0;
  *state.host = savedHost;
  state.settings.currentSettings = savedFrame;
  return rendered;
}

}  // namespace vq
