#pragma once
// The preview filter of the frames, as the toolkit's bitmap sharpening asks for it. The
// toolkit knows neither frames nor filters: the layer that owns the frames registers the
// pass at start.
#include <functional>

#include "ui/dib_layout.h"

namespace vq {

struct FrameSettings;  // the frame record of the image pipeline

// One sharpening of a bitmap's pixels: `source` and `target` are 32-bit copies of it.
struct PreviewSharpeningPass {
  DibView source;
  DibView target;  // receives the filtered pixels
  int filterArgument = 0;
  bool allFrames = false;                // every frame's area, else one frame over the whole image
  const FrameSettings* frame = nullptr;  // that frame; null for the current one
  DibRect sourceRect{};                  // where the preview filter reads and writes
  DibRect targetRect{};
};
using PreviewFramesFilter = std::function<void(const PreviewSharpeningPass& pass)>;

// Null withdraws it; without one the target stays as it was copied.
void SetPreviewFramesFilter(PreviewFramesFilter filter);
void RunPreviewFramesFilter(const PreviewSharpeningPass& pass);

}  // namespace vq
