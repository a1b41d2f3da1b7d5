#include "ui/tone_button_images.h"

#include "core/key_state.h"
#include "ui/resource_ids.h"
#include "core/module_instance.h"

namespace vq {

namespace {

// Which picture each role shows, in the red-green-blue style and the other.
struct StyledPicture {
  int rgb;
  int cmy;
};
constexpr StyledPicture kPipette{IDB_PIPETTE_RGB, IDB_PIPETTE_CMY};
constexpr StyledPicture kAll{IDB_CHANNEL_ALL, IDB_CHANNEL_ALL};
constexpr StyledPicture kChannels[3] = {{IDB_CHANNEL_RED, IDB_CHANNEL_CYAN},
                                        {IDB_CHANNEL_GREEN, IDB_CHANNEL_MAGENTA},
                                        {IDB_CHANNEL_BLUE, IDB_CHANNEL_YELLOW}};
constexpr StyledPicture kPoint[3] = {{IDB_POINT_NEUTRAL, IDB_POINT_NEUTRAL},
                                     {IDB_POINT_LIGHT_RGB, IDB_POINT_LIGHT_CMY},
                                     {IDB_POINT_DARK_RGB, IDB_POINT_DARK_CMY}};
constexpr StyledPicture kAltPoint[3] = {{IDB_POINT_ALT_NEUTRAL, IDB_POINT_ALT_NEUTRAL},
                                        {IDB_POINT_ALT_LIGHT_RGB, IDB_POINT_ALT_LIGHT_CMY},
                                        {IDB_POINT_ALT_DARK_RGB, IDB_POINT_ALT_DARK_CMY}};

constexpr int kPictureIds[] = {
    IDB_PIPETTE_RGB,        IDB_PIPETTE_CMY,         IDB_CHANNEL_ALL,       IDB_CHANNEL_RED,
    IDB_CHANNEL_GREEN,      IDB_CHANNEL_BLUE,        IDB_CHANNEL_CYAN,      IDB_CHANNEL_MAGENTA,
    IDB_CHANNEL_YELLOW,     IDB_POINT_NEUTRAL,       IDB_POINT_LIGHT_RGB,   IDB_POINT_DARK_RGB,
    IDB_POINT_LIGHT_CMY,    IDB_POINT_DARK_CMY,      IDB_POINT_ALT_NEUTRAL, IDB_POINT_ALT_LIGHT_RGB,
    IDB_POINT_ALT_DARK_RGB, IDB_POINT_ALT_LIGHT_CMY, IDB_POINT_ALT_DARK_CMY};
HBITMAP g_pictures[std::size(kPictureIds)] = {};

// The pipette pictures take the system's three-dimensional colours.
bool MapsSystemColours(int id) { return id == IDB_PIPETTE_RGB || id == IDB_PIPETTE_CMY; }

HBITMAP Picture(int id) {
  for (size_t i = 0; i < std::size(kPictureIds); ++i)
    if (kPictureIds[i] == id) return g_pictures[i];
  return nullptr;
}

int Choose(const StyledPicture& p, const ToneButtonState& s) { return s.rgbStyle ? p.rgb : p.cmy; }

void SetButtonPicture(HWND dialog, int item, int pictureId) {
  if (item != 0)
    SendDlgItemMessageA(dialog, item, BM_SETIMAGE, IMAGE_BITMAP,
                        reinterpret_cast<LPARAM>(Picture(pictureId)));
}

void SetChecked(HWND dialog, int item, bool checked) {
  if (item != 0) CheckDlgButton(dialog, item, checked ? BST_CHECKED : BST_UNCHECKED);
}

// Dialogs and items that show the pictures.
constexpr std::int32_t kExpertDialog = 175;
constexpr std::int32_t kCurvesDialog = 181;
constexpr std::int32_t kHistogramDialog = 232;
constexpr std::int32_t kNegativePalette = 1569;
// Their pipette and channel buttons.
constexpr int kExpertPointItem = 1098;
constexpr int kCurvesPipetteItem = 1076;
constexpr int kCurvesAllChannelsItem = 1077;
constexpr int kCurvesRedItem = 1078;
constexpr int kCurvesGreenItem = 1079;
constexpr int kCurvesBlueItem = 1080;
constexpr int kCurvesPointItem = 1081;
constexpr int kNegativePointItem = 1324;

}  // namespace

void LoadToolButtonBitmaps() {
  for (size_t i = 0; i < std::size(kPictureIds); ++i) {
    if (g_pictures[i] != nullptr) continue;
    const UINT flags = MapsSystemColours(kPictureIds[i]) ? LR_LOADMAP3DCOLORS : LR_DEFAULTCOLOR;
    g_pictures[i] = static_cast<HBITMAP>(
        LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(kPictureIds[i]), IMAGE_BITMAP, 0, 0, flags));
  }
}

void FreeToolButtonBitmaps() {
  for (HBITMAP& picture : g_pictures) {
    if (picture != nullptr) DeleteObject(picture);
    picture = nullptr;
  }
}

void SetChannelButtonImages(HWND dialog, const ToneButtonState& state, int pipetteItem, int allItem,
                            int redItem, int greenItem, int blueItem) {
  SetButtonPicture(dialog, pipetteItem, Choose(kPipette, state));
  SetButtonPicture(dialog, allItem, Choose(kAll, state));
  SetChecked(dialog, allItem, (state.channelMask & ChannelBits::kMaster) != 0);
  const int items[3] = {redItem, greenItem, blueItem};
  for (int c = 0; c < 3; ++c) {
    SetButtonPicture(dialog, items[c], Choose(kChannels[c], state));
    SetChecked(dialog, items[c], (state.channelMask & (ChannelBits::kRed << c)) != 0);
  }
}

void SetPipetteButtonImage(HWND dialog, const ToneButtonState& state, int item, bool alternative,
                           bool asButton, bool byNumber) {
  if (state.pipetteKind < 0 || state.pipetteKind > 2) return;
  const int id =
      Choose(alternative ? kAltPoint[state.pipetteKind] : kPoint[state.pipetteKind], state);
  HWND window = GetDlgItem(dialog, item);
  if (window == nullptr) return;
  if (byNumber)
    SetWindowLongPtrA(window, GWLP_USERDATA, id);
  else if (asButton)
    SendMessageA(window, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(Picture(id)));
  else
    SendMessageA(window, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(Picture(id)));
}

void UpdatePipetteImages(HWND dialog, std::int32_t dialogId, const ToneButtonState& state) {
  switch (dialogId) {
    case kExpertDialog:
      SetPipetteButtonImage(dialog, state, kExpertPointItem, false, true, false);
      break;
    case kCurvesDialog:
    case kHistogramDialog:
      SetChannelButtonImages(dialog, state, kCurvesPipetteItem, kCurvesAllChannelsItem,
                             kCurvesRedItem, kCurvesGreenItem, kCurvesBlueItem);
      SetPipetteButtonImage(dialog, state, kCurvesPointItem, false, true, false);
      break;
    case kNegativePalette:
      SetPipetteButtonImage(dialog, state, kNegativePointItem, false, true, false);
      break;
    default:
      break;
  }
}

void SelectChannelButtons(HWND dialog, int channel, std::int32_t dialogId, ToneButtonState& state,
                          std::int16_t colourMode, std::uint32_t* lastClickMs) {
  if (colourMode != kRgbColourMode) return;
  const bool shift = IsKeyDown(VK_SHIFT);
  state.channelMask =
      SelectChannels(state.channelMask, {channel, shift, GetTickCount()}, lastClickMs);
  UpdatePipetteImages(dialog, dialogId, state);
}

}  // namespace vq
