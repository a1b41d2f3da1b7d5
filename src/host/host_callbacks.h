#pragma once
// The host's callbacks, wrapped so that every tool works under any host: each colour
// operation falls back to the system's own conversion, or to the platform's colour
// dialog, when the host offers no colour services or they fail.
#include <windows.h>

#include <cstdint>

namespace vq {

// Makes the host take the band described in its record and returns the host's result (0
// without the callback). With an empty rectangle at row 0 the host is not called: it
// waits a second and returns 0.
std::int16_t HostAdvanceState();

// RGB to Lab (L 0..100, a and b signed). True when the host converted the colour, false
// when the system's own conversion did.
bool HostConvertColor(const std::uint8_t rgb[3], std::uint8_t lab[3], bool useHost);
// RGB to hue (degrees), saturation and lightness (percent).
bool HostRgbToHsl(const std::uint8_t rgb[3], std::int16_t* hue, std::uint8_t* saturation,
                  std::uint8_t* lightness);
// RGB to CMYK (255 full ink); `outOfGamut` may be null.
bool HostRgbToCmyk(const std::uint8_t rgb[3], std::uint8_t cmyk[4], std::uint8_t* outOfGamut);
bool HostCmykToRgb(const std::uint8_t cmyk[4], std::uint8_t rgb[3]);

// Lets the user choose a colour (red in the low byte); true when one was chosen.
bool HostPickColor(std::int32_t* colour, HWND owner);

}  // namespace vq
