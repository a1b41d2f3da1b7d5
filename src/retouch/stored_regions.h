#pragma once
// Regions stored by name and record type (masks of frames, red-eye regions), drawn and
// invalidated on the preview.
#include <windows.h>

namespace vq {

inline constexpr char kMaskRegionType[] = "MASK";
inline constexpr char kRedEyeRegionType[] = "MRER";

// Draws the outline of the stored region with the current marching-ants brush; false when
// nothing was drawn.
bool DrawStoredRegion(HWND mainWindow, const char* regionName, HDC dc, const char* recordType);
// Invalidates the preview area that the stored region covers; false when there is none.
bool InvalidateStoredRegion(HWND mainWindow, const char* regionName, const char* recordType);
// Deletes the stored region record; false when none was deleted.
bool DeleteRegionRecord(const char* regionName, const char* recordType);
// Reads the stored region record into a region the colour engines mask with, and the
// rectangle it was drawn in; false, with nothing read, when there is none. Until the regions
// are built nothing is read, so a masked correction layer corrects its whole frame.
[[nodiscard]] bool LoadRegionRecord(const char* regionName, const char* recordType, RECT* drawnIn);

}  // namespace vq

namespace vq {

// Draws the frame's stored mask into 24- or 32-bit pixels covering the image rectangle;
// false when nothing was drawn.
bool DrawMaskRegion(const char* maskName, const RECT& imageRect, bool zoomed, void* pixels,
                    const RECT& rect, int rowStride, int bytesPerPixel);

}  // namespace vq
