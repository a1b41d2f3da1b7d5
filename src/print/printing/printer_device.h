#pragma once
// The printer the print layout prints on: its setup (mode and names blocks in movable
// global memory, as the printer dialogs take them), an information context on it, and the
// paper in whole millimetres that the page view lays out against. The setup is kept in the
// preferences store between sessions. Without any printer the setup stays empty and the
// paper is A4 with 5 mm margins.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/resource_file.h"
#include "core/win32_handles.h"
#include "print/printing/printer_setup.h"

namespace vq {

inline constexpr FourCC kPrinterSetupRecordType = MakeFourCC("POPr");
inline constexpr std::int32_t kPrinterNamesRecordId = 128;
inline constexpr std::int32_t kPrinterModeRecordId = 129;

struct PrintDialogChoice {
  UniqueCreatedDc context;  // on the printer chosen
  std::int32_t firstPage = 1;
  std::int32_t lastPage = 1;
};

class PrinterDevice {
 public:
  // `owner` is the window the dialogs belong to.
  PrinterDevice(ResourceFile store, HWND owner);
  // Stores the setup.
  ~PrinterDevice();
  PrinterDevice(const PrinterDevice&) = delete;
  PrinterDevice& operator=(const PrinterDevice&) = delete;

  // The stored setup while its printer exists with the same driver size, else the default
  // printer's; then the context. False without a usable printer.
  bool LoadSetup();
  // A new information context on the setup's printer and the paper measured from it.
  bool OpenDeviceContext();

  // Page setup: the paper and the content rectangle; the printer's margins stay.
  bool RunPageSetup();
  // The driver's own properties dialog; a new mode reopens the context.
  bool RunPrinterProperties();
  // The print dialog over pages 1 to `pageCount`; a printer or paper chosen there becomes
  // the setup, and the paper follows it.
  [[nodiscard]] std::optional<PrintDialogChoice> RunPrintDialog(std::int32_t pageCount);

  // Makes the named printer current with its default mode.
  bool SelectPrinter(const std::string& name);

  [[nodiscard]] std::string DeviceName() const;  // empty without a setup
  [[nodiscard]] HDC InfoContext() const { return context_.Get(); }
  // The setup copy for callers that print themselves; nothing without a setup.
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> SetupCopy() const;
  // "media, paper, orientation", or "media, orientation" without a paper name; nothing
  // without a mode.
  [[nodiscard]] std::optional<std::string> DescribePaper() const;

  [[nodiscard]] const PrinterPage& Page() const { return page_; }
  [[nodiscard]] PrintableArea PrintableRect() const { return page_.Printable(); }
  [[nodiscard]] PrintableArea MarginRect() const { return page_.content; }

 private:
  void SaveSetup() const;
  void Adopt(HGLOBAL mode, HGLOBAL names);

  ResourceFile store_;
  HWND owner_;
  UniqueGlobal mode_;
  UniqueGlobal names_;
  UniqueCreatedDc context_;
  PrinterPage page_;
};

// The names of the installed printers and connections; empty when there is none.
[[nodiscard]] std::vector<std::string> ListPrinters();

}  // namespace vq
