/*
 * Reads a PDF back by starting command-line tools and polling for the file they write.
 * `RenderBack` turns one page into a PGM, which `ReadPgm` loads as grey levels; `DarkBounds` then
 * boxes the dark pixels for the checks. No process is waited on: a result counts as ready once its
 * file is complete, so the readers must tell a half-written file from a whole one.
 */
#include "print/pdf_render_back.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/win32_handles.h"

namespace vq::test {
namespace {

// Gives nothing for a missing, foreign or half-written file, which lets `RenderBack` call it again
// until the page is whole.
std::optional<GrayPage> ReadPgm(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  GrayPage page;
  if (!(in >> magic >> page.width >> page.height >> maxValue)) return std::nullopt;
  // One whitespace byte parts the header from the levels; left unread, it would shift the whole
  // picture by a pixel.
  in.get();
  if (magic != "P5" || maxValue != 255 || page.width <= 0 || page.height <= 0) return std::nullopt;
  page.levels.resize(static_cast<std::size_t>(page.width) * page.height);
  if (!in.read(reinterpret_cast<char*>(page.levels.data()),
               static_cast<std::streamsize>(page.levels.size())))
    return std::nullopt;
  return page;
}

}  // namespace

// Wine maps drive Z to the root by default, so `/tmp/a.pgm` becomes `Z:\tmp\a.pgm`; the path must
// start with a slash.
std::filesystem::path UnixToWindows(std::string unixPath) {
  std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
  return "Z:" + unixPath;
}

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

std::optional<GrayPage> RenderBack(const std::string& unixPdf, int page,
                                   const std::string& unixPrefix, int waitSeconds, double dpi) {
  const std::filesystem::path pgm = UnixToWindows(unixPrefix + ".pgm");
  std::error_code error;
  std::filesystem::remove(pgm, error);
  const std::string n = std::to_string(page);
  // Equal `-f` and `-l` pick the one page, and `-singlefile` keeps the page number out of the
  // name, so the output is exactly the file waited for.
  if (!StartTool("Z:\\usr\\bin\\pdftoppm -gray -r " + std::to_string(dpi) + " -f " + n + " -l " +
                 n + " -singlefile \"" + unixPdf + "\" \"" + unixPrefix + "\""))
    return std::nullopt;
  std::optional<GrayPage> gray;
  (void)WaitUntil([&] { return (gray = ReadPgm(pgm)).has_value(); }, waitSeconds);
  return gray;
}

std::string ReadPdfInfo(const std::string& unixPdf) {
  const std::filesystem::path said = UnixToWindows(unixPdf + ".info");
  // The tool can write through the handle only if it is inheritable and `CreateProcessA` is told
  // to inherit handles.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  KernelHandle out(CreateFileA(said.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out) return {};
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out.Get();
  startup.hStdError = out.Get();
  PROCESS_INFORMATION process{};
  std::string command = "Z:\\usr\\bin\\pdfinfo \"" + unixPdf + "\"";
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process))
    return {};
  const KernelHandle thread(process.hThread);
  const KernelHandle owned(process.hProcess);
  out.Reset();
  // Its last line tells that it has said everything.
  std::string text;
  (void)WaitUntil(
      [&] {
        std::ifstream in(said);
        // The file is read from its start at each try. A text found to hold the last line is not
        // empty, so `back()` is allowed.
        text.assign(std::istreambuf_iterator<char>(in), {});
        return text.find("PDF version:") != std::string::npos && text.back() == '\n';
      },
      30);
  return text;
}

RECT DarkBounds(const GrayPage& page, std::optional<RECT> within) {
  const RECT area = within.value_or(RECT{0, 0, page.width, page.height});
  // Starts inside out, so the first dark pixel sets all four edges; one at (3, 5) gives {3, 5, 4,
  // 6}, right and bottom exclusive.
  RECT box{page.width, page.height, -1, -1};
  for (int y = std::max<LONG>(area.top, 0); y < std::min<LONG>(area.bottom, page.height); ++y)
    for (int x = std::max<LONG>(area.left, 0); x < std::min<LONG>(area.right, page.width); ++x)
      if (page.At(x, y) < 200) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

void CheckNear(const RECT& got, const RECT& want) {
  CHECK(std::abs(got.left - want.left) <= 1);
  CHECK(std::abs(got.top - want.top) <= 1);
  CHECK(std::abs(got.right - want.right) <= 1);
  CHECK(std::abs(got.bottom - want.bottom) <= 1);
}

void CheckDarkBoxesOnA4(const std::function<std::optional<GrayPage>(int page)>& render,
                        std::span<const RECT> expected) {
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int page = static_cast<int>(i) + 1;
    CAPTURE(page);
    const std::optional<GrayPage> back = render(page);
    REQUIRE(back);
    // At 25.4 dpi a pixel is a millimetre, so `render` has to use that resolution; the one pixel
    // of slack takes up rounding.
    CHECK(std::abs(back->width - 210) <= 1);
    CHECK(std::abs(back->height - 297) <= 1);
    CheckNear(DarkBounds(*back), expected[i]);
  }
}

}  // namespace vq::test
