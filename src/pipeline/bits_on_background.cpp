/*
 * Draws bitmaps over the window background, either fitted or filling a target. Both public drawing
 * calls go through Draw, which clips the source rectangle, makes an oriented copy, paints the
 * background, offers the copy to the host's display and falls back on GDI when the host doesn't
 * take it. A preview band first has its place in the control worked out and then takes the filling
 * route. The host's display is shared by the whole process, and the registration hands these
 * functions to the toolkit as callbacks.
 */
#include "pipeline/bits_on_background.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "pipeline/preview_store.h"
#include "ui/gdi_handles.h"

namespace vq {

namespace {

// The host's display, installed by the shell from the host's interface: one per process,
// like the services tables.
HostDisplayPixels hostDisplay;

// Left and top are clamped first and then serve as the lower limits for right and bottom, so the
// result is never inverted. A rectangle wholly outside collapses to an empty one: with a width of
// 100, left 120 and right 150 both become 100, and Draw turns that down.
DibRect ClipToDib(DibRect r, const DibView& view) {
  r.left = std::clamp(r.left, 0, view.width);
  r.right = std::clamp(r.right, r.left, view.width);
  r.top = std::clamp(r.top, 0, view.height);
  r.bottom = std::clamp(r.bottom, r.top, view.height);
  return r;
}

// The source rectangle as a new top-down 32-bit bitmap, mirrored first and then turned a
// quarter clockwise when asked.
PackedDib Oriented(const DibView& view, const DibRect& r, bool mirrorX, bool mirrorY, bool turn) {
  const std::int32_t w = r.right - r.left;
  const std::int32_t h = r.bottom - r.top;
  PackedDib out = turn ? CreateDib(w, h, 32, true) : CreateDib(h, w, 32, true);
  DibLock lock(out);
  if (!lock) return {};
  const DibView& target = lock.View();
  const int bytes = view.PixelBytes();
  for (std::int32_t y = 0; y < h; ++y) {
    // Mirroring counts from the far edge of the rectangle, not of the bitmap: with top 10 and a
    // height of 4, y = 0 reads row 13 when mirrored and row 10 otherwise.
    const std::int32_t sy = r.top + (mirrorY ? h - 1 - y : y);
    const std::uint8_t* row = view.Row(sy);
    for (std::int32_t x = 0; x < w; ++x) {
      const std::uint8_t* in =
          row + static_cast<std::ptrdiff_t>(r.left + (mirrorX ? w - 1 - x : x)) * bytes;
      // Clockwise: source row y becomes target column h - 1 - y.
      std::uint8_t* at = turn ? target.Row(x) + static_cast<std::ptrdiff_t>(h - 1 - y) * 4
                              : target.Row(y) + static_cast<std::ptrdiff_t>(x) * 4;
      // Three colour bytes are copied in the bitmap's own order, whatever the source's pixel size;
      // the fourth byte of the 32-bit pixel carries no colour.
      at[0] = in[0];
      at[1] = in[1];
      at[2] = in[2];
      at[3] = 0;
    }
  }
  return out;
}

// The smaller of the two ratios keeps the whole picture inside the target, and the space left over
// is split evenly. A 400 by 100 picture in a 200 by 100 target gets scale 0.5, so it becomes 200
// by 50 and starts 25 rows down. Width and height must not be zero, which Draw ensures by refusing
// empty sources.
RECT Fitted(const RECT& target, std::int32_t w, std::int32_t h) {
  const double tw = target.right - target.left;
  const double th = target.bottom - target.top;
  const double scale = std::min(tw / w, th / h);
  const auto fw = static_cast<LONG>(w * scale + 0.5);
  const auto fh = static_cast<LONG>(h * scale + 0.5);
  const LONG left = target.left + static_cast<LONG>((tw - fw) / 2);
  const LONG top = target.top + static_cast<LONG>((th - fh) / 2);
  return {left, top, left + fw, top + fh};
}

// Everything that can rule the drawing out is checked before the background is painted, so a
// refused bitmap, an empty source or a missing device context leaves the window as it was.
bool Draw(const BitsOnBackground& d, bool fit) {
  if (d.dib == nullptr) return false;
  DibLock lock(*d.dib);
  if (!lock || !lock.View().HasColourPixels()) return false;
  const DibRect source = ClipToDib(d.source, lock.View());
  if (source.right <= source.left || source.bottom <= source.top) return false;
  PackedDib oriented = Oriented(lock.View(), source, d.mirrorX, d.mirrorY, d.swapAxes);
  DibLock picture(oriented);
  const WindowDc dc(d.window, d.dc);
  if (!picture || dc.Get() == nullptr) return false;
  const DibView& view = picture.View();
  // The fit uses the size of the oriented copy, since a quarter turn exchanges width and height.
  const RECT to = fit ? Fitted(d.target, view.width, view.height) : d.target;
  const GdiObject<HBRUSH> background(CreateSolidBrush(GetSysColor(COLOR_MENU)));
  // The whole target is filled, not just the fitted part, so that the margins beside the picture
  // are painted too.
  FillRect(dc.Get(), &d.target, background.Get());
  if (DrawBitmapViaHost(oriented, dc.Get(), to)) return true;
  // Halftoning averages pixels: right for a reduction, a blur when the picture is enlarged.
  const bool reducing = to.right - to.left < view.width || to.bottom - to.top < view.height;
  // Being smaller in one direction is enough to count as a reduction. GDI asks for the brush
  // origin to be set again after HALFTONE is chosen, or the brush pattern may be misaligned.
  SetStretchBltMode(dc.Get(), reducing ? HALFTONE : COLORONCOLOR);
  SetBrushOrgEx(dc.Get(), 0, 0, nullptr);
  return StretchDIBits(dc.Get(), to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0,
                       view.width, view.height, view.pixels, picture.Info(), DIB_RGB_COLORS,
                       SRCCOPY) != 0;
}

}  // namespace

bool DrawBitsOnBackground(const BitsOnBackground& drawing) { return Draw(drawing, true); }
bool StretchBitsOnBackground(const BitsOnBackground& drawing) { return Draw(drawing, false); }

// An empty display turns the host route off: DrawBitmapViaHost then returns false and Draw uses
// GDI.
void SetHostDisplayPixels(HostDisplayPixels display) { hostDisplay = std::move(display); }

bool DrawBitmapViaHost(const PackedDib& dib, HDC dc, const RECT& target) {
  const HostDisplayPixels& host = hostDisplay;
  if (host == nullptr) return false;
  DibLock lock(dib);
  if (!lock || !lock.View().HasColourPixels()) return false;
  const DibView& view = lock.View();
  // The host gets rows packed without padding, three bytes a pixel, unlike bitmap rows, which are
  // padded to four bytes.
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(view.width) * view.height * 3);
  const int bytes = view.PixelBytes();
  // Rows of the host's map run top down whatever the bitmap's own order.
  const bool bottomUp = lock.Header().height > 0;
  for (std::int32_t y = 0; y < view.height; ++y) {
    const std::uint8_t* in = view.Row(bottomUp ? view.height - 1 - y : y);
    std::uint8_t* out = &rows[static_cast<std::size_t>(y) * view.width * 3];
    for (std::int32_t x = 0; x < view.width; ++x) {
      // Bitmap pixels are stored blue, green, red; the host's map is written red first.
      out[x * 3] = in[x * bytes + 2];
      out[x * 3 + 1] = in[x * bytes + 1];
      out[x * 3 + 2] = in[x * bytes];
    }
  }
  return host(dc, target, rows.data(), view.width, view.height);
}

