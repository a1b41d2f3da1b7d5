#pragma once
// The private print spooler's output as the print tests find it: the variables the spooler
// script exports and the one PDF its queues write, once written whole.
#include <doctest/doctest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "print/pdf_render_back.h"

namespace vq::test {

inline std::string Env(const char* name) {
  const char* value = std::getenv(name);
  REQUIRE_MESSAGE(value != nullptr, "run under scripts/with-print-spooler");
  return value;
}

// The PDF files of the queues' folder.
inline std::vector<std::filesystem::path> Pdfs() {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(UnixToWindows(Env("VQ_PRINT_OUT"))))
    if (entry.path().extension() == ".pdf") found.push_back(entry.path());
  return found;
}

// The one PDF of the queues' folder once its size has settled.
inline std::optional<std::filesystem::path> PrintedPdf() {
  std::uintmax_t lastSize = 0;
  std::filesystem::path pdf;
  const bool settled = WaitUntil(
      [&] {
        const std::vector<std::filesystem::path> found = Pdfs();
        if (found.size() != 1) return false;
        pdf = found.front();
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(pdf, error);
        const bool same = !error && size > 0 && size == lastSize;
        lastSize = size;
        Sleep(250);
        return same;
      },
      60);
  if (!settled) return std::nullopt;
  return pdf;
}

}  // namespace vq::test
