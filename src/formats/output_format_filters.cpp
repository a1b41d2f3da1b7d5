/*
 * Keeps one table of dialog entries that yields both the filter text and the mapping between
 * formats and 1-based positions.
 */
#include "formats/output_format_filters.h"

#include <array>

namespace vq {
namespace {

struct OutputFormatFilter {
  OutputFormat format;
  const char* description;  // begins with the format's name, as the dialogs test it
  const char* pattern;
};

// The order sets the positions; DCS (3) and EPSF (4) share a pattern, so only the position tells
// them apart.
constexpr std::array<OutputFormatFilter, 4> kFilters = {{
    {OutputFormat::Tiff, "TIFF (*.tif)", "*.tif"},
    {OutputFormat::Jpeg, "JPEG (*.jpg)", "*.jpg"},
    {OutputFormat::Dcs, "DCS (*.eps)", "*.eps"},
    {OutputFormat::Eps, "EPSF (*.eps)", "*.eps"},
}};

}  // namespace

std::string OutputFilterText() {
  std::string text;
  for (const OutputFormatFilter& filter : kFilters) {
    // append stops at the literal's own NUL, so the separator is pushed explicitly.
    text.append(filter.description).push_back('\0');
    text.append(filter.pattern).push_back('\0');
  }
  text.push_back('\0');
  return text;
}

int OutputFilterIndex(OutputFormat format) {
  for (std::size_t i = 0; i < kFilters.size(); ++i) {
    if (kFilters[i].format == format) return static_cast<int>(i) + 1;
  }
  return 1;
}

OutputFormat OutputFormatAtFilter(int index) {
  if (index < 1 || index > static_cast<int>(kFilters.size())) return OutputFormat::Tiff;
  return kFilters[static_cast<std::size_t>(index - 1)].format;
}

}  // namespace vq
