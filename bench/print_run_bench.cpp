// The print layout's pages printed: a two-page A4 layout of six 24-Mpixel photos on the
// private PDF printer (run under scripts/with-print-spooler), each picture read through the
// processing chain at the printer's resolution and each page sent in bands.
//
//   print_run_bench FOLDER QUEUE [DPI]
//
// Writes the six JPEG photos into FOLDER once, then prints "print SECONDS" (from the start
// of the document to its end on the spooler) and "dpi N", the printer's resolution (the
// queue's own unless DPI asks for another).
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "formats/sample_images.h"
#include "print/printing/layout_print_run.h"
#include "print_bench_host.h"

namespace vq {
namespace {

// The queue's settings with the resolution asked for; empty when they cannot be read.
std::vector<std::uint8_t> ModeAt(std::string queue, int dpi) {
  HANDLE opened = nullptr;
  if (!OpenPrinterA(queue.data(), &opened, nullptr)) return {};
  const UniquePrinter printer(opened);
  const LONG size = DocumentPropertiesA(nullptr, printer.Get(), queue.data(), nullptr, nullptr, 0);
  if (size < static_cast<LONG>(sizeof(DEVMODEA))) return {};
  std::vector<std::uint8_t> mode(static_cast<std::size_t>(size));
  auto* devmode = reinterpret_cast<DEVMODEA*>(mode.data());
  if (DocumentPropertiesA(nullptr, printer.Get(), queue.data(), devmode, nullptr, DM_OUT_BUFFER) !=
      IDOK) {
    return {};
  }
  devmode->dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
  devmode->dmPrintQuality = static_cast<short>(dpi);
  devmode->dmYResolution = static_cast<short>(dpi);
  return mode;
}

int Run(const std::filesystem::path& folder, const std::string& queue, int dpi) {
  std::filesystem::create_directories(folder);
  LayoutPages pages;
  pages.pageCount = 2;
  for (int n = 0; n < 6; ++n) {
    const std::filesystem::path photo = folder / ("photo" + std::to_string(n) + ".jpg");
    if (!std::filesystem::exists(photo)) test::WriteJpeg8(photo, 6000, 4000, 3, false);
    PlacedImageState item;
    item.page = static_cast<std::int16_t>(1 + n / 3);
    item.base.isPicture = 1;
    item.base.path = photo.string();
    // Three a page, one above the other.
    item.positionMm = {15, 10.0 + (n % 3) * 92, 130, 87};
    pages.items.push_back(item);
  }
  const std::vector<std::uint8_t> mode = dpi > 0 ? ModeAt(queue, dpi) : std::vector<std::uint8_t>();
  if (dpi > 0 && mode.empty()) return 1;
  const UniqueCreatedDc printer(
      CreateDCA("WINSPOOL", queue.c_str(), nullptr,
                mode.empty() ? nullptr : reinterpret_cast<const DEVMODEA*>(mode.data())));
  if (!printer) return 1;
  BenchPrintHost host(folder);
  LayoutPrintJob job;
  job.layout = &pages;
  job.pictures = &host.Pictures();
  job.paper = FallbackPaper();
  job.firstPage = 1;
  job.lastPage = 2;
  const auto start = std::chrono::steady_clock::now();
  if (!PrintLayoutPages(printer.Get(), job).IsOk()) return 1;
  std::printf("print %.3f\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  std::printf("dpi %d\n", GetDeviceCaps(printer.Get(), LOGPIXELSY));
  return 0;
}

}  // namespace
}  // namespace vq

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  return vq::Run(argv[1], argv[2], argc == 4 ? std::atoi(argv[3]) : 0);
}
