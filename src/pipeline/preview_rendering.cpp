/*
 * Turns the 16-bit preview into the picture on screen. RenderPreviewImage pulls the last filter
 * stage into a region, balances a negative if asked and converts the region into a 32-bit DIB.
 * RerenderPreview does this into the render image, copies it to the display image, shades that and
 * lets the frame hook draw on it; PollPreviewFilterWorkers starts the same path after worker
 * results, and PaintPreviewBackground shows the display image oriented. They share the
 * PreviewImageStore: its display tables are freed after a rendering, and its `rendering` flag
 * holds off polls while the hooks run.
 */
#include "pipeline/preview_rendering.h"

#include <algorithm>
#include <vector>

#include "pipeline/chain_services.h"
#include "pipeline/frame_display_correction.h"
#include "pipeline/quick_frame_correction.h"
#include "pipeline/sample_correction.h"
#include "retouch/mask_region_pass.h"
#include "retouch/region_record.h"
#include "ui/gdi_handles.h"
#include "ui/dib_section.h"

namespace vq {

namespace {

constexpr std::int32_t kRedByte = 2;  // 32-bit pixels are B, G, R, 0
constexpr std::int32_t kPixelBytes = 4;

// The pointer starts at the red byte and the plane step is -1, so red, green and blue land at
// bytes 2, 1 and 0. Negatives go through ConvertForDisplay, which is not given the colour path.
bool ConvertRegion(PreviewContext& preview, const ImageRegion& region, const DibView& view,
                   bool negative) {
  const PreviewImageStore& store = preview.store;
  const ByteLayout to{view.stride, kPixelBytes, -1};
  std::uint8_t* first = view.pixels + kRedByte;
  if (!negative) {
    return ApplyDisplayTransform(store.display, preview.env.colourPath, region.FirstPixel(),
                                 region.Layout(), first, to, region.Height(), region.Width(),
                                 false);
  }
  return ConvertForDisplay(store.display, region.FirstPixel(), region.Layout(), first, to,
                           region.Height(), region.Width(), false);
}

bool IsGrey(const FrameSettings& f) { return f.colorMode == FrameColorMode::Grey; }
bool IsColour(const FrameSettings& f) { return f.colorMode == FrameColorMode::Color; }

// One rectangle of the region again, with or without the screen transform.
bool RenderRect(PreviewContext& preview, const ImageRegion& region, const DibView& view,
                const IntRect& r, bool transform) {
  const PreviewImageStore& store = preview.store;
  const std::int32_t rows = r.bottom - r.top;
  const std::int32_t cols = r.right - r.left;
  // An empty intersection arrives here as a zero or negative size and counts as success, so
  // callers need not test for overlap.
  if (rows <= 0 || cols <= 0) return true;
  const std::uint16_t* source = region.PixelAddr(r.left, r.top);
  std::uint8_t* target =
      view.Row(r.top) + static_cast<std::ptrdiff_t>(r.left) * kPixelBytes + kRedByte;
  const ByteLayout to{view.stride, kPixelBytes, -1};
  if (transform) {
    return ApplyDisplayTransform(store.display, preview.env.colourPath, source, region.Layout(),
                                 target, to, rows, cols, false);
  }
  // Without the transform two steps are needed: the 16-bit tables write into a planar scratch
  // buffer, each row holding three runs of `cols` samples, and that is then converted to bytes.
  std::vector<std::uint16_t> shown(static_cast<std::size_t>(rows) * cols * 3);
  const SampleLayout planar{3 * cols, 1, cols};
  return ApplyDisplayTables16(store.display, source, region.Layout(), shown.data(), planar, rows,
                              cols, false) &&
         ConvertForDisplay(store.display, shown.data(), planar, target, to, rows, cols, false);
}

IntRect Intersect(const IntRect& a, const IntRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Line art is shown without the screen transform; colour frames lying over it keep theirs.
bool RenderLineArtFrames(PreviewContext& preview, const ImageRegion& region, const DibView& view) {
  const PreviewEnvironment& env = preview.env;
  // Without a screen transform there is nothing to take out of the line art, so the first
  // rendering stands.
  if (env.frames == nullptr || !env.frameOnPreview || preview.store.display.transform == nullptr)
    return true;
  const IntRect whole{0, 0, view.width, view.height};
  for (const FrameSettings& grey : *env.frames) {
    if (!IsGrey(grey) || grey.bitsPerSample != 1) continue;
    const auto area = env.frameOnPreview(grey);
    if (!area) continue;
    const IntRect r = Intersect(*area, whole);
    if (!RenderRect(preview, region, view, r, false)) return false;
    // The line-art frame has been redone whole by now, and each colour frame's share of it is
    // redone on top; in the other order the line art would overwrite the colour frames.
    for (const FrameSettings& colour : *env.frames) {
      if (!IsColour(colour)) continue;
      const auto over = env.frameOnPreview(colour);
      if (over && !RenderRect(preview, region, view, Intersect(*over, r), true)) return false;
    }
  }
  return true;
}

// A negative with automatic balance: the factors come from this rendering's own output and
// the tables are built again with them.
bool BalanceNegative(PreviewContext& preview, const ImageRegion& region, FrameSettings& prescan) {
  PreviewImageStore& store = preview.store;
  // The converted bytes are thrown away; the call is made for the balance factors it measures on
  // the way.
  std::vector<std::uint8_t> scratch(static_cast<std::size_t>(region.Width()) * region.Height() * 3);
  ChannelBalance balance;
  if (!ConvertForDisplay(store.display, region.FirstPixel(), region.Layout(), scratch.data(),
                         {static_cast<std::int64_t>(region.Width()) * 3, 3, 1}, region.Height(),
                         region.Width(), false, &balance)) {
    return false;
  }
  std::copy_n(balance.factors, 3, prescan.channelBalance);
  prescan.autoChannelBalance = 1;
  if (preview.env.balanceMeasured) preview.env.balanceMeasured(balance.factors);
  return PrepareDisplayForPrescan(preview, store.display);
}

}  // namespace

// False without settings, when the tables cannot be prepared, when the target is not a lockable
// 32-bit DIB, or when the last stage is missing, fails or is smaller than the target. `stages`
// replaces the store's own chain when given.
bool RenderPreviewImage(PreviewContext& preview, const PackedDib& target, PreviewStages* stages) {
  PreviewImageStore& store = preview.store;
  PreviewEnvironment& env = preview.env;
  PreviewStages& chain = stages ? *stages : store.stages;
  if (env.prescanSettings == nullptr || env.options == nullptr) return false;
  const bool negative = env.options->Internal_Negative != 0;
  const bool autoBalance =
      negative && env.currentFrame && env.currentFrame->autoChannelBalance != 0;
  // Cleared before the tables are prepared, so that BalanceNegative measures with the flag off; it
  // sets the flag again together with the factors.
  if (autoBalance) env.prescanSettings->autoChannelBalance = 0;
  store.chainInputs.mode = env.colourPath.mode;
  store.chainInputs.currentFrame = env.currentFrame;
  store.chainInputs.options = env.options;
  store.chainInputs.sourceWidth =
      env.source != nullptr ? static_cast<std::int32_t>(env.source->Info().width) : 0;
  if (!PrepareDisplayForPrescan(preview, store.display)) return false;
  DibLock lock(target);
  PreviewStage* last = chain.Last();
  bool done = false;
  if (lock && last && lock.View().bitsPerPixel == 32) {
    const DibView& view = lock.View();
    ImageRegion region(0, 0, view.width, view.height, 3);
    // The short circuit fixes the order: the region needs its memory, the stage is updated before
    // its size is compared, and only then is it read.
    done = region.Allocate() && last->Update(env.noWorker) && last->Width() >= view.width &&
           last->Height() >= view.height && last->FillRegion(region, region.Rect());
    if (done && autoBalance) done = BalanceNegative(preview, region, *env.prescanSettings);
    done = done && ConvertRegion(preview, region, view, negative);
    done = done && (negative || RenderLineArtFrames(preview, region, view));
  }
  // Failed renderings pass through here too once the tables were prepared, so the tables do not
  // outlive the call.
  store.display.Free();
  return done;
}

bool CorrectPreviewFrameArea(const PreviewContext& preview, const FrameSettings& frame,
                             const PackedDib& display, const DibRect& rect,
                             const DitheredTables& dithered, bool quick) {
  const PreviewEnvironment& env = preview.env;
  if (env.source == nullptr || env.options == nullptr) return false;
  FrameAreaCorrection correction;
  correction.area = rect;
  correction.dithered = dithered;
  correction.tone = ContextForSource(*env.source, *env.options, env.mode.transparency, true).tone;
  correction.tone.sixteenBitPreview = true;
  correction.grey = ChainGreyFromRgb8;
  const ChainServices& services = CurrentChainServices();
  correction.masks = services.masks;
  correction.negativeSet = NegativeSectorSet(env.options->Internal_Negative != 0);
  if (correction.tone.inputMode == InputColourMode::Calibration &&
      services.calibration != nullptr) {
    correction.calibrationTable = services.calibration->lut8.get();
  }
  // The frame's stored region (its red-eye correction) belongs to the retouching tools.
  correction.regionCorrection = [&display](const DibView&, const DibRect& r,
                                           const FrameSettings& f) {
    // The region pass works on the packed DIB captured by reference, not on the view it is handed.
    return ApplyMaskRegionToDibRect(display, r, RegionNameOf(f.regionName), f.maskParameterA,
                                    f.maskParameterB);
  };
  const std::unique_ptr<ColourLut3D> separation =
      env.separationPreview ? env.separationPreview() : nullptr;
  // A raw pointer: `separation` has to outlive the correction calls below.
  correction.separationPreview = separation.get();
  // The rendering took the 16-bit preview through the screen transform already; a second
  // pass over the frame's area would shift its colours away from the output's.
  DibLock lock(display);
  if (!lock) return false;
  return quick ? CorrectFrameAreaQuick(lock.View(), frame, std::move(correction))
               : CorrectFrameArea(lock.View(), frame, correction);
}

bool RebuildDisplayImage(PreviewContext& preview, const PackedDib& target) {
  return RenderPreviewImage(preview, target);
}

// The render image keeps the plain picture, while shading and frame drawing happen on its copy,
// the display image. With no preview data or a failed rendering the old display image stays, but a
// requested repaint still happens.
void RerenderPreview(PreviewContext& preview, bool outline, bool recomputeAll, bool repaint) {
  (void)outline;  // the frame outline is the frame code's, redrawn by its own hook
  PreviewImageStore& store = preview.store;
  PreviewEnvironment& env = preview.env;
  store.rendering = false;
  if (!store.preview16.empty() && store.displayImage && store.renderImage) {
    if (RenderPreviewImage(preview, store.renderImage)) {
      // Set while the hooks and the repaint run: a PollPreviewFilterWorkers call arriving from
      // them returns at once instead of starting a second rendering inside this one.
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

bool PollPreviewFilterWorkers(PreviewContext& preview) {
  PreviewImageStore& store = preview.store;
  if (store.rendering || !PollPreviewWorkers(store.stages)) return false;
  RerenderPreview(preview, true, true, true);
  return true;
}

namespace {

// The display image holds the picture in its own axes; the control shows it turned and
// mirrored as the preview orientation says.
bool PaintOriented(HDC dc, const RECT& rect, const DibView& view, bool bottomUp,
                   const OrientationSwitches& switches) {
  const std::size_t rowBytes = static_cast<std::size_t>(view.width) * kPixelBytes;
  std::vector<std::uint8_t> rows(rowBytes * view.height);
  for (std::int32_t y = 0; y < view.height; ++y) {
    // Bottom-up images are read from the last row backwards, because the result is drawn with a
    // top-down header.
    std::copy_n(view.Row(bottomUp ? view.height - 1 - y : y), rowBytes,
                rows.begin() + y * rowBytes);
  }
  // Exchanging the axes swaps the extents: 300 x 200 is shown as 200 x 300.
  const std::int32_t width = switches.exchange ? view.height : view.width;
  const std::int32_t height = switches.exchange ? view.width : view.height;
  std::vector<std::uint8_t> shown(static_cast<std::size_t>(width) * height * kPixelBytes);
  if (!TransformBitmapBits(rows, view.width, view.height, 32, static_cast<std::int32_t>(rowBytes),
                           switches, shown, width * kPixelBytes)) {
    return false;
  }
  BITMAPINFO info = TopDownBitmapInfo(width, height);
  StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0,
                width, height, shown.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  return true;
}

}  // namespace

// Three painters are tried in order: the tool's hook, the display image and a plain fill. The fill
// is reached when the image cannot be locked or turning it fails.
void PaintPreviewBackground(const PreviewContext& preview, HDC dc, const RECT& rect) {
  const PreviewEnvironment& env = preview.env;
  if (env.toolPaintsPreview && env.toolPaintsPreview(dc, rect)) return;
  const PreviewImageStore& store = preview.store;
  DibLock lock(store.displayImage);
  if (lock) {
    const DibView& view = lock.View();
    SetStretchBltMode(dc, COLORONCOLOR);
    const OrientationSwitches switches = env.orientation.Switches();
    // An unturned image is stretched straight from its own bits and header, which saves the copies
    // PaintOriented makes.
    if (!switches.reverseX && !switches.reverseY && !switches.exchange) {
      StretchDIBits(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0, 0,
                    view.width, view.height, view.pixels, lock.Info(), DIB_RGB_COLORS, SRCCOPY);
      return;
    }
    // A positive height in a DIB header means that the rows are stored bottom-up.
    if (PaintOriented(dc, rect, view, lock.Header().height > 0, switches)) return;
  }
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // The cap at 247 keeps the sum within a byte: 240 becomes 248, 250 becomes 255.
  auto lighten = [](int c) { return std::min(c, 247) + 8; };
  const GdiObject<HBRUSH> brush(CreateSolidBrush(
      RGB(lighten(GetRValue(face)), lighten(GetGValue(face)), lighten(GetBValue(face)))));
  FillRect(dc, &rect, brush.Get());
}

}  // namespace vq
