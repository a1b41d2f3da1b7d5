#pragma once
// The values of a picture's caption elements from its file: the EXIF fields shown as the
// information panes show them and the IPTC datasets, both read once when the file is
// first asked for.
#include "lighttable/exif_rows.h"
#include "print/documents/meta_elements.h"

namespace vq {

// A loader for the print layout's captions; `text` gives the labels and value names.
[[nodiscard]] CaptionMetadataLoader FieldMapCaptionMetadata(ExifText text);

}  // namespace vq
