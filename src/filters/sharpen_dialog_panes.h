#pragma once
// The sharpening dialog's four pane bitmaps (After and Before, each a source read from the
// image and a display rendered from it), the reading of the picked area into the After
// source, and the cache file that keeps the last area read.
#include <windows.h>

#include <optional>
#include <string>

#include "filters/descreen_preview.h"
#include "filters/sharpen_preview_cache.h"
#include "ui/packed_dib.h"

namespace vq {

class SharpenPanes {
 public:
  // Makes the four 32-bit top-down bitmaps of the size, white; all or none.
  bool Allocate(std::int32_t width, std::int32_t height);
  void Free();
  [[nodiscard]] bool Ready() const { return static_cast<bool>(afterSource_); }
  [[nodiscard]] std::int32_t Width() const { return width_; }
  [[nodiscard]] std::int32_t Height() const { return height_; }

  // The Before source as a copy of the After source, or white.
  void FillBefore(bool copyAfter);
  void FillAfterWhite();
  // The displays from the sources: Before as it is, After through the preview filter
  // (the frame's filter when `filtered`, and the descreening preview when given).
  void RenderBefore();
  void RenderAfter(const FrameSettings& after, bool filtered, DescreenPreviewContext* descreen);
  // Stretches the view of each display over its pane; a missing bitmap is skipped.
  void Draw(HWND dialog, int itemId, bool after, const DibRect& view) const;

  // Reads the frame's area through the host into the After source; the pick record holds
  // the centre on entry and the area read afterwards. With `descreen` the frame is at its
  // descreening resolution: the area read is kept there and shown scaled to the pane.
  // False when nothing could be read.
  bool ReadArea(const FrameSettings& frame, PickRecord& pick, MappingRects& mapping,
                DescreenPreviewState* descreen);

  // The cache file of the kind with the settings read; the load checks them against the
  // frame and fills the After source white when it cannot use the file.
  void SaveCache(const PickRecord& pick, const MappingRects& mapping, bool descreening,
                 const FrameSettings& frame) const;
  bool LoadCache(PickRecord& pick, MappingRects& mapping, bool descreening,
                 const FrameSettings& frame);

 private:
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  PackedDib afterSource_;
  PackedDib afterDisplay_;
  PackedDib beforeSource_;
  PackedDib beforeDisplay_;
};

}  // namespace vq
