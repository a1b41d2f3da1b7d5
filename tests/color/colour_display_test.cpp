/*
 * Loads the colour service, asks it for the platform's colour directory, pushes a small bitmap
 * through an sRGB to sRGB transform and opens the monitor's profile if there is one. Both ends of
 * the transform are the same profile, so the pixels should come back within one step, and a larger
 * change means that the bitmap's layout was misread.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>

#include "color/colour_display.h"
#include "color/colour_service.h"
#include "core/win32_handles.h"
#include "colour_fixture.h"

namespace vq {
namespace {

TEST_CASE("the platform names its colour directory; a DIB section translates in place") {
  LoadColorSystem();
  std::string folder;
  CHECK(CallGetColorDirectory(folder));
  CHECK_FALSE(folder.empty());

  const auto bytes = test::SrgbProfileBytes();
  const UniqueProfile a = test::OpenBytes(bytes), b = test::OpenBytes(bytes);
  const UniqueTransform transform = test::Join(a.get(), b.get());
  TransformHandle t = transform.get();

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 3;
  // A negative height makes the rows run top down, so row 0 starts at p[0].
  info.bmiHeader.biHeight = -2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  const GdiObject<HBITMAP> owner(
      CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  REQUIRE(owner);
  HBITMAP bitmap = owner.Get();
  auto* p = static_cast<std::uint8_t*>(bits);
  // Three 24-bit pixels fill 9 bytes and rows are padded to 12, so two rows make 24 bytes.
  for (int i = 0; i < 24; ++i) p[i] = static_cast<std::uint8_t>(10 * i);
  REQUIRE(TranslateBitmapInPlace(t, bitmap));
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 9; ++i) CHECK(std::abs(p[12 * row + i] - 10 * (12 * row + i)) <= 1);
  CHECK(p[9] == 90);  // row padding is left alone

  Result<UniqueProfile> monitor = OpenMonitorProfile(nullptr, 0);
  const Status opened = monitor.GetStatus();
  // The outcome depends on the machine, so a missing monitor profile is accepted too.
  CHECK((opened.IsOk() || opened == kCmsElementError || opened == kCmsProfileNotOpened));
  if (monitor) CHECK(CloseProfile(std::move(monitor).Value().release()).IsOk());
}

}  // namespace
}  // namespace vq
