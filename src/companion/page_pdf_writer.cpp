#include "companion/page_pdf_writer.h"

#include <hpdf.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/file_flush.h"
#include "core/file_replacement.h"
#include "core/file_transfer.h"
#include "core/write_fault.h"

namespace vq {
namespace {

constexpr double kPointsPerMm = 72 / 25.4;

bool Exists(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// A name beside `path` that no file has yet.
std::string FreeNameBeside(const std::string& path, const char* suffix) {
  std::string name = path + suffix;
  for (int n = 1; Exists(name); ++n) name = path + suffix + std::to_string(n);
  return name;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

// Files this writer made, removed when it is done with them.
class ScratchFiles {
 public:
  ScratchFiles() = default;
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;
  ~ScratchFiles() {
    for (const std::string& path : paths_) std::remove(path.c_str());
  }
  void Add(std::string path) { paths_.push_back(std::move(path)); }

 private:
  std::vector<std::string> paths_;
};

std::int64_t FileBytes(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long long end =
#ifdef _WIN32
      _ftelli64(file);
#else
      ftello(file);
#endif
  std::rewind(file);
  return end;
}

// The libpng part keeps no object with a destructor, as an error comes back by longjmp.
bool WritePngRows(std::FILE* from, std::FILE* to, std::uint32_t width, std::uint32_t height,
                  png_bytep row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, to);
  // A scratch file read back at once: speed matters, not its size.
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  bool complete = true;
  const std::size_t rowBytes = std::size_t{width} * 3;
  for (std::uint32_t y = 0; y < height && complete; ++y) {
    complete = std::fread(row, 1, rowBytes, from) == rowBytes;
    if (complete) png_write_row(png, row);
  }
  if (complete) png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return complete;
}

// The page's rows as a PNG file beside the page file, which the PDF library reads only
// when it writes that page.
Status PageAsPng(const PageFileEntry& page, const std::string& pngPath) {
  const OwnedFile from(std::fopen(page.path, "rb"));
  if (!from) return Status(StatusCode::ReadFailed);
  const std::int64_t expected = std::int64_t{page.widthPixels} * page.heightPixels * 3;
  if (FileBytes(from.get()) != expected) return Status(StatusCode::BadData);
  OwnedFile to(std::fopen(pngPath.c_str(), "wb"));
  if (!to) return Status(StatusCode::WriteFailed);
  std::vector<png_byte> row(static_cast<std::size_t>(page.widthPixels) * 3);
  const bool written =
      WritePngRows(from.get(), to.get(), static_cast<std::uint32_t>(page.widthPixels),
                   static_cast<std::uint32_t>(page.heightPixels), row.data());
  const bool closed = std::fclose(to.release()) == 0;
  return written && closed ? Status::Ok() : Status(StatusCode::WriteFailed);
}

void HPDF_STDCALL NoteError(HPDF_STATUS, HPDF_STATUS, void* failed) {
  *static_cast<bool*>(failed) = true;
}

struct DocumentFree {
  void operator()(HPDF_Doc document) const { HPDF_Free(document); }
};
using Document = std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, DocumentFree>;

bool AddPage(HPDF_Doc document, const PageFileEntry& entry, const std::string& pngPath) {
  const HPDF_Image image = HPDF_LoadPngImageFromFile2(document, pngPath.c_str());
  const HPDF_Page page = HPDF_AddPage(document);
  if (image == nullptr || page == nullptr) return false;
  const auto width = static_cast<HPDF_REAL>(entry.widthMm * kPointsPerMm);
  const auto height = static_cast<HPDF_REAL>(entry.heightMm * kPointsPerMm);
  return HPDF_Page_SetWidth(page, width) == HPDF_OK &&
         HPDF_Page_SetHeight(page, height) == HPDF_OK &&
         HPDF_Page_DrawImage(page, image, 0, 0, width, height) == HPDF_OK;
}

// The library writes and closes the file itself: it is opened again to go to the disk
// before it takes the old file's place, so that a crash cannot leave a short one there.
bool FlushSavedFile(const std::string& path) {
  const OwnedFile file(std::fopen(path.c_str(), "r+b"));
  return file && !WriteFaultStrikesNow() && FlushFileToDisk(file.get());
}

}  // namespace

Status WritePagesAsPdf(std::span<const PageFileEntry> pages, const std::string& path) {
  if (pages.empty() || path.empty()) return Status(StatusCode::BadData);
  ScratchFiles scratch;
  bool failed = false;
  const Document document(HPDF_New(NoteError, &failed));
  if (!document) return Status(StatusCode::OutOfMemory);
  HPDF_SetCompressionMode(document.get(), HPDF_COMP_ALL);
  HPDF_SetInfoAttr(document.get(), HPDF_INFO_CREATOR, "Vornaquill");
  for (const PageFileEntry& page : pages) {
    const std::string png = FreeNameBeside(page.path, ".png");
    scratch.Add(png);
    if (const Status made = PageAsPng(page, png); !made) return made;
    if (!AddPage(document.get(), page, png) || failed) return Status(StatusCode::Failed);
  }
  const std::string aside = FreeNameBeside(path, kReplacementSuffix);
  const bool saved =
      HPDF_SaveToFile(document.get(), aside.c_str()) == HPDF_OK && !failed && FlushSavedFile(aside);
  if (!saved || !PutFileInPlace(aside, path).IsOk()) {
    std::remove(aside.c_str());
    return Status(StatusCode::WriteFailed);
  }
  return Status::Ok();
}

}  // namespace vq
