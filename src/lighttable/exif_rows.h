#pragma once
// The metadata rows of an image as the EXIF views show them: each field of the EXIF field
// table that the image has becomes a name and a value text, numbers read with the style
// their tag asks for and coded values named.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "formats/exif_field_table.h"

namespace vq {

struct ExifRowText {
  std::string name;
  std::string value;
  std::uint32_t background = 0;  // red in the low byte
};

// The text of a string id (labels and value names).
using ExifText = std::function<std::string(int stringId)>;

// The rows with a value, in table order; `shortLabels` takes the shorter names of the print
// layout. Values are read only as far as their bytes go.
[[nodiscard]] std::vector<ExifRowText> FormatExifRows(std::span<const ExifFieldEntry> rows,
                                                      bool shortLabels, const ExifText& text);

}  // namespace vq
