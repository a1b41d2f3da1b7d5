#pragma once
// What the fixed measuring points' palette keeps while the main window runs.
#include <windows.h>

#include <array>
#include <map>
#include <optional>

#include "core/win32_handles.h"
#include "host/fixed_pipettes.h"

namespace vq {

// What the palette keeps while the main window runs.
struct FixedPipettePaletteState {
  HWND window = nullptr;
  int selected = 0;
  std::array<FixedPointDrawn, kFixedMarkerCount> drawn{};
  std::array<RgbSample, kFixedMarkerCount> reference{};
  std::array<std::optional<RgbSample>, kFixedMarkerCount> printable{};  // out of gamut
  std::array<FixedPointSamples, kFixedMarkerCount> shown{};
  std::map<int, GdiObject<HBITMAP>> bitmaps;
  // Where the controls stand in the template, in client pixels, for the layout by count.
  std::map<int, RECT> templateRects;
  SIZE templateClient{};
};

}  // namespace vq
