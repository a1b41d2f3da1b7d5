/*
 * Finds what the private spooler printed by polling its output folder, and renders a page of it
 * back to a picture. The folder and the queue names come from environment variables read through
 * Env, so a test started outside the spooler script stops there. PrintedPdf relies on Pdfs for
 * each look at the folder.
 */
#include "print/spooler_pdf.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <sstream>

namespace vq::test {
namespace fs = std::filesystem;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  REQUIRE_MESSAGE(value != nullptr, "run under scripts/with-print-spooler");
  return value;
}

std::vector<fs::path> Pdfs() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(UnixToWindows(Env("VQ_PRINT_OUT"))))
    if (entry.path().extension() == ".pdf") found.push_back(entry.path());
  return found;
}

std::optional<fs::path> PrintedPdf() {
  std::uintmax_t lastSize = 0;
  fs::path pdf;
  const bool settled = WaitUntil(
      [&] {
        const std::vector<fs::path> found = Pdfs();
        if (found.size() != 1) return false;
        pdf = found.front();
        std::error_code error;
        const std::uintmax_t size = fs::file_size(pdf, error);
        // Needs two looks in a row with the same size above zero; a first look always fails, as
        // lastSize starts at 0.
        const bool same = !error && size > 0 && size == lastSize;
        lastSize = size;
        Sleep(250);
        return same;
      },
      60);
  if (!settled) return std::nullopt;
  return pdf;
}

std::optional<GrayPage> RenderBack(const fs::path& pdf, int page, int waitSeconds, double dpi) {
  const std::string out = Env("VQ_PRINT_OUT");
  // The page number in the output name keeps pages from overwriting each other.
  return RenderBack(out + "/" + pdf.filename().string(), page, out + "/back" + std::to_string(page),
                    waitSeconds, dpi);
}

UniqueCreatedDc DefaultQueue() {
  std::istringstream queues(Env("VQ_PRINT_QUEUES"));
  std::string a4;
  queues >> a4;
  return UniqueCreatedDc(CreateDCA("WINSPOOL", a4.c_str(), nullptr, nullptr));
}

}  // namespace vq::test
