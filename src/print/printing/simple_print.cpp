/*
 * Prints one frame on one page. PrintCurrentFrame gets a context from the system's print dialog;
 * PrintOnPrinter then starts the job, asks for the options, has the host render the frame to a
 * temporary file and stretches that file onto the page. The host's callbacks sit in one shared
 * object that SetSimplePrintHost replaces, and each is tested before it is called. The job, the
 * page and the disabled windows are held by scoped objects, so an early return undoes whatever was
 * begun.
 */
#include "print/printing/simple_print.h"

#include <commdlg.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "print/printing/simple_print_layout.h"
#include "print/resource_ids.h"

namespace vq {
namespace {

// Built on first use, so the host can be installed at any point of start-up, whatever order static
// objects are initialised in.
SimplePrintHost& InstalledHost() {
  static SimplePrintHost host;
  return host;
}

// The choices of dialog 1603, which live for one dialog only.
struct SimplePrintChoice {
  bool fit = false;
  bool centre = false;
};

INT_PTR SimplePrintMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Only WM_INITDIALOG carries the pointer to the choices, so it is kept in the dialog for the
    // later commands.
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* choice = reinterpret_cast<SimplePrintChoice*>(GetWindowLongPtrA(dialog, DWLP_USER));
  // A command that arrives before WM_INITDIALOG finds no pointer yet.
  if (choice == nullptr) return FALSE;
  switch (LOWORD(wParam)) {
    case IDC_SIMPLE_PRINT_FIT:
      // The state is read from the button instead of flipping the field, so the two cannot drift
      // apart.
      choice->fit = IsDlgButtonChecked(dialog, IDC_SIMPLE_PRINT_FIT) == BST_CHECKED;
      return TRUE;
    case IDC_SIMPLE_PRINT_CENTRE:
      choice->centre = IsDlgButtonChecked(dialog, IDC_SIMPLE_PRINT_CENTRE) == BST_CHECKED;
      return TRUE;
    case IDOK:
      EndDialog(dialog, 1);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

HWND MainWindow() {
  const SimplePrintHost& host = InstalledHost();
  return host.mainWindow ? host.mainWindow() : nullptr;
}

// The printer document, ended when this goes once a page was printed, else abandoned: a
// cancelled or failed print sends the printer no empty job.
class PrinterDocument {
 public:
  explicit PrinterDocument(HDC dc) : dc_(dc) {
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "Vornaquill Print";
    // StartDoc returns a job number above zero on success. After a failure the destructor neither
    // ends nor aborts anything.
    started_ = StartDocA(dc_, &info) > 0;
  }
  ~PrinterDocument() {
    if (!started_) return;
    if (printed_) {
      EndDoc(dc_);
    } else {
      AbortDoc(dc_);
    }
  }
  PrinterDocument(const PrinterDocument&) = delete;
  PrinterDocument& operator=(const PrinterDocument&) = delete;
  [[nodiscard]] bool Started() const { return started_; }
  void PagePrinted() { printed_ = true; }

 private:
  HDC dc_;
  bool started_ = false;
  bool printed_ = false;
};

// Keeps one page open for its scope. It must be destroyed before the PrinterDocument, because
// EndPage has to come before EndDoc.
class PrinterPageOpen {
 public:
  explicit PrinterPageOpen(HDC dc) : dc_(dc), started_(StartPage(dc) > 0) {}
  ~PrinterPageOpen() {
    if (started_) EndPage(dc_);
  }
  PrinterPageOpen(const PrinterPageOpen&) = delete;
  PrinterPageOpen& operator=(const PrinterPageOpen&) = delete;
  [[nodiscard]] bool Started() const { return started_; }

 private:
  HDC dc_;
  bool started_;
};

// The application's windows take no input while the spooler's messages are dispatched, so
// that printing cannot start again or the run end under it.
class WindowsHeldStill {
 public:
  WindowsHeldStill() {
    if (InstalledHost().enableOwnWindows) InstalledHost().enableOwnWindows(false);
  }
  ~WindowsHeldStill() {
    if (InstalledHost().enableOwnWindows) InstalledHost().enableOwnWindows(true);
  }
  WindowsHeldStill(const WindowsHeldStill&) = delete;
  WindowsHeldStill& operator=(const WindowsHeldStill&) = delete;
};

DevicePage PageOf(HDC dc) {
  return {GetDeviceCaps(dc, LOGPIXELSY), GetDeviceCaps(dc, PHYSICALOFFSETX),
          GetDeviceCaps(dc, PHYSICALOFFSETY), GetDeviceCaps(dc, HORZRES),
          GetDeviceCaps(dc, VERTRES)};
}

PrintedFrame PrintedOf(const FrameSettings& frame) {
  return {frame.outputWidth, frame.outputHeight, frame.quarterTurns, frame.outputResolution};
}

// Copies the rendered file's rows into a DIB section and stretches it onto the page; a file
// that cannot be read leaves the page empty.
void DrawFileOnPage(HDC dc, const std::filesystem::path& file, const PrintedFrame& pixels,
                    std::int32_t resolution, const DevicePage& page, bool centre) {
  std::ifstream in(file, std::ios::binary);
  std::error_code error;
  // The overload with an error code reports a missing file without throwing. The size lets the
  // header check refuse a file shorter than its rows.
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  std::uint8_t bytes[IntermediateFileHeader::kSize] = {};
  if (!in || error || !in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return;
  const std::optional<IntermediateFileHeader> header = ReadIntermediateFileHeader(bytes, size);
  if (!header) return;
  // Both values were read from 16-bit fields, so the casts and the negated height below cannot
  // overflow.
  const std::int32_t width = static_cast<std::int32_t>(header->width);
  const std::int32_t height = static_cast<std::int32_t>(header->height);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first, as the file holds them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The order of declaration matters: context, bitmap and selection are destroyed in reverse, and
  // GDI does not delete a bitmap while it is selected into a context.
  const UniqueCreatedDc memory(CreateCompatibleDC(dc));
  const GdiObject<HBITMAP> bitmap(
      CreateDIBSection(memory.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!memory || !bitmap || bits == nullptr) return;
  const UniqueSelection selected = SelectInto(memory.Get(), bitmap.Get());
  const RECT all{0, 0, width, height};
  // Rows that cannot be read from the file stay grey.
  FillRect(memory.Get(), &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  // GDI may batch the fill. Without the flush it could still be drawn over rows that the loop
  // writes straight into the bitmap's memory.
  GdiFlush();
  // DIB rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) with the
  // low two bits cleared gives 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  auto* rows = static_cast<char*>(bits);
  for (std::int32_t y = 0; y < height; ++y) {
    // The file's rows may be longer than their pixels and differ from the DIB's stride, so each
    // row is sought by itself. The product is formed in 64 bits because rowBytes alone can fill
    // 32.
    in.seekg(static_cast<std::streamoff>(IntermediateFileHeader::kSize +
                                         std::uint64_t{header->rowBytes} * y));
    if (!in.read(rows + stride * y, static_cast<std::streamsize>(width) * 3)) break;
  }
  const PrintPlacement placed = PlacePrint(pixels, resolution, page, centre, width, height);
  const IntRect& t = placed.target;
  const IntRect& s = placed.source;
  SetMapMode(dc, MM_TEXT);
  StretchBlt(dc, t.left, t.top, t.right - t.left, t.bottom - t.top, memory.Get(), s.left, s.top,
             s.right - s.left, s.bottom - s.top, SRCCOPY);
}

bool PrintOnPrinter(HDC dc, FrameSettings& frame) {
  const SimplePrintHost& host = InstalledHost();
  if ((GetDeviceCaps(dc, RASTERCAPS) & (RC_STRETCHBLT | RC_STRETCHDIB)) == 0) return false;
  // GDI wants the abort procedure set before StartDoc, which happens in the PrinterDocument below.
  if (SetAbortProc(dc, PrintAbortProc) <= 0) return false;
  // Declared before the document, so it is destroyed after it: the windows come back only when the
  // job has been ended or aborted.
  const WindowsHeldStill still;
  PrinterDocument document(dc);
  if (!document.Started()) return false;
  SetMapMode(dc, MM_TEXT);
  const DevicePage page = PageOf(dc);
  // The page's size in inches is divided by this value. Returning here, like each later return
  // before a page is printed, aborts the job.
  if (page.dpi <= 0) return false;
  // The output size must be current before it is copied into `pixels` for the fit.
  if (host.computeOutputGeometry) host.computeOutputGeometry(frame);
  SimplePrintChoice choice;
  // Only OK gives 1. Cancel gives 0 and a dialog that could not be created gives -1, and both stop
  // the print.
  if (DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_SIMPLE_PRINT_OPTIONS), MainWindow(),
                      DialogProc<"SimplePrintDialogProc", SimplePrintMessage>,
                      reinterpret_cast<LPARAM>(&choice)) != 1) {
    return false;
  }
  // The printed size follows the frame's pixels at the fitting resolution; the file is
  // rendered at that resolution and stretched onto it.
  const PrintedFrame pixels = PrintedOf(frame);
  std::int32_t resolution = frame.outputResolution;
  if (choice.fit) {
    // The frame keeps its resolution in 16 bits, so the upper bound keeps the cast below from
    // changing the value.
    resolution = std::clamp<std::int32_t>(FitResolution(pixels, page), 1,
                                          std::numeric_limits<std::int16_t>::max());
    // The frame is recomputed for rendering at the new resolution, while `pixels` keeps the size
    // from before. PlacePrint divides that earlier size by the new resolution, which is what
    // scales the print to the page.
    frame.outputResolution = static_cast<std::int16_t>(resolution);
    if (host.computeOutputGeometry) host.computeOutputGeometry(frame);
  }
  std::string path;
  if (!host.renderToTempFile || !host.renderToTempFile(frame, path)) return false;
  const std::filesystem::path file(path);
  bool started = false;
  {
    // The inner scope ends the page before the temporary file is removed and before the document
    // ends the job.
    const PrinterPageOpen printed(dc);
    started = printed.Started();
    if (started) {
      DrawFileOnPage(dc, file, pixels, resolution, page, choice.centre);
      document.PagePrinted();
    }
  }
  std::error_code error;
  // A file that cannot be deleted neither throws nor changes the result.
  std::filesystem::remove(file, error);
  return started;
}

}  // namespace

// Replaces the whole host: a callback left unset in the new one is absent afterwards, even if the
// old one had it.
void SetSimplePrintHost(SimplePrintHost host) { InstalledHost() = std::move(host); }

BOOL CALLBACK PrintAbortProc(HDC, int) noexcept {
  return GuardCallback("PrintAbortProc", TRUE, [] {
    MSG message;
    // The null window handle takes in messages for all windows of this thread. The loop returns as
    // soon as the queue is empty, without waiting.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // TRUE tells GDI to carry on with the job; FALSE would cancel it.
    return TRUE;
  });
}

HDC RunSimplePrintDialog() {
  PRINTDLGA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = MainWindow();
  // PD_RETURNDC makes the dialog supply the context. Copies are left to the printer driver, since
  // this code sends its page only once.
  dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
  const bool chosen = PrintDlgA(&dialog) != FALSE;
  // The set-up blocks the dialog made are not kept.
  const UniqueGlobal devMode(dialog.hDevMode);
  const UniqueGlobal devNames(dialog.hDevNames);
  if (!chosen) {
    const UniqueCreatedDc unused(dialog.hDC);
    return nullptr;
  }
  // Ownership passes to the caller, which must delete the context; PrintCurrentFrame wraps it at
  // once.
  return dialog.hDC;
}

// The frame is taken by value because printing changes its resolution and output size, and the
// caller's frame must not follow.
bool PrintCurrentFrame(FrameSettings frame) {
  const UniqueCreatedDc dc(RunSimplePrintDialog());
  if (!dc) return false;
  if (const SimplePrintHost& host = InstalledHost(); host.updateOwnWindows) host.updateOwnWindows();
  return PrintOnPrinter(dc.Get(), frame);
}

}  // namespace vq
