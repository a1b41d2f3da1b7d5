/*
 * Blends a bitmap onto a device context by way of a temporary 32-bit section, which receives the
 * copied pixels and is premultiplied in place of the bitmap itself.
 */
#include "ui/alpha_blend.h"

#include "core/platform_rect.h"
#include "ui/bitmap_drawing.h"
#include "ui/dib_section.h"
#include "ui/gdi_bitmaps.h"
#include "ui/gdi_handles.h"
#include "core/system_library.h"

namespace vq {
namespace {

using AlphaBlendFn = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

}  // namespace

bool AlphaBlendBitmap(HDC dc, HBITMAP bitmap, const RECT& position, std::uint8_t alpha,
                      std::uint32_t key) {
  const SystemLibrary library("msimg32.dll");
  const auto blend = library.Find<AlphaBlendFn>("AlphaBlend");
  BITMAP info{};
  if (!blend || !dc || !bitmap || !GetObjectA(bitmap, sizeof info, &info)) return false;
  RECT place{0, 0, info.bmWidth, info.bmHeight};
  HBITMAP made = nullptr;
  void* pixels = nullptr;
  if (!CreateRectDib(dc, place, &made, &pixels, 32)) return false;
  const GdiObject<HBITMAP> section(made);
  if (!CopyBitmapContents(bitmap, section.Get(), nullptr)) return false;
  // GDI may still hold the copy in its batch; the flush completes it before the section's memory
  // is touched directly.
  GdiFlush();
  if (!PremultiplyBitmap(section.Get(), pixels, alpha, key)) return false;
  CenterRectOn(&place, position);
  const MemoryDcSelection memory(dc, section.Get());
  if (!memory) return false;
  // The constant alpha stays at 255 because the pixels already carry `alpha`; passing it here too
  // would apply it twice.
  const BLENDFUNCTION function{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return blend(dc, place.left, place.top, info.bmWidth, info.bmHeight, memory.Dc(), 0, 0,
               info.bmWidth, info.bmHeight, function) != FALSE;
}

}  // namespace vq
