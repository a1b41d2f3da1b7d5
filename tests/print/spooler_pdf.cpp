#include "print/spooler_pdf.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vq::test {
namespace fs = std::filesystem;

namespace {

// Waits up to `seconds` until `done` holds.
template <typename Done>
bool WaitUntil(Done done, int seconds) {
  for (int i = 0; i < seconds * 4; ++i) {
    if (done()) return true;
    Sleep(250);
  }
  return false;
}

std::optional<Gray> ReadPgm(const fs::path& file) {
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

}  // namespace

bool StartTool(std::string commandLine) {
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

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  REQUIRE_MESSAGE(value != nullptr, "run under scripts/with-print-spooler");
  return value;
}
fs::path Windows(std::string unixPath) {
  std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
  return "Z:" + unixPath;
}

std::vector<fs::path> Pdfs() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(Windows(Env("VQ_PRINT_OUT"))))
    if (entry.path().extension() == ".pdf") found.push_back(entry.path());
  return found;
}

// The one PDF of the printer's folder once its size has settled.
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
        const bool same = !error && size > 0 && size == lastSize;
        lastSize = size;
        Sleep(250);
        return same;
      },
      60);
  if (!settled) return std::nullopt;
  return pdf;
}

std::optional<Gray> RenderBack(const fs::path& pdf, int page, int waitSeconds) {
  const std::string out = Env("VQ_PRINT_OUT");
  const std::string prefix = out + "/back" + std::to_string(page);
  const fs::path pgm = Windows(prefix + ".pgm");
  // A page rendered back by an earlier print must not stand for this one.
  std::error_code error;
  fs::remove(pgm, error);
  if (!StartTool("Z:\\usr\\bin\\pdftoppm -gray -r 25.4 -f " + std::to_string(page) + " -l " +
                 std::to_string(page) + " -singlefile \"" + out + "/" + pdf.filename().string() +
                 "\" \"" + prefix + "\""))
    return std::nullopt;
  std::optional<Gray> gray;
  (void)WaitUntil([&] { return (gray = ReadPgm(pgm)).has_value(); }, waitSeconds);
  return gray;
}

// The bounding box of the page's dark pixels, in millimetres.
RECT DarkBounds(const Gray& page, std::optional<RECT> within) {
  const RECT area = within.value_or(RECT{0, 0, page.width, page.height});
  RECT box{page.width, page.height, -1, -1};
  for (int y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, page.height); ++y)
    for (int x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, page.width); ++x)
      if (page.levels[static_cast<std::size_t>(y) * page.width + x] < 200) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

UniqueCreatedDc DefaultQueue() {
  std::istringstream queues(Env("VQ_PRINT_QUEUES"));
  std::string a4;
  queues >> a4;
  return UniqueCreatedDc(CreateDCA("WINSPOOL", a4.c_str(), nullptr, nullptr));
}

}  // namespace vq::test
