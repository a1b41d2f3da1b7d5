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

// A field by its directory (the main tag itself, 34665 Exif, 34853 GPS, 50341 PrintIM) and
// its tag there (0 for main-directory fields), as a field filter names it.
struct ExifFieldKey {
  std::uint16_t group = 0;
  std::uint16_t tag = 0;
  friend bool operator==(const ExifFieldKey&, const ExifFieldKey&) = default;
};

// The fields the info pane's EXIF text shows: the camera, the picture's size and date, and
// the exposure.
[[nodiscard]] std::span<const ExifFieldKey> InfoPaneExifFields();
// Rows whose field the filter does not list lose their value; an empty filter keeps all.
void KeepListedFields(std::span<ExifFieldEntry> rows, std::span<const ExifFieldKey> filter);

}  // namespace vq
