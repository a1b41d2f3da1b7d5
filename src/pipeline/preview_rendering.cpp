#include "pipeline/preview_rendering.h"

#include <algorithm>

#include "ui/gdi_handles.h"

namespace vq {

namespace {

constexpr std::int32_t kRedByte = 2;   // 32-bit pixels are B, G, R, 0
constexpr std::int32_t kPixelBytes = 4;

bool ConvertRegion(const ImageRegion& region, const DibView& view, bool negative) {
  const PreviewImageStore& store = PreviewStore();
  const ByteLayout to{view.stride, kPixelBytes, -1};
  std::uint8_t* first = view.pixels + kRedByte;
  if (!negative) {
    return ApplyDisplayTransform(store.display, PreviewEnv().colourPath, region.FirstPixel(),
                                 region.Layout(), first, to, region.Height(), region.Width(), false);
  }
  return ConvertForDisplay(store.display, region.FirstPixel(), region.Layout(), first, to,
                           region.Height(), region.Width(), false);
}

// A negative with automatic balance: the factors come from this rendering's own output and
// the tables are built again with them.
bool BalanceNegative(const ImageRegion& region, FrameSettings& prescan) {
  PreviewImageStore& store = PreviewStore();
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(region.Width()) * region.Height() * 3);
  ChannelBalance balance;
  if (!ConvertForDisplay(store.display, region.FirstPixel(), region.Layout(), scratch.data(),
                         {static_cast<std::int64_t>(region.Width()) * 3, 3, 1}, region.Height(),
                         region.Width(), false, &balance)) {
    return false;
  }
  std::copy_n(balance.factors, 3, prescan.channelBalance);
  prescan.autoChannelBalance = 1;
  return PrepareDisplayForPrescan(store.display);
}

}  // namespace

bool RenderPreviewImage(const PackedDib& target, PreviewStages* stages) {
  PreviewImageStore& store = PreviewStore();
  PreviewEnvironment& env = PreviewEnv();
  PreviewStages& chain = stages ? *stages : store.stages;
  if (env.prescanSettings == nullptr || env.options == nullptr) return false;
  const bool negative = env.options->Internal_Negative != 0;
  const bool autoBalance = negative && env.currentFrame && env.currentFrame->autoChannelBalance != 0;
  if (autoBalance) env.prescanSettings->autoChannelBalance = 0;
  store.chainInputs.mode = env.colourPath.mode;
  if (!PrepareDisplayForPrescan(store.display)) return false;
  DibLock lock(target);
  PreviewStage* last = chain.Last();
  bool done = false;
  if (lock && last && lock.View().bitsPerPixel == 32) {
    const DibView& view = lock.View();
    ImageRegion region(0, 0, view.width, view.height, 3);
    done = region.Allocate() && last->Update(env.noWorker) &&
           last->Width() >= view.width && last->Height() >= view.height &&
           last->FillRegion(region, region.Rect());
    if (done && autoBalance) done = BalanceNegative(region, *env.prescanSettings);
    done = done && ConvertRegion(region, view, negative);
  }
  store.display.Free();
  return done;
}

void RerenderPreview(bool outline, bool recomputeAll, bool repaint) {
  (void)outline;  // the frame outline is the frame code's, redrawn by its own hook
  PreviewImageStore& store = PreviewStore();
  PreviewEnvironment& env = PreviewEnv();
  store.rendering = false;
  if (!store.preview16.empty() && store.displayImage && store.renderImage) {
    if (RenderPreviewImage(store.renderImage)) {
      store.rendering = true;
      CopyDibPixels(store.renderImage, store.displayImage);
      if (env.recomputeFrames && env.currentFrame) {
        // Outside the frames the preview is shaded; the frame code draws them corrected.
        ShadeWholeDib(store.displayImage, PreviewShade::Dark);
        env.recomputeFrames(*env.currentFrame, recomputeAll);
      }
    }
  }
  if (repaint && env.repaint) env.repaint();
  store.rendering = false;
}

void PaintPreviewBackground(HDC dc, const RECT& rect) {
  const PreviewImageStore& store = PreviewStore();
  DibLock lock(store.displayImage);
  if (lock) {
    const DibView& view = lock.View();
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0,
                  view.width, view.height, view.pixels, lock.Info(), DIB_RGB_COLORS, SRCCOPY);
    return;
  }
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  auto lighten = [](int c) { return std::min(c, 247) + 8; };
  const GdiObject<HBRUSH> brush(CreateSolidBrush(
      RGB(lighten(GetRValue(face)), lighten(GetGValue(face)), lighten(GetBValue(face)))));
  FillRect(dc, &rect, brush.Get());
}

}  // namespace vq
