/*
 * Shows a small picture of the whole preview in a static control laid over the navigator area of
 * the picture-settings window. The control carries the page's state in its user data, so the page
 * is shown exactly while the control exists, and refreshing or closing finds it anew through
 * PictureSettingsWindow. A refresh asks the host for 24-bit rows, copies them into a new bitmap
 * and swaps it in.
 */
#include "raw/navigator_panel.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/module_instance.h"
#include "raw/picture_settings_host.h"
#include "raw/picture_settings_window.h"
#include "raw/resource_ids.h"
#include "ui/gdi_handles.h"
#include "ui/dib_section.h"

namespace vq {
namespace {

constexpr int kBitsPerPixel = 24;

// What the page keeps while it is shown, in its picture control's GWLP_USERDATA: the bitmap
// that the control shows (a static control does not own it).
struct NavigatorPage {
  GdiObject<HBITMAP> bitmap;
};

// The shown page's picture control in the picture-settings window, or null.
HWND ShownPicture() {
  const HWND window = PictureSettingsWindow();
  return window != nullptr ? GetDlgItem(window, IDC_PICTURE_NAVIGATOR_PICTURE) : nullptr;
}

NavigatorPage* PageOf(HWND picture) {
  return picture != nullptr
             ? reinterpret_cast<NavigatorPage*>(GetWindowLongPtrA(picture, GWLP_USERDATA))
             : nullptr;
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
  BITMAPINFO info = TopDownBitmapInfo(width, height, kBitsPerPixel);
  void* bits = nullptr;
  GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  if (!bitmap || bits == nullptr || rows.size() < stride * static_cast<std::size_t>(height)) {
    return {};
  }
  std::memcpy(bits, rows.data(), stride * static_cast<std::size_t>(height));
  return bitmap;
}

}  // namespace

void ShowNavigatorPanel(HWND window) {
  if (window == nullptr || GetDlgItem(window, IDC_PICTURE_NAVIGATOR_PICTURE) != nullptr) {
    return;
  }
  const RECT r = PictureArea(window);
  const HWND picture =
      CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_CENTERIMAGE, r.left,
                      r.top, r.right - r.left, r.bottom - r.top, window,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PICTURE_NAVIGATOR_PICTURE)),
                      ModuleInstance(), nullptr);
  if (picture == nullptr) {
    return;
  }
  // The page must be attached first: the refresh finds it through the control and does nothing
  // without it.
  SetWindowLongPtrA(picture, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new NavigatorPage));
  RefreshNavigatorPanel();
}

void CloseNavigatorPanel() {
  const HWND picture = ShownPicture();
  if (picture == nullptr) {
    return;
  }
  // Freed on return, after DestroyWindow, so the control never outlives the bitmap it shows.
  const std::unique_ptr<NavigatorPage> page(PageOf(picture));
  SetWindowLongPtrA(picture, GWLP_USERDATA, 0);
  DestroyWindow(picture);
}

void RefreshNavigatorPanel() {
  const HWND picture = ShownPicture();
  NavigatorPage* page = PageOf(picture);
  const PictureSettingsHost& host = PictureSettingsHostOf();
  if (page == nullptr || !host.renderNavigator) {
    return;
  }
  RECT r{};
  GetClientRect(picture, &r);
  std::vector<std::uint8_t> rows;
  // When rendering fails, the earlier picture stays in place.
  if (r.right <= 0 || r.bottom <= 0 || !host.renderNavigator(r.right, r.bottom, rows)) {
    return;
  }
  GdiObject<HBITMAP> bitmap = BitmapOf(r.right, r.bottom, rows);
  if (!bitmap) {
    return;
  }
  // The control gets the new bitmap before the assignment below gives up the one it showed until
  // now.
  SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.Get()));
  page->bitmap = std::move(bitmap);
}

// The page keeps ownership: the handle is good only until the next successful refresh or the
// closing of the page.
HBITMAP GetNavigatorBitmap() {
  const NavigatorPage* page = PageOf(ShownPicture());
  return page != nullptr ? page->bitmap.Get() : nullptr;
}

}  // namespace vq