bool DrawPreviewBand(const PreviewEnvironment& env, const PackedDib& dib, std::int32_t firstRow,
                     std::int32_t rowCount) {
  if (env.previewItem == nullptr) return false;
  RECT client;
  GetClientRect(env.previewItem, &client);
  const OrientationSwitches switches = env.orientation.Switches();
  IntRect bounds{0, 0, client.right, client.bottom};
  // With the axes exchanged the control shows the bitmap turned, so its client extent is swapped
  // back to the bitmap's layout before the band is placed in it. A control of 300 by 200 gives
  // bounds of 200 by 300.
  if (switches.exchange) SwapRectExtent(&bounds);
  const std::int32_t width = DibWidth(dib);
  const IntRect band{0, firstRow, width, firstRow + rowCount};
  const IntRect shown = OrientRect(band, bounds, switches);
  const BitsOnBackground drawing{&dib,
                                 DibRect{0, firstRow, width, firstRow + rowCount},
                                 env.previewItem,
                                 nullptr,
                                 RECT{shown.left, shown.top, shown.right, shown.bottom},
                                 switches.reverseX,
                                 switches.reverseY,
                                 switches.exchange};
  // The target is already the band's exact place in the control; fitting it there would leave gaps
  // between neighbouring bands.
  return StretchBitsOnBackground(drawing);
}

void RegisterPreviewDisplayPath(const PreviewEnvironment* bands) {
  PreviewDisplayPath path{DrawBitsOnBackground, nullptr, DrawBitmapViaHost};
  if (bands != nullptr) {
    // The pointer is captured, not the environment, so each band sees the orientation and control
    // in force when it is drawn.
    path.drawPreviewBand = [bands](const PackedDib& dib, std::int32_t firstRow,
                                   std::int32_t rowCount) {
      return DrawPreviewBand(*bands, dib, firstRow, rowCount);
    };
  }
  SetPreviewDisplayPath(path);
}

}  // namespace vq
