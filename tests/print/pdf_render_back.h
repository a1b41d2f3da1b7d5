#pragma once
// A PDF read back by the PDF tools of the machine beneath Wine: a page rendered at one
// pixel a millimetre as grey levels, and the box of its dark pixels.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vq::test {

// The Windows name of a path of the machine beneath.
[[nodiscard]] std::filesystem::path UnixToWindows(std::string unixPath);

// Starts a program of the machine beneath; its output is waited for, not its end.
bool StartTool(std::string commandLine);

// Waits up to `seconds` until `done` holds.
template <typename Done>
bool WaitUntil(Done done, int seconds) {
  for (int i = 0; i < seconds * 4; ++i) {
    if (done()) return true;
    Sleep(250);
  }
  return false;
}

struct GrayPage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> levels;
  [[nodiscard]] std::uint8_t At(int x, int y) const {
    return levels[static_cast<std::size_t>(y) * width + x];
  }
};

// Page `page` of the PDF at `unixPdf`, rendered at `dpi` (one pixel a millimetre unless
// said) to `unixPrefix`.pgm and read; nothing when
// no such page came out within `waitSeconds`. A page file left there before goes first, so
// that it cannot stand for this one.
[[nodiscard]] std::optional<GrayPage> RenderBack(const std::string& unixPdf, int page,
                                                 const std::string& unixPrefix,
                                                 int waitSeconds = 30, double dpi = 25.4);

// What pdfinfo says of the PDF at `unixPdf` (written beside it first); empty when it said
// nothing within 30 seconds.
[[nodiscard]] std::string ReadPdfInfo(const std::string& unixPdf);

// The box of the pixels darker than 200 in `within` (the whole page by default), in the
// page's pixels (millimetres); right below left when there is none.
[[nodiscard]] RECT DarkBounds(const GrayPage& page, std::optional<RECT> within = std::nullopt);

// Checks that each edge of `got` lies within a millimetre of `want`'s.
void CheckNear(const RECT& got, const RECT& want);

// Checks that the pages 1, 2, ... that `render` gives back are A4 with their dark pixels in
// `expected`'s boxes, one a page.
void CheckDarkBoxesOnA4(const std::function<std::optional<GrayPage>(int page)>& render,
                        std::span<const RECT> expected);

}  // namespace vq::test
