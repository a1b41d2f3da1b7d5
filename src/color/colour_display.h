#pragma once
// Colour management for the screen: the monitor profile of a window and transforms from an
// image's profile to it, applied to DIB sections in place.
#include <cstdint>

#include <windows.h>

#include "color/colour_service.h"

namespace vq {

class ColorProfileRef;
class ColorTransform;

// The host's own monitor profile when the host is '8BIM' and names one (`hostSignature` 0 = no
// host record), else the window's device profile, else the standard profile; the open's failure,
// or kCmsElementError when none was found.
[[nodiscard]] Result<UniqueProfile> OpenMonitorProfile(HWND window, std::uint32_t hostSignature);
// Null on any failure; both profiles are closed again.
[[nodiscard]] UniqueTransform CreateDisplayTransform(const ProfileRecord& record, HWND window,
                                                     std::uint32_t hostSignature);
[[nodiscard]] UniqueTransform CreateDisplayTransformForRef(ColorProfileRef& ref, HWND window,
                                                           std::uint32_t hostSignature);
[[nodiscard]] bool TranslateBitmapInPlace(TransformHandle transform, HBITMAP bitmap);
[[nodiscard]] bool TranslateBitmapForDisplay(HBITMAP bitmap, ColorProfileRef& ref, HWND window,
                                             std::uint32_t hostSignature);
// A DIB section (or the part inside `area`) through a named transform's proof round trip.
[[nodiscard]] bool TranslateDib(ColorTransform& transform, HBITMAP bitmap, const RECT* area);

}  // namespace vq
