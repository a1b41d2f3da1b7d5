#pragma once
// What the densitometer panel keeps while the run's windows exist: its windows and where it
// stood, its pictures, the samples it shows and their change test, and the channels it hides.
#include <windows.h>

#include <cstdint>
#include <map>

#include "core/win32_handles.h"
#include "host/densitometer_rules.h"
#include "pipeline/orientation.h"

namespace vq {

// Where the panel stood, as stored: three bytes, the last one docked.
struct DensitometerPlacement {
  std::uint8_t first = 1;
  std::uint8_t second = 1;
  std::uint8_t docked = 0;
};
static_assert(sizeof(DensitometerPlacement) == 3);

struct DensitometerPanelState {
  HWND scanWindow = nullptr;
  HWND mainWindow = nullptr;
  void (*titlesChanged)() = nullptr;
  HWND page = nullptr;
  HWND floating = nullptr;
  bool docked = false;
  DensitometerPlacement placement;
  std::map<int, GdiObject<HBITMAP>> bitmaps;
  // The samples: the uncorrected preview pixel, from which the corrected one is computed, and
  // the third one of the change test; where they were taken on the preview image and its
  // bounds.
  RgbSample before;
  RgbSample third;
  PixelPoint position{0, 0};
  IntRect sampleRect{0, 0, 0, 0};
  bool sampled = false;
  RgbSample shownBefore;
  RgbSample shownAfter;
  bool gamutWarning = false;
  RgbSample warningColour;  // what the output prints in place of the after colour
  DensitometerCache cache;
  bool locked = false;
  bool proofPreview = false;
  std::int16_t rgbMask = kAllChannelsShown;
  std::int16_t cmykMask = kAllChannelsShown;
  // The loupe's last picture: the region of the corrected preview it magnifies.
  LoupeRegion loupe;
  bool loupeValid = false;
  int floatingTemplateHeight = 0;
  int rowPitch = 0;
};

}  // namespace vq
