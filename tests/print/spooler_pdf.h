#pragma once
// For tests run under scripts/with-print-spooler: the private printer's PDF, waited for and
// rendered back at one pixel a millimetre (print/pdf_render_back.h).
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "print/pdf_render_back.h"

namespace vq::test {

// The variable of the spooler's environment; fails the test when it is missing.
std::string Env(const char* name);
// The PDFs in the printer's folder.
std::vector<std::filesystem::path> Pdfs();
// The one PDF of the printer's folder once its size has settled.
std::optional<std::filesystem::path> PrintedPdf();
// Page `page` of a PDF of the printer's folder, rendered back beside it at `dpi`.
std::optional<GrayPage> RenderBack(const std::filesystem::path& pdf, int page, int waitSeconds = 30,
                                   double dpi = 25.4);

// A context on the default queue (A4).
UniqueCreatedDc DefaultQueue();

}  // namespace vq::test
