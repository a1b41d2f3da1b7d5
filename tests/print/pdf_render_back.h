#pragma once
// A PDF read back by the PDF tools of the machine beneath Wine: a page rendered at one
// pixel a millimetre as grey levels, and the box of its dark pixels.
#include <windows.h>

#include <filesystem>
#include <optional>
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
};

// Page `page` of the PDF at `unixPdf`, rendered to `unixPrefix`.pgm and read; nothing when
// no such page came out within `waitSeconds`.
[[nodiscard]] std::optional<GrayPage> RenderBack(const std::string& unixPdf, int page,
                                                 const std::string& unixPrefix,
                                                 int waitSeconds = 30);

// What pdfinfo says of the PDF at `unixPdf` (written beside it first); empty when it said
// nothing within 30 seconds.
[[nodiscard]] std::string ReadPdfInfo(const std::string& unixPdf);

// The box of the page's pixels darker than 200, in its pixels (millimetres).
[[nodiscard]] RECT DarkBounds(const GrayPage& page);

}  // namespace vq::test
