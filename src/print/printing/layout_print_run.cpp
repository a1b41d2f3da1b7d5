#include "print/printing/layout_print_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "color/colour_service.h"
#include "color/profile_refs.h"
#include "core/win32_handles.h"
#include "print/printing/chain_picture_painter.h"
#include "print/printing/page_collection.h"
#include "print/printing/simple_print.h"
#include "print/resource_ids.h"
#include "ui/dib_section.h"

namespace vq {
namespace {

// A top-down 32-bit bitmap for one band, selected into its own memory context.
struct BandBitmap {
  UniqueCreatedDc dc;
  GdiObject<HBITMAP> bitmap;
  UniqueSelection selection;
  void* bits = nullptr;

  BandBitmap(HDC like, std::int32_t width, std::int32_t rows) : dc(CreateCompatibleDC(like)) {
    const BITMAPINFO info = TopDownBitmapInfo(width, rows);
    if (!dc) return;
    bitmap =
        GdiObject<HBITMAP>(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bitmap) selection = SelectInto(dc.Get(), bitmap.Get());
  }
  [[nodiscard]] bool Usable() const { return dc && bitmap && bits != nullptr; }
};

class WindowsHeld {
 public:
  explicit WindowsHeld(const std::vector<HWND>& windows) : windows_(windows) {
    for (HWND window : windows_) {
      if (window != nullptr) EnableWindow(window, FALSE);
    }
  }
  ~WindowsHeld() {
    for (HWND window : windows_) {
      if (window != nullptr) EnableWindow(window, TRUE);
    }
  }
  WindowsHeld(const WindowsHeld&) = delete;
  WindowsHeld& operator=(const WindowsHeld&) = delete;

 private:
  const std::vector<HWND>& windows_;
};

// The document on the printer: ended when every page went out, else abandoned.
class PrinterDocumentScope {
 public:
  PrinterDocumentScope(HDC dc, const char* name) : dc_(dc) {
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = name;
    started_ = StartDocA(dc_, &info) > 0;
  }
  ~PrinterDocumentScope() {
    if (!started_) return;
    if (complete_) {
      EndDoc(dc_);
    } else {
      AbortDoc(dc_);
    }
  }
  PrinterDocumentScope(const PrinterDocumentScope&) = delete;
  PrinterDocumentScope& operator=(const PrinterDocumentScope&) = delete;
  [[nodiscard]] bool Started() const { return started_; }
  void Complete() { complete_ = true; }

 private:
  HDC dc_;
  bool started_ = false;
  bool complete_ = false;
};

// Sends one band's rows to the printer where they lie on the printable area.
bool SendBand(HDC printer, HDC band, const BandRows& rows, std::int32_t width) {
  DIBSECTION section{};
  const HGDIOBJ bitmap = GetCurrentObject(band, OBJ_BITMAP);
  if (GetObjectA(bitmap, sizeof section, &section) != static_cast<int>(sizeof section)) {
    return false;
  }
  const BITMAPINFO info = TopDownBitmapInfo(width, rows.rows);
  GdiFlush();
  // The rows copied; none (or the error value, which is negative as an int) is a failure.
  return StretchDIBits(printer, 0, rows.top, width, rows.rows, 0, 0, width, rows.rows,
                       section.dsBm.bmBits, &info, DIB_RGB_COLORS, SRCCOPY) > 0;
}

// One band of a layout page: the page drawn with its rows above the band left out.
void RenderPageBand(HDC band, const BandRows& rows, const LayoutPages& layout, std::int16_t page,
                    const PaperGeometry& paper, const PageTransform& transform,
                    PictureDrawer& pictures, const PageRenderOptions& options) {
  PageTransform shifted = transform;
  shifted.originY -= rows.top;
  RenderPage(band, layout, page, paper, shifted, pictures, options);
}

// A proof print's pictures, each copied in CMYK when it is first drawn: the whole picture at
// the resolution it prints at, turned as placed. A picture drawn whole makes its copy on the
// way; one drawn in parts is rendered once more for it.
class ProofCopyDrawer final : public PictureDrawer {
 public:
  ProofCopyDrawer(ChainPicturePainter& pictures, PrintProof& proof, PrintPictureSource& source,
                  double deviceDpi, std::function<bool()> stop)
      : pictures_(pictures),
        proof_(proof),
        source_(source),
        dpi_(std::min<double>(source.PrintResolution(), deviceDpi)),
        scale_(deviceDpi > 0 ? dpi_ / deviceDpi : 1),
        stop_(std::move(stop)) {}

