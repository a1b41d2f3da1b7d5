#pragma once
// Printing the layout's pages: each page drawn by the one page-rendering function into
// band bitmaps at the printer's resolution and sent band by band, so a page at any
// resolution never sits whole in memory. The pictures are read from their files through
// the processing chain at that resolution. Printed to a file, the bands of each page go
// into a page file, and the companion library's page saver makes the PDF of them.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/status.h"
#include "print/page/layout_pages.h"
#include "print/page/page_geometry.h"
#include "print/printing/print_bands.h"
#include "print/printing/print_picture_source.h"
#include "print/printing/print_proof.h"
#include "print/window/page_render.h"

namespace vq {

// Receives one drawn band: its memory context and where its rows lie on the page. False
// stops the page.
using BandSink = std::function<bool(HDC band, const BandRows& rows)>;

// Draws one band, white already, into its context: the page's rows from `rows.top` on lie at
// its top. False stops the page.
using BandPainter = std::function<bool(HDC band, const BandRows& rows)>;

// Draws a page of `pixels` one band at a time and hands each band to the sink; false when a
// band bitmap could not be made, the painter failed or the sink stopped.
[[nodiscard]] bool DrawPageInBands(SIZE pixels, const BandPainter& paint, const BandSink& sink,
                                   std::size_t budgetBytes = kBandBudgetBytes);

// Draws page `page` as `width` x `height` device pixels through `transform`, one band at a
// time; false when a band bitmap could not be made or the sink stopped.
[[nodiscard]] bool RenderPageInBands(const LayoutPages& layout, std::int16_t page,
                                     const PaperGeometry& paper, const PageTransform& transform,
                                     SIZE pixels, PictureDrawer& pictures,
                                     const PageRenderOptions& options, const BandSink& sink,
                                     std::size_t budgetBytes = kBandBudgetBytes);

// Pages drawn band by band into the printable area of a printer, as one document.
struct BandedPrintJob {
  const char* documentName = "";
  std::int32_t pageCount = 0;
  // Draws a band of page `page` (from 1), the printer's pixels from the printable area's
  // corner; the band's rows begin at `rows.top`.
  std::function<bool(HDC band, std::int32_t page, const BandRows& rows)> paint;
  // Called after each page went out, before the next one (e.g. to let go of its pictures).
  std::function<void()> pageDone;
  std::vector<HWND> heldWindows;
  std::function<bool(std::int32_t sent, std::int32_t total)> keepGoing;
};

// Prints the pages on `printer`: the windows held still, the spooler's messages dispatched
// meanwhile, each page sent in bands; a document that fails or is cancelled part way is
// abandoned, so the printer gets nothing of it (Cancelled then).
[[nodiscard]] Status PrintPagesInBands(HDC printer, const BandedPrintJob& job);

// The pages' colours matched from the working space's profile to the printer's.
struct PrintColourMatch {
  std::string workingProfile;  // paths
  std::string printerProfile;
  std::uint32_t intent = 0;
};

struct LayoutPrintJob {
  const LayoutPages* layout = nullptr;
  PaperGeometry paper;
  std::int32_t firstPage = 1, lastPage = 1;
  CaptionPainter* captions = nullptr;
  ProofLinesOfPage proofLines;  // the marks at the foot of proof pages
  // The pictures read through the processing chain at the printer's resolution; without a
  // source they are drawn from their thumbnails.
  PrintPictureSource* pictures = nullptr;
  // Asked while a picture is rendered; true (the user's Cancel) abandons the document.
  std::function<bool()> stopRequested;
  // Unset prints the pages' colours as they are.
  std::optional<PrintColourMatch> colours;
  // A proof print's pictures are seen through the proof (which ends in the printer's space,
  // so the job has no colour match of its own then) and copied in CMYK when it makes copies.
  PrintProof* proof = nullptr;
  // Disabled for the run: the spooler's messages are dispatched meanwhile, and neither
  // window may start another run or close this one under it.
  std::vector<HWND> heldWindows;
  // Told the bands sent of all the job's bands after each one; false (the user's Cancel)
  // abandons the document. Unset goes on to the end.
  std::function<bool(std::int32_t sent, std::int32_t total)> keepGoing;
};

// Prints the job's pages on `printer` as one document; a document that fails or is
// cancelled part way is abandoned, so the printer gets nothing of it (Cancelled then).
[[nodiscard]] Status PrintLayoutPages(HDC printer, const LayoutPrintJob& job);

// A page printed to a file is the whole paper at this many pixels a millimetre.
inline constexpr double kFilePagePixelsPerMm = 12;

// The companion library's page saver: the page collection block and the target path; true
// when the file was written.
using PageSaver = std::function<bool(const void* pages, const char* path)>;

// Prints the job's pages into the PDF file `path`: each page rendered into a page file in
// `scratchFolder`, then all handed to `save`. The page files are removed in every case; a
// cancelled or failed run writes no file.
[[nodiscard]] Status PrintLayoutToFile(const LayoutPrintJob& job, const std::string& path,
                                       const std::string& scratchFolder, const PageSaver& save);

}  // namespace vq
