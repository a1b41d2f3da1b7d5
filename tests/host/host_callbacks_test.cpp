// The colour services wrapped for the tools: the host's answers rescaled, and the
// system's own conversions or the platform's colour dialog when the host has none.
#include <doctest/doctest.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <utility>

#include "color/colour_space_math.h"
#include "core/win32_handles.h"
#include "core/file_handle.h"
#include "core/four_cc.h"
#include "core/resource_file.h"
#include "host/acquire_record.h"
#include "host/host_callbacks.h"
#include "host/host_display_pixels.h"
#include "host/plugin_state_block.h"
#include "pipeline/bits_on_background.h"
#include "ui/packed_dib.h"
#include "ui/shell_services.h"

namespace {

// A host whose hue runs from 0 to 255 (cyan 128) and that answers every conversion with
// fixed components, and its picker with (10, 20, 30).
int serviceCalls = 0;
// Answers are written over the components that came in, so the input must be looked at first. A
// record whose infoSize is not exact, or a result space not handled below, gets -1.
std::int16_t FakeColourServices(vq::ColorServicesInfo* info) {
  ++serviceCalls;
  if (info->infoSize != sizeof(vq::ColorServicesInfo)) {
    return -1;
  }
  if (info->selector == static_cast<std::int16_t>(vq::ColorServicesSelector::ChooseColor)) {
    info->colorComponents[0] = 10;
    info->colorComponents[1] = 20;
    info->colorComponents[2] = 30;
    return 0;
  }
  if (info->resultSpace == static_cast<std::int16_t>(vq::HostColorSpace::HSL)) {
    // Only pure cyan gives 128; all other colours give 64. A caller can convert cyan to learn the
    // host's hue unit: if 128 stands for 180 degrees, 64 stands for 90.
    const bool cyan = info->colorComponents[0] == 0 && info->colorComponents[1] == 255 &&
                      info->colorComponents[2] == 255;
    info->colorComponents[0] = cyan ? 128 : 64;
    info->colorComponents[1] = 255;
    info->colorComponents[2] = 128;
    return 0;
  }
  if (info->resultSpace == static_cast<std::int16_t>(vq::HostColorSpace::Lab)) {
    // Lightness runs to 255, so 128 becomes 50 of 100. The other two are offset by 128: 138 means
    // 10 and 118 means -10.
    info->colorComponents[0] = 128;
    info->colorComponents[1] = 138;
    info->colorComponents[2] = 118;
    return 0;
  }
  if (info->resultSpace == static_cast<std::int16_t>(vq::HostColorSpace::CMYK)) {
    // Inks are inverted, 255 meaning none: the four values become 0, 255, 200 and 50 after
    // subtraction from 255. The gamut answer counts as valid and says the colour lies outside.
    info->colorComponents[0] = 255;  // no cyan ink
    info->colorComponents[1] = 0;
    info->colorComponents[2] = 55;
    info->colorComponents[3] = 205;
    info->resultGamutInfoValid = 1;
    info->resultInGamut = 0;
    return 0;
  }
  return -1;
}

// Makes its record the plug-in's current host while it lives. The record starts zeroed, so a case
// has no colour services until it sets them.
struct HostRecord {
  HostRecord() { vq::PluginState().host = &record; }
  ~HostRecord() { vq::PluginState().host = nullptr; }
  vq::AcquireRecord record{};
};

// "Colo" matches both "Color" and "Colour" in the title. OK is posted, not sent, so the
// enumeration can finish before the dialog acts on it.
BOOL CALLBACK ConfirmColourDialog(HWND window, LPARAM found) {
  char title[64] = {};
  GetWindowTextA(window, title, sizeof title);
  if (IsWindowVisible(window) && std::string(title).find("Colo") != std::string::npos) {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    *reinterpret_cast<bool*>(found) = true;
  }
  return TRUE;
}
// A timer procedure gets no pointer of the caller's, so the result has to be kept at file level.
bool dialogSeen = false;
// Also at file level, because the function given to the shell services captures nothing.
vq::ResourceFile preferences{};
// Called from the dialog's own message loop on this thread, so looking through this thread's
// windows is enough to find it.
void CALLBACK AnswerColourDialog(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), ConfirmColourDialog,
                    reinterpret_cast<LPARAM>(&dialogSeen));
}

}  // namespace