  bool Draw(HDC dc, const PlacedImageState& item, const RECT& rect) override {
    if (cancelled_) return true;
    const int turns = ((item.base.quarterTurns % 4) + 4) % 4;
    std::int32_t columns =
        static_cast<std::int32_t>(std::max(1L, std::lround((rect.right - rect.left) * scale_)));
    std::int32_t rows =
        static_cast<std::int32_t>(std::max(1L, std::lround((rect.bottom - rect.top) * scale_)));
    if (turns % 2 != 0) std::swap(columns, rows);
    const PictureOrientation orientation{turns, item.base.flipH != 0, item.base.flipV != 0};
    proof_.ExpectCopy(item.base.path, columns, rows, dpi_, orientation);
    const bool drawn = pictures_.Draw(dc, item, rect);
    proof_.ExpectNoCopy();
    // A picture that cannot be read is said as such, not as a copy that failed too.
    if (pictures_.Cancelled() || pictures_.Failed(item.base.path)) return drawn;
    const Status copied =
        proof_.WriteCopy(source_, item.base.path, columns, rows, dpi_, orientation, stop_);
    if (copied.Code() == StatusCode::Cancelled) cancelled_ = true;
    return drawn;
  }
  [[nodiscard]] bool Cancelled() const { return cancelled_; }

 private:
  ChainPicturePainter& pictures_;
  PrintProof& proof_;
  PrintPictureSource& source_;
  double dpi_, scale_;
  std::function<bool()> stop_;
  bool cancelled_ = false;
};

// The run's pictures: read through the processing chain at the device's resolution when the
// job has a picture source, else drawn from their thumbnails; through the proof on a proof
// print.
class RunPictures {
 public:
  RunPictures(const LayoutPrintJob& job, double dpi) {
    if (job.pictures == nullptr) return;
    PrintPictureSource* source = job.pictures;
    if (job.proof != nullptr) source = &proofed_.emplace(*job.pictures, *job.proof);
    chain_.emplace(*source, dpi, job.stopRequested);
    if (job.proof != nullptr && job.proof->MakesCopies()) {
      copies_.emplace(*chain_, *job.proof, *job.pictures, dpi, job.stopRequested);
    }
  }
  [[nodiscard]] PictureDrawer& Drawer() {
    if (copies_) return *copies_;
    return chain_ ? static_cast<PictureDrawer&>(*chain_) : thumbnails_;
  }
  // This page's pictures are not wanted on the next; holding them would grow memory with
  // every page.
  void EndPage() {
    if (chain_) {
      chain_->EndPage();
    } else {
      thumbnails_.ForgetScaled();
    }
  }
  [[nodiscard]] bool Cancelled() const {
    return (chain_ && chain_->Cancelled()) || (copies_ && copies_->Cancelled());
  }
  [[nodiscard]] bool Unread(const std::string& path) {
    return chain_ ? chain_->Failed(path) : !thumbnails_.Readable(path);
  }

