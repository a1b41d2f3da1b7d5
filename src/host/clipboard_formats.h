#pragma once
// The two private clipboard formats: one frame's stored settings, and the image lists the
// light table and the print layout drag.
#include <windows.h>
#include <objidl.h>

#include "lighttable/drag_record_data.h"

namespace vq {

inline constexpr char kScanParametersFormatName[] = "QZ_ScanParameters";

// Registers both formats as the main window is set up; every call returns the same ids.
// The image lists' format belongs to the light table (lighttable/drag_record_data.h).
void RegisterClipboardFormats();
[[nodiscard]] CLIPFORMAT ScanParametersFormat();

// A description of `format` as every format is offered and asked for here: the content,
// index -1, global memory, no target device.
[[nodiscard]] FORMATETC GlobalFormat(CLIPFORMAT format);

}  // namespace vq
