#pragma once
// The pictures of the tone dialogs' pipette and channel buttons, for the current colour
// style and pipette kind.
#include <windows.h>

#include <cstdint>

#include "ui/tone_buttons.h"

namespace vq {

// Loads the pictures once for the run, or deletes them.
void LoadToolButtonBitmaps();
void FreeToolButtonBitmaps();

// Items that are not 0 get their picture; the channel buttons also their checked state.
void SetChannelButtonImages(HWND dialog, const ToneButtonState& state, int pipetteItem, int allItem,
                            int redItem, int greenItem, int blueItem);
// The highlight-point picture (or the alternative one) for the pipette kind, as a button
// image, a static image, or with `byNumber` as the resource number in the item's user data.
void SetPipetteButtonImage(HWND dialog, const ToneButtonState& state, int item, bool alternative,
                           bool asButton, bool byNumber);
// Sets the pictures of the tone dialogs that show them (expert, curves, histogram, negative).
void UpdatePipetteImages(HWND dialog, std::int32_t dialogId, const ToneButtonState& state);
// The click rules of the channel buttons on an RGB frame, then the pictures.
void SelectChannelButtons(HWND dialog, int channel, std::int32_t dialogId, ToneButtonState& state,
                          std::int16_t colourMode, std::uint32_t* lastClickMs);

}  // namespace vq