TEST_CASE("the host's colour answers are rescaled") {
  HostRecord host;
  host.record.colorServices = FakeColourServices;
  const std::uint8_t rgb[3] = {200, 100, 50};

  std::int16_t hue = 0;
  std::uint8_t saturation = 0, lightness = 0;
  CHECK(vq::HostRgbToHsl(rgb, &hue, &saturation, &lightness));
  CHECK(hue == 90);  // 64 in a unit where cyan is 128
  // Both run to 255 in the host's answer and to 100 here: 255 gives 100, and 128 gives 50.
  CHECK(saturation == 100);
  CHECK(lightness == 50);

  std::uint8_t cmyk[4] = {};
  std::uint8_t outOfGamut = 0;
  CHECK(vq::HostRgbToCmyk(rgb, cmyk, &outOfGamut));
  CHECK(cmyk[0] == 0);
  CHECK(cmyk[1] == 255);
  CHECK(cmyk[2] == 200);
  CHECK(cmyk[3] == 50);
  CHECK(outOfGamut == 1);

  std::uint8_t lab[3] = {};
  CHECK(vq::HostConvertColor(rgb, lab, true));
  CHECK(lab[0] == 50);
  CHECK(static_cast<std::int8_t>(lab[1]) == 10);
  CHECK(static_cast<std::int8_t>(lab[2]) == -10);
  CHECK_FALSE(vq::HostConvertColor(rgb, lab, false));  // the caller asked for the own one

  // Starts as white, so only the picker's answer can satisfy the check. Red sits in the lowest
  // byte: 10, 20 and 30 pack to 0x1E140A.
  std::int32_t colour = 0x00FFFFFF;
  CHECK(vq::HostPickColor(&colour, nullptr));
  CHECK(colour == (10 | (20 << 8) | (30 << 16)));
}

