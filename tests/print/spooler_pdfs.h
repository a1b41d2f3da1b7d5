#pragma once
// The private print spooler's PDF files as the print tests read them: found once written,
// rendered back to grey levels by the PDF tools of the machine beneath.
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/win32_handles.h"

namespace vq::test {

namespace fs = std::filesystem;

inline std::string Env(const char* name) {
  const char* value = std::getenv(name);
  REQUIRE_MESSAGE(value != nullptr, "run under scripts/with-print-spooler");
  return value;
}
inline fs::path Windows(std::string unixPath) {
  std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
  return "Z:" + unixPath;
}

inline std::vector<fs::path> Pdfs() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(Windows(Env("VQ_PRINT_OUT"))))
    if (entry.path().extension() == ".pdf") found.push_back(entry.path());
  return found;
}

// Waits up to `seconds` until `done` holds.
template <typename Done>
bool WaitUntil(Done done, int seconds) {
  for (int i = 0; i < seconds * 4; ++i) {
    if (done()) return true;
    Sleep(250);
  }
  return false;
}

// The one PDF of the printer's folder once its size has settled.
inline std::optional<fs::path> PrintedPdf() {
  std::uintmax_t lastSize = 0;
  fs::path pdf;
  const bool settled = WaitUntil(
      [&] {
        const std::vector<fs::path> found = Pdfs();
        if (found.size() != 1) return false;
        pdf = found.front();
        std::error_code error;
        const std::uintmax_t size = fs::file_size(pdf, error);
        const bool same = !error && size > 0 && size == lastSize;
        lastSize = size;
        Sleep(250);
        return same;
      },
      60);
  if (!settled) return std::nullopt;
  return pdf;
}

// Starts a program of the machine beneath; its output is waited for, not its end.
inline bool StartTool(std::string commandLine) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return false;
  const KernelHandle thread(process.hThread);
  const KernelHandle owned(process.hProcess);
  return true;
}

// A page rendered back, as grey levels.
struct Gray {
  int width = 0, height = 0;
  std::vector<std::uint8_t> levels;
};

inline std::optional<Gray> ReadPgm(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Gray page;
  if (!(in >> magic >> page.width >> page.height >> maxValue)) return std::nullopt;
  in.get();
  if (magic != "P5" || maxValue != 255 || page.width <= 0 || page.height <= 0) return std::nullopt;
  page.levels.resize(static_cast<std::size_t>(page.width) * page.height);
  if (!in.read(reinterpret_cast<char*>(page.levels.data()),
               static_cast<std::streamsize>(page.levels.size())))
    return std::nullopt;
  return page;
}

// Page `page` of the PDF rendered back at `dpi` (one pixel a millimetre unless said).
inline std::optional<Gray> RenderBack(const fs::path& pdf, int page, int waitSeconds = 30,
                                      double dpi = 25.4) {
  const std::string out = Env("VQ_PRINT_OUT");
  const std::string prefix = out + "/back" + std::to_string(page);
  const fs::path pgm = Windows(prefix + ".pgm");
  std::error_code error;
  fs::remove(pgm, error);
  if (!StartTool("Z:\\usr\\bin\\pdftoppm -gray -r " + std::to_string(dpi) + " -f " +
                 std::to_string(page) + " -l " + std::to_string(page) + " -singlefile \"" + out +
                 "/" + pdf.filename().string() + "\" \"" + prefix + "\""))
    return std::nullopt;
  std::optional<Gray> gray;
  (void)WaitUntil([&] { return (gray = ReadPgm(pgm)).has_value(); }, waitSeconds);
  return gray;
}

}  // namespace vq::test
