#pragma once
// The file types a save dialog offers for save-to-file: one entry per writable output
// format, as the platform's filter list ("TIFF (*.tif)", "*.tif", ...) and back.
#include <string>

#include "formats/output_format.h"

namespace vq {

// Description and pattern of each entry (TIFF, JPEG, DCS and EPSF; the formats without a
// writer are not offered), each ended by a NUL, the whole list by another.
[[nodiscard]] std::string OutputFilterText();
// The 1-based position of a format's entry; 1 (TIFF) for a format that is not offered.
[[nodiscard]] int OutputFilterIndex(OutputFormat format);
// The format of a 1-based position; TIFF outside the list.
[[nodiscard]] OutputFormat OutputFormatAtFilter(int index);

}  // namespace vq
