#include "print/printing/layout_print_run.h"

#include "color/colour_service.h"
#include "color/profile_refs.h"
#include "core/win32_handles.h"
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
class LayoutDocument {
 public:
  explicit LayoutDocument(HDC dc) : dc_(dc) {
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "Vornaquill Print";
    started_ = StartDocA(dc_, &info) > 0;
  }
  ~LayoutDocument() {
    if (!started_) return;
    if (complete_) {
      EndDoc(dc_);
    } else {
      AbortDoc(dc_);
    }
  }
  LayoutDocument(const LayoutDocument&) = delete;
  LayoutDocument& operator=(const LayoutDocument&) = delete;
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

}  // namespace

bool RenderPageInBands(const LayoutPages& layout, std::int16_t page, const PaperGeometry& paper,
                       const PageTransform& transform, SIZE pixels, PicturePainter& pictures,
                       const PageRenderOptions& options, const BandSink& sink,
                       std::size_t budgetBytes) {
  const std::vector<BandRows> bands = CutIntoBands(pixels.cx, pixels.cy, budgetBytes);
  if (bands.empty()) return false;
  BandBitmap band(nullptr, pixels.cx, bands.front().rows);
  if (!band.Usable()) return false;
  for (const BandRows& rows : bands) {
    PageTransform shifted = transform;
    shifted.originY -= rows.top;
    // The last band may be shorter: its rows are the bitmap's top rows.
    const RECT all{0, 0, pixels.cx, rows.rows};
    FillRect(band.dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RenderPage(band.dc.Get(), layout, page, paper, shifted, pictures, options);
    if (!sink(band.dc.Get(), rows)) return false;
  }
  return true;
}

Status PrintLayoutPages(HDC printer, const LayoutPrintJob& job) {
  if (job.layout == nullptr || job.firstPage < 1 || job.lastPage < job.firstPage ||
      job.lastPage > job.layout->pageCount) {
    return {StatusCode::Failed, IDS_PRINT_RUN_NO_PAGES};
  }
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
  UniqueTransform match;
  if (job.colours) {
    match = MakeColourMatch(*job.colours);
    if (match == nullptr) return {StatusCode::Failed, IDS_PRINT_RUN_PROFILE_FAILED};
  }
  if (SetAbortProc(printer, PrintAbortProc) <= 0) return {StatusCode::Failed, IDS_PRINT_RUN_FAILED};
  const WindowsHeld held(job.heldWindows);
  LayoutDocument document(printer);
  if (!document.Started()) return {StatusCode::Failed, IDS_PRINT_RUN_FAILED};
  SetMapMode(printer, MM_TEXT);
  PicturePainter pictures;
  const PageRenderOptions options{
      .onScreen = false, .printableArea = false, .captions = job.captions};
  const std::int32_t pageBands =
      static_cast<std::int32_t>(CutIntoBands(pixels.cx, pixels.cy).size());
  const std::int32_t totalBands = pageBands * (job.lastPage - job.firstPage + 1);
  std::int32_t sent = 0;
  bool cancelled = false;
  const BandSink send = [&](HDC band, const BandRows& rows) {
    if (match != nullptr && !MatchBand(match.get(), band, pixels.cx, rows.rows)) return false;
    if (!SendBand(printer, band, rows, pixels.cx)) return false;
    cancelled = job.keepGoing && !job.keepGoing(++sent, totalBands);
    return !cancelled;
  };
  for (std::int32_t page = job.firstPage; page <= job.lastPage; ++page) {
    if (StartPage(printer) <= 0) return {StatusCode::Failed, IDS_PRINT_RUN_FAILED};
    const bool drawn = RenderPageInBands(*job.layout, static_cast<std::int16_t>(page), job.paper,
                                         transform, pixels, pictures, options, send);
    // Scaled pictures of this page are not wanted on the next; holding them would grow
    // memory with every page.
    pictures.ForgetScaled();
    if (cancelled) return Status(StatusCode::Cancelled);
    if (EndPage(printer) <= 0 || !drawn) return {StatusCode::Failed, IDS_PRINT_RUN_FAILED};
  }
  document.Complete();
  // The pages went out, but a picture that could not be read is only crossed out: that is
  // said, not passed as a good print.
  for (const PlacedImageState& item : job.layout->items) {
    if (item.page < job.firstPage || item.page > job.lastPage || item.freeText != 0 ||
        item.IsTemplateSlot()) {
      continue;
    }
    if (!pictures.Readable(item.base.path)) return {StatusCode::ReadFailed, IDS_PRINT_RUN_UNREAD};
  }
  return Status::Ok();
}

}  // namespace vq
