/*
 * Sharpens the preview bitmap frame by frame: a pass runs the filter either once over the whole
 * bitmap or once for each frame over that frame's area. The areas come from scan units through the
 * preview's own mapping, with the zoom switched off in a private copy of the view. The registered
 * callback asks for the frames anew at each pass, so no frame data is kept between passes.
 */
#include "pipeline/preview_frames_sharpening.h"

#include "filters/preview_sharpening.h"

namespace vq {

void SharpenPreviewFrames(const FramePreview& preview, const PreviewSharpeningPass& pass,
                          const FramePreviewFilter& filter) {
  if (preview.frames == nullptr || preview.frames->Empty()) return;
  const FrameList& frames = *preview.frames;
  if (!pass.allFrames) {
    (void)filter(pass.source, pass.target, pass.frame != nullptr ? *pass.frame : frames.Head(),
                 pass.filterArgument, nullptr);
    return;
  }
  // The bitmap shows the whole image: map as the unzoomed preview does, onto its bounds.
  PreviewView unzoomed = preview.view != nullptr ? *preview.view : PreviewView{};
  unzoomed.previewZoomed = false;
  PreviewSpace space = CurrentPreviewSpace(preview);
  space.view = &unzoomed;
  const ShortRect bounds{0, 0, static_cast<std::int16_t>(pass.source.height),
                         static_cast<std::int16_t>(pass.source.width)};
  // Counting down makes frame 1 the last to be written, so where areas overlap its sharpening is
  // the one that stays.
  for (int i = frames.CountFrames(); i >= 1; --i) {
    const FrameSettings& frame = frames.At(i);
    const ShortRect r = MapScanRectToPreview(space, AreaOf(frame), false, &bounds);
    const DibRect rect{r.left, r.top, r.right, r.bottom};
    (void)filter(pass.source, pass.target, frame, pass.filterArgument, &rect);
  }
}

void RegisterPreviewFramesSharpening(std::function<const FramePreview*()> preview) {
  if (!preview) {
    SetPreviewFramesFilter({});
    return;
  }
  SetPreviewFramesFilter([preview = std::move(preview)](const PreviewSharpeningPass& pass) {
    const auto filter = [](const DibView& source, const DibView& target, const FrameSettings& frame,
                           int filterArgument, const DibRect* rect) {
      return PrevUSM(source, target, frame, filterArgument, rect);
    };
    if (const FramePreview* const frames = preview()) SharpenPreviewFrames(*frames, pass, filter);
  });
}

}  // namespace vq