 private:
  PicturePainter thumbnails_;
  std::optional<ProofedPictureSource> proofed_;
  std::optional<ChainPicturePainter> chain_;
  std::optional<ProofCopyDrawer> copies_;
};

// The transform of the job's colour match; null when it could not be made.
UniqueTransform MakeColourMatch(const PrintColourMatch& match) {
  return CreateTransformFileToFile(match.workingProfile.c_str(), match.printerProfile.c_str(),
                                   match.intent)
      .ValueOr(nullptr);
}

// The band's pixels matched to the printer in place.
bool MatchBand(TransformHandle transform, HDC band, std::int32_t width, std::int32_t rows) {
  DIBSECTION section{};
  if (GetObjectA(GetCurrentObject(band, OBJ_BITMAP), sizeof section, &section) !=
          static_cast<int>(sizeof section) ||
      section.dsBm.bmBitsPixel != 32) {
    return false;
  }
  GdiFlush();
  const auto stride = static_cast<std::uint32_t>(section.dsBm.bmWidthBytes);
  return TranslateBits(transform, section.dsBm.bmBits, BitmapFormat::XrgbQuads,
                       static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(rows), stride,
                       section.dsBm.bmBits, BitmapFormat::XrgbQuads, stride);
}

// A picture that could not be read is only crossed out on its page: that is said, not
// passed as a good print.
Status UnreadPictures(const LayoutPrintJob& job, RunPictures& pictures) {
  for (const PlacedImageState& item : job.layout->items) {
    if (item.page < job.firstPage || item.page > job.lastPage || item.freeText != 0 ||
        item.IsTemplateSlot()) {
      continue;
    }
    if (pictures.Unread(item.base.path)) return {StatusCode::ReadFailed, IDS_PRINT_RUN_UNREAD};
  }
  return Status::Ok();
}

bool PageRangeFits(const LayoutPrintJob& job) {
  return job.layout != nullptr && job.firstPage >= 1 && job.lastPage >= job.firstPage &&
         job.lastPage <= job.layout->pageCount;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The page files of one run, removed when the run ends.
class PageFiles {
 public:
  explicit PageFiles(std::string folder) : folder_(std::move(folder)) {}
  PageFiles(const PageFiles&) = delete;
  PageFiles& operator=(const PageFiles&) = delete;
  ~PageFiles() {
    for (const PageFileEntry& page : pages_) DeleteFileA(page.path);
  }
  // A new empty file in the folder; empty when none could be made.
  [[nodiscard]] std::string Create() const {
    char path[MAX_PATH] = {};
    if (GetTempFileNameA(folder_.c_str(), "vqp", 0, path) == 0) return {};
    return path;
  }
  void Add(const PageFileEntry& page) { pages_.push_back(page); }
  [[nodiscard]] const std::vector<PageFileEntry>& Pages() const { return pages_; }

 private:
  std::string folder_;
  std::vector<PageFileEntry> pages_;
};

// Appends a band's rows to a page file as red-green-blue bytes.
bool AppendBand(std::FILE* file, HDC band, const BandRows& rows, std::int32_t width,
                std::vector<std::uint8_t>& line) {
  DIBSECTION section{};
  if (GetObjectA(GetCurrentObject(band, OBJ_BITMAP), sizeof section, &section) !=
      static_cast<int>(sizeof section)) {
    return false;
  }
  GdiFlush();
  const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  line.resize(static_cast<std::size_t>(width) * 3);
  for (std::int32_t y = 0; y < rows.rows; ++y) {
    const std::uint8_t* from = bits + static_cast<std::size_t>(y) * section.dsBm.bmWidthBytes;
    for (std::int32_t x = 0; x < width; ++x, from += kBandPixelBytes) {
      line[x * 3] = from[2];
      line[x * 3 + 1] = from[1];
      line[x * 3 + 2] = from[0];
    }
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) return false;
  }
  return true;
}

}  // namespace

bool DrawPageInBands(SIZE pixels, const BandPainter& paint, const BandSink& sink,
                     std::size_t budgetBytes) {
  const std::vector<BandRows> bands = CutIntoBands(pixels.cx, pixels.cy, budgetBytes);
  if (bands.empty()) return false;
  BandBitmap band(nullptr, pixels.cx, bands.front().rows);
  if (!band.Usable()) return false;
  for (const BandRows& rows : bands) {
    // The last band may be shorter: its rows are the bitmap's top rows.
    const RECT all{0, 0, pixels.cx, rows.rows};
    FillRect(band.dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (!paint(band.dc.Get(), rows) || !sink(band.dc.Get(), rows)) return false;
  }
  return true;
}

bool RenderPageInBands(const LayoutPages& layout, std::int16_t page, const PaperGeometry& paper,
                       const PageTransform& transform, SIZE pixels, PictureDrawer& pictures,
                       const PageRenderOptions& options, const BandSink& sink,
                       std::size_t budgetBytes) {
  const BandPainter paint = [&](HDC band, const BandRows& rows) {
    RenderPageBand(band, rows, layout, page, paper, transform, pictures, options);
    return true;
  };
  return DrawPageInBands(pixels, paint, sink, budgetBytes);
}

Status PrintPagesInBands(HDC printer, const BandedPrintJob& job) {
  if (job.pageCount < 1 || !job.paint) return {StatusCode::Failed, IDS_PRINT_RUN_NO_PAGES};
  const SIZE pixels{GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES)};
  if (pixels.cx <= 0 || pixels.cy <= 0) return {StatusCode::Failed, IDS_PRINT_RUN_FAILED};
  // The bands go out stretched; a printer that cannot take them gets no document.
  if ((GetDeviceCaps(printer, RASTERCAPS) & (RC_STRETCHBLT | RC_STRETCHDIB)) == 0) {
    return {StatusCode::Failed, IDS_PRINT_RUN_FAILED};
  }
  if (SetAbortProc(printer, PrintAbortProc) <= 0) return {StatusCode::Failed, IDS_PRINT_RUN_FAILED};
  const WindowsHeld held(job.heldWindows);
  PrinterDocumentScope document(printer, job.documentName);
  if (!document.Started()) return {StatusCode::Failed, IDS_PRINT_RUN_FAILED};
  SetMapMode(printer, MM_TEXT);
  const std::int32_t pageBands =
      static_cast<std::int32_t>(CutIntoBands(pixels.cx, pixels.cy).size());
  const std::int32_t totalBands = pageBands * job.pageCount;
  std::int32_t sent = 0;
  bool cancelled = false;
  const BandSink send = [&](HDC band, const BandRows& rows) {
    if (!SendBand(printer, band, rows, pixels.cx)) return false;
    cancelled = job.keepGoing && !job.keepGoing(++sent, totalBands);
    return !cancelled;
  };
  for (std::int32_t page = 1; page <= job.pageCount; ++page) {
    if (StartPage(printer) <= 0) return {StatusCode::Failed, IDS_PRINT_RUN_FAILED};
    const BandPainter paint = [&](HDC band, const BandRows& rows) {
      return job.paint(band, page, rows);
    };
    const bool drawn = DrawPageInBands(pixels, paint, send);
    if (job.pageDone) job.pageDone();
    if (cancelled) return Status(StatusCode::Cancelled);
    if (EndPage(printer) <= 0 || !drawn) return {StatusCode::Failed, IDS_PRINT_RUN_FAILED};
  }
  document.Complete();
  return Status::Ok();
}

Status PrintLayoutPages(HDC printer, const LayoutPrintJob& job) {
  if (!PageRangeFits(job)) return {StatusCode::Failed, IDS_PRINT_RUN_NO_PAGES};
  const std::int32_t dpi = GetDeviceCaps(printer, LOGPIXELSY);
  const SIZE pixels{GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES)};
  if (dpi <= 0 || pixels.cx <= 0 || pixels.cy <= 0) {
    return {StatusCode::Failed, IDS_PRINT_RUN_FAILED};
  }
  PageTransform transform;
  transform.pixelsPerMm = dpi / 25.4;
  // The device's origin is the printable area's corner, not the paper's.
  transform.originX = -GetDeviceCaps(printer, PHYSICALOFFSETX);
  transform.originY = -GetDeviceCaps(printer, PHYSICALOFFSETY);
  // The pages' colours are matched to the printer before each band goes out; a match that
  // cannot be made prints nothing.
  UniqueTransform match;
  if (job.colours) {
    match = MakeColourMatch(*job.colours);
    if (match == nullptr) return {StatusCode::Failed, IDS_PRINT_RUN_PROFILE_FAILED};
  }
  RunPictures pictures(job, dpi);
  const PageRenderOptions options{.onScreen = false,
                                  .printableArea = false,
                                  .captions = job.captions,
                                  .proofLines = job.proofLines};
  BandedPrintJob banded;
  banded.documentName = "Vornaquill Print";
  banded.pageCount = job.lastPage - job.firstPage + 1;
  banded.paint = [&](HDC band, std::int32_t n, const BandRows& rows) {
    RenderPageBand(band, rows, *job.layout, static_cast<std::int16_t>(job.firstPage + n - 1),
                   job.paper, transform, pictures.Drawer(), options);
    return match == nullptr || MatchBand(match.get(), band, pixels.cx, rows.rows);
  };
  banded.pageDone = [&] { pictures.EndPage(); };
  banded.heldWindows = job.heldWindows;
  // A Cancel while a picture is rendered abandons the document after that band.
  banded.keepGoing = [&](std::int32_t sent, std::int32_t total) {
    return !pictures.Cancelled() && (!job.keepGoing || job.keepGoing(sent, total));
  };
  if (const Status printed = PrintPagesInBands(printer, banded); !printed) {
    // A cancelled proof leaves no copies of what it did not print.
    if (printed.Code() == StatusCode::Cancelled && job.proof != nullptr) job.proof->RemoveCopies();
    return printed;
  }
  return UnreadPictures(job, pictures);
}

