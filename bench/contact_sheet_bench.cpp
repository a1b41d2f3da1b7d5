// A contact sheet of 100 photos whose thumbnails come from the folder's thumbnail cache,
// printed on the private PDF printer (run under scripts/with-print-spooler).
//
//   contact_sheet_bench FOLDER QUEUE
//
// Writes the photos into FOLDER and fills its cache once, then prints "sheet SECONDS" (from
// reading the cached thumbnails to the document's end on the spooler), "collected SECONDS"
// (the thumbnails read), "dpi N" and "thumbnails N" (the entries that have one).
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "formats/sample_images.h"
#include "lighttable/thumbnail_cache.h"
#include "lighttable/thumbnail_item.h"
#include "lighttable/thumbnail_render.h"
#include "print/printing/contact_sheet.h"

namespace vq {
namespace {

constexpr int kPhotos = 100;

std::vector<std::string> WritePhotos(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> paths;
  for (int n = 0; n < kPhotos; ++n) {
    const std::filesystem::path photo = folder / ("photo" + std::to_string(1000 + n) + ".jpg");
    if (!std::filesystem::exists(photo)) test::WriteJpeg8(photo, 3000, 2000, 3, false);
    paths.push_back(photo.string());
  }
  return paths;
}

// Every photo's row stored in the folder's cache, as the light table's first visit leaves it.
bool FillCache(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    ThumbnailRequest request;
    request.path = path;
    request.mode = ThumbnailMode::Store;
    request.box = request.minimum = {512, 512};
    RenderedThumbnail rendered;
    if (!RenderThumbnailPixels(request, rendered)) return false;
  }
  return true;
}

int Run(const std::filesystem::path& folder, const std::string& queue) {
  const std::vector<std::string> paths = WritePhotos(folder);
  InitThumbnailCacheLock();
  if (!FillCache(paths)) return 1;
  const UniqueCreatedDc printer(CreateDCA("WINSPOOL", queue.c_str(), nullptr, nullptr));
  if (!printer) return 1;
  const auto start = std::chrono::steady_clock::now();
  // The pane's items with no thumbnail loaded: the sheet takes the cached ones.
  std::vector<std::unique_ptr<ThumbnailItem>> items;
  for (const std::string& path : paths) {
    items.push_back(std::make_unique<ThumbnailItem>(nullptr, 0, nullptr));
    items.back()->SetFileInfo({}, {}, {}, true, path);
    if (items.size() > 1) items[items.size() - 2]->SetNextItem(items.back().get());
  }
  const ContactSheet sheet = CollectContactSheet(items.front().get(), ContactSheetPane::kOverview);
  const double collected =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const Status printed = PrintContactSheetDocument(printer.Get(), sheet, {});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  DeleteThumbnailCacheLock();
  if (!printed) return 1;
  int withThumbnail = 0;
  for (const ContactSheetEntry& entry : sheet.entries) withThumbnail += entry.thumbnail ? 1 : 0;
  std::printf("sheet %.3f\n", seconds);
  std::printf("collected %.3f\n", collected);
  std::printf("dpi %d\n", GetDeviceCaps(printer.Get(), LOGPIXELSY));
  std::printf("thumbnails %d\n", withThumbnail);
  return 0;
}

}  // namespace
}  // namespace vq

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  return vq::Run(argv[1], argv[2]);
}