TEST_CASE("without colour services the system converts, and the platform's dialog picks") {
  HostRecord host;
  const std::uint8_t red[3] = {255, 0, 0};
  // The ones differ from every expected value, which shows that all four inks and the gamut flag
  // are really written.
  std::uint8_t cmyk[4] = {1, 1, 1, 1};
  std::uint8_t outOfGamut = 1;
  CHECK(vq::HostRgbToCmyk(red, cmyk, &outOfGamut));
  CHECK(cmyk[0] == 0);
  CHECK(cmyk[1] == 255);
  CHECK(cmyk[2] == 255);
  CHECK(cmyk[3] == 0);
  CHECK(outOfGamut == 0);

  // The system's own conversion is the working space's: here sRGB's, where red is L 53.
  vq::WorkingSpaceDescription started{};
  (void)vq::SetupColourSpaces(started, nullptr, {});
  vq::SetConversionWorkingSpace(
      {2.2f, {0.64f, 0.33f, 0.30f, 0.60f, 0.15f, 0.06f, 0.3127f, 0.329f}});
  // A reference into the plug-in's global settings, so the old value is kept and put back for the
  // cases that follow.
  float& gamma = vq::PluginState().settings.options.WorkingSpaceGamma;
  const float keptGamma = std::exchange(gamma, 2.2f);
  std::uint8_t lab[3] = {};
  // False does not mean failure here: it reports that the host did not answer, while `lab` is
  // still filled by the system's own conversion.
  CHECK_FALSE(vq::HostConvertColor(red, lab, true));
  CHECK(lab[0] == 53);
  // The relative tolerance accepts whole values from 77 to 83.
  CHECK(static_cast<std::int8_t>(lab[1]) == doctest::Approx(80).epsilon(0.04));
  gamma = keptGamma;
  vq::SetConversionWorkingSpace(started);

  // The custom colours come from the preferences store and go back into it.
  char temp[MAX_PATH];
  REQUIRE(GetTempPathA(sizeof temp, temp) > 0);
  // The process id keeps test programs running at the same time from sharing one file.
  const std::string path =
      std::string(temp) + "vq-colours-" + std::to_string(GetCurrentProcessId()) + ".prf";
  {
    // The inner block ends the store's life before the file is removed below.
    vq::UniqueResourceFile store(vq::OpenOrCreateFile(path.c_str()), vq::StoreKind::Own);
    REQUIRE(store);
    // Sixteen colours of four bytes each; the fourth byte of the first one stays zero.
    std::array<std::uint8_t, 64> colours{};
    colours[0] = 0x11;  // the first custom colour: red 0x11, green 0x22, blue 0x33
    colours[1] = 0x22;
    colours[2] = 0x33;
    REQUIRE(vq::AddRecord(store.Get(), vq::MakeFourCC("CCCu"), 128, colours.data(), 64,
                          "CustomColors"));
    preferences = store.Get();
    vq::ShellServices shell;
    shell.preferencesStore = [] { return preferences; };
    vq::SetShellServices(shell);

    dialogSeen = false;
    // HostPickColor does not return until the dialog closes, so the timer must run beforehand. It
    // tries every 50 ms, as the dialog may not be visible at the first tick.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerColourDialog);
    std::int32_t colour = 0x336699;
    CHECK(vq::HostPickColor(&colour, nullptr));
    KillTimer(nullptr, timer);
    CHECK(dialogSeen);
    CHECK(colour == 0x336699);  // confirmed as it was offered

    // Starts zeroed, so equality shows that the record was read back with the custom colours
    // intact.
    std::array<std::uint8_t, 64> stored{};
    CHECK(vq::ReadRecord(store.Get(), vq::MakeFourCC("CCCu"), 128, stored.data(), 64));
    CHECK(stored == colours);
    // Takes the preferences function away while the store it hands out is still open.
    vq::SetShellServices(vq::ShellServices{});
  }
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

namespace {

// A host that copies the pixel map it is shown into `shown` (3 bytes a pixel, R, G, B).
struct ShownPixels {
  int calls = 0;
  std::int32_t row = 0;
  std::int32_t column = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::string rgb;
} shown;

// Records the call before judging it, so a map with the wrong version or mode is still counted and
// copied, although it is answered with -1.
std::int16_t FakeDisplayPixels(const vq::HostPixelMap* map, const vq::HostPixelRect* rect,
                               std::int32_t row, std::int32_t column, void*) {
  ++shown.calls;
  shown.row = row;
  shown.column = column;
  shown.width = rect->right - rect->left;
  shown.height = rect->bottom - rect->top;
  shown.rgb.clear();
  const auto* base = static_cast<const char*>(map->baseAddress);
  for (std::int32_t y = rect->top; y < rect->bottom; ++y) {
    for (std::int32_t x = rect->left; x < rect->right; ++x) {
      for (int c = 0; c < 3; ++c) {
        // Rows, pixels and colour components are each reached by the map's own step, so no
        // particular memory layout is assumed.
        shown.rgb += base[y * map->rowBytes + x * map->columnBytes + c * map->planeBytes];
      }
    }
  }
  return map->version == vq::kHostPixelMapVersion && map->imageMode == vq::kHostImageModeRgb ? 0
                                                                                             : -1;
}

// A 2 x 2 bitmap, stored bottom-up, with a known colour in each corner.
vq::PackedDib Corners() {
  vq::PackedDib dib = vq::CreateDib(2, 2, 32, false);
  vq::DibLock lock(dib);
  const std::uint8_t bgr[4][3] = {{3, 2, 1}, {6, 5, 4}, {9, 8, 7}, {12, 11, 10}};  // top row first
  for (int y = 0; y < 2; ++y) {
    // Row counts in stored order, so the top line (y = 0) goes to row 1 and the bottom line to row
    // 0.
    std::uint8_t* row = lock.View().Row(1 - y);
    for (int x = 0; x < 2; ++x) {
      // Copies three of the pixel's four bytes; the fourth stays as CreateDib left it.
      std::copy(std::begin(bgr[y * 2 + x]), std::end(bgr[y * 2 + x]), row + x * 4);
    }
  }
  return dib;
}

}  // namespace

TEST_CASE("the preview's pictures go to the host's display only when the options ask for it") {
  vq::AcquireRecord record{};
  record.displayPixels = reinterpret_cast<void*>(&FakeDisplayPixels);
  vq::OptionsRecord options{};
  const vq::PackedDib dib = Corners();
  const vq::UniqueWindowDc screen = vq::TakeWindowDc(nullptr);
  const HDC dc = screen.Get();
  shown = {};

  SetMonitorMode(options, vq::MonitorColourMode::ThroughHost);
  vq::ConnectHostDisplayPixels(&record, options);
  // The target is 2 x 2 like the bitmap, so no scaling is needed; its top becomes the host's row
  // and its left the column.
  CHECK(vq::DrawBitmapViaHost(dib, dc, RECT{10, 20, 12, 22}));
  CHECK(shown.calls == 1);
  CHECK(shown.row == 20);
  CHECK(shown.column == 10);
  CHECK(shown.width == 2);
  CHECK(shown.height == 2);
  // The escapes are octal, so \10 to \14 are 8 to 12. The bytes run from 1 to 12 because the host
  // sees the top line first and red before blue, although the bitmap is stored the other way
  // round.
  CHECK(shown.rgb == std::string("\1\2\3\4\5\6\7\10\11\12\13\14"));
  // The host does not scale: another target size is left to the system's own drawing.
  CHECK_FALSE(vq::DrawBitmapViaHost(dib, dc, RECT{0, 0, 4, 4}));

  SetMonitorMode(options, vq::MonitorColourMode::MonitorProfile);
  // Connecting is repeated because the changed options are handed over in this call.
  vq::ConnectHostDisplayPixels(&record, options);
  CHECK_FALSE(vq::DrawBitmapViaHost(dib, dc, RECT{10, 20, 12, 22}));
  // Still one: neither the scaled drawing nor the one in the other monitor mode reached the host.
  CHECK(shown.calls == 1);
  // Done before `record`, a local variable whose address was handed over, goes out of scope.
  vq::DisconnectHostDisplayPixels();
}
