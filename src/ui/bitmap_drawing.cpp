/*
 * Moves pixels between bitmaps and device contexts, with MemoryDcSelection holding a bitmap in a
 * memory DC for the length of a scope. Both stretching functions end in StretchBetweenDcs, which
 * sets up the mode and palette and puts them back. DrawItemBitmap composes off screen with the
 * same pieces. The premultiplying functions work directly on pixel memory and use no DC.
 */
#include "ui/bitmap_drawing.h"

#include "core/module_instance.h"
#include "ui/gdi_handles.h"

namespace vq {

MemoryDcSelection::MemoryDcSelection(HDC reference, HBITMAP bitmap) {
  // A null bitmap leaves the DC empty, so the object tests false and callers can skip the drawing.
  if (bitmap == nullptr) return;
  dc_.Reset(CreateCompatibleDC(reference));
  selection_ = SelectInto(dc_.Get(), bitmap);
}

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

bool StretchBetweenDcs(HDC target, const RECT& targetRect, HDC source, const RECT& sourceRect,
                       bool fast) {
  // COLORONCOLOR drops surplus rows and columns, while HALFTONE averages them, which is slower but
  // smoother. The previous mode is kept because the target may be a caller's DC.
  const int oldMode = SetStretchBltMode(target, fast ? COLORONCOLOR : HALFTONE);
  BOOL ok = FALSE;
  {
    GdiObject<HPALETTE> palette;
    UniquePaletteSelection halftone;  // selected out before the palette is deleted
    if (!fast) {
      // Windows requires the brush origin to be set again after HALFTONE is chosen; otherwise the
      // brush pattern can be misaligned.
      SetBrushOrgEx(target, 0, 0, nullptr);
      palette.Reset(CreateHalftonePalette(target));
      halftone = SelectPaletteInto(target, palette.Get(), false);
      if (palette) RealizePalette(target);
    }
    ok = StretchBlt(target, targetRect.left, targetRect.top, Width(targetRect), Height(targetRect),
                    source, sourceRect.left, sourceRect.top, Width(sourceRect), Height(sourceRect),
                    SRCCOPY);
  }
  SetStretchBltMode(target, oldMode);
  return ok != FALSE;
}

}  // namespace

bool StretchBitmapHalftone(HWND window, HBITMAP source, const RECT& sourceRect, HBITMAP target,
                           const RECT& targetRect, bool fast) {
  // The screen DC serves as the reference for both memory DCs; nothing is drawn on it.
  const WindowDc screen(window != nullptr ? window : GetDesktopWindow(), nullptr);
  const MemoryDcSelection from(screen.Get(), source);
  const MemoryDcSelection to(screen.Get(), target);
  return from && to && StretchBetweenDcs(to.Dc(), targetRect, from.Dc(), sourceRect, fast);
}

bool StretchBitmapToDc(HBITMAP source, const RECT& sourceRect, HDC dc, const RECT& targetRect,
                       bool fast) {
  const MemoryDcSelection from(dc, source);
  return from && StretchBetweenDcs(dc, targetRect, from.Dc(), sourceRect, fast);
}

bool CopyBitmapRect(HBITMAP source, POINT from, HBITMAP target, const RECT& targetRect) {
  const MemoryDcSelection s(nullptr, source);
  const MemoryDcSelection t(nullptr, target);
  // The size comes from `targetRect` alone; `from` gives just the source's corner.
  return s && t &&
         BitBlt(t.Dc(), targetRect.left, targetRect.top, Width(targetRect), Height(targetRect),
                s.Dc(), from.x, from.y, SRCCOPY) != FALSE;
}

void DrawItemBitmap(HWND dialog, int itemId, int bitmapId, HDC dc) {
  HWND item = GetDlgItem(dialog, itemId);
  if (item == nullptr || !IsWindowVisible(item)) return;
  RECT client;
  GetClientRect(item, &client);
  const GdiObject<HBITMAP> picture(LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(bitmapId)));
  if (!picture) return;
  const WindowDc own(item, dc);
  HDC target = own.Get();
  const GdiObject<HBITMAP> canvas(CreateCompatibleBitmap(target, Width(client), Height(client)));
  {
    const MemoryDcSelection memory(target, canvas.Get());
    if (memory) {
      // A new compatible bitmap has undefined contents, so the background is filled before the
      // picture is stretched over it. The finished canvas then reaches the item in one copy,
      // without flicker.
      FillRect(memory.Dc(), &client, GetSysColorBrush(COLOR_MENU));
      BITMAP info{};
      GetObjectA(picture.Get(), sizeof info, &info);
      const RECT whole{0, 0, info.bmWidth, info.bmHeight};
      StretchBitmapToDc(picture.Get(), whole, memory.Dc(), client, false);
      BitBlt(target, 0, 0, Width(client), Height(client), memory.Dc(), 0, 0, SRCCOPY);
    }
  }
  // The item now shows its picture; validating it drops the pending paint that could draw over it.
  ValidateRect(item, nullptr);
}

void PremultiplyPixels(std::span<std::uint32_t> pixels, std::uint8_t alpha, std::uint32_t key) {
  for (std::uint32_t& p : pixels) {
    // The comparison covers all 32 bits, so a pixel with the key's colour but another fourth byte
    // is not made transparent.
    if (p == key) {
      p = 0;
      continue;
    }
    // The product is at most 255 x 255, so it cannot overflow. A byte of 200 with alpha 128 gives
    // 25600 / 255, cut to 100.
    auto scale = [&](int shift) { return (((p >> shift) & 0xffu) * alpha / 255u) << shift; };
    p = scale(0) | scale(8) | scale(16) | (std::uint32_t{alpha} << 24);
  }
}

bool PremultiplyBitmap(HBITMAP bitmap, void* pixels, std::uint8_t alpha, std::uint32_t key) {
  BITMAP info{};
  if (pixels == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0 || info.bmBitsPixel != 32)
    return false;
  // Rows are padded to whole 4-byte units: a width of 5 gives (160 + 31) / 8 = 23, masked to 20
  // bytes. As the whole bitmap is covered, it does not matter whether its rows run top-down or
  // bottom-up.
  const size_t stride =
      ((static_cast<size_t>(info.bmBitsPixel) * info.bmWidth + 31) / 8) & ~size_t{3};
  auto* rows = static_cast<std::uint8_t*>(pixels);
  for (LONG y = 0; y < info.bmHeight; ++y)
    PremultiplyPixels(
        {reinterpret_cast<std::uint32_t*>(rows + y * stride), static_cast<size_t>(info.bmWidth)},
        alpha, key);
  return true;
}

}  // namespace vq
