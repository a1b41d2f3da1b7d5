#pragma once
// Choosing a scan type (colour mode and bit depth) for a frame, and the positive or negative
// choice of the General page. The frame changes here; the result tells the window which
// pieces around it must follow (preview, tool palette, metadata).
#include <cstdint>

#include "ui/frame_settings.h"
#include "pipeline/output_size.h"

namespace vq {

// List positions of the scan-type list.
enum class ScanType : int {
  Colour = 1,
  Grey = 2,
  LineArt = 3,
  Colour48 = 4,
  Grey16 = 5,
  ColourHdr = 6,
  GreyHdr = 7,
  ColourHdrInfrared = 8,
  GreyHdrInfrared = 9,
};

// Dust removal of frames that carry an infrared channel.
inline constexpr DustRemovalMode kInfraredDescratchMode = DustRemovalMode::InfraredAutomatic;

struct ScanTypeOutcome {
  bool rotationRemoved = false;     // the frame lost its rotation: recompute the preview
  bool infraredChanged = false;     // lay out the tool palette, refresh the densitometer
  bool infraredTagRemoved = false;  // the image's infrared EXIF entry goes with the channel
  bool filterReset = false;         // the filter list shows "None"
};

// `scanSettings` gives back the Q-factor a frame had before it became line art.
ScanTypeOutcome SelectScanType(FrameSettings* frame, int type, const FrameSettings& scanSettings,
                               const ScanDevice& device);

// A filter chosen in the Frame page's list, with the descreening fields that go with it;
// both scales are then kept within what the device delivers at the output resolution.
void ApplyFilterChoice(FrameSettings* frame, FilterType filter, const ScanDevice& device);

// The globals of the negative conversion that an entry of the positive/negative list sets.
struct PositiveNegativeChoice {
  bool positive = false;  // unconverted
  bool negative = false;
  int filmProfile = 0;
};
[[nodiscard]] PositiveNegativeChoice PositiveNegativeFromValue(std::int32_t value);

}  // namespace vq
