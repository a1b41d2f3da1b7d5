/*
 * Loads the button bitmaps once into an owning object, then hands their handles to dialog items by
 * colour style and pipette kind. The tables and Choose turn a role into a resource id, and
 * ToneButtonPictures::Picture turns the id into a handle. The items do not own what they show, so
 * the object must outlive their use of it. A channel click changes the shared mask first, and the
 * pictures and check marks are then set from that mask.
 */
#include "ui/tone_button_images.h"

#include <iterator>

#include "core/key_state.h"
#include "core/module_instance.h"
#include "ui/resource_ids.h"

namespace vq {

namespace {

// Which picture each role shows, in the red-green-blue style and the other.
struct StyledPicture {
  int rgb;
  int cmy;
};
constexpr StyledPicture kPipette{IDB_PIPETTE_RGB, IDB_PIPETTE_CMY};
constexpr StyledPicture kAll{IDB_CHANNEL_ALL, IDB_CHANNEL_ALL};
// Indexed by channel minus one, the same order in which SetChannelButtonImages lists its items and
// shifts kRed; the three must stay in step.
constexpr StyledPicture kChannels[3] = {{IDB_CHANNEL_RED, IDB_CHANNEL_CYAN},
                                        {IDB_CHANNEL_GREEN, IDB_CHANNEL_MAGENTA},
                                        {IDB_CHANNEL_BLUE, IDB_CHANNEL_YELLOW}};
constexpr StyledPicture kPoint[3] = {{IDB_POINT_NEUTRAL, IDB_POINT_NEUTRAL},
                                     {IDB_POINT_LIGHT_RGB, IDB_POINT_LIGHT_CMY},
                                     {IDB_POINT_DARK_RGB, IDB_POINT_DARK_CMY}};
constexpr StyledPicture kAltPoint[3] = {{IDB_POINT_ALT_NEUTRAL, IDB_POINT_ALT_NEUTRAL},
                                        {IDB_POINT_ALT_LIGHT_RGB, IDB_POINT_ALT_LIGHT_CMY},
                                        {IDB_POINT_ALT_DARK_RGB, IDB_POINT_ALT_DARK_CMY}};

// Each id used in the tables above must be listed here, since only these are loaded; the order is
// free because Picture searches by id.
constexpr int kPictureIds[] = {
    IDB_PIPETTE_RGB,        IDB_PIPETTE_CMY,         IDB_CHANNEL_ALL,       IDB_CHANNEL_RED,
    IDB_CHANNEL_GREEN,      IDB_CHANNEL_BLUE,        IDB_CHANNEL_CYAN,      IDB_CHANNEL_MAGENTA,
    IDB_CHANNEL_YELLOW,     IDB_POINT_NEUTRAL,       IDB_POINT_LIGHT_RGB,   IDB_POINT_DARK_RGB,
    IDB_POINT_LIGHT_CMY,    IDB_POINT_DARK_CMY,      IDB_POINT_ALT_NEUTRAL, IDB_POINT_ALT_LIGHT_RGB,
    IDB_POINT_ALT_DARK_RGB, IDB_POINT_ALT_LIGHT_CMY, IDB_POINT_ALT_DARK_CMY};

// The pipette pictures take the system's three-dimensional colours.
bool MapsSystemColours(int id) { return id == IDB_PIPETTE_RGB || id == IDB_PIPETTE_CMY; }

int Choose(const StyledPicture& p, const ToneButtonState& s) { return s.rgbStyle ? p.rgb : p.cmy; }

// Item 0 stands for a button the dialog lacks. A null picture is sent on as well and leaves the
// button without an image.
void SetButtonPicture(HWND dialog, int item, HBITMAP picture) {
  if (item != 0)
    SendDlgItemMessageA(dialog, item, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
}

void SetChecked(HWND dialog, int item, bool checked) {
  if (item != 0) CheckDlgButton(dialog, item, checked ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

ToneButtonPictures::ToneButtonPictures() {
  static_assert(std::size(kPictureIds) == kRoleCount, "one owner for each picture");
  for (size_t i = 0; i < std::size(kPictureIds); ++i) {
    const UINT flags = MapsSystemColours(kPictureIds[i]) ? LR_LOADMAP3DCOLORS : LR_DEFAULTCOLOR;
    // A failed load leaves a null handle in its slot, and the constructor reports nothing. Size 0,
    // 0 without LR_DEFAULTSIZE keeps the bitmap's own size.
    pictures_[i].Reset(static_cast<HBITMAP>(
        LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(kPictureIds[i]), IMAGE_BITMAP, 0, 0, flags)));
  }
}

HBITMAP ToneButtonPictures::Picture(int id) const {
  for (size_t i = 0; i < std::size(kPictureIds); ++i)
    if (kPictureIds[i] == id) return pictures_[i].Get();
  return nullptr;
}

void SetChannelButtonImages(HWND dialog, const ToneButtonPictures& pictures,
                            const ToneButtonState& state, const PipetteImageItems& items) {
  SetButtonPicture(dialog, items.pipette, pictures.Picture(Choose(kPipette, state)));
  SetButtonPicture(dialog, items.all, pictures.Picture(Choose(kAll, state)));
  SetChecked(dialog, items.all, (state.channelMask & ChannelBits::kMaster) != 0);
  const int channels[3] = {items.red, items.green, items.blue};
  for (int c = 0; c < 3; ++c) {
    SetButtonPicture(dialog, channels[c], pictures.Picture(Choose(kChannels[c], state)));
    // kRed << c gives 0x2, 0x4 and 0x8, so a mask of 0x5 checks the "all" button and green and
    // unchecks red and blue.
    SetChecked(dialog, channels[c], (state.channelMask & (ChannelBits::kRed << c)) != 0);
  }
}

void SetPipetteButtonImage(HWND dialog, const ToneButtonPictures& pictures,
                           const ToneButtonState& state, int item, bool alternative, bool asButton,
                           bool byNumber) {
  // The kind indexes three-entry tables, so a value outside 0 to 2 leaves the item as it is.
  if (state.pipetteKind < 0 || state.pipetteKind > 2) return;
  const int id =
      Choose(alternative ? kAltPoint[state.pipetteKind] : kPoint[state.pipetteKind], state);
  HWND window = GetDlgItem(dialog, item);
  if (window == nullptr) return;
  // byNumber wins over asButton: the item then gets the resource id instead of a handle, and no
  // image message is sent.
  if (byNumber)
    SetWindowLongPtrA(window, GWLP_USERDATA, id);
  else if (asButton)
    SendMessageA(window, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(pictures.Picture(id)));
  else
    SendMessageA(window, STM_SETIMAGE, IMAGE_BITMAP,
                 reinterpret_cast<LPARAM>(pictures.Picture(id)));
}

void UpdatePipetteImages(HWND dialog, const ToneButtonPictures& pictures,
                         const PipetteImageItems& items, const ToneButtonState& state) {
  SetChannelButtonImages(dialog, pictures, state, items);
  if (items.point != 0)
    SetPipetteButtonImage(dialog, pictures, state, items.point, false, true, false);
}

void SelectChannelButtons(HWND dialog, const ToneButtonPictures& pictures,
                          const PipetteImageItems& items, int channel, ToneButtonState& state,
                          std::int16_t colourMode, std::uint32_t* lastClickMs) {
  if (colourMode != kRgbColourMode) return;
  const bool shift = IsKeyDown(VK_SHIFT);
  state.channelMask =
      SelectChannels(state.channelMask, {channel, shift, GetTickCount()}, lastClickMs);
  // Runs even when the click left the mask alone, as with Shift on the last selected channel, so
  // that the check marks match the mask again.
  UpdatePipetteImages(dialog, pictures, items, state);
}

}  // namespace vq
