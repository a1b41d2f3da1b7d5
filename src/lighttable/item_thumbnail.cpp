// The thumbnails of the light table's items, from the main window's services.
#include <algorithm>

#include "core/module_instance.h"
#include "core/shell_link.h"
#include "lighttable/light_table_callbacks.h"
#include "lighttable/light_table_drawing.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_bitmap.h"
#include "ui/bitmap_drawing.h"
#include "ui/gdi_bitmaps.h"

namespace vq {
namespace {

// The path must be longer than the extension, which also keeps the pointer to its last four
// characters inside the string.
bool IsShortcut(const std::string& path) {
  return path.size() > 4 &&
         CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path.c_str() + path.size() - 4, -1,
                        ".lnk", -1) == CSTR_EQUAL;
}

// A shortcut that cannot be resolved falls back to its own path, so the caller gets a path either
// way.
std::string TargetOf(const std::string& path) {
  std::string target;
  if (IsShortcut(path) && ResolveShellLink(nullptr, path, &target)) return target;
  return path;
}

// A box-sized picture on the face colour with the placeholder art in its middle.
GdiObject<HBITMAP> Placeholder(int side) {
  BITMAPINFO header{};
  // The negative height makes the rows run from the top down.
  header.bmiHeader = {sizeof(BITMAPINFOHEADER), side, -side, 1, 32, BI_RGB};
  void* bits = nullptr;
  GdiObject<HBITMAP> box(CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!box) return box;
  const MemoryDcSelection dc(nullptr, box.Get());
  if (!dc) return box;
  const RECT all{0, 0, side, side};
  FillRect(dc.Dc(), &all, GetSysColorBrush(COLOR_BTNFACE));
  const GdiObject<HBITMAP> art(LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(IDB_LT_PLACEHOLDER)));
  if (!art) return box;
  const SIZE size = BitmapSize(art.Get());
  const int w = std::min<int>(size.cx, side);
  const int h = std::min<int>(size.cy, side);
  // Art larger than the box is limited to it, smaller art is centred: with side 100 and art of 40
  // by 20 the rectangle is 30, 40, 70, 60.
  const RECT at{(side - w) / 2, (side - h) / 2, (side - w) / 2 + w, (side - h) / 2 + h};
  (void)BlitBitmapToDC(dc.Dc(), art.Get(), at, SRCCOPY);
  return box;
}

}  // namespace

ItemThumbnail MakeItemThumbnail(const LightTableCallbacks* callbacks, const std::string& path,
                                int sizeClass, int mode) {
  const int side = ThumbnailSizeForCode(sizeClass);
  // Any mode other than Store is treated as Display.
  const bool store = mode == static_cast<int>(ThumbnailMode::Store);
  const int minimum = ThumbnailSizeForCode(store ? 6 : 4);
  ThumbnailRequest request;
  request.path = TargetOf(path);
  request.mode = store ? ThumbnailMode::Store : ThumbnailMode::Display;
  request.box = {side, side};
  request.minimum = {minimum, minimum};

  RenderedThumbnail rendered;
  // The table's renderer is preferred; without a table or that entry the pixels are rendered
  // directly.
  const bool made = callbacks && callbacks->renderThumbnail
                        ? callbacks->renderThumbnail(request, rendered)
                        : RenderThumbnailPixels(request, rendered);
  // The pixels of a failed render are dropped so that ItemThumbnailFrom does not show them; the
  // readable, cached and orientation values still go through.
  if (!made) rendered.pixels = {};
  return ItemThumbnailFrom(rendered, sizeClass);
}

// hasImage and placeholder are set independently: a readable file whose pixels gave no bitmap has
// both true.
ItemThumbnail ItemThumbnailFrom(const RenderedThumbnail& rendered, int sizeClass) {
  ItemThumbnail out;
  out.hasImage = rendered.readable;
  out.cached = rendered.cached;
  out.quarterTurn = rendered.flags.turn;
  out.flipHorizontal = rendered.flags.mirrorHorizontal;
  out.flipVertical = rendered.flags.mirrorVertical;
  out.bitmap = ThumbnailSection(rendered.pixels);
  if (out.bitmap) {
    // The rectangle takes the rendered size, which need not be the square of the size class.
    out.rect = {0, 0, rendered.pixels.width, rendered.pixels.height};
    return out;
  }
  const int side = ThumbnailSizeForCode(sizeClass);
  out.rect = {0, 0, side, side};
  out.bitmap = Placeholder(side);
  out.placeholder = true;
  return out;
}

bool ReadExifOrientation(const std::string& path, bool* quarterTurn, bool* flipHorizontal,
                         bool* flipVertical) {
  OrientationFlags flags;
  const bool found = GetExifOrientationFlags(TargetOf(path), flags);
  // Each output may be null; those given are written even when nothing was found.
  if (quarterTurn) *quarterTurn = flags.turn;
  if (flipHorizontal) *flipHorizontal = flags.mirrorHorizontal;
  if (flipVertical) *flipVertical = flags.mirrorVertical;
  return found;
}

}  // namespace vq
