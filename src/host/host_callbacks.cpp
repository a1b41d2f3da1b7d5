/*
 * Wraps the host's advance and colour services callbacks and supplies a result of its own where
 * the host gives none. The conversions send four 16-bit components through HostConvert and rescale
 * the answer to the units of their callers; when it fails they compute the colour here. Picking a
 * colour uses the host's picker, or the platform's dialog with custom colours kept in the
 * preferences store. The host record is looked up again at each call, so no callback is cached.
 */
#include "host/host_callbacks.h"

#include <windows.h>
#include <commdlg.h>

#include <array>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "core/short_rect.h"
#include "core/sleep.h"
#include "host/acquire_record.h"
#include "host/own_colour_conversions.h"
#include "host/plugin_state_block.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

constexpr std::int32_t kEmptyBandWaitTicks = 60;  // one second
constexpr int kCustomColourCount = 16;

// The colour dialog's custom colours: 16 x (red, green, blue, 0) in the preferences store.
constexpr FourCC kCustomColoursType = MakeFourCC("CCCu");
constexpr std::int32_t kCustomColoursId = 128;
constexpr char kCustomColoursName[] = "CustomColors";
using CustomColours = std::array<COLORREF, kCustomColourCount>;
// The array is stored and read back as raw bytes, 16 colours of 4 bytes, so its size is part of
// the record's format.
static_assert(sizeof(CustomColours) == 64);

// The shell may have no store to give; both users of the result test it with IsNull.
ResourceFile PreferencesStore() {
  return Shell().preferencesStore != nullptr ? Shell().preferencesStore() : ResourceFile{};
}

// Zeros when the store or the record is missing.
CustomColours ReadCustomColours() {
  CustomColours colours{};
  const ResourceFile store = PreferencesStore();
  if (store.IsNull() ||
      !ReadRecord(store, kCustomColoursType, kCustomColoursId, colours.data(), sizeof colours)) {
    // Clears whatever a failed read may have left in the array.
    colours.fill(0);
  }
  return colours;
}

void StoreCustomColours(const CustomColours& colours) {
  const ResourceFile store = PreferencesStore();
  if (!store.IsNull()) {
    // A failed write keeps the colours of the last run: nothing else depends on them.
    (void)AddRecord(store, kCustomColoursType, kCustomColoursId, colours.data(), sizeof colours,
                    kCustomColoursName);
  }
}

HostColorServicesProc ColourServices() {
  const AcquireRecord* host = PluginState().host;
  return host != nullptr ? host->colorServices : nullptr;
}

// Asks the host to convert; the components are replaced by the result on success.
bool HostConvert(HostColorSpace from, HostColorSpace to, std::int16_t components[4],
                 ColorServicesInfo* answer = nullptr) {
  // False stands for a host without colour services as well as for one that reports an error. The
  // components are then untouched, so the caller can go on with its own conversion.
  const HostColorServicesProc services = ColourServices();
  if (services == nullptr) {
    return false;
  }
  ColorServicesInfo info{};
  info.infoSize = sizeof(info);
  info.selector = static_cast<std::int16_t>(ColorServicesSelector::ConvertColor);
  info.sourceSpace = static_cast<std::int16_t>(from);
  info.resultSpace = static_cast<std::int16_t>(to);
  for (int i = 0; i < 4; ++i) {
    info.colorComponents[i] = components[i];
  }
  if (services(&info) != 0) {
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    components[i] = info.colorComponents[i];
  }
  if (answer != nullptr) {
    *answer = info;
  }
  return true;
}

// Maps 0..255 to 0..100: 128 gives 50.2 and so 50, 255 gives 100.
std::uint8_t Percent(std::int16_t component) {
  return static_cast<std::uint8_t>(RoundHalfUp(component * 100.0 / 255.0));
}

}  // namespace

std::int16_t HostAdvanceState() {
  const AcquireRecord* host = PluginState().host;
  if (host == nullptr) {
    return 0;
  }
  // Only top 0 together with height 0 counts as an empty rectangle; an empty one further down is
  // still passed to the host.
  if (host->theRect.top != 0 || ShortRectHeight(host->theRect) != 0) {
    return host->advanceState != nullptr ? host->advanceState() : std::int16_t{0};
  }
  SleepTicks(kEmptyBandWaitTicks);
  return 0;
}

// The host's a and b are centred on 128 and stored here as signed bytes: 128 becomes 0, and 100
// becomes -28, held as 228. Lightness 128 becomes 50. Readers of the result must take the last two
// bytes as signed.
bool HostConvertColor(const std::uint8_t rgb[3], std::uint8_t lab[3], bool useHost) {
  std::int16_t components[4] = {rgb[0], rgb[1], rgb[2], 0};
  if (useHost && HostConvert(HostColorSpace::RGB, HostColorSpace::Lab, components)) {
    lab[0] = static_cast<std::uint8_t>(RoundHalfUp(components[0] * 100.0 / 255.0));
    lab[1] = static_cast<std::uint8_t>(components[1] - 128);
    lab[2] = static_cast<std::uint8_t>(components[2] - 128);
    return true;
  }
  // The result is complete here too: the false returned below tells who converted and is no
  // failure.
  const LabValues own =
      WorkingSpaceLab(rgb[0], rgb[1], rgb[2],
                      WorkingSpaceGammaOr18(PluginState().settings.options.WorkingSpaceGamma));
  lab[0] = static_cast<std::uint8_t>(own.lightness);
  lab[1] = static_cast<std::uint8_t>(own.a);
  lab[2] = static_cast<std::uint8_t>(own.b);
  return false;
}

