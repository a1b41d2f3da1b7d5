#pragma once
// The pictures of the tone dialogs' pipette and channel buttons, for the current colour
// style and pipette kind.
#include <windows.h>

#include <cstdint>

#include "core/win32_handles.h"
#include "ui/tone_buttons.h"

namespace vq {

// The pictures of every role, loaded when the object is made (a tone tool's run, say) and
// deleted with it.
class ToneButtonPictures {
 public:
  ToneButtonPictures();
  // The loaded picture of a role's resource id; null for an id that is not one of them.
  [[nodiscard]] HBITMAP Picture(int id) const;

 private:
  static constexpr int kRoleCount = 19;  // pipettes, channels and points, both styles
  GdiObject<HBITMAP> pictures_[kRoleCount];
};

// The items of a tone dialog that show the pictures; 0 for those the dialog lacks.
struct PipetteImageItems {
  int pipette = 0;
  int all = 0;
  int red = 0;
  int green = 0;
  int blue = 0;
  int point = 0;
};

// Items that are not 0 get their picture; the channel buttons also their checked state.
void SetChannelButtonImages(HWND dialog, const ToneButtonPictures& pictures,
                            const ToneButtonState& state, const PipetteImageItems& items);
// The highlight-point picture (or the alternative one) for the pipette kind, as a button
// image, a static image, or with `byNumber` as the resource number in the item's user data.
void SetPipetteButtonImage(HWND dialog, const ToneButtonPictures& pictures,
                           const ToneButtonState& state, int item, bool alternative, bool asButton,
                           bool byNumber);
// Sets the pictures of a tone dialog that shows them: the channel buttons and the point.
void UpdatePipetteImages(HWND dialog, const ToneButtonPictures& pictures,
                         const PipetteImageItems& items, const ToneButtonState& state);
// The click rules of the channel buttons on an RGB frame, then the pictures.
void SelectChannelButtons(HWND dialog, const ToneButtonPictures& pictures,
                          const PipetteImageItems& items, int channel, ToneButtonState& state,
                          std::int16_t colourMode, std::uint32_t* lastClickMs);

}  // namespace vq
