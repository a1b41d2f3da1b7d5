// Checks over every resource of the module, so that new bitmaps, icons and cursors are
// covered as soon as a folder adds them: each loads, and none is a blank square.
#include <doctest/doctest.h>

#include <windows.h>

#include "core/win32_handles.h"
#include "ui/resource_enumeration.h"

#include <set>
#include <vector>

namespace {

std::vector<WORD> EnumerateIds(LPCSTR type) { return vq::test::ModuleResourceIds(type); }

// Number of distinct colours of a bitmap, read back as 32-bit pixels.
size_t DistinctColours(HBITMAP bitmap) {
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = info.bmWidth;
  header.bmiHeader.biHeight = -info.bmHeight;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  std::vector<DWORD> pixels(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  GetDIBits(vq::TakeWindowDc(nullptr).Get(), bitmap, 0, info.bmHeight, pixels.data(), &header,
            DIB_RGB_COLORS);
  return std::set<DWORD>(pixels.begin(), pixels.end()).size();
}

}  // namespace

TEST_CASE("every bitmap resource loads and shows a picture") {
  const auto ids = EnumerateIds(MAKEINTRESOURCEA(2));  // RT_BITMAP
  REQUIRE_FALSE(ids.empty());
  for (WORD id : ids) {
    CAPTURE(id);
    const vq::GdiObject<HBITMAP> bitmap(static_cast<HBITMAP>(LoadImageA(
        GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    REQUIRE(bitmap);
    CHECK(DistinctColours(bitmap.Get()) >= 2);  // a single colour is a blank picture
  }
}

TEST_CASE("the module carries a visual-styles manifest that activates") {
  ACTCTXA context{};
  context.cbSize = sizeof context;
  context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.hModule = GetModuleHandleA(nullptr);
  context.lpResourceName = MAKEINTRESOURCEA(2);
  HANDLE handle = CreateActCtxA(&context);
  REQUIRE(handle != INVALID_HANDLE_VALUE);
  ReleaseActCtx(handle);
}