Status PrintLayoutToFile(const LayoutPrintJob& job, const std::string& path,
                         const std::string& scratchFolder, const PageSaver& save) {
  if (!PageRangeFits(job)) return {StatusCode::Failed, IDS_PRINT_RUN_NO_PAGES};
  if (!save) return {StatusCode::Unsupported, IDS_PRINT_PDF_FAILED};
  // The whole paper, not the printable area: the file has no margins of a printer.
  const SIZE pixels{static_cast<LONG>(std::lround(job.paper.widthMm * kFilePagePixelsPerMm)),
                    static_cast<LONG>(std::lround(job.paper.heightMm * kFilePagePixelsPerMm))};
  if (pixels.cx <= 0 || pixels.cy <= 0) return {StatusCode::Failed, IDS_PRINT_PDF_FAILED};
  PageTransform transform;
  transform.pixelsPerMm = kFilePagePixelsPerMm;
  const WindowsHeld held(job.heldWindows);
  RunPictures pictures(job, kFilePagePixelsPerMm * 25.4);
  const PageRenderOptions options{.onScreen = false,
                                  .printableArea = false,
                                  .captions = job.captions,
                                  .proofLines = job.proofLines};
  const std::int32_t pageBands =
      static_cast<std::int32_t>(CutIntoBands(pixels.cx, pixels.cy).size());
  const std::int32_t totalBands = pageBands * (job.lastPage - job.firstPage + 1);
  std::int32_t sent = 0;
  bool cancelled = false;
  std::vector<std::uint8_t> line;
  PageFiles files(scratchFolder);
  for (std::int32_t page = job.firstPage; page <= job.lastPage; ++page) {
    const std::string pagePath = files.Create();
    const std::optional<PageFileEntry> entry =
        MakePageFileEntry(pagePath, pixels.cx, pixels.cy, job.paper.widthMm, job.paper.heightMm);
    if (!entry) {
      if (!pagePath.empty()) DeleteFileA(pagePath.c_str());
      return {StatusCode::WriteFailed, IDS_PRINT_PDF_FAILED};
    }
    files.Add(*entry);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(pagePath.c_str(), "wb"));
    if (!file) return {StatusCode::WriteFailed, IDS_PRINT_PDF_FAILED};
    const BandSink append = [&](HDC band, const BandRows& rows) {
      if (!AppendBand(file.get(), band, rows, pixels.cx, line)) return false;
      cancelled = pictures.Cancelled() || (job.keepGoing && !job.keepGoing(++sent, totalBands));
      return !cancelled;
    };
    const bool drawn = RenderPageInBands(*job.layout, static_cast<std::int16_t>(page), job.paper,
                                         transform, pixels, pictures.Drawer(), options, append);
    pictures.EndPage();
    if (cancelled) return Status(StatusCode::Cancelled);
    if (!drawn || std::fclose(file.release()) != 0) {
      return {StatusCode::WriteFailed, IDS_PRINT_PDF_FAILED};
    }
  }
  const std::vector<std::uint8_t> collection = BuildPageCollection(files.Pages());
  if (!save(collection.data(), path.c_str()))
    return {StatusCode::WriteFailed, IDS_PRINT_PDF_FAILED};
  return UnreadPictures(job, pictures);
}

}  // namespace vq
