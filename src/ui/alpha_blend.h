#pragma once
// Drawing a bitmap with transparency through the system's alpha blending, which is bound at
// run time so that a system without it simply draws nothing.
#include <windows.h>

#include <cstdint>

namespace vq {

// Copies the bitmap into a 32-bit section, premultiplies it with `alpha` (pixels equal to
// `key` become transparent) and blends it onto the context at its own size, centred on
// `position`. False, and nothing drawn, when the blending function is missing or a step fails.
bool AlphaBlendBitmap(HDC dc, HBITMAP bitmap, const RECT& position, std::uint8_t alpha,
                      std::uint32_t key);

}  // namespace vq