bool HostRgbToHsl(const std::uint8_t rgb[3], std::int16_t* hue, std::uint8_t* saturation,
                  std::uint8_t* lightness) {
  // The host's unit of hue, measured with cyan (180 degrees); 0 when the host does not tell.
  double hueScale = 0;
  std::int16_t cyan[4] = {0, 255, 255, 0};
  // A cyan hue of 128 gives 180 / 128 = 1.40625 degrees a unit, so a hue of 64 becomes 90 degrees.
  // An answer of 0 cannot serve as a divisor and leads to the conversion below.
  if (HostConvert(HostColorSpace::RGB, HostColorSpace::HSL, cyan) && cyan[0] > 0) {
    hueScale = 180.0 / cyan[0];
  }
  std::int16_t components[4] = {rgb[0], rgb[1], rgb[2], 0};
  if (hueScale > 0 && HostConvert(HostColorSpace::RGB, HostColorSpace::HSL, components)) {
    *hue = static_cast<std::int16_t>(RoundHalfUp(components[0] * hueScale));
    *saturation = Percent(components[1]);
    *lightness = Percent(components[2]);
    return true;
  }
  const HslDegrees own = RgbToHslDegrees(rgb[0], rgb[1], rgb[2]);
  *hue = own.hue;
  *saturation = own.saturation;
  *lightness = own.lightness;
  return true;
}

bool HostRgbToCmyk(const std::uint8_t rgb[3], std::uint8_t cmyk[4], std::uint8_t* outOfGamut) {
  std::int16_t components[4] = {rgb[0], rgb[1], rgb[2], 0};
  ColorServicesInfo answer{};
  if (HostConvert(HostColorSpace::RGB, HostColorSpace::CMYK, components, &answer)) {
    for (int i = 0; i < 4; ++i) {
      // The host counts 0 as full ink and 255 as none, the reverse of the result here: its 255
      // becomes 0.
      cmyk[i] = static_cast<std::uint8_t>(255 - components[i]);
    }
    // A colour is flagged only when the host says that its gamut answer is valid; the plain
    // conversion below flags none.
    if (outOfGamut != nullptr) {
      *outOfGamut = answer.resultGamutInfoValid != 0 && answer.resultInGamut == 0;
    }
    return true;
  }
  RgbToPlainCmyk(rgb, cmyk);
  if (outOfGamut != nullptr) {
    *outOfGamut = 0;
  }
  return true;
}

bool HostCmykToRgb(const std::uint8_t cmyk[4], std::uint8_t rgb[3]) {
  // Turns the inks back to the host's count, in which 0 is full ink, as the inverse of
  // HostRgbToCmyk.
  std::int16_t components[4] = {std::int16_t(255 - cmyk[0]), std::int16_t(255 - cmyk[1]),
                                std::int16_t(255 - cmyk[2]), std::int16_t(255 - cmyk[3])};
  if (HostConvert(HostColorSpace::CMYK, HostColorSpace::RGB, components)) {
    for (int i = 0; i < 3; ++i) {
      rgb[i] = static_cast<std::uint8_t>(components[i]);
    }
    return true;
  }
  PlainCmykToRgb(cmyk, rgb);
  return true;
}

bool HostPickColor(std::int32_t* colour, HWND owner) {
  if (const HostColorServicesProc services = ColourServices()) {
    ColorServicesInfo info{};
    info.infoSize = sizeof(info);
    info.selector = static_cast<std::int16_t>(ColorServicesSelector::ChooseColor);
    info.sourceSpace = static_cast<std::int16_t>(HostColorSpace::RGB);
    info.resultSpace = static_cast<std::int16_t>(HostColorSpace::RGB);
    // The colour is packed with red lowest: 0x804020 gives red 0x20, green 0x40 and blue 0x80.
    info.colorComponents[0] = static_cast<std::int16_t>(*colour & 0xFF);
    info.colorComponents[1] = static_cast<std::int16_t>((*colour >> 8) & 0xFF);
    info.colorComponents[2] = static_cast<std::int16_t>((*colour >> 16) & 0xFF);
    // Cancelling and failing look the same here: the colour stays as it was, and the platform's
    // dialog is not opened in place of the host's.
    if (services(&info) != 0) {
      return false;
    }
    *colour = (info.colorComponents[0] & 0xFF) | ((info.colorComponents[1] & 0xFF) << 8) |
              ((info.colorComponents[2] & 0xFF) << 16);
    return true;
  }
  CustomColours customColours = ReadCustomColours();
  CHOOSECOLORA dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.rgbResult = static_cast<COLORREF>(*colour) & 0xFFFFFFu;
  dialog.lpCustColors = customColours.data();
  // CC_RGBINIT makes the dialog start with the colour set in rgbResult.
  dialog.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
  if (!ChooseColorA(&dialog)) {
    return false;  // cancelled: the stored colours stay as they were
  }
  *colour = static_cast<std::int32_t>(dialog.rgbResult & 0xFFFFFFu);
  // The dialog changes the array in place through lpCustColors, so the edited colours must be
  // written back after it closes.
  StoreCustomColours(customColours);
  return true;
}

}  // namespace vq
