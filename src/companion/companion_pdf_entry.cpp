// The library's file-saving entry: the pages the system collected, written as a PDF file.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "companion/page_pdf_writer.h"
#include "core/callback_guard.h"
#include "print/printing/page_collection.h"

namespace {

constexpr std::size_t kMaxPathBytes = MAX_PATH;

// The target path: a terminated text that fits a Windows path.
std::optional<std::string> PathText(const void* text) {
  if (text == nullptr) return std::nullopt;
  const char* chars = static_cast<const char*>(text);
  const std::size_t length = strnlen(chars, kMaxPathBytes);
  if (length == 0 || length >= kMaxPathBytes) return std::nullopt;
  return std::string(chars, length);
}

}  // namespace

extern "C" {

// `pages` is the page collection, `path` the file to write; 1 when it was written.
__declspec(dllexport) std::uint8_t __cdecl VVXQSaveFileAsPSD(const void* pages, const void* path) {
  std::uint8_t written = 0;
  vq::GuardCallback("VVXQSaveFileAsPSD", [&] {
    const std::optional<std::vector<vq::PageFileEntry>> collected = vq::ReadPageCollection(pages);
    const std::optional<std::string> target = PathText(path);
    if (collected && target) written = vq::WritePagesAsPdf(*collected, *target).IsOk() ? 1 : 0;
  });
  return written;
}

}  // extern "C"
