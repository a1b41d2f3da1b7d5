#pragma once
// For tests run under scripts/with-print-spooler: the private printer's PDF, waited for and
// rendered back by the PDF tools at one pixel a millimetre.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/win32_handles.h"

namespace vq::test {

// The variable of the spooler's environment; fails the test when it is missing.
std::string Env(const char* name);
// A path of the machine beneath as the program sees it.
std::filesystem::path Windows(std::string unixPath);
// Starts a program of the machine beneath (a Unix path); its output is waited for, not its
// end.
bool StartTool(std::string commandLine);
// The PDFs in the printer's folder.
std::vector<std::filesystem::path> Pdfs();
// The one PDF of the printer's folder once its size has settled.
std::optional<std::filesystem::path> PrintedPdf();

// A page rendered back at one pixel a millimetre, as grey levels.
struct Gray {
  int width = 0, height = 0;
  std::vector<std::uint8_t> levels;
  [[nodiscard]] std::uint8_t At(int x, int y) const {
    return levels[static_cast<std::size_t>(y) * width + x];
  }
};
std::optional<Gray> RenderBack(const std::filesystem::path& pdf, int page, int waitSeconds = 30);
// The bounding box of the dark pixels (below 200) in `within` (the whole page by default),
// in millimetres; right below left when there is none.
RECT DarkBounds(const Gray& page, std::optional<RECT> within = std::nullopt);

// A context on the default queue (A4).
UniqueCreatedDc DefaultQueue();

}  // namespace vq::test
