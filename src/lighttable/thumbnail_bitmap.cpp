#include "lighttable/thumbnail_bitmap.h"

#include <cstring>

namespace vq {

GdiObject<HBITMAP> ThumbnailSection(const ThumbnailPixels& pixels) {
  if (pixels.Empty()) return {};
  BITMAPINFO header{};
  header.bmiHeader = {sizeof(BITMAPINFOHEADER), pixels.width, -pixels.height, 1, 32, BI_RGB};
  header.bmiHeader.biSizeImage = static_cast<DWORD>(pixels.pixels.size() * 4);
  void* bits = nullptr;
  GdiObject<HBITMAP> section(CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (section && bits != nullptr) std::memcpy(bits, pixels.pixels.data(), pixels.pixels.size() * 4);
  return section;
}

bool RenderThumbnailBitmap(const ThumbnailRequest& request, GdiObject<HBITMAP>& bitmap, RECT& rect,
                           RenderedThumbnail& result) {
  bitmap = {};
  rect = {};
  if (!RenderThumbnailPixels(request, result)) return false;
  bitmap = ThumbnailSection(result.pixels);
  if (!bitmap) return false;
  rect = {0, 0, result.pixels.width, result.pixels.height};
  return true;
}

}  // namespace vq
