/*
 * Hands the preview's RGB rows to the host's display callback by installing a drawing function for
 * the preview. That function returns false when the host cannot take the picture or reports an
 * error.
 */
#include "host/host_display_pixels.h"

#include "pipeline/bits_on_background.h"

namespace vq {
namespace {

// The host draws without scaling: a target of another size than the rows is left to the
// preview's own drawing.
bool DisplayThroughHost(HostDisplayPixelsProc hostProc, HDC dc, const RECT& target,
                        const std::uint8_t* rows, std::int32_t width, std::int32_t height) {
  if (rows == nullptr || width <= 0 || height <= 0 || target.right - target.left != width ||
      target.bottom - target.top != height) {
    return false;
  }
  const HostPixelMap map = DescribeRgbRows(rows, width, height);
  const HostPixelRect all = map.bounds;
  return hostProc(&map, &all, target.top, target.left, dc) == 0;
}

}  // namespace

HostPixelMap DescribeRgbRows(const std::uint8_t* rows, std::int32_t width, std::int32_t height) {
  constexpr std::int32_t kBytesPerPixel = 3;
  HostPixelMap map{};
  map.version = kHostPixelMapVersion;
  map.bounds = HostPixelRect{0, 0, height, width};
  map.imageMode = kHostImageModeRgb;
  map.rowBytes = width * kBytesPerPixel;
  // The samples are interleaved and the rows unpadded: with a width of 100 a row takes 300 bytes,
  // and the green sample at (2, 1) lies at 300 + 6 + 1 = 307.
  map.columnBytes = kBytesPerPixel;
  map.planeBytes = 1;
  // The field is not const, but the rows are meant only to be read.
  map.baseAddress = const_cast<std::uint8_t*>(rows);
  return map;
}

void ConnectHostDisplayPixels(const AcquireRecord* host, const OptionsRecord& options) {
  if (host == nullptr || host->displayPixels == nullptr ||
      MonitorModeOf(options) != MonitorColourMode::ThroughHost) {
    SetHostDisplayPixels(nullptr);
    return;
  }
  const auto hostProc = reinterpret_cast<HostDisplayPixelsProc>(host->displayPixels);
  // Captures the callback itself and not the record, so the record need not outlive this call; the
  // callback must stay valid until it is disconnected.
  SetHostDisplayPixels([hostProc](HDC dc, const RECT& target, const std::uint8_t* rows,
                                  std::int32_t width, std::int32_t height) {
    return DisplayThroughHost(hostProc, dc, target, rows, width, height);
  });
}

void DisconnectHostDisplayPixels() { SetHostDisplayPixels(nullptr); }

}  // namespace vq
