#pragma once
// Putting the run back into a defined starting state: the options read again, the colour
// engines set up, the default and current frame rebuilt and the stored frames loaded; and
// the switch to another original type, which stores the frames of the old type first.
#include <windows.h>

#include "core/four_cc.h"
#include "ui/frame_settings.h"

namespace vq {

class FrameList;

// The record type of the stored frames of the current original type.
[[nodiscard]] FourCC CurrentFrameRecordType();

// The fixed measuring points are cleared and their markers leave the preview.
void ClearFixedMeasuringPoints();

// The frames of the current original type go into the device store: `frames`, or the
// running main window's.
void StoreFrames(const FrameList& frames);
void StoreCurrentFrames();

// With `source` the current frame becomes a copy of it covering the whole image; without,
// it comes from the options' default settings set or the built-in defaults. The stored
// frames of the current type follow it; the preview is left unzoomed.
void ResetScanState(const FrameSettings* source);

// The original type last chosen for the source (transparency, holder frame) as its device
// store keeps it, limited to what the source offers.
void LoadStoredOriginalType();

// Takes the original type chosen in the General page's list: the old type's frames and
// options are stored, the new type is set and kept in the device store, its frames are
// loaded and the preview and palette follow. `refit` refits the main window to the image.
void ApplyScanSourceChange(bool refit);

}  // namespace vq
