#include "raw/navigator_panel.h"

#include <cstring>
#include <vector>

#include "core/module_instance.h"
#include "raw/picture_settings_host.h"
#include "raw/resource_ids.h"
#include "ui/gdi_handles.h"

namespace vq {
namespace {

constexpr int kBitsPerPixel = 24;

struct NavigatorPage {
  HWND picture = nullptr;
  GdiObject<HBITMAP> bitmap;
};

NavigatorPage& Page() {
  static NavigatorPage page;
  return page;
}

RECT PictureArea(HWND window) {
  RECT r{};
  const HWND area = GetDlgItem(window, IDC_PICTURE_NAVIGATOR);
  GetWindowRect(area, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  InflateRect(&r, -1, -1);
  return r;
}

GdiObject<HBITMAP> BitmapOf(int width, int height, const std::vector<std::uint8_t>& rows) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows top first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = kBitsPerPixel;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  if (!bitmap || bits == nullptr || rows.size() < stride * static_cast<std::size_t>(height)) {
    return {};
  }
  std::memcpy(bits, rows.data(), stride * static_cast<std::size_t>(height));
  return bitmap;
}

}  // namespace

void ShowNavigatorPanel(HWND window) {
  NavigatorPage& page = Page();
  if (window == nullptr || page.picture != nullptr) {
    return;
  }
  const RECT r = PictureArea(window);
  page.picture =
      CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE, r.left,
                      r.top, r.right - r.left, r.bottom - r.top, window,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PICTURE_NAVIGATOR_PICTURE)),
                      ModuleInstance(), nullptr);
  RefreshNavigatorPanel();
}

void CloseNavigatorPanel() {
  NavigatorPage& page = Page();
  if (page.picture != nullptr) {
    DestroyWindow(page.picture);
    page.picture = nullptr;
  }
  page.bitmap.Reset();
}

void RefreshNavigatorPanel() {
  NavigatorPage& page = Page();
  const PictureSettingsHost& host = PictureSettingsHostOf();
  if (page.picture == nullptr || !host.renderNavigator) {
    return;
  }
  RECT r{};
  GetClientRect(page.picture, &r);
  std::vector<std::uint8_t> rows;
  if (r.right <= 0 || r.bottom <= 0 || !host.renderNavigator(r.right, r.bottom, rows)) {
    return;
  }
  GdiObject<HBITMAP> bitmap = BitmapOf(r.right, r.bottom, rows);
  if (!bitmap) {
    return;
  }
  SendMessageA(page.picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.Get()));
  page.bitmap = std::move(bitmap);
}

HBITMAP GetNavigatorBitmap() { return Page().bitmap.Get(); }

}  // namespace vq
