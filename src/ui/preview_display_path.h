#pragma once
// The preview's display path as the toolkit reaches it: bitmaps drawn fitted and oriented
// over the window background, bands drawn into the main window's preview, and pictures drawn
// colour-managed through the host. The preview fills these in when it starts; until then
// every call answers false and the callers fall back to plain drawing.
#include <windows.h>

#include <cstdint>
#include <functional>

#include "ui/dib_layout.h"

namespace vq {

class PackedDib;

struct BitsOnBackground {
  const PackedDib* dib = nullptr;
  DibRect source{};       // the part of the bitmap to draw
  HWND window = nullptr;  // whose context is used when `dc` is null
  HDC dc = nullptr;
  RECT target{};
  bool mirrorX = false;
  bool mirrorY = false;
  bool swapAxes = false;  // a clockwise quarter turn
};

struct PreviewDisplayPath {
  bool (*drawBitsOnBackground)(const BitsOnBackground& drawing) = nullptr;
  // Rows of a bitmap laid out like the preview, drawn into the main window's preview item;
  // empty while no main window shows a preview.
  std::function<bool(const PackedDib& dib, std::int32_t firstRow, std::int32_t rowCount)>
      drawPreviewBand;
  // A picture drawn through the host's colour-managed display, when the host offers one.
  bool (*drawBitmapViaHost)(const PackedDib& dib, HDC dc, const RECT& target) = nullptr;
};

void SetPreviewDisplayPath(const PreviewDisplayPath& path);

[[nodiscard]] bool DrawBitsOnBackgroundPath(const BitsOnBackground& drawing);
[[nodiscard]] bool DrawPreviewBandPath(const PackedDib& dib, std::int32_t firstRow,
                                       std::int32_t rowCount);
[[nodiscard]] bool DrawBitmapViaHostPath(const PackedDib& dib, HDC dc, const RECT& target);

}  // namespace vq
