#pragma once
// A small RGB picture of red patches on a grey field, written as a file the window opens,
// and the colours the main window's preview shows of it.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/win32_handles.h"
#include "pipeline/source_image.h"

namespace vq::testing {

// `inRed(x, y)` picks the red pixels (220, 30, 30); the rest are grey 128. At 16 bits the
// levels are the same, times 257.
template <class InRed>
std::filesystem::path WriteRedPatchPicture(const std::filesystem::path& path, int width, int height,
                                           InRed inRed, int bits = 8) {
  std::vector<std::uint8_t> data;
  WritePsdHeader(&data, 3, height, width, static_cast<std::int16_t>(bits));
  for (int plane = 0; plane < 3; ++plane)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint8_t level = inRed(x, y) ? (plane == 0 ? 220 : 30) : 128;
        data.push_back(level);
        if (bits == 16) data.push_back(level);  // most significant first: level x 257
      }
  FILE* file = _wfopen(path.c_str(), L"wb");
  REQUIRE(file != nullptr);
  fwrite(data.data(), 1, data.size(), file);
  fclose(file);
  return path;
}

// The colour shown at a fraction of the preview's width and height.
inline COLORREF ShownOnPreview(HWND preview, double acrossX, double acrossY) {
  RECT client{};
  GetClientRect(preview, &client);
  const UniqueWindowDc dc = TakeWindowDc(preview);
  return GetPixel(dc.Get(), static_cast<int>(client.right * acrossX),
                  static_cast<int>(client.bottom * acrossY));
}
inline bool Reddish(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 90; }
inline bool Greyish(COLORREF c) { return std::abs(GetRValue(c) - GetGValue(c)) < 20; }

}  // namespace vq::testing
